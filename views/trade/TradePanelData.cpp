/*
 * Stores the trading panel's data and decides how each reply and push changes it. Every reply
 * handler first decodes its payload outside the lock. It then takes the write lock, checks the
 * request tag against the selected account, the wanted list or the stock, and only then replaces
 * the stored rows, figures or maxima. Order and cancel results store nothing: they only describe a
 * box to show and whether to query again. Quote pushes go into a bounded queue, and a three-state
 * notice flag decides whether the window needs a message. Readers return copies taken under the
 * shared lock, so the UI thread never holds references into data that pool threads replace.
 */
#include "TradePanelData.h"

#include <cstring>

#include "AskCallback.h"
#include "GbkFixedText.h"
#include "NQR_AKS_USATRA_CANCELLATION.pb.h"
#include "NQR_AKS_USATRA_QERY_ASSETS.pb.h"
#include "NQR_ASK_USACLEAR_QUERY_FUNDBILL.pb.h"
#include "NQR_ASK_USACLEAR_QUERY_HISENTRUST.pb.h"
#include "NQR_ASK_USACLEAR_QUERY_HISTURNOVER.pb.h"
#include "NQR_ASK_USATRA_ENTRUST.pb.h"
#include "NQR_ASK_USATRA_GET_CANSELLBUY_NUM.pb.h"
#include "NQR_ASK_USATRA_QRYDEAL.pb.h"
#include "NQR_ASK_USATRA_QRYENTRUST.pb.h"
#include "NQR_STOCK_PANKOU.pb.h"
#include "RequestBuilders.h"
#include "TextCodec.h"

// Result chooses among these texts according to how the order or cancel request ended.
const char* const kOrderDoneText = "委托成功";
const char* const kCancelDoneText = "撤单成功";
const char* const kOrderUnknownText = "连接中断，委托结果未知，请查询委托后再下单";
const char* const kCancelUnknownText = "连接中断，撤单结果未知，请查询委托";
const char* const kOrderUnreadableText = "回报无法识别，结果未知，请查询委托后再下单";
const char* const kCancelUnreadableText = "回报无法识别，结果未知，请查询委托";
const char* const kNetworkFailureText = "网络连接失败?";

namespace {

// A server's text as the box shows it: GBK, at most 255 bytes, cut between characters.
std::string ServerText(const std::string& utf8) {
  // Converting before cutting makes the 255 limit count GBK bytes rather than UTF-8 bytes.
  const std::string gbk = Utf8ToGbk(utf8);
  return gbk.substr(0, GbkFitLength(gbk, 255));
}

// What an order's or a cancel's end reads as.
struct ResultTexts {
  const char* done;
  const char* cutOff;      // the link dropped after the request was written
  const char* unreadable;  // a reply came, over a link still up, and cannot be read
};
// There is one table per request kind, so a single Result template serves both entrust and
// cancellation replies.
const ResultTexts kOrderTexts = {kOrderDoneText, kOrderUnknownText, kOrderUnreadableText};
const ResultTexts kCancelTexts = {kCancelDoneText, kCancelUnknownText, kCancelUnreadableText};

// Turns an order or cancel reply into a box and a requery decision. requery starts true. Only two
// outcomes clear it: the request was never sent, or the server refused it with an error code. A
// success or an unknown outcome keeps it set, so today's queries run again and show what the
// server actually holds.
template <class Reply>
ReplyEffect Result(const std::string& payload, std::int64_t result, const ResultTexts& texts) {
  ReplyEffect effect;
  effect.requery = true;
  Reply reply;
  if (result == kAskNotSent) {
    // Dropped with the link before it was written: nothing reached the server.
    effect.boxMode = 2;
    effect.boxText = kNetworkFailureText;
    effect.requery = false;
  } else if (!ReadReply(payload, result, &reply)) {
    // Whether it went through is not known; only a dropped link is told as one.
    effect.boxMode = 2;
    effect.boxText = result == kAskOutcomeUnknown ? texts.cutOff : texts.unreadable;
  } else if (reply.m_errcode() != 0) {
    // The server's own reason is shown, converted and cut to fit the box, and no requery follows.
    effect.boxMode = 2;
    effect.boxText = ServerText(reply.m_info());
    effect.requery = false;
  } else {
    effect.boxMode = 3;
    effect.boxText = texts.done;
  }
  return effect;
}

}  // namespace

