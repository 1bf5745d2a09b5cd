// The trading panel in a host window against the in-process test server, driven from a
// second thread as a user would (typed text, keys, clicks); asserts on what the server
// logged and what the panel shows.
#include <gtest/gtest.h>

#include "TradeInfoDlg.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LookupIds.h"
#include "LookupMessages.h"
#include "NQR_AKS_USATRA_CANCELLATION.pb.h"
#include "NQR_AKS_USATRA_QERY_ASSETS.pb.h"
#include "NQR_ASK_SUBSCRIBE_STOCK.pb.h"
#include "NQR_ASK_USACLEAR_QUERY_HISENTRUST.pb.h"
#include "NQR_ASK_USATRA_ENTRUST.pb.h"
#include "PostedText.h"
#include "TextCodec.h"
#include "TradeQueries.h"
#include "TradeRowTexts.h"
#include "app/IniConfig.h"
#include "app/LoginResultDlg.h"
#include "app_test_support.h"
#include "gdiplus_session.h"
#include "trade_test_support.h"

namespace {

GdiplusSession g_gdiplus;

// How long to look for one more box after the last, when a reply let go is still to open one.
constexpr DWORD kLateBoxMs = 5000;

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

// A double click on a button as the system delivers it: the second press comes as
// WM_LBUTTONDBLCLK.
void PostDoubleClick(HWND control) {
  const LPARAM at = MAKELPARAM(4, 4);
  ::PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageA(control, WM_LBUTTONUP, 0, at);
  ::PostMessageA(control, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  ::PostMessageA(control, WM_LBUTTONUP, 0, at);
}

// The ticker typed into the code edit and picked from the suggestions with Enter.
void PickStock(const PanelHost& host, const std::string& ticker) {
  const HWND code = host.Item(IDC_TRADE_CODE);
  TypeText(code, ticker);
  PostKey(code, VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return host.m_panel.m_code.Ticker() == ticker; })) << "the stock is picked";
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
  void TearDown() override {
    Server().ClearReactions();
    Server().ReleaseHeld();  // a case that failed early leaves no request of the client unanswered
  }
};

