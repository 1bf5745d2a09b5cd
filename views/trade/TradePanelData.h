#pragma once
// The trading panel's data side, apart from its window: the rows, positions, account
// figures, maximum quantities and latest quote that replies and pushes store on pool
// threads, and what each reply asks the window to do on its own thread.
//
// Every request carries a RequestTag. A reply is applied only to what it was asked for:
// an assets or maximum-quantity reply for another account (or stock) than the selected
// one changes nothing, and a list reply from an earlier list context (another account,
// tab or date range) changes nothing either, so a late deals reply can never fill the
// orders list.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "AccountBoxes.h"
#include "SpinRwLock.h"
#include "StockRecords.h"
#include "TradeRows.h"

struct RequestTag {
  int account = 0;
  std::uint64_t generation = 0;  // the list context
  StockCode code;                // the stock of a maximum-quantity request
};

struct ReplyEffect {
  int post = 0;          // UM_DATA_ARRIVED with this ask type; 0 nothing
  int boxMode = 0;       // a message box to show on the UI thread: 2 notice, 3 information
  std::string boxText;   // GBK
  bool requery = false;  // today's queries again once the box is closed
};

// Texts of the order and cancel results.
extern const char* const kOrderDoneText;    // "委托成功"
extern const char* const kCancelDoneText;   // "撤单成功"
extern const char* const kOrderUnknownText;
extern const char* const kCancelUnknownText;

class TradePanelData {
 public:
  TradePanelData(int account, const std::string& accountName, bool enabled);

  // ---- UI thread: the selection replies are checked against ----
  // Selects an account and starts a new list context. The boxes keep the old figures
  // until the new account's assets arrive. The account and the context change under
  // the lock the replies are stored under, so a reply checked against the old account
  // is never stored after the switch.
  void SelectAccount(int account, const std::string& accountName, bool enabled);
  int Account() const { return account_.load(); }
  void SetCode(const StockCode& code);
  // A new list context (tab change, date range, re-query): list replies of earlier ones are dropped.
  RequestTag NewListTag();
  // The current context, for requests that do not fill a list.
  RequestTag CurrentTag() const;

  // ---- pool threads ----
  ReplyEffect OnReply(const RequestTag& tag, int askType, const std::string& payload, std::int64_t result);
  // Queues a quote push; true when the queue was empty, so the window is to be told
  // (one notice stands for every push queued behind it).
  bool OnPush(const std::string& payload, std::int64_t result);
  // UI thread: the pushes queued since the last call, oldest first. Each goes on to
  // the chart, so none is skipped.
  std::vector<QuoteSnapshot> TakePushes();
  // Pushes at the most a window that stopped reading keeps queued; older ones go.
  static constexpr std::size_t kMaxQueuedPushes = 4096;

  // ---- readers: copies taken under the shared lock ----
  std::vector<OrderRow> Orders() const;
  std::vector<DealRow> Deals() const;
  std::vector<FundBillRow> FundBills() const;
  std::vector<PositionRow> Positions() const;
  AccountBoxTexts Boxes() const;
  void MaxQuantities(int* buy, int* sell) const;
  QuoteSnapshot Quote() const;
  // The first position of `code` (letter case ignored); false when there is none.
  bool FindPosition(const StockCode& code, PositionRow* out) const;

 private:
  ReplyEffect OnResult(int askType, const std::string& payload, std::int64_t result);
  bool IsCurrentList(const RequestTag& tag) const;

  std::atomic<int> account_;
  std::atomic<std::uint64_t> generation_{1};

  mutable SpinRwLock lock_;  // everything below
  std::string accountName_;
  bool enabled_ = false;
  StockCode code_;
  std::vector<OrderRow> orders_;
  std::vector<DealRow> deals_;
  std::vector<FundBillRow> fundBills_;
  std::vector<PositionRow> positions_;
  AccountBoxTexts boxes_;
  int maxBuy_ = 0;
  int maxSell_ = 0;
  QuoteSnapshot quote_;
  std::vector<QuoteSnapshot> pushes_;
};
