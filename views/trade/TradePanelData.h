#pragma once
// The trading panel's data side, apart from its window: the rows, positions, account
// figures, maximum quantities and latest quote that replies and pushes store on pool
// threads, and what each reply asks the window to do on its own thread.
//
// Every request carries a RequestTag. A reply is applied only to what it was asked for:
// an assets or maximum-quantity reply for another account (or stock) than the selected
// one changes nothing, and a list reply fills its list only while that same query (ask
// type, account and dates) is the one the panel wants, so a late deals reply can never
// fill the orders list. The channel refuses a list query equal to one still waiting;
// that one carries the same query, so its reply is the answer to both.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "AccountBoxes.h"
#include "SpinRwLock.h"
#include "StockRecords.h"
#include "TradeRows.h"

// The query a list reply answers: today's ("from" and "to" 0) or a date range's.
struct ListQuery {
  int ask = 0;  // 0: the request fills no list
  int account = 0;
  int from = 0;
  int to = 0;
};
bool operator==(const ListQuery& a, const ListQuery& b);

struct RequestTag {
  int account = 0;
  ListQuery list;
  StockCode code;  // the stock of a maximum-quantity request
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
// The link dropped after the order or cancel was written: its result is not known.
extern const char* const kOrderUnknownText;
extern const char* const kCancelUnknownText;
// A reply came over a link still up but cannot be read: the result is not known either,
// and the text does not claim the link broke.
extern const char* const kOrderUnreadableText;
extern const char* const kCancelUnreadableText;
extern const char* const kNetworkFailureText;  // "网络连接失败?": the order or cancel was not sent

class TradePanelData {
 public:
  TradePanelData(int account, const std::string& accountName, bool enabled);

  // ---- UI thread: the selection replies are checked against ----
  // Selects an account: every row, figure and maximum of the previous one goes at once,
  // so nothing of it can be shown or acted on for the new one; the boxes show the new
  // name with zero figures until its assets arrive (for ever when they fail). The
  // account changes under the lock the replies are stored under, so a reply checked
  // against the old account is never stored after the switch.
  void SelectAccount(int account, const std::string& accountName, bool enabled);
  int Account() const { return account_.load(); }
  // Another stock: its quote and maxima start empty, and only its pushes count.
  void SetCode(const StockCode& code);
  // The list shown from now on comes from this query (today's when `from` and `to` are 0);
  // the tag to send it with. Set before the query goes out, whether the channel takes it
  // or refuses it as a repeat of one still waiting.
  RequestTag WantList(int ask, int from = 0, int to = 0);
  // The list query last wanted for the selected account (ask 0: none since the selection).
  ListQuery WantedList() const;
  // For requests that do not fill a list.
  RequestTag CurrentTag() const;

  // ---- pool threads ----
  ReplyEffect OnReply(const RequestTag& tag, int askType, const std::string& payload, std::int64_t result);
  // Queues a quote push; true when the window is to be told: no notice is on its way and
  // the window is not taking pushes on its batch timer (one notice stands for every push
  // queued behind it).
  bool OnPush(const std::string& payload, std::int64_t result);
  // UI thread, at the notice or at a tick of the batch timer: the pushes queued since the
  // last call, oldest first. Each goes on to the chart, so none is skipped. *batching says
  // whether the batch timer is to run on: while pushes keep coming the window takes them
  // on that timer, a message of the lowest rank, and is told of none of them, so that under
  // a flood no notice waits in its queue ahead of input, paint and the clock. Once a tick
  // finds nothing, the next push is told again.
  std::vector<QuoteSnapshot> TakePushes(bool* batching);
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
  // The first position of `code` (letter case ignored) held by `account`; false when
  // there is none or `account` is no longer the selected one.
  bool FindPosition(int account, const StockCode& code, PositionRow* out) const;

 private:
  ReplyEffect OnResult(int askType, const std::string& payload, std::int64_t result);
  bool IsCurrentList(const RequestTag& tag) const;

  std::atomic<int> account_;

  mutable SpinRwLock lock_;  // everything below
  ListQuery wanted_;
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
  enum class PushNotice { kNone, kPosted, kBatching } pushNotice_ = PushNotice::kNone;
};