// All four fields count. Today's orders (from and to 0) and a date range of orders for the same
// account are therefore different queries, and so are orders and deals over the same dates.
bool operator==(const ListQuery& a, const ListQuery& b) {
  return a.ask == b.ask && a.account == b.account && a.from == b.from && a.to == b.to;
}

namespace {
// These are the box texts for an account whose assets have not arrived. Only the name and the
// enabled flag are set; every figure keeps AccountFigures' defaults.
AccountBoxTexts EmptyBoxes(const std::string& accountName, bool enabled) {
  AccountFigures figures;
  figures.accountName = accountName;
  figures.enabled = enabled;
  return BuildAccountBoxes(figures);
}
}  // namespace

// The boxes start as the empty ones, so the account name shows before any assets reply.
TradePanelData::TradePanelData(int account, const std::string& accountName, bool enabled)
    : account_(account), accountName_(accountName), enabled_(enabled), boxes_(EmptyBoxes(accountName, enabled)) {}

void TradePanelData::SelectAccount(int account, const std::string& accountName, bool enabled) {
  // account_ is stored inside the write guard. A reply handler checks account_ and stores under
  // this same lock, so it either finishes before everything here is cleared, or it sees the new
  // account and drops its data.
  WriteGuard guard(&lock_);
  accountName_ = accountName;
  enabled_ = enabled;
  account_.store(account);
  // Resetting wanted_ to ask 0 makes IsCurrentList refuse every list reply still in flight until
  // the panel calls WantList again.
  wanted_ = ListQuery();
  orders_.clear();
  deals_.clear();
  fundBills_.clear();
  positions_.clear();
  boxes_ = EmptyBoxes(accountName, enabled);
  maxBuy_ = 0;
  maxSell_ = 0;
}

void TradePanelData::SetCode(const StockCode& code) {
  WriteGuard guard(&lock_);
  // Choosing the same stock again keeps its quote, its queued pushes and its maxima.
  if (SameCode(code, code_)) return;
  code_ = code;
  quote_ = QuoteSnapshot();
  pushes_.clear();
  maxBuy_ = 0;
  maxSell_ = 0;
}

// The account comes from CurrentTag, and then wanted_ is replaced. A reply to the previous query
// now fails IsCurrentList, even when it arrives after this one.
RequestTag TradePanelData::WantList(int ask, int from, int to) {
  RequestTag tag = CurrentTag();
  tag.list = ListQuery{ask, tag.account, from, to};
  WriteGuard guard(&lock_);
  wanted_ = tag.list;
  return tag;
}

ListQuery TradePanelData::WantedList() const {
  ReadGuard guard(&lock_);
  return wanted_;
}

RequestTag TradePanelData::CurrentTag() const {
  RequestTag tag;
  // account_ is atomic and is read before the guard; code_ is read under the shared lock like
  // every field behind lock_.
  tag.account = account_.load();
  ReadGuard guard(&lock_);
  tag.code = code_;
  return tag;
}

// Under the lock.
bool TradePanelData::IsCurrentList(const RequestTag& tag) const {
  // Three checks apply: the tag's account is still selected, the tag fills a list at all (ask 0
  // fills none), and its query equals the wanted one. For example, with {kQryDeal, 7, 0, 0}
  // wanted, a reply tagged {kQryEntrust, 7, 0, 0} fails the last check and is dropped.
  return tag.account == account_.load() && tag.list.ask != 0 && tag.list == wanted_;
}

ReplyEffect TradePanelData::OnResult(int askType, const std::string& payload, std::int64_t result) {
  // Any ask type other than kEntrust is read as a cancellation; OnReply calls this only for those
  // two.
  if (askType == Ask::kEntrust) return Result<ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_RES>(payload, result, kOrderTexts);
  return Result<ZQ::ZQ_NQR_AKS_USATRA_CANCELLATION_RES>(payload, result, kCancelTexts);
}

