// The trading panel's data side through the request layer against the loopback server:
// replies are applied only to what they were asked for, failures never read as success,
// an order whose link dropped is reported as unknown and not sent again, and the
// server's book moves (fills, cancels, history across dates).
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <set>
#include <thread>

#include "ClientAsk.h"
#include "NQR_AKS_USATRA_QERY_ASSETS.pb.h"
#include "RequestBuilders.h"
#include "views/chart/TaggedAsk.h"
#include "TestServer.h"
#include "TextCodec.h"
#include "TradePanelData.h"
#include "TradeQueries.h"
#include "TradeRowTexts.h"

namespace {

namespace fs = boost::filesystem;
using std::chrono::milliseconds;

constexpr int kTrader1 = 30001;
constexpr int kTrader2 = 30002;

// The panel's reply side without its window: effects are recorded instead of posted.
class Panel {
 public:
  // The panel starts on trader1 with the flag set to true, so every test begins with trader1
  // selected before any request is sent.
  Panel() : data(kTrader1, "trader1", true) {}
  // Revoke on owner_ runs first in the destructor, while data, the mutex and the recorded replies
  // still exist; the callbacks made in Bind are bound through owner_.
  ~Panel() { owner_.Revoke(); }

  // Each request gets a callback that carries the tag taken when it was sent. OnReply hands that
  // tag back to TradePanelData, which decides whether the reply still applies to what is selected
  // and wanted.
  AskCallback Bind(const RequestTag& tag) { return BindTagged(owner_, this, &Panel::OnReply, tag); }

  // One record per reply: the ask type, the request layer's result code, and the effect
  // TradePanelData reported for that reply.
  struct Seen {
    int askType;
    std::int64_t result;
    ReplyEffect effect;
  };
  // Blocks until at least count replies of askType have been recorded, or until ms milliseconds
  // pass. Counts add up over the whole test, so a caller waiting for a new reply passes the
  // earlier total plus one, as in assets + 1.
  bool WaitFor(int askType, std::size_t count = 1, int ms = 10000) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, milliseconds(ms), [&] { return Count(askType) >= count; });
  }
  // Copies under the lock, because replies are recorded on the request layer's threads while the
  // test thread reads. Entries keep arrival order, so index 0 is the first reply that came back,
  // which is not always the first request sent.
  std::vector<Seen> Of(int askType) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Seen> out;
    for (const Seen& s : seen_)
      if (s.askType == askType) out.push_back(s);
    return out;
  }

  TradePanelData data;

 private:
  bool OnReply(const RequestTag& tag, const MsgBody&, const std::string& payload, const std::int64_t& askType,
               const std::int64_t& result) {
    // TradePanelData judges the reply by its tag, outside mutex_; the tests read an effect.post of
    // 0 as a reply that changed nothing.
    const ReplyEffect effect = data.OnReply(tag, static_cast<int>(askType), payload, result);
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(Seen{static_cast<int>(askType), result, effect});
    // Wakes every WaitFor, and each one re-checks its own count.
    changed_.notify_all();
    return true;
  }
  // Called only from WaitFor's predicate, which runs with mutex_ held.
  std::size_t Count(int askType) const {
    std::size_t n = 0;
    for (const Seen& s : seen_) n += s.askType == askType;
    return n;
  }

  AskOwner owner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Seen> seen_;
};

