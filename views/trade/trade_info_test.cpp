// The trading panel in a host window against the in-process test server, driven from a
// second thread as a user would (typed text, keys, clicks); asserts on what the server
// logged and what the panel shows.
#include <gtest/gtest.h>

#include "TradeInfoDlg.h"

#include <string>
#include <thread>

#include "LookupIds.h"
#include "LookupMessages.h"
#include "NQR_AKS_USATRA_CANCELLATION.pb.h"
#include "NQR_ASK_SUBSCRIBE_STOCK.pb.h"
#include "NQR_ASK_USACLEAR_QUERY_HISENTRUST.pb.h"
#include "NQR_ASK_USATRA_ENTRUST.pb.h"
#include "PostedText.h"
#include "TextCodec.h"
#include "TradeQueries.h"
#include "TradeRowTexts.h"
#include "app_test_support.h"
#include "gdiplus_session.h"
#include "trade_test_support.h"

namespace {

GdiplusSession g_gdiplus;

// The panel alone in a host window.
class PanelHost : public WindowHost {
 public:
  PanelHost() : WindowHost(1280, 240) {
    m_panel.Create(IDD_TRADE_INFO, &m_host);
    m_panel.MoveWindow(0, 0, 1280, 240);
    m_panel.ShowWindow(SW_SHOW);
  }
  ~PanelHost() { m_panel.DestroyWindow(); }
  HWND Item(int id) const { return ::GetDlgItem(m_panel.m_hWnd, id); }
  CTradeInfoDlg m_panel;
};

// A click and a right click on a row, then the one entry of its menu ("平仓" or "撤单"); the
// confirmation box that follows.
HWND ConfirmFromMenu(HWND host, HWND list, int index) {
  return ChooseFromRowMenu(host, list, index) ? WaitForResultBox() : nullptr;
}

std::string SomeTicker() {
  std::list<StockNameRecord> names;
  g_ClientAsk.GetAllStockNames(names);
  for (const StockNameRecord& r : names)
    if (r.code.Ticker().size() == 3) return r.code.Ticker();
  return names.front().code.Ticker();
}

class TradeInfoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareClient(); }
  void TearDown() override { Server().ClearReactions(); }
};

TEST_F(TradeInfoTest, StartsWithTheSignedInUserAndRefreshesTheAssetsEveryFiveSeconds) {
  const std::size_t before = CountFrames(Ask::kQueryAssets, kManager);
  PanelHost host;
  host.Run([&] {
    EXPECT_TRUE(ServerGets(Ask::kQueryAssets, before + 1, 10000, kManager)) << "the first query is the assets";
    const DWORD start = ::GetTickCount();
    EXPECT_TRUE(ServerGets(Ask::kQueryAssets, before + 3, 13000, kManager));
    EXPECT_GE(::GetTickCount() - start, 8000u) << "two refreshes take two timer periods";
  });
}