TEST_F(TradeInfoTest, StartsWithTheSignedInUserAndRefreshesTheAssetsEveryFiveSeconds) {
  const std::size_t before = CountFrames(Ask::kQueryAssets, kManager);
  PanelHost host;
  host.Run([&] {
    EXPECT_TRUE(ServerGets(Ask::kQueryAssets, before + 1, kPatienceMs, kManager)) << "the first query is the assets";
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
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, kPatienceMs, kTrader1));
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
    // A quantity or price that only starts with a number is refused, never sent as that
    // number: "1,000" is not 1 share, "300abc" not 300, "1e2" not a price of 100.
    const std::size_t orders = CountFrames(Ask::kEntrust);
    struct Refused {
      const char* qty;
      const char* price;
      const char* box;
    } refused[] = {{"1,000", "12.5", "请输入股票数量"},
                   {"1.5", "12.5", "请输入股票数量"},
                   {"100 200", "12.5", "请输入股票数量"},
                   {"300abc", "12.5", "请输入股票数量"},
                   {"300", "1e2", "请输入正确的价格"}};
    for (const Refused& r : refused) {
      SCOPED_TRACE(std::string(r.qty) + " / " + r.price);
      TypeText(host.Item(IDC_TRADE_PRICE), r.price);
      TypeText(host.Item(IDC_TRADE_QTY), r.qty);
      ASSERT_TRUE(WaitUntil([&] {
        return WindowText(host.Item(IDC_TRADE_PRICE)) == r.price && WindowText(host.Item(IDC_TRADE_QTY)) == r.qty;
      }));
      PostClick(host.Item(IDC_TRADE_BUY));
      HWND box = WaitForResultBox();
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(ResultBoxText(box), r.box);
      PostClick(::GetDlgItem(box, IDOK));
      ASSERT_TRUE(WaitForGone(box));
    }
    TypeText(host.Item(IDC_TRADE_PRICE), "12.5");
    TypeText(host.Item(IDC_TRADE_QTY), "300");
    ASSERT_TRUE(WaitUntil([&] { return WindowText(host.Item(IDC_TRADE_QTY)) == "300"; }));
    PostClick(host.Item(IDC_TRADE_BUY));
    ASSERT_TRUE(ServerGets(Ask::kEntrust, orders + 1));
    EXPECT_EQ(CountFrames(Ask::kEntrust), orders + 1) << "only the order typed right went out";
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

// The same left to the panel's destructor, as the trade page's member goes when its
// window was never destroyed on its own.
TEST_F(TradeInfoTest, AResultQueuedWhenThePanelIsDeletedIsFreedWithIt) {
  WindowHost host(1280, 240);
  auto* panel = new CTradeInfoDlg;
  ASSERT_TRUE(panel->Create(IDD_TRADE_INFO, &host.m_host));
  const int before = PostedTextsInFlight();
  std::thread([&] {
    EXPECT_TRUE(PostTextToWindow(panel->m_hWnd, UM_TRADE_RESULT, MAKEWPARAM(3, 1), "委托成功"));
  }).join();
  EXPECT_EQ(PostedTextsInFlight(), before + 1);
  const HWND window = panel->m_hWnd;
  delete panel;
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(PostedTextsInFlight(), before);
  EXPECT_EQ(VisibleResultBoxes().size(), 0u) << "no box for a panel that is gone";
}

TEST_F(TradeInfoTest, TheCancelTabListsOpenOrdersAndEscapeCancelsTheFirst) {
  PanelHost host;
  host.m_panel.SelectAccount(kTrader1);
  host.Run([&] {
    const std::size_t queries = CountFrames(Ask::kQryEntrust, kTrader1);
    ClickTab(host.Item(IDC_TRADE_FUNCTION_TABS), kTabCancel);
    ASSERT_TRUE(ServerGets(Ask::kQryEntrust, queries + 1, kPatienceMs, kTrader1));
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
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, kPatienceMs, kTrader1));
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
    EXPECT_TRUE(ServerGets(Ask::kQueryAssets, assets + 1, kPatienceMs, kTrader1));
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

// A position the server lists with nothing left to sell (sold out today) is not closed:
// 平仓 says why and sends no order for quantity 0.
TEST_F(TradeInfoTest, ClosingAPositionWithNothingToSellSaysWhyAndSendsNothing) {
  const int account = kTrader1 + 3;
  PanelHost host;
  host.m_panel.SelectAccount(account);
  host.Run([&] {
    const HWND list = host.Item(IDC_TRADE_POSITIONS);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(list) > 0; }));
    // The refreshes go unanswered from now on, and the account's assets hold one position
    // of quantity 0 besides one that can be sold.
    Reaction never;
    never.kind = Reaction::Never;
    Server().SetReaction(Ask::kQueryAssets, never);
    ZQ::ZQ_NQR_AKS_USATRA_QERY_ASSETS_RES assets;
    auto* held = assets.add_m_pack();
    held->set_m_stockid("USHELD");
    held->set_m_holdnum(300);
    auto* soldOut = assets.add_m_pack();
    soldOut->set_m_stockid("USSOLD");
    soldOut->set_m_holdnum(0);
    const ReplyEffect effect = host.m_panel.m_data.OnReply(host.m_panel.m_data.CurrentTag(), Ask::kQueryAssets,
                                                           assets.SerializeAsString(), kAskReplied);
    ASSERT_EQ(effect.post, Ask::kQueryAssets);
    ::PostMessageA(host.m_panel.m_hWnd, um::UM_DATA_ARRIVED, Ask::kQueryAssets, 0);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(list) == 2 && ListCell(list, 1, 0) == "SOLD"; }));
    const std::size_t orders = CountFrames(Ask::kEntrust);
    ASSERT_TRUE(ChooseFromRowMenu(host.m_host.m_hWnd, list, 1));
    const HWND box = WaitForResultBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(ResultBoxText(box), "该持仓没有可平仓的数量") << "no confirmation for an order that cannot be";
    PostClick(::GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitForGone(box));
    // The other row still closes: its order is the next frame of that kind.
    const HWND confirm = ConfirmFromMenu(host.m_host.m_hWnd, list, 0);
    ASSERT_NE(confirm, nullptr);
    ASSERT_EQ(ResultBoxText(confirm), "请确认是否平仓？");
    PostClick(::GetDlgItem(confirm, IDOK));
    ASSERT_TRUE(ServerGets(Ask::kEntrust, orders + 1));
    ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_REQ sent;
    ASSERT_TRUE(sent.ParseFromString(LastPayload(Ask::kEntrust)));
    EXPECT_EQ(sent.m_stockid(), "USHELD");
    EXPECT_EQ(sent.m_entrustnum(), 300);
    EXPECT_EQ(CountFrames(Ask::kEntrust), orders + 1) << "nothing for the sold-out position";
    CloseResultBoxes();
  });
}

// A ticker typed into the code edit but not picked from the suggestions: the order is
// refused, not sent for the stock chosen before, whose code the edit no longer shows.
TEST_F(TradeInfoTest, ATickerTypedButNotPickedSendsNoOrder) {
  const std::string ticker = SomeTicker();
  PanelHost host;
  host.m_panel.SelectAccount(kTrader1);
  host.Run([&] {
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, kPatienceMs, kTrader1));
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
    ASSERT_TRUE(ServerGets(Ask::kQryEntrust, queries + 1, kPatienceMs, kTrader1));
    EXPECT_EQ(CountFrames(Ask::kEntrust), orders) << "no order went out";
  });
}

// Another stock starts with an empty price: the limit price typed for the previous one is
// never ordered with it.
TEST_F(TradeInfoTest, AnotherStockStartsWithoutThePreviousStocksPrice) {
  const std::string ticker = SomeTicker();
  PanelHost host;
  host.Run([&] {
    const HWND price = host.Item(IDC_TRADE_PRICE);
    ClickTab(host.Item(IDC_TRADE_PRICE_TYPE), 1);  // 限价
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(price) != FALSE; }));
    TypeText(price, "12.5");
    ASSERT_TRUE(WaitUntil([&] { return WindowText(price) == "12.5"; }));
    ASSERT_NO_FATAL_FAILURE(PickStock(host, ticker));
    EXPECT_TRUE(WaitUntil([&] { return WindowText(price) == "请输入价格"; })) << WindowText(price);
  });
}

