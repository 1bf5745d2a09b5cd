/*
 * Keeps a simulated book per account of cash, holdings, orders, deals and fund bills, seeded from
 * DemoData. Placed orders that are marketable fill in two halves as steady-clock time passes. The
 * constructor seeds ten past days and today's demo orders for accounts of kind 1. Every public
 * reader takes the mutex and runs Advance first, so fills due by now are applied before anything
 * is read. Fill moves cash and the holding and then appends a deal and a bill, and Bill records
 * the balances as they stand after that move. Dates are compared as local day numbers such as
 * 20261213.
 */
#include "TradingBook.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "LocalTime.h"

namespace demo {
namespace {

// Wall-clock seconds give the times of orders, deals and bills; fill timing instead uses the
// steady clock held in BookOrder::placed.
std::int64_t WallNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Both ends are inclusive and compared as local dates, so fromYmd == toYmd selects one whole day.
bool InRange(std::int64_t t, int fromYmd, int toYmd) {
  const int ymd = TradingBook::YmdOf(t);
  return ymd >= fromYmd && ymd <= toYmd;
}

// A fill of 100 shares at 10 is charged round(1000 * 0.0003 * 100) / 100 = 0.3.
constexpr double kCommissionRate = 0.0003;

}  // namespace

int TradingBook::YmdOf(std::int64_t t) { return TimeToYmd(&t); }
int TradingBook::Today() { return YmdOf(WallNow()); }

// At 12:00 the order with k = 2 gets max(11:00, 00:00) + 120 s = 11:02. At 00:10 the day start
// wins: k = 0 gives 00:00, and k = 20 is clamped to min(00:20, 00:10) = 00:10.
std::int64_t TodaysOrderTime(std::int64_t now, int k) {
  std::tm fields{};
  std::int64_t dayStart = now;
  if (LocalFields(now, &fields)) {
    fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
    fields.tm_isdst = -1;
    const std::time_t start = std::mktime(&fields);
    // If mktime fails, or midnight maps past now, dayStart stays at now and every order time comes
    // out as now.
    if (start != static_cast<std::time_t>(-1) && start <= now) dayStart = start;
  }
  return std::min(std::max(now - 3600, dayStart) + 60 * static_cast<std::int64_t>(k), now);
}

// Only users of kind 1 get an entry in cash_, and that entry is what KnownAccount and Place treat
// as a known account.
TradingBook::TradingBook(const DemoData& data, std::chrono::milliseconds fillStep)
    : data_(data), fillStep_(fillStep) {
  const std::int64_t now = WallNow();
  const auto& stocks = data_.stocks();
  int u = 0;
  for (const User& user : data_.users()) {
    if (user.kind != 1) continue;
    cash_[user.id] = data_.FundOf(user.id).cash;
    for (const Position& p : data_.PositionsOf(user.id))
      positions_[user.id][p.code] = BookPosition{p.qty, p.cost * static_cast<double>(p.qty)};
    // The past ten days: a cash transfer, then a filled buy every day and a cancelled sell every third.
    for (int day = 10; day >= 1 && data_.generatedCount() > 0; --day) {
      const std::int64_t t = now - day * 86400;
      // Seeded history never changes cash_ or positions_, so these bills show the seeded balances
      // rather than replayed ones.
      if (day == 10) Bill(user.id, 1000, std::string(), std::string(), 0, 0, 50000, t - 600);
      // For example, u = 1 and day = 3 with 30 generated stocks give index (7 + 33) % 30 = 10. The
      // loop guard on generatedCount() keeps this modulo off zero.
      const Stock& s = stocks[static_cast<std::size_t>(u * 7 + day * 11) % data_.generatedCount()];
      BookOrder order;
      order.orderId = "H" + std::to_string(user.id) + "-" + std::to_string(day);
      order.userId = user.id;
      order.code = s.code;
      order.qty = 100;
      order.price = s.lastClose;
      order.time = t;
      // Days 9, 6 and 3 are cancelled sells, and the other seven days are filled buys. fillSteps
      // stays 0, so Advance never touches these orders.
      if (day % 3 == 0) {
        order.side = 2;
        order.status = 4;
        orders_.push_back(order);
        continue;
      }
      order.filled = 100;
      order.fillPrice = s.lastClose;
      order.filledAmount = s.lastClose * 100;
      order.status = 2;
      orders_.push_back(order);
      deals_[user.id].push_back(BookDeal{"T" + order.orderId, order.orderId, s.code, 1, 2, 100, s.lastClose, t + 30});
      Bill(user.id, 7, s.code, order.orderId, s.lastClose, 100, -s.lastClose * 100, t + 30);
    }
    // Today: the demo orders, the filled ones with their deals.
    int k = 0;
    for (const Order& o : data_.OrdersOf(user.id)) {
      BookOrder order;
      order.orderId = o.orderId;
      order.userId = user.id;
      order.code = o.code;
      order.side = o.side;
      order.qty = o.qty;
      order.price = o.price;
      order.status = o.status;
      order.time = TodaysOrderTime(now, k++);
      // Only filled demo orders get a deal and a bill, and these do not move cash_ or positions_,
      // which already come from DemoData.
      if (o.status == 2) {
        order.filled = o.qty;
        order.fillPrice = o.price;
        order.filledAmount = o.price * o.qty;
        // The fill is dated 5 seconds after the order but never later than now.
        const std::int64_t filledAt = std::min(order.time + 5, now);
        deals_[user.id].push_back(
            BookDeal{"T" + o.orderId, o.orderId, o.code, o.side, 2, o.qty, o.price, filledAt});
        Bill(user.id, o.side == 1 ? 7 : 8, o.code, o.orderId, o.price, o.qty,
             (o.side == 1 ? -1 : 1) * o.price * o.qty, filledAt);
      }
      orders_.push_back(order);
    }
    // u counts kind-1 accounts only, so each account draws its own stocks.
    ++u;
  }
}

// Callers must change cash and the holding before calling this, because the bill snapshots both.
void TradingBook::Bill(std::int64_t userId, int bizCode, const std::string& code, const std::string& orderId,
                       double price, int qty, double amount, std::int64_t time) {
  BookBill bill;
  bill.bizCode = bizCode;
  bill.code = code;
  bill.orderId = orderId;
  bill.price = price;
  bill.qty = qty;
  bill.amount = amount;
  // fabs makes buys and sells pay the same commission, rounded to cents. The commission is
  // recorded but not taken from cash_.
  bill.commission = std::round(std::fabs(price * qty) * kCommissionRate * 100) / 100;
  bill.balance = cash_[userId];
  auto pos = positions_[userId].find(code);
  bill.shareBalance = pos == positions_[userId].end() ? 0 : static_cast<int>(pos->second.qty);
  bill.time = time;
  bills_[userId].push_back(bill);
}

// Prices come from the quote at the fixed demo moment, not at wall time.
double TradingBook::PriceOf(const std::string& code) const { return data_.QuoteOf(code, DemoData::DemoNow()).price; }

bool TradingBook::KnownAccount(std::int64_t userId) {
  std::lock_guard<std::mutex> guard(mutex_);
  return cash_.count(userId) != 0;
}

bool TradingBook::Place(std::int64_t userId, const std::string& code, int side, int qty, double price, int orderType,
                        std::string* orderId, std::string* reason) {
  std::lock_guard<std::mutex> guard(mutex_);
  Advance();
  if (!data_.FindStock(code)) { *reason = u8"证券代码不存在"; return false; }
  if (cash_.count(userId) == 0) { *reason = u8"用户不存在"; return false; }
  if (qty <= 0 || (side != 1 && side != 2)) { *reason = u8"委托数量或方向错误"; return false; }
  if (orderType == 2 && !(price > 0)) { *reason = u8"委托价格错误"; return false; }
  const demo::Quote quote = data_.QuoteOf(code, DemoData::DemoNow());
  if (side == 2) {
    // Say 300 shares are held and an open sell of 200 has 50 filled; then 150 can be sold, and a
    // new sell of 200 is refused.
    std::int64_t held = positions_[userId][code].qty;
    for (const BookOrder& o : orders_)  // shares already promised to open sells
      if (o.userId == userId && o.code == code && o.side == 2 && (o.status == 0 || o.status == 1))
        held -= o.qty - o.filled;
    if (qty > held) { *reason = u8"可卖数量不足"; return false; }
  }
  BookOrder order;
  // Order IDs run D1001, D1002 and on, kept apart from the seeded H… and demo IDs.
  order.orderId = "D" + std::to_string(1000 + nextOrder_++);
  order.userId = userId;
  order.code = code;
  order.side = side;
  order.orderType = orderType;
  order.qty = qty;
  order.price = orderType == 2 ? price : 0;
  order.time = WallNow();
  order.placed = std::chrono::steady_clock::now();
  // A non-limit order is always marketable, and a limit order is marketable when a buy is at or
  // above the ask or a sell at or below the bid. Orders that are not marketable keep fillSteps 0
  // and stay open until cancelled. A limit order fills at its own price, any other at the quote
  // price.
  const bool marketable = orderType != 2 || (side == 1 ? price >= quote.ask : price <= quote.bid);
  if (marketable) {
    order.fillSteps = 2;
    order.fillPrice = orderType == 2 ? price : quote.price;
  }
  orders_.push_back(order);
  *orderId = order.orderId;
  return true;
}

// Advance runs first, so an order that is already due to fill completely is reported as filled
// instead of being cancelled. A partly filled order keeps the part it has filled.
bool TradingBook::Cancel(std::int64_t userId, const std::string& orderId, std::string* reason) {
  std::lock_guard<std::mutex> guard(mutex_);
  Advance();
  for (BookOrder& o : orders_) {
    if (o.userId != userId || o.orderId != orderId) continue;
    if (o.status != 0 && o.status != 1) { *reason = u8"委托已成交或已撤销"; return false; }
    o.status = 4;
    return true;
  }
  *reason = u8"委托不存在";
  return false;
}

void TradingBook::Advance() {
  const auto now = std::chrono::steady_clock::now();
  for (BookOrder& o : orders_) {
    if (o.fillSteps == 0 || (o.status != 0 && o.status != 1)) continue;
    // steps counts whole fill steps. With the default 1500 ms, at 1.6 s a qty of 101 is due 50,
    // and from 3.0 s it is due all 101, so the second fill adds 51.
    const auto steps = (now - o.placed) / fillStep_;
    const int due = steps >= 2 ? o.qty : steps >= 1 ? o.qty / 2 : 0;
    // Filling only the difference from what is already filled keeps repeated Advance calls from
    // counting a fill twice.
    if (due > o.filled) Fill(&o, due - o.filled);
  }
}

void TradingBook::Fill(BookOrder* o, int qty) {
  const double amount = o->fillPrice * qty;
  BookPosition& p = positions_[o->userId][o->code];
  if (o->side == 1) {
    p.qty += qty;
    p.cost += amount;
    cash_[o->userId] -= amount;
  } else {
    // A sell removes cost at the average price per share: 200 shares costing 2000, after selling
    // 50, cost 1500.
    const double share = p.qty > 0 ? p.cost / static_cast<double>(p.qty) : 0;
    p.qty -= qty;
    p.cost -= share * qty;
    cash_[o->userId] += amount;
  }
  // Holdings that reach zero are removed, so Positions lists only what is held.
  if (p.qty == 0) positions_[o->userId].erase(o->code);
  o->filled += qty;
  o->filledAmount += amount;
  o->status = o->filled >= o->qty ? 2 : 1;
  const std::int64_t t = WallNow();
  // New deal IDs run T1, T2 and on, while seeded deals use "T" plus the order ID.
  deals_[o->userId].push_back(BookDeal{"T" + std::to_string(nextDeal_++), o->orderId, o->code, o->side,
                                       o->orderType, qty, o->fillPrice, t});
  Bill(o->userId, o->side == 1 ? 7 : 8, o->code, o->orderId, o->fillPrice, qty, o->side == 1 ? -amount : amount, t);
}

std::vector<BookOrder> TradingBook::Orders(std::int64_t userId, int fromYmd, int toYmd) {
  std::lock_guard<std::mutex> guard(mutex_);
  Advance();
  std::vector<BookOrder> out;
  for (const BookOrder& o : orders_)
    if (o.userId == userId && InRange(o.time, fromYmd, toYmd)) out.push_back(o);
  // stable_sort keeps list order among orders that share a time, which can happen when several
  // order times are clamped to now.
  std::stable_sort(out.begin(), out.end(), [](const BookOrder& a, const BookOrder& b) { return a.time < b.time; });
  return out;
}

std::vector<BookDeal> TradingBook::Deals(std::int64_t userId, int fromYmd, int toYmd) {
  std::lock_guard<std::mutex> guard(mutex_);
  Advance();
  std::vector<BookDeal> out;
  // Deals and bills come back in the order they were appended; they are not sorted.
  for (const BookDeal& d : deals_[userId])
    if (InRange(d.time, fromYmd, toYmd)) out.push_back(d);
  return out;
}

std::vector<BookBill> TradingBook::Bills(std::int64_t userId, int fromYmd, int toYmd) {
  std::lock_guard<std::mutex> guard(mutex_);
  Advance();
  std::vector<BookBill> out;
  for (const BookBill& b : bills_[userId])
    if (InRange(b.time, fromYmd, toYmd)) out.push_back(b);
  return out;
}

// The caller gets a copy, which later fills do not change.
std::map<std::string, BookPosition> TradingBook::Positions(std::int64_t userId) {
  std::lock_guard<std::mutex> guard(mutex_);
  Advance();
  return positions_[userId];
}

double TradingBook::Cash(std::int64_t userId) {
  std::lock_guard<std::mutex> guard(mutex_);
  Advance();
  return cash_[userId];
}

}  // namespace demo