TEST_F(TradeInfoTest, BuyingThroughTheUiSendsExactlyWhatWasTypedAndTheBoxDoesNotHoldTheLink) {
  const std::string ticker = SomeTicker();
  PanelHost host;
  const DWORD uiThread = ::GetCurrentThreadId();
  // The page selects an account with a double click in its user tree.
  host.m_panel.SelectAccount(kTrader1);
  host.Run([&] {
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, 10000, kTrader1));
    ASSERT_TRUE(WaitUntil([&] { return ListRows(host.Item(IDC_TRADE_POSITIONS)) == 3; })) << "trader1's positions";
    SaveScreenshot(host.m_host.m_hWnd, L"trade_panel_trade.png");

    TypeText(host.Item(IDC_TRADE_CODE), ticker);
    PostKey(host.Item(IDC_TRADE_CODE), VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] {
      ZQ::ZQ_NQR_ASK_SUBSCRIBE_STOCK_REQ sub;
      return sub.ParseFromString(LastPayload(Ask::kSubscribe)) && sub.m_stockid() == "US" + ticker;
    })) << "choosing the stock subscribes it";
    EXPECT_EQ(WindowText(host.Item(IDC_TRADE_CODE)), ticker);
    EXPECT_EQ(WindowText(host.Item(IDC_TRADE_QTY)), "100");

    ClickTab(host.Item(IDC_TRADE_PRICE_TYPE), 1);  // 限价
    TypeText(host.Item(IDC_TRADE_PRICE), "12.5");
    TypeText(host.Item(IDC_TRADE_QTY), "300abc");
    const std::size_t orders = CountFrames(Ask::kEntrust);
    PostClick(host.Item(IDC_TRADE_BUY));
    ASSERT_TRUE(ServerGets(Ask::kEntrust, orders + 1));
    ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_REQ sent;
    ASSERT_TRUE(sent.ParseFromString(LastPayload(Ask::kEntrust)));
    EXPECT_EQ(sent.m_userid(), kTrader1);
    EXPECT_EQ(sent.m_stockid(), "US" + ticker);
    EXPECT_EQ(sent.m_entrustnum(), 300);
    EXPECT_DOUBLE_EQ(sent.m_entrustprice(), 12.5);
    EXPECT_EQ(sent.m_sides(), 1);
    EXPECT_EQ(sent.m_ordertype(), 2);

    HWND box = WaitForResultBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(::GetWindowThreadProcessId(box, nullptr), uiThread) << "the box runs on the UI thread";
    EXPECT_EQ(ResultBoxText(box), "委托成功");
    SaveScreenshot(box, L"trade_panel_order_box.png");
    // Left open for 10 s: heartbeats go on and the link is never re-made.
    const std::size_t beats = CountFrames(kHeartbeat), accepts = Accepts();
    ::Sleep(10000);
    EXPECT_GE(CountFrames(kHeartbeat), beats + 1);
    EXPECT_EQ(Accepts(), accepts);
    const std::size_t assets = CountFrames(Ask::kQueryAssets);
    PostClick(::GetDlgItem(box, IDOK));
    EXPECT_TRUE(WaitForGone(box));
    EXPECT_TRUE(ServerGets(Ask::kQueryAssets, assets + 1)) << "closing the box re-queries";
  });
}

TEST_F(TradeInfoTest, AResultQueuedWhenThePanelClosesIsFreedWithIt) {
  PanelHost host;
  const int before = PostedTextsInFlight();
  // An order's reply that reached the queue just before the panel went.
  std::thread([&] {
    EXPECT_TRUE(PostTextToWindow(host.m_panel.m_hWnd, UM_TRADE_RESULT, MAKEWPARAM(2, 0), "委托成功"));
  }).join();
  EXPECT_EQ(PostedTextsInFlight(), before + 1);
  host.m_panel.DestroyWindow();
  EXPECT_EQ(PostedTextsInFlight(), before);
}

TEST_F(TradeInfoTest, TheCancelTabListsOpenOrdersAndEscapeCancelsTheFirst) {
  PanelHost host;
  host.m_panel.SelectAccount(kTrader1);
  host.Run([&] {
    const std::size_t queries = CountFrames(Ask::kQryEntrust, kTrader1);
    ClickTab(host.Item(IDC_TRADE_FUNCTION_TABS), kTabCancel);
    ASSERT_TRUE(ServerGets(Ask::kQryEntrust, queries + 1, 10000, kTrader1));
    const HWND list = host.Item(IDC_TRADE_ORDERS);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(list) >= 2; }));
    const std::vector<OrderRow> all = host.m_panel.m_data.Orders();
    EXPECT_GT(all.size(), static_cast<std::size_t>(ListRows(list))) << "filled orders are not listed";
    for (int row = 0; row < ListRows(list); ++row) {
      const std::string status = ListCell(list, row, 7);
      EXPECT_TRUE(status == "已报" || status == "部成") << status;
    }
    const std::string first = ListCell(list, 0, 8);
    const std::size_t cancels = CountFrames(Ask::kCancellation);
    PostKey(list, VK_ESCAPE);
    ASSERT_TRUE(ServerGets(Ask::kCancellation, cancels + 1));
    ZQ::ZQ_NQR_AKS_USATRA_CANCELLATION_REQ sent;
    ASSERT_TRUE(sent.ParseFromString(LastPayload(Ask::kCancellation)));
    EXPECT_EQ(sent.m_orderid(), first);
    HWND box = WaitForResultBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ResultBoxText(box), "撤单成功");
    PostClick(::GetDlgItem(box, IDOK));
    EXPECT_TRUE(WaitForGone(box));
    EXPECT_TRUE(WaitUntil([&] { return ListCell(list, 0, 8) != first; })) << "the cancelled order leaves the list";
  });
}