// Tickers of three letters from the stock-name table, `count` of them.
std::vector<std::string> SomeTickers(std::size_t count) {
  std::list<StockNameRecord> names;
  g_ClientAsk.GetAllStockNames(names);
  std::vector<std::string> tickers;
  for (const StockNameRecord& r : names)
    if (r.code.Ticker().size() == 3 && tickers.size() < count) tickers.push_back(r.code.Ticker());
  return tickers;
}

// Waits until the panel has passed on `count` more quotes of its stock (each push moves
// the demo price), as the chart and the detail view see them.
bool PanelAppliesPushes(const std::string& ticker, int count) {
  QuoteSnapshot last;
  g_ClientAsk.GetQuote(&last);
  int seen = 0;
  return WaitUntil([&] {
    QuoteSnapshot now;
    g_ClientAsk.GetQuote(&now);
    if (now.code.Ticker() == ticker && (now.time != last.time || now.lastPrice != last.lastPrice)) ++seen;
    last = now;
    return seen >= count;
  }, 15000);
}

// Clicks 买入 (side 1) or 卖出 (2) for trader1 and checks the order the server gets: a limit
// order of the stock at the typed price alone. The pushes stop once it is out, and its
// result box is closed.
void ExpectLimitOrderAtTypedPrice(const PanelHost& host, int side, const std::string& ticker, const char* typed) {
  const std::size_t orders = CountFrames(Ask::kEntrust, kTrader1);
  PostClick(host.Item(side == 1 ? IDC_TRADE_BUY : IDC_TRADE_SELL));
  ASSERT_TRUE(ServerGets(Ask::kEntrust, orders + 1, kPatienceMs, kTrader1));
  Server().StopPushes();
  ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_REQ sent;
  ASSERT_TRUE(sent.ParseFromString(LastPayload(Ask::kEntrust)));
  EXPECT_EQ(sent.m_stockid(), "US" + ticker);
  EXPECT_EQ(sent.m_sides(), side);
  EXPECT_EQ(sent.m_ordertype(), 2);
  EXPECT_DOUBLE_EQ(sent.m_entrustprice(), atof(typed)) << "the order carries the typed price alone";
  EXPECT_EQ(CloseResultBoxes().size(), 1u) << "the order's result";
}

// A limit price the user typed is what the order carries, however many pushes follow:
// typed after 市价 showed the stock's price and 限价 was chosen, and typed into the emptied
// edit of a stock chosen in 限价 before its first push came.
TEST_F(TradeInfoTest, ATypedLimitPriceOutlastsThePushesAndIsWhatTheOrderCarries) {
  const std::vector<std::string> tickers = SomeTickers(2);
  ASSERT_EQ(tickers.size(), 2u);
  const struct Path {
    const char* name;
    const std::string& ticker;
    bool chosenInMarket;
    const char* typed;
  } paths[] = {{"chosen in 市价, then 限价, then typed", tickers[0], true, "4321.5"},
               {"chosen in 限价, typed before its first push", tickers[1], false, "188"}};
  PanelHost host;
  host.m_panel.SelectAccount(kTrader1);
  host.Run([&] {
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, kPatienceMs, kTrader1));
    const HWND price = host.Item(IDC_TRADE_PRICE), types = host.Item(IDC_TRADE_PRICE_TYPE);
    for (const Path& path : paths) {
      SCOPED_TRACE(path.name);
      ClickTab(types, path.chosenInMarket ? 0 : 1);
      if (path.chosenInMarket) Server().StartPushes(20);
      ASSERT_NO_FATAL_FAILURE(PickStock(host, path.ticker));
      if (path.chosenInMarket) {
        ASSERT_TRUE(WaitUntil([&] { return ParsePrice(WindowText(price)) > 0 && !::IsWindowEnabled(price); }))
            << "市价 shows the pushed price greyed: " << WindowText(price);
        ClickTab(types, 1);
        ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(price) != FALSE; }));
      } else {
        ASSERT_EQ(WindowText(price), "请输入价格") << "no push yet";
      }
      TypeText(price, path.typed);
      ASSERT_TRUE(WaitUntil([&] { return WindowText(price) == path.typed; })) << WindowText(price);
      if (!path.chosenInMarket) Server().StartPushes(20);
      ASSERT_TRUE(PanelAppliesPushes(path.ticker, 5)) << "the stock's pushes reach the panel";
      EXPECT_EQ(WindowText(price), path.typed) << "no push writes over a typed price";
      ExpectLimitOrderAtTypedPrice(host, 2, path.ticker, path.typed);
    }
  });
}