// Each test gets a new loopback server and request layer, so frames and reactions from one test
// never reach the next.
class TradePanelDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A steady-clock stamp gives each run its own temp directory for the stock name file; TearDown
    // removes it.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = fs::temp_directory_path() / ("trade-panel-" + std::to_string(stamp));
    fs::create_directories(dir_);
    ClientAskOptions options;
    options.stockNameFile = (dir_ / "stockname.data").string();
    options.readMachineIdentity = false;
    TestServerOptions serverOptions;
    serverOptions.stockCount = 300;
    server_.reset(new TestServer(serverOptions));
    const std::uint16_t port = server_->Listen();
    ask_.reset(new CClientAsk(options));
    // The link starts coming up only after AddServer; the loop below waits for it at most 500 × 10
    // ms, which is 5 s.
    ask_->AddServer("127.0.0.1:" + std::to_string(port));
    // Orders and cancels handed over before the link is up are told they were not sent.
    for (int i = 0; i < 500 && !ask_->IsLinkUp(); ++i) std::this_thread::sleep_for(milliseconds(10));
    ASSERT_TRUE(ask_->IsLinkUp());
  }
  void TearDown() override {
    // The request layer goes before the server it talks to, and both go before the directory that
    // holds its stock file.
    ask_.reset();
    server_.reset();
    fs::remove_all(dir_);
  }
  // Counts the frames the server actually received. This shows whether the client sent a request,
  // apart from whether any reply came.
  std::size_t FramesOf(int askType) {
    std::size_t n = 0;
    for (const ReceivedFrame& f : server_->Frames()) n += f.askType == static_cast<std::uint64_t>(askType);
    return n;
  }
  // Today's local date as LocalYmd gives it, used as the upper bound of the history ranges.
  static int Today() { return LocalYmd(static_cast<std::int64_t>(std::time(nullptr))); }

  fs::path dir_;
  std::unique_ptr<TestServer> server_;
  Panel panel_;  // outlives the request layer, whose pool threads call it
  std::unique_ptr<CClientAsk> ask_;
};

// The server holds trader1's assets query for 800 ms. Meanwhile the panel switches to trader2,
// whose query is answered at once and so returns first.
TEST_F(TradePanelDataTest, AReplyForThePreviousAccountChangesNothing) {
  Reaction slow;
  slow.kind = Reaction::Delay;
  slow.delayMs = 800;
  server_->SetReaction(Ask::kQueryAssets, slow);
  ask_->ReqQueryAssets(panel_.Bind(panel_.data.CurrentTag()), kTrader1);
  // Waiting until the server has received the first frame makes sure the delay applied to it.
  // Clearing the reactions afterwards leaves trader2's query undelayed.
  ASSERT_TRUE(server_->WaitFor([](const std::vector<ReceivedFrame>& f) {
    for (const ReceivedFrame& r : f)
      if (r.askType == static_cast<std::uint64_t>(Ask::kQueryAssets)) return true;
    return false;
  }, 10000));
  server_->ClearReactions();

  panel_.data.SelectAccount(kTrader2, "trader2", false);
  ask_->ReqQueryAssets(panel_.Bind(panel_.data.CurrentTag()), kTrader2);
  // Two replies are expected: index 0 is trader2's undelayed one and index 1 is trader1's late
  // one.
  ASSERT_TRUE(panel_.WaitFor(Ask::kQueryAssets, 2));
  const auto seen = panel_.Of(Ask::kQueryAssets);
  EXPECT_EQ(seen[0].effect.post, Ask::kQueryAssets) << "the new account's reply comes first and is applied";
  EXPECT_EQ(seen[1].effect.post, 0) << "the old account's late reply is dropped";
  const AccountBoxTexts boxes = panel_.data.Boxes();
  EXPECT_STREQ(boxes.value[0].text, "trader2");
  EXPECT_STREQ(boxes.value[1].text, "关闭");
  // trader2 holds other stocks than trader1: the positions are trader2's.
  const std::vector<PositionRow> positions = panel_.data.Positions();
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.size(), 3u);
}