TEST_F(TradeInfoTest, TheMenuCancelsTheOrderClickedEvenWhenTheListIsRefilledMeanwhile) {
  // Three buys far under the market stay open.
  const std::string code = "US" + SomeTicker();
  const std::size_t placed = CountFrames(Ask::kEntrust);
  for (int i = 1; i <= 3; ++i) g_ClientAsk.ReqEntrust(AskCallback(), kTrader1 + 2, code.c_str(), 100, 0.01 * i, 1, 2);
  ASSERT_TRUE(ServerGets(Ask::kEntrust, placed + 3));
  PanelHost host;
  host.m_panel.SelectAccount(kTrader1 + 2);
  host.Run([&] {
    ClickTab(host.Item(IDC_TRADE_FUNCTION_TABS), kTabCancel);
    const HWND list = host.Item(IDC_TRADE_ORDERS);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(list) >= 3; }));
    const std::string first = ListCell(list, 0, 8), clicked = ListCell(list, 1, 8);
    HWND box = ConfirmFromMenu(host.m_host.m_hWnd, list, 1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ResultBoxText(box), "请确认是否撤单？");
    // While the box is open the first order is cancelled elsewhere and the list asked
    // for again: the clicked order moves up, another takes its row.
    const std::size_t cancels = CountFrames(Ask::kCancellation);
    g_ClientAsk.ReqCancellation(AskCallback(), kTrader1 + 2, first);
    ASSERT_TRUE(ServerGets(Ask::kCancellation, cancels + 1));
    ::PostMessageA(host.m_panel.m_hWnd, um::UM_HISTORY_QUERY, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return ListCell(list, 0, 8) == clicked; })) << "the list was refilled";
    PostClick(::GetDlgItem(box, IDOK));
    EXPECT_TRUE(WaitForGone(box));
    ASSERT_TRUE(ServerGets(Ask::kCancellation, cancels + 2));
    ZQ::ZQ_NQR_AKS_USATRA_CANCELLATION_REQ sent;
    ASSERT_TRUE(sent.ParseFromString(LastPayload(Ask::kCancellation)));
    EXPECT_EQ(sent.m_orderid(), clicked) << "not the order that took its row";
    box = WaitForResultBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ResultBoxText(box), "撤单成功");
    PostClick(::GetDlgItem(box, IDOK));
    EXPECT_TRUE(WaitForGone(box));
  });
}

TEST_F(TradeInfoTest, TheOrdersTabAsksForAWeekOfHistory) {
  PanelHost host;
  host.m_panel.SelectAccount(kTrader1);
  host.Run([&] {
    ClickTab(host.Item(IDC_TRADE_FUNCTION_TABS), kTabOrders);
    const HWND list = host.Item(IDC_TRADE_ORDERS);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(list) >= 4; })) << "today's orders";
    const HWND picker = host.m_panel.m_searchDlg.m_hWnd;
    PostClick(::GetDlgItem(picker, IDC_RANGE_WEEK));
    ::Sleep(200);
    const std::size_t history = CountFrames(Ask::kHisEntrust);
    PostClick(::GetDlgItem(picker, IDC_RANGE_QUERY));
    ASSERT_TRUE(ServerGets(Ask::kHisEntrust, history + 1));
    ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_REQ sent;
    ASSERT_TRUE(sent.ParseFromString(LastPayload(Ask::kHisEntrust)));
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_EQ(sent.m_userid(), kTrader1);
    EXPECT_EQ(sent.m_startdate(), LocalYmd(now - 7 * 86400));
    EXPECT_EQ(sent.m_enddate(), LocalYmd(now));
    // Seven past days and today's orders.
    ASSERT_TRUE(WaitUntil([&] { return ListRows(list) > 8; }));
    EXPECT_NE(ListCell(list, 0, 0), ListCell(list, ListRows(list) - 1, 0)) << "rows of several dates";
    SaveScreenshot(host.m_host.m_hWnd, L"trade_panel_orders_week.png");
  });
}