// What the user types into the price edit is the whole price, never joined to a pushed
// one: no push writes where the caret is (限价, the caret put into a new stock's empty
// edit before its first push; an edit the user emptied with Delete after 市价 had shown
// the price and 限价 kept it), and a click into a price a push has just written selects
// it whole, so the keys replace it.
TEST_F(TradeInfoTest, TheTypedDigitsAreThePriceWhereverThePushesWrite) {
  const std::vector<std::string> tickers = SomeTickers(3);
  ASSERT_EQ(tickers.size(), 3u);
  enum How { kClickEmpty, kDeleteMarketPrice, kClickPushedPrice };
  const struct Path {
    const char* name;
    const std::string& ticker;
    How how;
    const char* typed;
  } paths[] = {{"限价, the caret in the empty edit before the first push", tickers[0], kClickEmpty, "300"},
               {"市价, then 限价, the price kept there deleted", tickers[1], kDeleteMarketPrice, "188"},
               {"限价, a click into the price the first push wrote", tickers[2], kClickPushedPrice, "277.5"}};
  PanelHost host;
  host.m_panel.SelectAccount(kTrader1);
  host.Run([&] {
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, kPatienceMs, kTrader1));
    const HWND price = host.Item(IDC_TRADE_PRICE), types = host.Item(IDC_TRADE_PRICE_TYPE);
    auto pushedPrice = [&] { return ParsePrice(WindowText(price)) > 0; };
    for (const Path& path : paths) {
      SCOPED_TRACE(path.name);
      ClickTab(types, path.how == kDeleteMarketPrice ? 0 : 1);
      if (path.how != kClickEmpty) Server().StartPushes(20);
      ASSERT_NO_FATAL_FAILURE(PickStock(host, path.ticker));
      switch (path.how) {
        case kClickEmpty:
          PostClick(price);
          ASSERT_TRUE(WaitUntil([&] { return Focus(price) == price; })) << "the caret is in the price edit";
          ASSERT_TRUE(WaitUntil([&] { return WindowText(price).empty(); })) << WindowText(price);
          Server().StartPushes(20);
          ASSERT_TRUE(PanelAppliesPushes(path.ticker, 5)) << "the stock's pushes reach the panel";
          EXPECT_EQ(WindowText(price), "") << "no push writes where the caret is";
          break;
        case kDeleteMarketPrice:
          ASSERT_TRUE(WaitUntil([&] { return pushedPrice() && !::IsWindowEnabled(price); }))
              << "市价 shows the pushed price greyed: " << WindowText(price);
          Server().StopPushes();
          ClickTab(types, 1);
          ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(price) != FALSE; }));
          ASSERT_TRUE(pushedPrice()) << "限价 keeps the price 市价 showed";
          // Tabbed into, the edit selects its whole text; one Delete empties it.
          ::PostMessageA(host.m_panel.m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(price), TRUE);
          ASSERT_TRUE(WaitUntil([&] { return Focus(price) == price; })) << "the caret is in the price edit";
          PostKey(price, VK_DELETE);
          ASSERT_TRUE(WaitUntil([&] { return WindowText(price).empty(); })) << WindowText(price);
          Server().StartPushes(20);
          ASSERT_TRUE(PanelAppliesPushes(path.ticker, 5)) << "the stock's pushes reach the panel";
          EXPECT_EQ(WindowText(price), "") << "the emptied edit is the user's";
          break;
        case kClickPushedPrice:
          ASSERT_TRUE(WaitUntil(pushedPrice)) << "the first push fills the untouched edit";
          PostClick(price);
          ASSERT_TRUE(WaitUntil([&] { return Focus(price) == price; })) << "the caret is in the price edit";
          break;
      }
      // The characters as the keyboard gives them, at the caret (or over the selection).
      for (const char* key = path.typed; *key; ++key) ::PostMessageA(price, WM_CHAR, static_cast<unsigned char>(*key), 1);
      EXPECT_TRUE(WaitUntil([&] { return WindowText(price) == path.typed; })) << WindowText(price);
      ExpectLimitOrderAtTypedPrice(host, 1, path.ticker, path.typed);
    }
  });
}

