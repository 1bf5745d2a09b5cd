#include "OrderEntry.h"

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

long long ParseQuantity(const std::string& text) { return std::strtoll(Bounded(text).c_str(), nullptr, 10); }

// "inf" and "nan" read as prices too; neither is one.
double ParsePrice(const std::string& text) {
  const double value = std::atof(Bounded(text).c_str());
  return std::isfinite(value) ? value : 0;
}

std::string StepQuantity(const std::string& text, bool up) {
  const long long value = ParseQuantity(text);
  if (up) return std::to_string(value > INT_MAX - 100 ? value : value + 100);
  if (value <= 100) return std::string();
  return std::to_string(value - 100);
}

std::string StepPrice(const std::string& text, bool up) {
  const double value = ParsePrice(text);
  if (up) return FormatText("%.3f", value + 0.01);
  if (value <= 0.1) return std::string();
  return FormatText("%.3f", value - 0.01);
}

namespace {

bool ShowsStock(std::string text, const StockCode& code) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string ticker = code.Ticker();
  for (char& c : ticker) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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
  const long long quantity = ParseQuantity(form.quantityText);
  if (quantity <= 0 || quantity > INT_MAX) return Refused(2, "请输入股票数量");
  OrderCheck check;
  check.quantity = static_cast<int>(quantity);
  if (form.mode == PriceMode::Limit) {
    check.orderType = kOrderTypeLimit;
    check.price = ParsePrice(form.priceText);
    if (check.price < 0.1) {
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

std::string MaxQuantityText(int n, bool buy) {
  const char* head = buy ? "最大可买: " : "最大可卖: ";
  char buffer[512];
  if (n > 100000000)
    std::snprintf(buffer, sizeof buffer, "%s%.2f亿", head, n / 100000000.0);
  else if (n > 10000)
    std::snprintf(buffer, sizeof buffer, "%s%.2f万", head, n / 10000.0);
  else
    std::snprintf(buffer, sizeof buffer, "%s%d", head, n);
  return buffer;
}