TEST_F(TradeInfoTest, AnOrderWhoseLinkDropsIsReportedUnknownAndNotSentAgain) {
  PanelHost host;
  host.m_panel.SelectAccount(kTrader1);
  host.Run([&] {
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, 10000, kTrader1));
    Reaction drop;
    drop.kind = Reaction::CloseLink;
    Server().SetReaction(Ask::kEntrust, drop);
    const std::size_t orders = CountFrames(Ask::kEntrust), accepts = Accepts();
    PostClick(host.Item(IDC_TRADE_BUY));  // market, 100 of the current stock
    HWND box = WaitForResultBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ResultBoxText(box), kOrderUnknownText);
    Server().ClearReactions();
    EXPECT_TRUE(WaitUntil([&] { return Accepts() > accepts; })) << "the link comes back";
    // Closing the box asks for today's data again, which now goes over the new link.
    const std::size_t assets = CountFrames(Ask::kQueryAssets, kTrader1);
    PostClick(::GetDlgItem(box, IDOK));
    EXPECT_TRUE(WaitForGone(box));
    EXPECT_TRUE(ServerGets(Ask::kQueryAssets, assets + 1, 10000, kTrader1));
    ::Sleep(500);
    EXPECT_EQ(CountFrames(Ask::kEntrust), orders + 1) << "the order went out once";
  });
}

TEST_F(TradeInfoTest, ClosingAPositionThatWentWhileConfirmingSendsNothing) {
  PanelHost host;
  host.m_panel.SelectAccount(kTrader1 + 1);
  host.Run([&] {
    const HWND list = host.Item(IDC_TRADE_POSITIONS);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(list) == 3; }));
    const std::string ticker = ListCell(list, 0, 0);
    const int qty = std::stoi(ListCell(list, 0, 1));
    HWND box = ConfirmFromMenu(host.m_host.m_hWnd, list, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ResultBoxText(box), "请确认是否平仓？");
    // Meanwhile the whole position is sold elsewhere; the 5-second refresh shows it gone.
    g_ClientAsk.ReqEntrust(AskCallback(), kTrader1 + 1, ("US" + ticker).c_str(), qty, 0, 2, 1);
    ASSERT_TRUE(WaitUntil([&] {
      PositionRow ignored;
      return !host.m_panel.m_data.FindPosition(kTrader1 + 1, StockCode("US" + ticker), &ignored);
    }, 15000));
    const std::size_t orders = CountFrames(Ask::kEntrust);
    PostClick(::GetDlgItem(box, IDOK));
    EXPECT_TRUE(WaitForGone(box));
    ::Sleep(500);
    EXPECT_EQ(CountFrames(Ask::kEntrust), orders) << "nothing to close: no order";
  });
}

TEST_F(TradeInfoTest, ClosingAHeldPositionSellsItAllAtPriceZeroWithOrderTypeZero) {
  PanelHost host;
  host.m_panel.SelectAccount(kTrader1 + 2);
  host.Run([&] {
    const HWND list = host.Item(IDC_TRADE_POSITIONS);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(list) == 3; }));
    const std::string ticker = ListCell(list, 1, 0);
    const int qty = std::stoi(ListCell(list, 1, 1));
    HWND box = ConfirmFromMenu(host.m_host.m_hWnd, list, 1);
    ASSERT_NE(box, nullptr);
    const std::size_t orders = CountFrames(Ask::kEntrust);
    PostClick(::GetDlgItem(box, IDOK));
    ASSERT_TRUE(ServerGets(Ask::kEntrust, orders + 1));
    ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_REQ sent;
    ASSERT_TRUE(sent.ParseFromString(LastPayload(Ask::kEntrust)));
    EXPECT_EQ(sent.m_userid(), kTrader1 + 2);
    EXPECT_EQ(sent.m_stockid(), "US" + ticker);
    EXPECT_EQ(sent.m_entrustnum(), qty);
    EXPECT_EQ(sent.m_entrustprice(), 0);
    EXPECT_EQ(sent.m_sides(), 2);
    EXPECT_EQ(sent.m_ordertype(), 0);
    HWND result = WaitForResultBox();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(ResultBoxText(result), "委托成功");
    PostClick(::GetDlgItem(result, IDOK));
    EXPECT_TRUE(WaitForGone(result));
  });
}