// A held buy key repeats its key-down message; only the first press orders.
TEST_F(TradeInfoTest, AHeldBuyKeySendsOneOrder) {
  const int account = kTrader1 + 6;
  PanelHost host;
  host.m_panel.SelectAccount(account);
  host.Run([&] {
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, kPatienceMs, account));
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
    ASSERT_TRUE(ServerGets(Ask::kQryEntrust, queries + 1, kPatienceMs, account));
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
    PostKey(price, '1');  // a key after the step follows the stepped price
    ASSERT_TRUE(WaitUntil([&] { return WindowText(price) == "12.5101"; })) << WindowText(price);
    EXPECT_EQ(marketAndBack(), "12.5101");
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
      ASSERT_TRUE(ServerGets(c.delayed, asked + 1, kPatienceMs, account)) << "the first query is on its way";
      ClickTab(tabs, c.second);
      EXPECT_TRUE(WaitUntil([&] { return ListRows(list) > 0; })) << "the list fills";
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
    ASSERT_TRUE(WaitUntil([&] { return ListRows(host.Item(IDC_TRADE_POSITIONS)) > 0; })) << "a position to close";
    ClickTab(tabs, kTabCancel);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(list) > 0; }));
    const std::size_t orders = CountFrames(Ask::kEntrust), cancels = CountFrames(Ask::kCancellation);
    LinkCut link;
    ASSERT_TRUE(WaitUntil([] { return !g_ClientAsk.IsLinkUp(); }));

    // Every way to order or cancel; the confirmation first where there is one.
    const HWND positions = host.Item(IDC_TRADE_POSITIONS), self = host.m_host.m_hWnd;
    auto click = [&](int id) {
      PostClick(host.Item(id));  // market, 100 of the stock shown
      return WaitForResultBox();
    };
    auto key = [&](UINT vk) {
      PostKey(list, vk);  // the first (Esc) or the last (192) row at once, when it can
      return WaitForResultBox();
    };
    struct Case {
      const char* what;
      int tab;
      std::function<HWND()> act;
      const char* confirmation;
    } cases[] = {
        {"Esc on 撤单", kTabCancel, [&] { return key(VK_ESCAPE); }, nullptr},
        {"key 192 on 撤单", kTabCancel, [&] { return key(192); }, nullptr},
        {"the menu's 撤单", kTabCancel, [&] { return ConfirmFromMenu(self, list, 0); }, "请确认是否撤单？"},
        {"买入", kTabTrade, [&] { return click(IDC_TRADE_BUY); }, nullptr},
        {"卖出", kTabTrade, [&] { return click(IDC_TRADE_SELL); }, nullptr},
        {"平仓", kTabTrade, [&] { return ConfirmFromMenu(self, positions, 0); }, "请确认是否平仓？"},
    };
    int tab = kTabCancel;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      if (c.tab != tab) {
        ClickTab(tabs, c.tab);
        tab = c.tab;
        ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(positions) != FALSE; }));
      }
      HWND box = c.act();
      ASSERT_NE(box, nullptr);
      if (c.confirmation) {
        EXPECT_EQ(ResultBoxText(box), c.confirmation);
        PostClick(::GetDlgItem(box, IDOK));
        ASSERT_TRUE(WaitForGone(box));
        box = WaitForResultBox();
        ASSERT_NE(box, nullptr);
      }
      EXPECT_EQ(ResultBoxText(box), "网络连接失败?");
      PostClick(::GetDlgItem(box, IDOK));
      ASSERT_TRUE(WaitForGone(box));
    }

    ClickTab(tabs, kTabOrders);
    ClickTab(tabs, kTabCancel);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(list) == 0; }));
    link.Restore();
    ASSERT_TRUE(WaitUntil([] { return g_ClientAsk.IsLinkUp(); }, 15000));
    EXPECT_TRUE(WaitUntil([&] { return ListRows(list) > 0; })) << "the cancel list asked for while down fills";
    // A query asked now reaches the server after anything held from before.
    const std::size_t deals = CountFrames(Ask::kQryDeal, account);
    ClickTab(tabs, kTabDeals);
    ASSERT_TRUE(ServerGets(Ask::kQryDeal, deals + 1, kPatienceMs, account));
    EXPECT_EQ(CountFrames(Ask::kEntrust), orders) << "the buy click never went out";
    EXPECT_EQ(CountFrames(Ask::kCancellation), cancels) << "nor the cancel";
    EXPECT_TRUE(CloseResultBoxes(500).empty());
  });
}

}  // namespace

namespace {

// Results that arrive while a box is up open one after the other, in the order they came,
// each over the window it disables: after the first 确定 the second box has the input,
// after its 确定 the panel's window has it again.
TEST_F(TradeInfoTest, ResultsThatArriveWhileABoxIsUpOpenOneAtATime) {
  const int account = kTrader1 + 7;
  g_IniConfig.SetBuyKey(VK_F6);
  g_IniConfig.SetSellKey(VK_F7);
  PanelHost host;
  host.m_panel.SelectAccount(account);
  host.Run([&] {
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, kPatienceMs, account));
    Reaction slow;
    slow.kind = Reaction::Delay;
    slow.delayMs = 1000;
    Server().SetReaction(Ask::kEntrust, slow);
    const std::size_t orders = CountFrames(Ask::kEntrust, account);
    const HWND qty = host.Item(IDC_TRADE_QTY);
    PostKey(qty, VK_F6);  // buy, then sell before the first reply
    PostKey(qty, VK_F7);
    ASSERT_TRUE(ServerGets(Ask::kEntrust, orders + 2, kPatienceMs, account));
    ASSERT_NE(WaitForResultBox(), nullptr);
    EXPECT_FALSE(WaitUntil([] { return VisibleResultBoxes().size() > 1; }, 1500)) << "one box at a time";
    std::vector<std::string> texts;
    HWND top = ::GetForegroundWindow();
    ASSERT_TRUE(top && dynamic_cast<CLoginResultDlg*>(CWnd::FromHandlePermanent(top))) << "the box has the input";
    texts.push_back(ResultBoxText(top));
    PostClick(::GetDlgItem(top, IDOK));
    ASSERT_TRUE(WaitForGone(top));
    HWND second = WaitForResultBox();
    ASSERT_NE(second, nullptr) << "the second result";
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == second; }))
        << "the second box has the input, not the window it disables";
    EXPECT_FALSE(::IsWindowEnabled(host.m_host.m_hWnd));
    texts.push_back(ResultBoxText(second));
    SaveScreenshot(second, L"trade_panel_second_result.png");
    PostClick(::GetDlgItem(second, IDOK));
    ASSERT_TRUE(WaitForGone(second));
    // In the order the replies came: the buy's, then the sell's refusal (nothing held).
    EXPECT_EQ(texts, (std::vector<std::string>{"委托成功", "可卖数量不足"}));
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == host.m_host.m_hWnd; }));
    EXPECT_TRUE(::IsWindowEnabled(host.m_host.m_hWnd));
    // A real click reaches the panel again: the 委托 tab asks for the orders.
    Server().ClearReactions();
    const std::size_t queries = CountFrames(Ask::kQryEntrust, account);
    RECT tab = {};
    const HWND tabs = host.Item(IDC_TRADE_FUNCTION_TABS);
    ::SendMessageA(tabs, TCM_GETITEMRECT, kTabOrders, reinterpret_cast<LPARAM>(&tab));
    MouseClick(tabs, {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
    EXPECT_TRUE(ServerGets(Ask::kQryEntrust, queries + 1, kPatienceMs, account)) << "the click reached the panel";
    EXPECT_TRUE(CloseResultBoxes(500).empty());
  });
}