// A's rows, figures and maxima, then a switch to B whose replies fail or never come:
// nothing of A is left to show or to act on for B.
TEST_F(TradePanelDataTest, AnAccountSwitchLeavesNothingOfThePreviousAccount) {
  // The same checks run once with B's queries failing and once with them never answered. So the
  // cleared state must come from SelectAccount itself and not from any reply.
  const Reaction::Kind outcomes[] = {Reaction::Error, Reaction::Never};
  for (Reaction::Kind outcome : outcomes) {
    SCOPED_TRACE(outcome == Reaction::Error ? "B's replies fail" : "B's replies never come");
    server_->ClearReactions();
    panel_.data.SelectAccount(kTrader1, "trader1", true);
    // Counts taken before this pass, because Panel keeps the replies of the earlier loop pass;
    // each wait below asks for one more than these.
    const std::size_t assets = panel_.Of(Ask::kQueryAssets).size(), orders = panel_.Of(Ask::kQryEntrust).size(),
                      maxima = panel_.Of(Ask::kCanSellBuyNum).size();
    ask_->ReqQueryAssets(panel_.Bind(panel_.data.CurrentTag()), kTrader1);
    ask_->ReqQryEntrust(panel_.Bind(panel_.data.WantList(Ask::kQryEntrust)), kTrader1);
    ask_->ReqCanSellBuyNum(panel_.Bind(panel_.data.CurrentTag()), kTrader1, StockCode(), 2, 10.0);
    ASSERT_TRUE(panel_.WaitFor(Ask::kQueryAssets, assets + 1));
    ASSERT_TRUE(panel_.WaitFor(Ask::kQryEntrust, orders + 1));
    ASSERT_TRUE(panel_.WaitFor(Ask::kCanSellBuyNum, maxima + 1));
    const std::vector<PositionRow> held = panel_.data.Positions();
    ASSERT_FALSE(held.empty());
    ASSERT_FALSE(panel_.data.Orders().empty());
    ASSERT_STRNE(panel_.data.Boxes().value[2].text, "0.000") << "A's total assets are shown";
    int buy = 0, sell = 0;
    panel_.data.MaxQuantities(&buy, &sell);
    ASSERT_GT(buy, 0);

    Reaction reaction;
    reaction.kind = outcome;
    server_->SetReaction(Ask::kQueryAssets, reaction);
    server_->SetReaction(Ask::kQryEntrust, reaction);
    panel_.data.SelectAccount(kTrader2, "trader2", false);
    ask_->ReqQueryAssets(panel_.Bind(panel_.data.CurrentTag()), kTrader2);
    ask_->ReqQryEntrust(panel_.Bind(panel_.data.WantList(Ask::kQryEntrust)), kTrader2);
    // With Never there is no reply to wait for, so the checks run right after the switch. With
    // Error both failed replies are awaited first, so their handling is checked too.
    if (outcome == Reaction::Error) {
      ASSERT_TRUE(panel_.WaitFor(Ask::kQueryAssets, assets + 2));
      ASSERT_TRUE(panel_.WaitFor(Ask::kQryEntrust, orders + 2));
    }
    EXPECT_TRUE(panel_.data.Positions().empty());
    EXPECT_TRUE(panel_.data.Orders().empty()) << "no order of A is left to cancel";
    PositionRow found;
    // held[0] is one of A's positions. It must be found neither under B's id nor under A's, since
    // A is no longer selected.
    EXPECT_FALSE(panel_.data.FindPosition(kTrader2, held[0].code, &found)) << "A's position is not closed for B";
    EXPECT_FALSE(panel_.data.FindPosition(kTrader1, held[0].code, &found)) << "A is no longer selected";
    const AccountBoxTexts boxes = panel_.data.Boxes();
    EXPECT_STREQ(boxes.value[0].text, "trader2");
    EXPECT_STREQ(boxes.value[1].text, "关闭");
    // Boxes 2 to 6 hold the figures. Each must read "0.000" after the switch, as it does when
    // nothing is known for B.
    for (int row = 2; row < 7; ++row) EXPECT_STREQ(boxes.value[row].text, "0.000") << "row " << row;
    panel_.data.MaxQuantities(&buy, &sell);
    EXPECT_EQ(buy, 0);
    EXPECT_EQ(sell, 0);
  }
}

