#pragma once
// A deterministic demo market and brokerage for the loopback test server: the same
// seed always gives the same names, prices, bars, users, orders and positions.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace demo {

struct Stock {
  std::string code;  // "US" + ticker
  std::string name;  // UTF-8
  double lastClose = 0;
};

struct Quote {
  std::string code;
  double price = 0, open = 0, high = 0, low = 0, lastClose = 0, volume = 0;
  double bid = 0, ask = 0;
  std::int64_t time = 0;
};

struct Bar {
  std::int64_t time = 0;
  double open = 0, high = 0, low = 0, close = 0, volume = 0, amount = 0;
};

// The K-line periods the server answers, each with bars of its own.
enum class BarPeriod { kMinute1, kMinute5, kMinute30, kDay, kWeek, kMonth };

// How the server answers K-line pages. Counted back from the newest bar, as the chart
// asks, unless set otherwise to try a chart against a server that answers in other ways.
enum class KLinePaging {
  kEmptyPastEnd,       // a page past the oldest bar holds no bars
  kOldestPagePastEnd,  // a page past the oldest bar holds the oldest bars again, a page's worth
  kNewestPageAlways,   // every page holds the newest bars, whatever page was asked
  kOlderPagesFail,     // every page but the newest is answered with an error
};

struct Tick {
  std::int64_t time = 0;
  double price = 0, volume = 0;
};

struct User {
  std::int64_t id = 0;
  std::int64_t groupId = 0;  // the group it is listed under (the manager for a group)
  int kind = 1;              // 1 trading user, 2 group
  std::string name;
  std::int64_t purview = 0;
  std::int64_t endDate = 0;
};

struct Order {
  std::string orderId;
  std::int64_t userId = 0;
  std::string code;
  int side = 1;  // 1 buy, 2 sell
  int qty = 0;
  double price = 0;
  int status = 0;  // 0 new, 2 filled
  std::int64_t time = 0;
};

struct Position {
  std::string code;
  std::int64_t qty = 0;
  double cost = 0;
};

struct Fund {
  double cash = 0;
};

class DemoData {
 public:
  explicit DemoData(std::uint32_t seed = 20150101, int stockCount = 10000);

  // The generated stocks, then the one the client opens on (USBABA) unless generated.
  const std::vector<Stock>& stocks() const { return stocks_; }
  // How many of stocks() were generated: the demo books draw from these only, so
  // that adding the client's stock changes no order, position or bill.
  std::size_t generatedCount() const { return generated_; }
  const Stock* FindStock(const std::string& code) const;
  Quote QuoteOf(const std::string& code, std::int64_t now) const;
  // `count` bars of `period` up to the demo moment and `newer` after it, one period apart;
  // the walk is laid from its oldest bar, so `newer` changes no earlier bar.
  std::vector<Bar> PeriodBars(const std::string& code, BarPeriod period, int count, int newer = 0) const;
  std::vector<Bar> DayBars(const std::string& code, int count) const {
    return PeriodBars(code, BarPeriod::kDay, count);
  }
  std::vector<Bar> MinuteBars(const std::string& code, int count) const {
    return PeriodBars(code, BarPeriod::kMinute1, count);
  }
  std::vector<Tick> Ticks(const std::string& code, int count) const;

  // The manager who signs in, the groups and the trading users under it.
  const User& manager() const { return manager_; }
  const std::vector<User>& users() const { return users_; }
  const User* FindUserByName(const std::string& name) const;
  // MD5 (hex) of the manager's password; set from the command line.
  std::string passwordDigest;
  // K-line bars of every stock and period added after the demo moment, one step apart:
  // the server's history grows past what a chart loaded.
  int newerBars = 0;
  // How K-line pages are answered, past the oldest bar or otherwise.
  KLinePaging klinePaging = KLinePaging::kEmptyPastEnd;

  // Each trading user's starting book (the trading answers trade on from it).
  std::vector<Order> OrdersOf(std::int64_t userId) const;
  std::vector<Position> PositionsOf(std::int64_t userId) const;
  Fund FundOf(std::int64_t userId) const;

  static std::int64_t DemoNow();  // a fixed trading moment, so bars and ticks line up
  // Moves that moment; before any DemoData is made (its books are timed from it).
  static void SetDemoNow(std::int64_t moment);

 private:
  std::uint32_t seed_;
  std::vector<Stock> stocks_;
  std::size_t generated_ = 0;
  std::map<std::string, std::size_t> byCode_;
  User manager_;
  std::vector<User> users_;
  std::vector<Order> orders_;
  std::map<std::int64_t, std::map<std::string, Position>> positions_;
  std::map<std::int64_t, Fund> funds_;
};

}  // namespace demo