// The second click of a double click on 买入 or 卖出, the reply still held by the server,
// is not a second order.
TEST_F(TradeInfoTest, ADoubleClickOnBuyOrSellSendsOneOrder) {
  const int account = kTrader1 + 8;
  PanelHost host;
  host.m_panel.SelectAccount(account);
  host.Run([&] {
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, kPatienceMs, account));
    for (int button : {IDC_TRADE_BUY, IDC_TRADE_SELL}) {
      SCOPED_TRACE(button == IDC_TRADE_BUY ? "买入" : "卖出");
      Reaction held;
      held.kind = Reaction::Hold;
      Server().SetReaction(Ask::kEntrust, held);
      const std::size_t orders = CountFrames(Ask::kEntrust, account);
      PostDoubleClick(host.Item(button));
      ASSERT_TRUE(ServerGets(Ask::kEntrust, orders + 1, kPatienceMs, account));
      // A query asked after the clicks reaches the server after anything they sent.
      const std::size_t assets = CountFrames(Ask::kQueryAssets, account);
      host.m_panel.PostMessage(WM_TIMER, CTradeInfoDlg::TIMER_ASSETS_REFRESH);
      ASSERT_TRUE(ServerGets(Ask::kQueryAssets, assets + 1, kPatienceMs, account));
      EXPECT_EQ(CountFrames(Ask::kEntrust, account), orders + 1);
      Server().ClearReactions();
      Server().ReleaseHeld();
      EXPECT_EQ(CloseResultBoxes(kLateBoxMs), std::vector<std::string>{"委托成功"});
    }
  });
}

// 快买 and 快卖 on one key (a settings file written by hand): a press of it orders nothing,
// never a buy and a sell with one client order id.
TEST_F(TradeInfoTest, OneKeyForBuyAndSellOrdersNothing) {
  const int account = kTrader1 + 9;
  struct SameKey {
    SameKey() {
      g_IniConfig.SetBuyKey(VK_F7);
      g_IniConfig.SetSellKey(VK_F7);
    }
    ~SameKey() {  // the defaults, which the other tests press
      g_IniConfig.SetBuyKey(VK_F6);
      g_IniConfig.SetSellKey(VK_F7);
    }
  } sameKey;
  PanelHost host;
  host.m_panel.SelectAccount(account);
  host.Run([&] {
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, kPatienceMs, account));
    const std::size_t orders = CountFrames(Ask::kEntrust, account);
    PostKey(host.Item(IDC_TRADE_QTY), VK_F7);
    const std::size_t assets = CountFrames(Ask::kQueryAssets, account);
    host.m_panel.PostMessage(WM_TIMER, CTradeInfoDlg::TIMER_ASSETS_REFRESH);
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, assets + 1, kPatienceMs, account));
    EXPECT_EQ(CountFrames(Ask::kEntrust, account), orders);
    EXPECT_TRUE(CloseResultBoxes(500).empty());
  });
}

}  // namespace