ReplyEffect TradePanelData::OnReply(const RequestTag& tag, int askType, const std::string& payload,
                                    std::int64_t result) {
  // A reply that cannot be read or carries an error code changes nothing and posts nothing, so the
  // window keeps its previous rows. Parsing happens before the write guard, which is held only for
  // the check and the store.
  ReplyEffect effect;
  switch (askType) {
    case Ask::kEntrust:
    case Ask::kCancellation:
      return OnResult(askType, payload, result);
    case Ask::kQueryAssets: {
      ZQ::ZQ_NQR_AKS_USATRA_QERY_ASSETS_RES reply;
      // An assets reply is checked by account only, not against wanted_, because CurrentQueries
      // sends it with every tab's queries.
      if (!ReadReply(payload, result, &reply) || reply.m_errcode() != 0) return effect;
      std::vector<PositionRow> positions = PositionsFrom(reply);
      const PositionSums sums = SumPositions(positions);
      WriteGuard guard(&lock_);
      if (tag.account != account_.load()) return effect;
      AccountFigures figures;
      figures.accountName = accountName_;
      figures.enabled = enabled_;
      // Total assets, cash and closed profit come straight from the reply. Market value and
      // floating profit are summed from the same reply's positions, so the boxes agree with the
      // position rows stored with them.
      figures.totalAssets = reply.m_totalassets();
      figures.marketValue = sums.marketValue;
      figures.currMoney = reply.m_currmoney();
      figures.closeProfit = reply.m_closeprofit();
      figures.floatProfit = sums.floatProfit;
      boxes_ = BuildAccountBoxes(figures);
      positions_ = std::move(positions);
      effect.post = Ask::kQueryAssets;
      return effect;
    }
    case Ask::kQryEntrust:
    // Today's orders and history orders share orders_ and both post under kQryEntrust; wanted_
    // alone decides which of them may fill it.
    case Ask::kHisEntrust: {
      std::vector<OrderRow> rows;
      if (askType == Ask::kQryEntrust) {
        ZQ::ZQ_NQR_ASK_USATRA_QRYENTRUST_RES reply;
        if (!ReadReply(payload, result, &reply) || reply.m_errcode() != 0) return effect;
        rows = OrdersFromToday(reply);
      } else {
        ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_RES reply;
        if (!ReadReply(payload, result, &reply) || reply.m_errcode() != 0) return effect;
        rows = OrdersFromHistory(reply);
      }
      WriteGuard guard(&lock_);
      if (!IsCurrentList(tag)) return effect;
      orders_ = std::move(rows);
      effect.post = Ask::kQryEntrust;
      return effect;
    }
    case Ask::kQryDeal:
    // Deals work the same way as orders: today's deals and history deals share deals_ and post
    // under kQryDeal.
    case Ask::kHisTurnover: {
      std::vector<DealRow> rows;
      if (askType == Ask::kQryDeal) {
        ZQ::ZQ_NQR_ASK_USATRA_QRYDEAL_RES reply;
        if (!ReadReply(payload, result, &reply) || reply.m_errcode() != 0) return effect;
        rows = DealsFromToday(reply);
      } else {
        ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_HISTURNOVER_RES reply;
        if (!ReadReply(payload, result, &reply) || reply.m_errcode() != 0) return effect;
        rows = DealsFromHistory(reply);
      }
      WriteGuard guard(&lock_);
      if (!IsCurrentList(tag)) return effect;
      deals_ = std::move(rows);
      effect.post = Ask::kQryDeal;
      return effect;
    }
    // Fund bills use one ask type for today and for a range; the tag's from and to still decide
    // whether this reply matches the wanted query.
    case Ask::kFundBill: {
      ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_FUNDBILL_RES reply;
      if (!ReadReply(payload, result, &reply) || reply.m_errcode() != 0) return effect;
      std::vector<FundBillRow> rows = FundBillsFrom(reply);
      WriteGuard guard(&lock_);
      if (!IsCurrentList(tag)) return effect;
      fundBills_ = std::move(rows);
      effect.post = Ask::kFundBill;
      return effect;
    }
    case Ask::kCanSellBuyNum: {
      ZQ::ZQ_NQR_ASK_USATRA_GET_CANSELLBUY_NUM_RES reply;
      if (!ReadReply(payload, result, &reply) || reply.m_errcode() != 0) return effect;
      WriteGuard guard(&lock_);
      // The maxima are tied to both the account and the stock. A reply for a stock that SetCode
      // has since replaced is dropped, and so is a reply for another account.
      if (tag.account != account_.load() || !SameCode(tag.code, code_)) return effect;
      maxBuy_ = reply.m_buynum();
      maxSell_ = reply.m_sellnum();
      effect.post = Ask::kCanSellBuyNum;
      return effect;
    }
    default:
      return effect;
  }
}

