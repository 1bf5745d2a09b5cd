#include "OrderEntry.h"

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

long ParseQuantity(const std::string& text) {
  const long long value = std::strtoll(Bounded(text).c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<long>(value);
}

// "inf" and "nan" read as prices too; neither is one.
double ParsePrice(const std::string& text) {
  const double value = std::atof(Bounded(text).c_str());
  return std::isfinite(value) ? value : 0;
}

std::string StepQuantity(const std::string& text, bool up) {
  const long value = ParseQuantity(text);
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

OrderCheck CheckOrder(int accountId, const std::string& quantityText, PriceMode mode,
                      const std::string& priceText) {
  OrderCheck check;
  if (accountId < 0) {
    check.boxMode = 2;
    check.message = "请选择账号";
    return check;
  }
  const long quantity = ParseQuantity(quantityText);
  if (quantity <= 0) {
    check.boxMode = 2;
    check.message = "请输入股票数量";
    return check;
  }
  check.quantity = static_cast<int>(quantity);
  if (mode == PriceMode::Limit) {
    check.orderType = kOrderTypeLimit;
    check.price = ParsePrice(priceText);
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