namespace {

// The server holds the replies of the ask until the case lets them go (ReleaseHeld), once
// what they are to arrive during is on screen, however slow the machine.
void HoldReplies(int askType) {
  Reaction held;
  held.kind = Reaction::Hold;
  Server().SetReaction(askType, held);
}

// A buy of 100 by F6 in the quantity, whose result the server holds back until released;
// `sent` gets the number of the account's orders before it. False when the buy did not
// reach the server.
bool BuyWithItsResultHeld(HWND qty, int account, std::size_t* sent) {
  HoldReplies(Ask::kEntrust);
  *sent = CountFrames(Ask::kEntrust, account);
  PostKey(qty, VK_F6);
  return ServerGets(Ask::kEntrust, *sent + 1, kPatienceMs, account);
}

// A result that arrives while the 平仓 or the menu's 撤单 confirmation is open waits for it;
// 确定 sends the close or the cancel at once, over the link it was confirmed on, and the
// result that waited opens after that.
TEST_F(TradeInfoTest, AConfirmedCloseOrCancelGoesOutBeforeTheResultThatWaited) {
  struct Case {
    const char* what;
    int account;  // of its own: no other test changes its book
    int tab;
    int ask;         // what the earlier key and the confirmation both send
    UINT earlierKey;  // its result comes while the confirmation is open
    int list;        // the list whose row menu asks for the confirmation
    int row;
    const char* confirmation;
    const char* result;
  } cases[] = {
      {"平仓", kTrader1 + 10, kTabTrade, Ask::kEntrust, VK_F6, IDC_TRADE_POSITIONS, 0, "请确认是否平仓？", "委托成功"},
      {"the menu's 撤单", kTrader1 + 11, kTabCancel, Ask::kCancellation, VK_ESCAPE, IDC_TRADE_ORDERS, 1,
       "请确认是否撤单？", "撤单成功"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PanelHost host;
    host.m_panel.SelectAccount(c.account);
    host.Run([&] {
      const HWND list = host.Item(c.list);
      if (c.tab != kTabTrade) ClickTab(host.Item(IDC_TRADE_FUNCTION_TABS), c.tab);
      ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(list) && ListRows(list) > c.row; }));
      HoldReplies(c.ask);
      const std::size_t sent = CountFrames(c.ask, c.account);
      PostKey(list, c.earlierKey);  // a buy of 100, or the cancel of the first row
      ASSERT_TRUE(ServerGets(c.ask, sent + 1, kPatienceMs, c.account));
      const HWND box = ConfirmFromMenu(host.m_host.m_hWnd, list, c.row);
      ASSERT_NE(box, nullptr);
      ASSERT_EQ(ResultBoxText(box), c.confirmation);
      Server().ReleaseHeld();  // the earlier result comes while the confirmation is open
      ASSERT_TRUE(WaitUntil([&] { return host.m_panel.m_boxes.Waiting() == 1; })) << "the earlier result waits";
      EXPECT_EQ(VisibleResultBoxes().size(), 1u);

      PostClick(::GetDlgItem(box, IDOK));
      EXPECT_TRUE(ServerGets(c.ask, sent + 2, 5000, c.account)) << "sent at 确定, not once the result box is closed";
      const HWND waited = WaitForResultBox();
      ASSERT_NE(waited, nullptr) << "the result that waited opens";
      EXPECT_EQ(ResultBoxText(waited), c.result);
      Server().ClearReactions();
      Server().ReleaseHeld();  // the confirmed one's
      // The earlier result, then the confirmed one's.
      EXPECT_EQ(CloseResultBoxes(kLateBoxMs), (std::vector<std::string>{c.result, c.result}));
    });
  }
}

// The boxes that wait for any box the user answers open once it is closed, also when no
// order follows it (a refused order) and when what follows is a refusal of its own (the
// link dropped while the 平仓 confirmation was open): that one opens first, the waiting
// ones after it, one at a time.
TEST_F(TradeInfoTest, ResultsThatWaitedForARefusalOrAFailedCloseOpenAfterIt) {
  const int account = kTrader1 + 3;
  struct Case {
    const char* what;
    bool cutLink;  // while the box is open
    std::vector<std::string> boxes;  // in the order they open
  } cases[] = {
      {"a refused order", false, {"请输入股票数量", "委托成功"}},
      {"平仓 with the link down", true, {"请确认是否平仓？", "网络连接失败?", "委托成功"}},
  };
  PanelHost host;
  host.m_panel.SelectAccount(account);
  host.Run([&] {
    const HWND positions = host.Item(IDC_TRADE_POSITIONS), qty = host.Item(IDC_TRADE_QTY);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(positions) > 0; }));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::size_t sent = 0;
      ASSERT_TRUE(BuyWithItsResultHeld(qty, account, &sent));  // its result comes while the next box is open
      HWND box;
      if (c.cutLink) {
        box = ConfirmFromMenu(host.m_host.m_hWnd, positions, 0);
      } else {
        TypeText(qty, "0");
        ASSERT_TRUE(WaitUntil([&] { return WindowText(qty) == "0"; }));
        PostClick(host.Item(IDC_TRADE_BUY));
        box = WaitForResultBox();
      }
      ASSERT_NE(box, nullptr);
      Server().ReleaseHeld();  // the buy's result comes while the box is open
      ASSERT_TRUE(WaitUntil([&] { return host.m_panel.m_boxes.Waiting() == 1; })) << "the buy's result waits";
      std::unique_ptr<LinkCut> link;
      if (c.cutLink) {
        link.reset(new LinkCut);
        ASSERT_TRUE(WaitUntil([] { return !g_ClientAsk.IsLinkUp(); }));
      }
      std::vector<std::string> texts;
      for (HWND shown = box; shown; shown = WaitForResultBox(kLateBoxMs)) {
        EXPECT_EQ(VisibleResultBoxes().size(), 1u) << "one box at a time";
        texts.push_back(ResultBoxText(shown));
        PostClick(::GetDlgItem(shown, IDOK));
        ASSERT_TRUE(WaitForGone(shown));
      }
      EXPECT_EQ(texts, c.boxes);
      EXPECT_EQ(CountFrames(Ask::kEntrust, account), sent + 1) << "only the buy went out";
      Server().ClearReactions();
      if (link) {
        link->Restore();
        ASSERT_TRUE(WaitUntil([] { return g_ClientAsk.IsLinkUp(); }, 15000));
      }
      TypeText(qty, "100");
    }
  });
}