// A ticker typed into the code edit but not picked from the suggestions: the order is
// refused, not sent for the stock chosen before, whose code the edit no longer shows.
TEST_F(TradeInfoTest, ATickerTypedButNotPickedSendsNoOrder) {
  const std::string ticker = SomeTicker();
  PanelHost host;
  host.m_panel.SelectAccount(kTrader1);
  host.Run([&] {
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, 10000, kTrader1));
    const std::size_t orders = CountFrames(Ask::kEntrust);
    TypeText(host.Item(IDC_TRADE_CODE), ticker);
    ASSERT_TRUE(WaitUntil([&] { return WindowText(host.Item(IDC_TRADE_CODE)) == ticker; }));
    PostClick(host.Item(IDC_TRADE_BUY));
    HWND box = WaitForResultBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ResultBoxText(box), "请选择股票");
    PostClick(::GetDlgItem(box, IDOK));
    EXPECT_TRUE(WaitForGone(box));
    // A query clicked afterwards reaches the server after anything the buy click sent.
    const std::size_t queries = CountFrames(Ask::kQryEntrust, kTrader1);
    ClickTab(host.Item(IDC_TRADE_FUNCTION_TABS), kTabOrders);
    ASSERT_TRUE(ServerGets(Ask::kQryEntrust, queries + 1, 10000, kTrader1));
    EXPECT_EQ(CountFrames(Ask::kEntrust), orders) << "no order went out";
  });
}

// Another stock starts with an empty price: the limit price typed for the previous one is
// never ordered with it.
TEST_F(TradeInfoTest, AnotherStockStartsWithoutThePreviousStocksPrice) {
  const std::string ticker = SomeTicker();
  PanelHost host;
  host.Run([&] {
    const HWND price = host.Item(IDC_TRADE_PRICE), code = host.Item(IDC_TRADE_CODE);
    ClickTab(host.Item(IDC_TRADE_PRICE_TYPE), 1);  // 限价
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(price) != FALSE; }));
    TypeText(price, "12.5");
    ASSERT_TRUE(WaitUntil([&] { return WindowText(price) == "12.5"; }));
    TypeText(code, ticker);
    PostKey(code, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return host.m_panel.m_code.Ticker() == ticker; })) << "the stock is picked";
    EXPECT_TRUE(WaitUntil([&] { return WindowText(price) == "请输入价格"; })) << WindowText(price);
  });
}

// A held buy key repeats its key-down message; only the first press orders.
TEST_F(TradeInfoTest, AHeldBuyKeySendsOneOrder) {
  const int account = kTrader1 + 6;
  PanelHost host;
  host.m_panel.SelectAccount(account);
  host.Run([&] {
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, 10000, account));
    const HWND qty = host.Item(IDC_TRADE_QTY);
    const std::size_t orders = CountFrames(Ask::kEntrust, account);
    ::PostMessageA(qty, WM_KEYDOWN, VK_F6, 1);
    for (int repeat = 0; repeat < 3; ++repeat) {
      ::Sleep(40);  // the keyboard's repeat rate
      ::PostMessageA(qty, WM_KEYDOWN, VK_F6, (1L << 30) | 1);
    }
    ::PostMessageA(qty, WM_KEYUP, VK_F6, 0xC0000001);
    const std::size_t queries = CountFrames(Ask::kQryEntrust, account);
    ClickTab(host.Item(IDC_TRADE_FUNCTION_TABS), kTabOrders);  // after the keys
    ASSERT_TRUE(ServerGets(Ask::kQryEntrust, queries + 1, 10000, account));
    EXPECT_EQ(CountFrames(Ask::kEntrust, account), orders + 1);
    EXPECT_EQ(CloseResultBoxes(), std::vector<std::string>{"委托成功"});
  });
}

// The limit price typed or stepped last is what comes back after 市价 and 限价 again,
// whatever key produced it.
TEST_F(TradeInfoTest, TheLimitPriceComesBackAsItWasLastShown) {
  PanelHost host;
  host.Run([&] {
    const HWND price = host.Item(IDC_TRADE_PRICE), types = host.Item(IDC_TRADE_PRICE_TYPE);
    auto marketAndBack = [&] {
      ClickTab(types, 0);
      EXPECT_TRUE(WaitUntil([&] { return !::IsWindowEnabled(price); })) << "market greys the edit";
      ClickTab(types, 1);
      EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(price) != FALSE; }));
      return WindowText(price);
    };
    ClickTab(types, 1);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(price) != FALSE; }));
    TypeText(price, "12.");
    // The last digit as the keyboard sends it: key down, translated to its character.
    PostKey(price, '5');
    ASSERT_TRUE(WaitUntil([&] { return WindowText(price) == "12.5"; })) << WindowText(price);
    EXPECT_EQ(marketAndBack(), "12.5");
    PostKey(price, VK_UP);  // one price step
    ASSERT_TRUE(WaitUntil([&] { return WindowText(price) == "12.510"; })) << WindowText(price);
    EXPECT_EQ(marketAndBack(), "12.510");
  });
}

