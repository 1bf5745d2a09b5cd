/*
 * Reads the order column's typed texts in two ways: leniently, the C-runtime way, for the step
 * icons and the maximum-quantity ask, and strictly, as whole texts, for orders themselves.
 * CheckOrder runs the strict reads after the account and stock checks and returns the first
 * refusal with its message-box mode. CheckClose, the step helpers, the key-to-side mapping and the
 * maximum-quantity label stand on their own.
 */
#include "OrderEntry.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "FormatText.h"

namespace {

// The edits hold at most a few dozen characters; longer text is read as the edit would
// hand it over (32 bytes).
std::string Bounded(const std::string& text) { return text.substr(0, 31); }

}  // namespace

// strtoll skips leading whitespace, stops at the first non-digit and saturates on overflow, so
// "100abc" gives 100 and an empty text gives 0.
long long ParseQuantity(const std::string& text) { return std::strtoll(Bounded(text).c_str(), nullptr, 10); }

// "inf" and "nan" read as prices too; neither is one.
double ParsePrice(const std::string& text) {
  const double value = std::atof(Bounded(text).c_str());
  return std::isfinite(value) ? value : 0;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text without the blanks around it.
std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

bool ReadWholeQuantity(const std::string& text, long long* quantity) {
  const std::string digits = Trimmed(text);
  if (digits.empty()) return false;
  // Clamping at each digit keeps value*10 far from overflow, because the largest value entering
  // the multiply is 2147483648. "99999999999" therefore ends as 2147483648, which CheckOrder
  // refuses as beyond int.
  constexpr long long kBeyondInt = INT_MAX + 1LL;  // every longer number reads as this
  long long value = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return false;
    value = std::min(value * 10 + (c - '0'), kBeyondInt);
  }
  *quantity = value;
  return true;
}

bool ReadPlainPrice(const std::string& text, double* price) {
  const std::string number = Trimmed(text);
  std::size_t digits = 0, points = 0;
  for (char c : number) {
    if (IsDigit(c))
      ++digits;
    else if (c == '.')
      ++points;
    else
      return false;
  }
  // "." alone and "1.2.3" are refused here, before strtod could read them as 0 or 1.2.
  if (digits == 0 || points > 1) return false;
  *price = std::strtod(number.c_str(), nullptr);
  // A digit string long enough to overflow makes strtod return HUGE_VAL, which is refused here.
  return std::isfinite(*price);
}

int OrderKeySide(int key, int buyKey, int sellKey) {
  // Key 0 is tested first, so a press of key 0 can never match a buy or sell key that is unset
  // (0).
  if (key == 0 || buyKey == sellKey) return 0;
  if (key == buyKey) return 1;
  if (key == sellKey) return 2;
  return 0;
}

std::string StepQuantity(const std::string& text, bool up) {
  const long long value = ParseQuantity(text);
  // Near INT_MAX the quantity stays as it is instead of growing past int: 2147483600 stepped up
  // stays 2147483600.
  if (up) return std::to_string(value > INT_MAX - 100 ? value : value + 100);
  // At 100 or below, including unreadable text that reads as 0, the result is empty. 250 stepped
  // down gives "150".
  if (value <= 100) return std::string();
  return std::to_string(value - 100);
}

std::string StepPrice(const std::string& text, bool up) {
  const double value = ParsePrice(text);
  // 1.000 stepped up gives "1.010", and stepped down gives "0.990".
  if (up) return FormatText("%.3f", value + 0.01);
  if (value <= 0.1) return std::string();
  return FormatText("%.3f", value - 0.01);
}

namespace {

bool ShowsStock(std::string text, const StockCode& code) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string ticker = code.Ticker();
  for (char& c : ticker) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The whole text is compared without regard to case, so "abc" matches a ticker "ABC" but a
  // prefix of it does not. An empty ticker matches nothing, not even an empty text.
  return !ticker.empty() && text == ticker;
}

OrderCheck Refused(int boxMode, const char* message) {
  OrderCheck check;
  check.boxMode = boxMode;
  check.message = message;
  return check;
}

}  // namespace

OrderCheck CheckOrder(const OrderForm& form) {
  if (form.accountId < 0) return Refused(2, "请选择账号");
  if (!ShowsStock(form.codeText, form.code)) return Refused(2, "请选择股票");
  long long quantity = 0;
  // The quantity > INT_MAX test catches the clamped 2147483648, so the cast below cannot overflow.
  if (!ReadWholeQuantity(form.quantityText, &quantity) || quantity <= 0 || quantity > INT_MAX)
    return Refused(2, "请输入股票数量");
  OrderCheck check;
  check.quantity = static_cast<int>(quantity);
  if (form.mode == PriceMode::Limit) {
    check.orderType = kOrderTypeLimit;
    // Unlike Refused, a price refusal uses box mode 3 and keeps the quantity and order type
    // already set, with the price reset to 0.
    if (!ReadPlainPrice(form.priceText, &check.price) || check.price < 0.1) {
      check.price = 0;
      check.boxMode = 3;
      check.message = "请输入正确的价格";
      return check;
    }
  } else {
    check.orderType = kOrderTypeMarket;
    check.price = 0;
  }
  check.ok = true;
  return check;
}

OrderCheck CheckClose(int quantity) {
  if (quantity <= 0) return Refused(2, "该持仓没有可平仓的数量");
  OrderCheck check;
  check.ok = true;
  check.quantity = quantity;
  check.orderType = kOrderTypeClose;
  return check;
}

std::string MaxQuantityText(int n, bool buy) {
  const char* head = buy ? "最大可买: " : "最大可卖: ";
  char buffer[512];
  // 123456789 shows "1.23亿", 12345 shows "1.23万", and exactly 100000000 shows "10000.00万".
  if (n > 100000000)
    std::snprintf(buffer, sizeof buffer, "%s%.2f亿", head, n / 100000000.0);
  else if (n > 10000)
    std::snprintf(buffer, sizeof buffer, "%s%.2f万", head, n / 10000.0);
  else
    std::snprintf(buffer, sizeof buffer, "%s%d", head, n);
  return buffer;
}