// The channel refuses a list query equal to one still waiting (same handler, same bytes);
// the one waiting asked the same, so its reply fills the list: after a tab change that
// asks the same again, and after A, B and back to A within one round trip.
TEST_F(TradePanelDataTest, AQueryRefusedAsARepeatIsAnsweredByTheOneWaiting) {
  // The 600 ms delay keeps the first order query waiting while the later ones are sent.
  Reaction slow;
  slow.kind = Reaction::Delay;
  slow.delayMs = 600;
  server_->SetReaction(Ask::kQryEntrust, slow);
  EXPECT_TRUE(ask_->ReqQryEntrust(panel_.Bind(panel_.data.WantList(Ask::kQryEntrust)), kTrader1));  // "委托"
  // An equal query sent while the first still waits is refused, so ReqQryEntrust returns false.
  EXPECT_FALSE(ask_->ReqQryEntrust(panel_.Bind(panel_.data.WantList(Ask::kQryEntrust)), kTrader1));  // "撤单"
  ASSERT_TRUE(panel_.WaitFor(Ask::kQryEntrust));
  // Two calls bring only one reply, and that reply is applied.
  EXPECT_EQ(panel_.Of(Ask::kQryEntrust)[0].effect.post, Ask::kQryEntrust);
  EXPECT_EQ(panel_.data.Orders().size(), 4u);

  // Selecting A again, then B, then A, all within one 600 ms round trip.
  panel_.data.SelectAccount(kTrader1, "trader1", true);
  EXPECT_TRUE(ask_->ReqQryEntrust(panel_.Bind(panel_.data.WantList(Ask::kQryEntrust)), kTrader1));
  panel_.data.SelectAccount(kTrader2, "trader2", true);
  EXPECT_TRUE(ask_->ReqQryEntrust(panel_.Bind(panel_.data.WantList(Ask::kQryEntrust)), kTrader2));
  panel_.data.SelectAccount(kTrader1, "trader1", true);
  // Refused because A's query sent two steps earlier still waits. When that reply arrives it must
  // still count for A, which is selected again.
  EXPECT_FALSE(ask_->ReqQryEntrust(panel_.Bind(panel_.data.WantList(Ask::kQryEntrust)), kTrader1));
  // Three replies in all: the first round's one, then A's and B's, both delayed and arriving in
  // the order they were sent.
  ASSERT_TRUE(panel_.WaitFor(Ask::kQryEntrust, 3));
  const auto seen = panel_.Of(Ask::kQryEntrust);
  EXPECT_EQ(seen[1].effect.post, Ask::kQryEntrust) << "A's reply answers A's refused query";
  EXPECT_EQ(seen[2].effect.post, 0) << "B's reply is for an account no longer selected";
  EXPECT_EQ(panel_.data.Orders().size(), 4u);
}

TEST_F(TradePanelDataTest, ClosingFindsOnlyAPositionStillHeld) {
  ask_->ReqQueryAssets(panel_.Bind(panel_.data.CurrentTag()), kTrader1);
  ASSERT_TRUE(panel_.WaitFor(Ask::kQueryAssets));
  const std::vector<PositionRow> positions = panel_.data.Positions();
  ASSERT_EQ(positions.size(), 3u);
  std::string lower = positions[1].code.Text();
  // The code is lowercased, because FindPosition must match it whatever its letter case.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  PositionRow found;
  ASSERT_TRUE(panel_.data.FindPosition(kTrader1, StockCode(lower), &found)) << "letter case does not matter";
  EXPECT_EQ(found.qty, positions[1].qty);

  // A reply without that position (sold meanwhile): the confirmation finds nothing to close.
  ZQ::ZQ_NQR_AKS_USATRA_QERY_ASSETS_RES sold;
  sold.add_m_pack()->set_m_stockid(positions[0].code.Text());
  panel_.data.OnReply(panel_.data.CurrentTag(), Ask::kQueryAssets, sold.SerializeAsString(), kAskReplied);
  EXPECT_FALSE(panel_.data.FindPosition(kTrader1, positions[1].code, &found));
}