bool TradePanelData::OnPush(const std::string& payload, std::int64_t result) {
  ZQ::ZQ_NQR_STOCK_PANKOU push;
  if (!ReadReply(payload, result, &push)) return false;
  QuoteSnapshot quote;
  quote.code = CodeFromField(push.m_stockid());
  quote.time = push.m_time();
  const double volume = push.m_volume();
  // The volume arrives as a double. Only values strictly between 0 and 9.2e18, which is just under
  // the int64 maximum, are converted, which keeps the cast defined. Anything else becomes 0,
  // including NaN, which fails both comparisons.
  quote.volume = volume > 0 && volume < 9.2e18 ? static_cast<std::int64_t>(volume) : 0;
  quote.lastPrice = FinitePrice(push.m_close());
  quote.prevClose = FinitePrice(push.m_lastclose());
  quote.open = FinitePrice(push.m_open());
  quote.high = FinitePrice(push.m_high());
  quote.low = FinitePrice(push.m_low());
  // This push carries only the first level of each side; deeper levels keep QuoteSnapshot's
  // defaults.
  quote.bid[0].volume = push.m_buyvolume1();
  quote.bid[0].price = FinitePrice(push.m_buyprice1());
  quote.ask[0].volume = push.m_sellvolume1();
  quote.ask[0].price = FinitePrice(push.m_sellprice1());
  WriteGuard guard(&lock_);
  if (!SameCode(quote.code, code_)) return false;  // the previous stock's, still on its way
  quote_ = quote;
  // When the queue is full, the oldest push is dropped: the 4097th unread push evicts the first.
  // quote_ always takes the newest push.
  if (pushes_.size() >= kMaxQueuedPushes) pushes_.erase(pushes_.begin());
  pushes_.push_back(quote);
  // While the flag is kPosted or kBatching, the window will drain the queue anyway. Only the push
  // that finds kNone returns true and sets kPosted, so the caller posts one notice for any number
  // of queued pushes.
  if (pushNotice_ != PushNotice::kNone) return false;
  pushNotice_ = PushNotice::kPosted;
  return true;
}

std::vector<QuoteSnapshot> TradePanelData::TakePushes(bool* batching) {
  // The swap hands over the whole queue under the lock. A non-empty take sets kBatching, an empty
  // take sets kNone. Example: notice, take 3 (batching), tick takes 5 (batching), tick takes 0
  // (none); after that, the next push returns true.
  std::vector<QuoteSnapshot> taken;
  WriteGuard guard(&lock_);
  taken.swap(pushes_);
  pushNotice_ = taken.empty() ? PushNotice::kNone : PushNotice::kBatching;
  *batching = !taken.empty();
  return taken;
}

// Each reader returns a full copy, so the caller can use the result after the guard is released
// while pool threads replace the vectors.
std::vector<OrderRow> TradePanelData::Orders() const {
  ReadGuard guard(&lock_);
  return orders_;
}

std::vector<DealRow> TradePanelData::Deals() const {
  ReadGuard guard(&lock_);
  return deals_;
}

std::vector<FundBillRow> TradePanelData::FundBills() const {
  ReadGuard guard(&lock_);
  return fundBills_;
}

std::vector<PositionRow> TradePanelData::Positions() const {
  ReadGuard guard(&lock_);
  return positions_;
}

AccountBoxTexts TradePanelData::Boxes() const {
  ReadGuard guard(&lock_);
  return boxes_;
}

void TradePanelData::MaxQuantities(int* buy, int* sell) const {
  // Both maxima are read under one guard, so the pair always comes from the same reply or the same
  // reset.
  ReadGuard guard(&lock_);
  *buy = maxBuy_;
  *sell = maxSell_;
}

QuoteSnapshot TradePanelData::Quote() const {
  ReadGuard guard(&lock_);
  return quote_;
}

bool TradePanelData::FindPosition(int account, const StockCode& code, PositionRow* out) const {
  // The account check and the scan share one guard, so a position of an account deselected in
  // between is never returned. *out is left untouched when the result is false.
  ReadGuard guard(&lock_);
  if (account != account_.load()) return false;
  for (const PositionRow& p : positions_) {
    if (!SameCode(p.code, code)) continue;
    *out = p;
    return true;
  }
  return false;
}