// A result that arrives while a row's menu is open waits for the menu: a box opened over
// it would never get the mouse, which the menu holds. It opens once the menu is closed
// and a click of the mouse on its 确定 closes it; when the menu led to the 平仓
// confirmation, that opens first and the close goes out at its 确定, before the result
// that waited opens.
TEST_F(TradeInfoTest, AResultThatArrivesWhileARowMenuIsOpenWaitsForTheMenu) {
  const int account = kTrader1 + 3;  // shared with tests that need no more than a position on show
  struct Case {
    const char* what;
    bool close;  // 平仓 taken from the menu, else the menu dismissed
  } cases[] = {{"the menu dismissed", false}, {"平仓 taken", true}};
  PanelHost host;
  host.m_panel.SelectAccount(account);
  host.Run([&] {
    const HWND positions = host.Item(IDC_TRADE_POSITIONS), qty = host.Item(IDC_TRADE_QTY);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(positions) > 0; }));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::size_t sent = 0;
      ASSERT_TRUE(BuyWithItsResultHeld(qty, account, &sent));
      const HWND menu = OpenRowMenu(host.m_host.m_hWnd, positions, 0);
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(host.m_panel.m_boxes.Waiting(), 0u) << "the server still holds the result";
      Server().ReleaseHeld();  // the buy's result comes while the menu is open
      ASSERT_TRUE(WaitUntil([&] { return host.m_panel.m_boxes.Waiting() == 1; }))
          << "the buy's result waits for the menu";
      EXPECT_TRUE(VisibleResultBoxes().empty()) << "no box opens over the open menu";
      EXPECT_TRUE(::IsWindowVisible(menu));

      if (c.close) {
        ASSERT_TRUE(ChooseMenuItem(menu, reinterpret_cast<HMENU>(::SendMessageA(menu, MN_GETHMENU, 0, 0)), 0));
        const HWND confirmation = WaitForResultBox();
        ASSERT_NE(confirmation, nullptr);
        EXPECT_EQ(ResultBoxText(confirmation), "请确认是否平仓？") << "the confirmation opens first";
        EXPECT_EQ(host.m_panel.m_boxes.Waiting(), 1u) << "the result waits for the confirmation too";
        ASSERT_TRUE(MouseClickOk(confirmation)) << "a click on 确定 closes the confirmation";
        EXPECT_TRUE(ServerGets(Ask::kEntrust, sent + 2, 5000, account)) << "the close goes out at 确定";
      } else {
        PostKey(menu, VK_ESCAPE);
      }
      const HWND waited = WaitForResultBox();
      ASSERT_NE(waited, nullptr) << "the result opens once the menu is closed";
      EXPECT_EQ(ResultBoxText(waited), "委托成功");
      EXPECT_EQ(VisibleResultBoxes().size(), 1u);
      EXPECT_TRUE(MouseClickOk(waited)) << "a click on its 确定 closes it";
      // The close's own result, once the server lets it go.
      Server().ReleaseHeld();
      EXPECT_EQ(CloseResultBoxes(c.close ? kLateBoxMs : 500),
                c.close ? std::vector<std::string>{"委托成功"} : std::vector<std::string>{});
      EXPECT_EQ(CountFrames(Ask::kEntrust, account), sent + (c.close ? 2 : 1));
      Server().ClearReactions();
    }
  });
}

// A reply that cannot be read, over a link that stays up, leaves the order's or the
// cancel's result unknown without saying the link broke.
TEST_F(TradeInfoTest, AnUnreadableReplyDoesNotSayTheLinkBroke) {
  const int account = kTrader1 + 3;
  struct Case {
    const char* what;
    int tab;
    int ask;
    const char* text;
  } cases[] = {
      {"买入", kTabTrade, Ask::kEntrust, kOrderUnreadableText},
      {"Esc on 撤单", kTabCancel, Ask::kCancellation, kCancelUnreadableText},
  };
  PanelHost host;
  host.m_panel.SelectAccount(account);
  host.Run([&] {
    const HWND tabs = host.Item(IDC_TRADE_FUNCTION_TABS), orders = host.Item(IDC_TRADE_ORDERS);
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, kPatienceMs, account));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ClickTab(tabs, c.tab);
      Reaction malformed;
      malformed.kind = Reaction::Malformed;
      Server().SetReaction(c.ask, malformed);
      const std::size_t accepts = Accepts(), sent = CountFrames(c.ask, account);
      if (c.tab == kTabTrade) {
        PostClick(host.Item(IDC_TRADE_BUY));  // market, 100 of the stock shown
      } else {
        ASSERT_TRUE(WaitUntil([&] { return ListRows(orders) > 0; })) << "an open order";
        PostKey(orders, VK_ESCAPE);
      }
      ASSERT_TRUE(ServerGets(c.ask, sent + 1, kPatienceMs, account));
      const HWND box = WaitForResultBox();
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(ResultBoxText(box), c.text);
      EXPECT_EQ(ResultBoxText(box).find("连接"), std::string::npos) << "no word of the link";
      SaveScreenshot(box, c.tab == kTabCancel ? L"trade_panel_unreadable_cancel.png" : L"trade_panel_unreadable_order.png");
      EXPECT_TRUE(g_ClientAsk.IsLinkUp());
      EXPECT_EQ(Accepts(), accepts) << "the link never dropped";
      Server().ClearReactions();
      PostClick(::GetDlgItem(box, IDOK));
      ASSERT_TRUE(WaitForGone(box));
    }
  });
}

}  // namespace
