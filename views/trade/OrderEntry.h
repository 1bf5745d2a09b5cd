#pragma once
// The order-entry rules of the trading panel: reading the quantity and price the user
// typed, the step icons, the checks before an order goes out, and the maximum-quantity
// texts. Texts are in the programs' narrow character set.
#include <string>

#include "StockCode.h"

// Quantity and price read the way the C runtime reads them, for the step icons and the
// maximum-quantity ask: leading digits count, the rest is ignored ("100abc" is 100,
// letters alone are 0). A quantity is read whole, so one beyond int can be told from
// int's largest.
long long ParseQuantity(const std::string& text);
double ParsePrice(const std::string& text);

// What an order is sent with: a quantity written in digits alone and a price as a plain
// decimal (digits with at most one point), blanks around either aside. A text that only
// starts with a number ("1,000", "1.5", "100 200", "100abc", "1e2") is no number: false,
// rather than an order for some other amount.
bool ReadWholeQuantity(const std::string& text, long long* quantity);
bool ReadPlainPrice(const std::string& text, double* price);

// The side a key orders (1 buy, 2 sell), 0 for none. A key that is both the buy and the
// sell key (a settings file written by hand) orders nothing: one press, at most one order,
// and never a side the user cannot tell.
int OrderKeySide(int key, int buyKey, int sellKey);

// The step icons: the upper half adds, the lower half subtracts. Empty when the
// step does nothing (quantity at or below 100, price at or below 0.1).
std::string StepQuantity(const std::string& text, bool up);
std::string StepPrice(const std::string& text, bool up);

enum class PriceMode { Market, Limit };

// Order type on the wire: 1 market, 2 limit; a position is closed with type 0.
constexpr int kOrderTypeClose = 0;
constexpr int kOrderTypeMarket = 1;
constexpr int kOrderTypeLimit = 2;

struct OrderCheck {
  bool ok = false;
  int boxMode = 0;      // the message box's mode when refused (2 notice, 3 information)
  std::string message;  // why it is refused
  int quantity = 0;
  double price = 0;
  int orderType = 0;
};

// What the order column shows when the user asks for an order.
struct OrderForm {
  int accountId = 0;
  std::string codeText;  // what the code edit shows
  StockCode code;        // the stock last chosen
  std::string quantityText;
  PriceMode mode = PriceMode::Market;
  std::string priceText;
};

// The checks in the order the user meets them: account, the stock (the code edit must
// show the chosen stock: a ticker typed but not picked is not an order for it), quantity
// (digits only, above 0, within int), then the price of a limit order (a plain decimal,
// 0.1 the smallest accepted). A market order carries price 0 whatever the price edit holds.
OrderCheck CheckOrder(const OrderForm& form);

// A position is closed by selling its whole quantity: one with nothing to sell is no
// order (the server would refuse it). The sell order's check, as CheckOrder's.
OrderCheck CheckClose(int quantity);

// "最大可买: ..." / "最大可卖: ...": above 10^8 in 亿, above 10^4 in 万, else the number.
std::string MaxQuantityText(int n, bool buy);