// A list asked for again before its reply (a quick tab change) still fills: the repeat is
// refused by the channel and the reply of the query waiting answers it; an orders and a
// deals query for one account are not taken for repeats of each other.
TEST_F(TradeInfoTest, AListAskedForAgainBeforeItsReplyStillFills) {
  const int account = kTrader1 + 4;  // accounts of their own: no other test changes their books
  struct Case {
    int first, second, delayed;
  } cases[] = {
      {kTabOrders, kTabCancel, Ask::kQryEntrust},
      {kTabOrders, kTabDeals, Ask::kQryEntrust},
      {kTabDeals, kTabOrders, Ask::kQryDeal},
  };
  PanelHost host;
  host.m_panel.SelectAccount(account);
  host.Run([&] {
    const HWND tabs = host.Item(IDC_TRADE_FUNCTION_TABS), list = host.Item(IDC_TRADE_ORDERS);
    for (const Case& c : cases) {
      SCOPED_TRACE("tab " + std::to_string(c.first) + " then " + std::to_string(c.second));
      Reaction slow;
      slow.kind = Reaction::Delay;
      slow.delayMs = 800;
      Server().SetReaction(c.delayed, slow);
      const std::size_t asked = CountFrames(c.delayed, account);
      ClickTab(tabs, c.first);
      ASSERT_TRUE(ServerGets(c.delayed, asked + 1, 10000, account)) << "the first query is on its way";
      ClickTab(tabs, c.second);
      EXPECT_TRUE(WaitUntil([&] { return ListRows(list) > 0; }, 5000)) << "the list fills";
      Server().ClearReactions();
      ClickTab(tabs, kTabTrade);
    }
  });
}

// With the link down an order or a cancel is refused on the spot with the network-failure
// box; nothing is held back to go out by itself at the reconnect. Tabs changed meanwhile
// fill once the link is back.
TEST_F(TradeInfoTest, NoOrderOrCancelIsHeldForTheReconnect) {
  const int account = kTrader1 + 5;
  PanelHost host;
  host.m_panel.SelectAccount(account);
  host.Run([&] {
    const HWND tabs = host.Item(IDC_TRADE_FUNCTION_TABS), list = host.Item(IDC_TRADE_ORDERS);
    ClickTab(tabs, kTabCancel);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(list) > 0; }));
    const std::size_t orders = CountFrames(Ask::kEntrust), cancels = CountFrames(Ask::kCancellation);
    LinkCut link;
    ASSERT_TRUE(WaitUntil([] { return !g_ClientAsk.IsLinkUp(); }));

    PostKey(list, VK_ESCAPE);  // cancels the first row at once, when it can
    HWND box = WaitForResultBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ResultBoxText(box), "网络连接失败?");
    PostClick(::GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitForGone(box));

    ClickTab(tabs, kTabTrade);
    PostClick(host.Item(IDC_TRADE_BUY));  // market, 100 of the stock shown
    box = WaitForResultBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ResultBoxText(box), "网络连接失败?");
    PostClick(::GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitForGone(box));

    ClickTab(tabs, kTabOrders);
    ClickTab(tabs, kTabCancel);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(list) == 0; }));
    link.Restore();
    ASSERT_TRUE(WaitUntil([] { return g_ClientAsk.IsLinkUp(); }, 15000));
    EXPECT_TRUE(WaitUntil([&] { return ListRows(list) > 0; })) << "the cancel list asked for while down fills";
    // A query asked now reaches the server after anything held from before.
    const std::size_t deals = CountFrames(Ask::kQryDeal, account);
    ClickTab(tabs, kTabDeals);
    ASSERT_TRUE(ServerGets(Ask::kQryDeal, deals + 1, 10000, account));
    EXPECT_EQ(CountFrames(Ask::kEntrust), orders) << "the buy click never went out";
    EXPECT_EQ(CountFrames(Ask::kCancellation), cancels) << "nor the cancel";
    EXPECT_TRUE(CloseResultBoxes(500).empty());
  });
}

}  // namespace