// The deals query is delayed 800 ms, and the orders query sent after it is answered first. The
// list wanted is then orders, so the late deals reply must fill nothing.
TEST_F(TradePanelDataTest, ADealsReplyAfterASwitchToOrdersFillsNothing) {
  Reaction slow;
  slow.kind = Reaction::Delay;
  slow.delayMs = 800;
  server_->SetReaction(Ask::kQryDeal, slow);
  ask_->ReqQryDeal(panel_.Bind(panel_.data.WantList(Ask::kQryDeal)), kTrader1);  // on "成交"
  ask_->ReqQryEntrust(panel_.Bind(panel_.data.WantList(Ask::kQryEntrust)), kTrader1);  // then "委托"
  ASSERT_TRUE(panel_.WaitFor(Ask::kQryDeal));
  ASSERT_TRUE(panel_.WaitFor(Ask::kQryEntrust));
  EXPECT_EQ(panel_.Of(Ask::kQryEntrust)[0].effect.post, Ask::kQryEntrust);
  EXPECT_EQ(panel_.Of(Ask::kQryDeal)[0].effect.post, 0);
  EXPECT_TRUE(panel_.data.Deals().empty());
  EXPECT_EQ(panel_.data.Orders().size(), 4u);
}

TEST_F(TradePanelDataTest, FailedRepliesAreNeverSuccess) {
  // What is shown before: today's orders. No failure may replace or empty them.
  ask_->ReqQryEntrust(panel_.Bind(panel_.data.WantList(Ask::kQryEntrust)), kTrader1);
  ASSERT_TRUE(panel_.WaitFor(Ask::kQryEntrust));
  const std::vector<OrderRow> shown = panel_.data.Orders();
  ASSERT_EQ(shown.size(), 4u);
  // Each case names the ask that fails, how the server fails it, and the box mode and text the
  // effect must carry: mode 0 with empty text for list queries, mode 2 for order and cancel
  // results.
  struct Case {
    const char* what;
    int askType;
    Reaction::Kind kind;
    int boxMode;
    std::string boxText;
  } cases[] = {
      {"malformed order list", Ask::kQryEntrust, Reaction::Malformed, 0, ""},
      {"failed order list", Ask::kQryEntrust, Reaction::Error, 0, ""},
      {"malformed order result", Ask::kEntrust, Reaction::Malformed, 2, kOrderUnreadableText},
      {"refused order", Ask::kEntrust, Reaction::Error, 2, Utf8ToGbk(u8"资金不足")},
      {"malformed cancel result", Ask::kCancellation, Reaction::Malformed, 2, kCancelUnreadableText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reaction reaction;
    reaction.kind = c.kind;
    // info is the server's error text; in the refused-order case the expected box text is that
    // same text converted to GBK.
    reaction.info = u8"资金不足";
    server_->SetReaction(c.askType, reaction);
    // List queries carry the want-list tag, while orders and cancels carry the current tag.
    const RequestTag tag = c.askType == Ask::kQryEntrust ? panel_.data.WantList(Ask::kQryEntrust) : panel_.data.CurrentTag();
    const std::size_t before = panel_.Of(c.askType).size();
    if (c.askType == Ask::kQryEntrust) ask_->ReqQryEntrust(panel_.Bind(tag), kTrader1);
    if (c.askType == Ask::kEntrust) ask_->ReqEntrust(panel_.Bind(tag), kTrader1, "USA", 100, 0, 1, 1);
    if (c.askType == Ask::kCancellation) ask_->ReqCancellation(panel_.Bind(tag), kTrader1, "D1");
    ASSERT_TRUE(panel_.WaitFor(c.askType, before + 1));
    // before indexes the reply this round added, since Of returns replies in arrival order.
    const ReplyEffect effect = panel_.Of(c.askType)[before].effect;
    EXPECT_EQ(effect.post, 0);
    EXPECT_EQ(effect.boxMode, c.boxMode);
    EXPECT_EQ(effect.boxText, c.boxText);
    const std::vector<OrderRow> after = panel_.data.Orders();
    ASSERT_EQ(after.size(), shown.size()) << "the orders shown stay";
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_STREQ(after[i].orderId, shown[i].orderId);
    // Cleared on each pass so that one case's reaction cannot reach the next.
    server_->ClearReactions();
  }
}

// The server closes the link when it receives the order, so no result for it can ever come back.
TEST_F(TradePanelDataTest, AnOrderInFlightWhenTheLinkDropsIsUnknownAndSentOnce) {
  Reaction drop;
  drop.kind = Reaction::CloseLink;
  server_->SetReaction(Ask::kEntrust, drop);
  ask_->ReqEntrust(panel_.Bind(panel_.data.CurrentTag()), kTrader1, "USA", 100, 0, 1, 1);
  ASSERT_TRUE(panel_.WaitFor(Ask::kEntrust));
  server_->ClearReactions();
  const auto seen = panel_.Of(Ask::kEntrust);
  // The result is kAskOutcomeUnknown, not a failure. The box reports the order as unknown, and
  // requery is set so the orders are read again.
  EXPECT_EQ(seen[0].result, kAskOutcomeUnknown);
  EXPECT_EQ(seen[0].effect.boxMode, 2);
  EXPECT_EQ(seen[0].effect.boxText, kOrderUnknownText);
  EXPECT_TRUE(seen[0].effect.requery);

  // After the reconnect the link works again, and the order never went out a second time.
  ask_->ReqQryEntrust(panel_.Bind(panel_.data.WantList(Ask::kQryEntrust)), kTrader1);
  ASSERT_TRUE(panel_.WaitFor(Ask::kQryEntrust));
  // The extra half second lets any resent order reach the server before the frames are counted.
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_EQ(FramesOf(Ask::kEntrust), 1u);
  EXPECT_EQ(panel_.Of(Ask::kEntrust).size(), 1u);
}

TEST_F(TradePanelDataTest, OrdersFillOverTimeAndOpenOrdersCancel) {
  // Uses the first stock name the client has loaded, polling at most 500 × 10 ms, and falls back
  // to "USA" if none came.
  const std::string code = [&] {
    std::list<StockNameRecord> names;
    for (int i = 0; i < 500 && names.empty(); ++i) {
      ask_->GetAllStockNames(names);
      std::this_thread::sleep_for(milliseconds(10));
    }
    return names.empty() ? std::string("USA") : names.front().code.Text();
  }();
  ask_->ReqEntrust(panel_.Bind(panel_.data.CurrentTag()), kTrader1, code.c_str(), 200, 0, 1, 1);
  ASSERT_TRUE(panel_.WaitFor(Ask::kEntrust));
  // Box mode 3 with kOrderDoneText marks an accepted order, where failures in the cases above use
  // mode 2.
  EXPECT_EQ(panel_.Of(Ask::kEntrust)[0].effect.boxMode, 3);
  EXPECT_EQ(panel_.Of(Ask::kEntrust)[0].effect.boxText, kOrderDoneText);

  // Queries today's orders again and returns the last row, which the checks take as the order just
  // placed. An empty list gives a default OrderRow, so the expectations fail instead of reading
  // out of range.
  auto lastOrder = [&] {
    const std::size_t before = panel_.Of(Ask::kQryEntrust).size();
    ask_->ReqQryEntrust(panel_.Bind(panel_.data.WantList(Ask::kQryEntrust)), kTrader1);
    EXPECT_TRUE(panel_.WaitFor(Ask::kQryEntrust, before + 1));
    const std::vector<OrderRow> orders = panel_.data.Orders();
    return orders.empty() ? OrderRow() : orders.back();
  };
  EXPECT_EQ(lastOrder().status, 0) << "just placed";
  // The two waits, 1.7 s and 1.6 s, each span one fill step of the server. The 200 ordered go to
  // 100 left with status 1, then to 0 left with status 2.
  std::this_thread::sleep_for(milliseconds(1700));
  const OrderRow half = lastOrder();
  EXPECT_EQ(half.status, 1) << "half filled after one step";
  EXPECT_EQ(half.leavesQty, 100);
  std::this_thread::sleep_for(milliseconds(1600));
  const OrderRow full = lastOrder();
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.leavesQty, 0);

  ask_->ReqQryDeal(panel_.Bind(panel_.data.WantList(Ask::kQryDeal)), kTrader1);
  ASSERT_TRUE(panel_.WaitFor(Ask::kQryDeal));
  int filled = 0;
  // The deals that reference the filled order must add up to the 200 ordered.
  for (const DealRow& d : panel_.data.Deals())
    if (std::string(d.orderRef) == full.orderId) filled += d.qty;
  EXPECT_EQ(filled, 200);

  // An open order (status 0) cancels once; the second cancel is refused with the server's text.
  const std::vector<OrderRow> orders = panel_.data.Orders();
  std::string open;
  // Looks for an open order other than the one just filled, among the indexes CancellableOrders
  // returns; the last match wins.
  for (std::size_t i : CancellableOrders(orders))
    if (orders[i].status == 0 && std::string(orders[i].orderId) != full.orderId) open = orders[i].orderId;
  ASSERT_FALSE(open.empty());
  ask_->ReqCancellation(panel_.Bind(panel_.data.CurrentTag()), kTrader1, open);
  ASSERT_TRUE(panel_.WaitFor(Ask::kCancellation));
  ask_->ReqCancellation(panel_.Bind(panel_.data.CurrentTag()), kTrader1, open);
  ASSERT_TRUE(panel_.WaitFor(Ask::kCancellation, 2));
  const auto cancels = panel_.Of(Ask::kCancellation);
  EXPECT_EQ(cancels[0].effect.boxText, kCancelDoneText);
  EXPECT_EQ(cancels[1].effect.boxMode, 2);
  EXPECT_EQ(cancels[1].effect.boxText, Utf8ToGbk(u8"委托已成交或已撤销"));
  // Unlike the unknown order, a refused cancel does not ask for the orders to be read again.
  EXPECT_FALSE(cancels[1].effect.requery);
}

