#pragma once
// The demo brokerage's trading side as it moves: orders accepted by the server fill over
// time (market orders and marketable limit orders, half after one fill step, the rest
// after two), open orders can be cancelled, fills move cash and positions and leave
// deals and fund bills, and the accounts have orders, deals and fund bills on the past
// days too. Dates are the machine's local dates of the wall clock, as the client's are.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DemoData.h"

namespace demo {

struct BookOrder {
  std::string orderId;
  std::int64_t userId = 0;
  std::string code;
  int side = 1;       // 1 buy, 2 sell
  int orderType = 2;  // 0 close, 1 market, 2 limit
  int qty = 0;
  int filled = 0;
  double price = 0;      // as entered (0 for market)
  double fillPrice = 0;  // where it fills
  double filledAmount = 0;
  int status = 0;  // 0 open, 1 partly filled, 2 filled, 4 cancelled
  std::int64_t time = 0;
  int fillSteps = 0;  // 0: never fills by itself; 2: two halves
  std::chrono::steady_clock::time_point placed;
};

struct BookDeal {
  std::string dealId;
  std::string orderId;
  std::string code;
  int side = 1;
  int orderType = 2;
  int qty = 0;
  double price = 0;
  std::int64_t time = 0;
};

struct BookBill {
  int bizCode = 0;  // 7 securities bought, 8 sold, 1000 cash in
  std::string code;
  std::string orderId;
  double price = 0;
  int qty = 0;
  double amount = 0;  // the cash change
  double balance = 0;
  int shareBalance = 0;
  double commission = 0;
  std::int64_t time = 0;
};

struct BookPosition {
  std::int64_t qty = 0;
  double cost = 0;  // total cost of the holding
};

// When the k-th of today's demo orders was placed: a minute apart from an hour before now,
// but never before the local day began (just after midnight they are still today's) nor after now.
std::int64_t TodaysOrderTime(std::int64_t now, int k);

class TradingBook {
 public:
  TradingBook(const DemoData& data, std::chrono::milliseconds fillStep = std::chrono::milliseconds(1500));

  bool Place(std::int64_t userId, const std::string& code, int side, int qty, double price, int orderType,
             std::string* orderId, std::string* reason);
  bool Cancel(std::int64_t userId, const std::string& orderId, std::string* reason);

  std::vector<BookOrder> Orders(std::int64_t userId, int fromYmd, int toYmd);
  std::vector<BookDeal> Deals(std::int64_t userId, int fromYmd, int toYmd);
  std::vector<BookBill> Bills(std::int64_t userId, int fromYmd, int toYmd);
  std::map<std::string, BookPosition> Positions(std::int64_t userId);
  double Cash(std::int64_t userId);
  bool KnownAccount(std::int64_t userId);
  double PriceOf(const std::string& code) const;

  static int Today();
  static int YmdOf(std::int64_t t);

 private:
  void Advance();  // applies the fills that are due
  void Fill(BookOrder* order, int qty);
  void Bill(std::int64_t userId, int bizCode, const std::string& code, const std::string& orderId, double price,
            int qty, double amount, std::int64_t time);

  const DemoData& data_;
  std::chrono::milliseconds fillStep_;
  std::mutex mutex_;
  std::vector<BookOrder> orders_;
  std::map<std::int64_t, std::vector<BookDeal>> deals_;
  std::map<std::int64_t, std::vector<BookBill>> bills_;
  std::map<std::int64_t, std::map<std::string, BookPosition>> positions_;
  std::map<std::int64_t, double> cash_;
  int nextOrder_ = 1;
  int nextDeal_ = 1;
};

}  // namespace demo