TEST_F(TradePanelDataTest, HistoryReachesAcrossDates) {
  const int today = Today();
  // Going back 10 × 86400 seconds gives the start of the range, and LocalYmd turns it into the
  // local date used as from.
  const std::int64_t tenDaysAgo = static_cast<std::int64_t>(std::time(nullptr)) - 10 * 86400;
  const int from = LocalYmd(tenDaysAgo);
  ask_->ReqHisEntrust(panel_.Bind(panel_.data.WantList(Ask::kHisEntrust, from, today)), kTrader1, from, today);
  ASSERT_TRUE(panel_.WaitFor(Ask::kHisEntrust));
  // A history order reply reports the post of today's order list, so the panel shows it in the
  // same list.
  EXPECT_EQ(panel_.Of(Ask::kHisEntrust)[0].effect.post, Ask::kQryEntrust) << "reported as today's orders";
  const std::vector<OrderRow> orders = panel_.data.Orders();
  EXPECT_EQ(orders.size(), 14u) << "ten past days and today's four";
  std::set<int> days;
  for (const OrderRow& o : orders) days.insert(LocalYmd(o.time));
  // The 14 rows fall on 11 distinct dates: one per past day plus today.
  EXPECT_EQ(days.size(), 11u);

  // A range of one day, so every bill's operTime must fall on from.
  ask_->ReqFundBill(panel_.Bind(panel_.data.WantList(Ask::kFundBill, from, from)), kTrader1, from, from);
  ASSERT_TRUE(panel_.WaitFor(Ask::kFundBill));
  const std::vector<FundBillRow> bills = panel_.data.FundBills();
  ASSERT_FALSE(bills.empty());
  for (const FundBillRow& b : bills) EXPECT_EQ(LocalYmd(b.operTime), from);

  // Deal history over the same eleven days must bring back at least six deals.
  ask_->ReqHisTurnover(panel_.Bind(panel_.data.WantList(Ask::kHisTurnover, from, today)), kTrader1, from, today);
  ASSERT_TRUE(panel_.WaitFor(Ask::kHisTurnover));
  EXPECT_GE(panel_.data.Deals().size(), 6u);
}

}  // namespace
