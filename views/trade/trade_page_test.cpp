// The trade page in a host window against the in-process test server: what it asks for
// at start, the watch list's refresh and changes, choosing an account by search and stocks
// one after the other, what it asks for again when the link is back, the rows the lists'
// menus and double clicks act on, and pictures.
#include <gtest/gtest.h>

#include "TradeManageDlg.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "NQR_AKS_USATRA_CANCELLATION.pb.h"
#include "NQR_ASK_SUBSCRIBE_STOCK.pb.h"
#include "NQR_ASK_USACLEAR_SELF_STOCKID.pb.h"
#include "NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID.pb.h"
#include "NQR_ASK_USATRA_ENTRUST.pb.h"
#include "NQR_ASK_USATRA_GET_CANSELLBUY_NUM.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST.pb.h"
#include "LookupIds.h"
#include "LookupMessages.h"
#include "views/chart/chart_ids.h"
#include "TradeRowTexts.h"
#include "UserStore.h"
#include "app_test_support.h"
#include "gdiplus_session.h"
#include "skin/UiTheme.h"
#include "trade_test_support.h"
#include "window_capture.h"

namespace {

GdiplusSession g_gdiplus;

class PageHost : public WindowHost {
 public:
  PageHost() : WindowHost(1400, 800) {
    m_page.Create(IDD_TRADE_MANAGE, &m_host);
    m_page.MoveWindow(0, 0, 1400, 800);
    m_page.ShowWindow(SW_SHOW);
  }
  ~PageHost() { m_page.DestroyWindow(); }
  CTradeManageDlg m_page;
};

std::vector<std::string> Tickers(std::size_t count) {
  std::list<StockNameRecord> names;
  g_ClientAsk.GetAllStockNames(names);
  std::vector<std::string> out;
  for (const StockNameRecord& r : names)
    if (out.size() < count && r.code.Ticker().size() >= 2) out.push_back(r.code.Ticker());
  return out;
}

class TradePageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareClient(); }
  void TearDown() override {
    Server().ClearReactions();
    Server().ReleaseHeld();  // a case that failed early leaves no request of the client unanswered
  }
};

// Types a user's name into the search edit and presses Enter, as a user selects an account.
void SelectBySearch(CTradeManageDlg& page, const char* name) {
  const HWND search = Item(page.m_hWnd, IDC_MANAGE_SEARCH);
  TypeText(search, name);
  PostKey(search, VK_RETURN);
}

TEST_F(TradePageTest, StartsOnTheManagersWatchListAndRefreshesItsPrices) {
  const std::size_t watch = CountFrames(Ask::kSelfStockId, kManager);
  const std::size_t prices = CountFrames(Ask::kStockDetail);
  const std::size_t start = Server().Frames().size();
  PageHost host;
  EXPECT_TRUE(host.m_page.m_bTreeOpen) << "more than one account: the user panel starts open";
  host.Run([&] {
    EXPECT_TRUE(ServerGets(Ask::kSelfStockId, watch + 1, kPatienceMs, kManager));
    EXPECT_TRUE(ServerGets(Ask::kQueryAssets, 1, kPatienceMs, kManager));
    // The views start before the page asks for the account's watch list.
    const std::vector<ReceivedFrame> frames = Server().Frames();
    std::size_t assetsAt = frames.size(), watchAt = frames.size();
    for (std::size_t i = start; i < frames.size(); ++i) {
      const bool manager = frames[i].requestJson.find("m_UserID: 10001") != std::string::npos;
      if (frames[i].askType == static_cast<std::uint64_t>(Ask::kQueryAssets) && manager && assetsAt == frames.size())
        assetsAt = i;
      if (frames[i].askType == static_cast<std::uint64_t>(Ask::kSelfStockId) && manager && watchAt == frames.size())
        watchAt = i;
    }
    EXPECT_LT(assetsAt, watchAt) << "the trading panel's first queries come before the watch list's";
    // The watch list asks for its prices at once and then every five seconds.
    EXPECT_TRUE(ServerGets(Ask::kStockDetail, prices + 3, 13000));
  });
}

TEST_F(TradePageTest, SearchSelectsTheAccountAndAStockReplacesThePrevious) {
  const std::vector<std::string> tickers = Tickers(2);
  ASSERT_EQ(tickers.size(), 2u);
  PageHost host;
  CTradeInfoDlg& panel = host.m_page.m_tradePanel;
  host.Run([&] {
    const HWND search = Item(host.m_page.m_hWnd, IDC_MANAGE_SEARCH);
    TypeText(search, "trader1");
    PostKey(search, VK_RETURN);
    ASSERT_TRUE(ServerGets(Ask::kSelfStockId, 1, kPatienceMs, kTrader1)) << "the account's watch list";
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, kPatienceMs, kTrader1));
    ASSERT_TRUE(WaitUntil([&] { return ListRows(Item(panel.m_hWnd, IDC_TRADE_POSITIONS)) == 3; }));

    Server().StartPushes(400);
    for (const std::string& ticker : tickers) {
      TypeText(Item(panel.m_hWnd, IDC_TRADE_CODE), ticker);
      PostKey(Item(panel.m_hWnd, IDC_TRADE_CODE), VK_RETURN);
      ASSERT_TRUE(WaitUntil([&] {
        ZQ::ZQ_NQR_ASK_SUBSCRIBE_STOCK_REQ sub;
        return sub.ParseFromString(LastPayload(Ask::kSubscribe)) && sub.m_stockid() == "US" + ticker;
      }));
    }
    // The server still pushes the first stock too; only the second reaches the price, also
    // once many pushes of both have come since.
    QuoteSnapshot quote;
    EXPECT_TRUE(WaitUntil([&] {
      g_ClientAsk.GetQuote(&quote);
      return quote.code.Text() == "US" + tickers[1];
    }));
    ::Sleep(1500);
    g_ClientAsk.GetQuote(&quote);
    EXPECT_EQ(quote.code.Text(), "US" + tickers[1]);
    char price[32];
    EXPECT_TRUE(WaitUntil([&] {
      g_ClientAsk.GetQuote(&quote);
      std::snprintf(price, sizeof price, "%.3f", quote.lastPrice);
      return WindowText(Item(panel.m_hWnd, IDC_TRADE_PRICE)) == price;
    }));
    EXPECT_EQ(host.m_page.m_code.Text(), "US" + tickers[1]) << "the detail view follows";
    Server().StopPushes();
    ::Sleep(600);
    SaveScreenshot(host.m_host.m_hWnd, L"trade_page.png");
  });
}

TEST_F(TradePageTest, RemovingAWatchedStockSendsTheChangeAndFetchesTheListAgain) {
  PageHost host;
  static StockCode removed;  // outlives the posted message, as the watch list's member does
  host.Run([&] {
    ASSERT_TRUE(ServerGets(Ask::kSelfStockId, 1, kPatienceMs, kManager));
    removed = StockCode("US" + Tickers(1)[0]);
    const std::size_t lists = CountFrames(Ask::kSelfStockId, kManager);
    const std::size_t changes = CountFrames(Ask::kUpdateSelfStockId);
    ::PostMessageA(host.m_page.m_hWnd, um::UM_REMOVE_WATCH, reinterpret_cast<WPARAM>(&removed), 0);
    ASSERT_TRUE(ServerGets(Ask::kUpdateSelfStockId, changes + 1));
    ZQ::ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_REQ sent;
    ASSERT_TRUE(sent.ParseFromString(LastPayload(Ask::kUpdateSelfStockId)));
    EXPECT_EQ(sent.m_userid(), static_cast<std::uint64_t>(kManager));
    EXPECT_EQ(sent.m_operattype(), 2u);
    ASSERT_EQ(sent.m_pack_size(), 1);
    EXPECT_EQ(sent.m_pack(0).m_stockid(), removed.Text());
    EXPECT_TRUE(ServerGets(Ask::kSelfStockId, lists + 1, kPatienceMs, kManager)) << "fetched again after the change";
  });
}

TEST_F(TradePageTest, ADigitInTheTreeOpensTheKeyboardWizard) {
  PageHost host;
  host.Run([&] {
    const HWND tree = Item(host.m_page.m_hWnd, IDC_MANAGE_TREE);
    PostKey(tree, '6');
    HWND wizard = WaitForWindow(::GetWindowThreadProcessId(host.m_host.m_hWnd, nullptr), [&](HWND w) {
      return w != host.m_host.m_hWnd && ::GetDlgItem(w, IDC_WIZARD_EDIT) != nullptr;
    });
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(WindowText(::GetDlgItem(wizard, IDC_WIZARD_EDIT)), "6");
    PostClick(::GetDlgItem(wizard, IDC_WIZARD_CLOSE));
    EXPECT_TRUE(WaitForGone(wizard));
  });
}

TEST_F(TradePageTest, TheClosedPanelComesBackOnResizeWhileTheTradeButtonStays) {
  PageHost host;
  CTradeManageDlg& page = host.m_page;
  host.Run([&] {
    const HWND trade = Item(page.m_detailView.m_hWnd, IDC_KLINE_TRADE);
    EXPECT_FALSE(IsShown(trade));
    PostClick(Item(page.m_tradePanel.m_hWnd, IDC_TRADE_CLOSE));
    ASSERT_TRUE(WaitUntil([&] { return page.m_nPanelHeight == 0; }));
    EXPECT_TRUE(WaitUntil([&] { return IsShown(trade); })) << "the detail view offers its trade button";
    ::PostMessageA(page.m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1300, 760));
    EXPECT_TRUE(WaitUntil([&] { return page.m_nPanelHeight >= 180 && page.m_nPanelHeight <= 250; }));
    EXPECT_TRUE(IsShown(trade)) << "resizing does not touch the trade button";
  });
}

// The watch list's title strip ("自选股") as the screen shows it, 0x00RRGGBB.
std::vector<std::uint32_t> WatchTitle(const COwnerStockDlg& watch) {
  const Capture shot = CaptureWindow(watch.m_hWnd);
  const int rows = std::min(watch.m_nTitleHeight, shot.height);
  return std::vector<std::uint32_t>(shot.pixels.begin(), shot.pixels.begin() + std::size_t(rows) * shot.width);
}

std::size_t PixelsOf(const std::vector<std::uint32_t>& pixels, COLORREF color) {
  const std::uint32_t rgb = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
  return static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), rgb));
}

// Closing and opening the user panel moves the watch list; its title must be whole on the
// screen after every toggle and stay so through the list's refreshes, without anything
// repainting the page as a whole.
TEST_F(TradePageTest, TheWatchListTitleIsWholeAfterEveryUserPanelToggle) {
  PageHost host;
  CTradeManageDlg& page = host.m_page;
  const COwnerStockDlg& watch = page.m_watchList;
  host.Run([&] {
    ASSERT_TRUE(page.m_bTreeOpen);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(Item(watch.m_hWnd, IDC_STOCK_LIST)) > 0; }));
    // The title as a full repaint draws it: mostly the panel's colour, with the text.
    ::RedrawWindow(watch.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    std::vector<std::uint32_t> whole;
    std::size_t panel = 0, text = 0;
    ASSERT_TRUE(WaitUntil([&] {
      whole = WatchTitle(watch);
      panel = PixelsOf(whole, g_theme.m_clrPalette[PAL_PANEL_BACK]);
      text = PixelsOf(whole, g_theme.m_clrPalette[PAL_TEXT]);
      return panel > whole.size() * 3 / 4 && text > 30;
    })) << "the title at start: " << panel << " pixels of the panel's colour, " << text << " of the text's";
    ASSERT_EQ(whole.size(), std::size_t(page.m_nWatchWidth) * watch.m_nTitleHeight);

    const HWND toggle = Item(page.m_hWnd, IDC_MANAGE_TOGGLE);
    for (int i = 1; i <= 5; ++i) {
      const bool open = i % 2 == 0;
      SCOPED_TRACE(open ? "opened again" : "closed");
      PostClick(toggle);
      ASSERT_TRUE(WaitUntil([&] { return (page.m_bTreeOpen != FALSE) == open; }));
      ASSERT_TRUE(WaitUntil([&] { return ChildRect(watch.m_hWnd).left == page.m_nTreeWidth; }));
      std::vector<std::uint32_t> shown;
      EXPECT_TRUE(WaitUntil([&] { return (shown = WatchTitle(watch)) == whole; }))
          << "the title strip shows " << PixelsOf(shown, g_theme.m_clrPalette[PAL_PANEL_BACK]) << " pixels of the "
          << "panel's colour (whole: " << panel << ") and " << PixelsOf(shown, g_theme.m_clrPalette[PAL_TEXT])
          << " of the text's (whole: " << text << ")";
      // As the screen shows it: no repaint is forced.
      if (i == 1) CaptureWindow(host.m_host.m_hWnd).SavePng(ScreenshotPath(L"trade_page_user_panel_closed.png"));
    }
    // Closed, through a refresh of the prices: the title stays whole.
    ASSERT_FALSE(page.m_bTreeOpen);
    const HWND list = Item(watch.m_hWnd, IDC_STOCK_LIST);
    const std::string price = ListCell(list, 0, 1);
    ASSERT_TRUE(WaitUntil([&] { return ListCell(list, 0, 1) != price; }, 12000)) << "the prices were refreshed";
    // Within less than the 5-s refresh period: a title the refresh spoils would stay spoilt that long.
    EXPECT_TRUE(WaitUntil([&] { return WatchTitle(watch) == whole; }, 3000)) << "the title after a refresh";
    CaptureWindow(host.m_host.m_hWnd).SavePng(ScreenshotPath(L"trade_page_user_panel_closed_refreshed.png"));
  });
}

// The trading panel closed with its ✕ orders nothing: closing it takes the focus out of
// it, and neither Space nor choosing a stock (which focuses 买入 on a panel shown) puts it
// back in; a key that reaches the panel all the same orders nothing either. Shown again
// with the detail view's 交易, Space and the buy key order as before.
TEST_F(TradePageTest, ACollapsedTradingPanelOrdersNothing) {
  const int account = kTrader1 + 7;  // an account of its own: no other test changes its book
  static StockCode chosen;           // outlives the posted message, as the watch list's member does
  chosen = StockCode("US" + Tickers(1)[0]);
  PageHost host;
  CTradeManageDlg& page = host.m_page;
  CTradeInfoDlg& panel = page.m_tradePanel;
  panel.SelectAccount(account);
  host.Run([&] {
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, kPatienceMs, account));
    const HWND qty = Item(panel.m_hWnd, IDC_TRADE_QTY);
    auto inPanel = [&] {
      const HWND focus = Focus(page.m_hWnd);
      return focus == panel.m_hWnd || ::IsChild(panel.m_hWnd, focus);
    };
    // A key typed where the focus is, as the keyboard sends it.
    auto press = [&](UINT vk) {
      const HWND focus = Focus(page.m_hWnd);
      ASSERT_NE(focus, nullptr);
      PostKey(focus, vk);
    };
    // Whatever was posted before has been handled once the refresh asked after it is in.
    auto settle = [&] {
      const std::size_t assets = CountFrames(Ask::kQueryAssets, account);
      panel.PostMessage(WM_TIMER, CTradeInfoDlg::TIMER_ASSETS_REFRESH);
      EXPECT_TRUE(ServerGets(Ask::kQueryAssets, assets + 1, kPatienceMs, account));
    };
    // The pointer rests on the ✕ the user is about to click: once the panel is gone it is over
    // the tick list, not over the chart, which takes the focus when the pointer moves over it.
    const HWND close = Item(panel.m_hWnd, IDC_TRADE_CLOSE);
    RECT at = {};
    ::GetWindowRect(close, &at);
    ::SetCursorPos((at.left + at.right) / 2, (at.top + at.bottom) / 2);
    settle();
    const std::size_t orders = CountFrames(Ask::kEntrust, account);
    PostClick(qty);
    ASSERT_TRUE(WaitUntil([&] { return Focus(page.m_hWnd) == qty; })) << "the user is in the quantity";

    PostClick(close);
    ASSERT_TRUE(WaitUntil([&] { return page.m_nPanelHeight == 0; }));
    settle();
    EXPECT_FALSE(inPanel()) << "collapsing takes the focus out of the panel";
    press(VK_F6);
    press(VK_SPACE);
    settle();
    EXPECT_FALSE(inPanel()) << "Space does not put it in";
    press(VK_F6);
    ::PostMessageA(page.m_hWnd, um::UM_SHOW_STOCK, reinterpret_cast<WPARAM>(&chosen), 1);
    settle();
    EXPECT_FALSE(inPanel()) << "nor does choosing a stock";
    press(VK_F6);
    PostKey(qty, VK_F6);  // a key that reaches the collapsed panel all the same
    settle();
    EXPECT_EQ(CountFrames(Ask::kEntrust, account), orders) << "nothing ordered from the collapsed panel";
    SaveScreenshot(host.m_host.m_hWnd, L"trade_page_panel_collapsed.png");

    PostClick(Item(page.m_detailView.m_hWnd, IDC_KLINE_TRADE));
    ASSERT_TRUE(WaitUntil([&] { return page.m_nPanelHeight > 0; })) << "the panel is back";
    press(VK_SPACE);
    settle();
    EXPECT_TRUE(inPanel()) << "Space puts the focus into the panel shown";
    press(VK_F6);
    EXPECT_TRUE(ServerGets(Ask::kEntrust, orders + 1, kPatienceMs, account)) << "the buy key orders again";
    settle();
    EXPECT_EQ(CountFrames(Ask::kEntrust, account), orders + 1);
    ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_REQ sent;
    ASSERT_TRUE(sent.ParseFromString(LastPayload(Ask::kEntrust)));
    EXPECT_EQ(sent.m_stockid(), chosen.Text()) << "for the stock the panel shows";
    EXPECT_EQ(CloseResultBoxes(), std::vector<std::string>{"委托成功"});
  });
}

// The trading panel's boxes wait for every menu of the page, not only its own: a result
// that arrives while the watch list's 删除自选 menu is open opens once that menu is closed,
// and a click of the mouse on its 确定 closes it.
TEST_F(TradePageTest, AResultThatArrivesWhileTheWatchListMenuIsOpenWaitsForIt) {
  const int account = kTrader1 + 2;  // an account of its own: no other test changes its book
  PageHost host;
  CTradeInfoDlg& panel = host.m_page.m_tradePanel;
  panel.SelectAccount(account);
  host.Run([&] {
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, kPatienceMs, account));
    const HWND watch = Item(host.m_page.m_watchList.m_hWnd, IDC_STOCK_LIST);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(watch) > 0; }));
    Reaction held;
    held.kind = Reaction::Hold;
    Server().SetReaction(Ask::kEntrust, held);
    const std::size_t sent = CountFrames(Ask::kEntrust, account), changes = CountFrames(Ask::kUpdateSelfStockId);
    PostKey(Item(panel.m_hWnd, IDC_TRADE_QTY), VK_F6);  // a buy
    ASSERT_TRUE(ServerGets(Ask::kEntrust, sent + 1, kPatienceMs, account));
    const HWND menu = OpenRowMenu(host.m_host.m_hWnd, watch, 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(panel.m_boxes.Waiting(), 0u) << "the server still holds the result";
    Server().ReleaseHeld();  // its result comes while the menu is open
    ASSERT_TRUE(WaitUntil([&] { return panel.m_boxes.Waiting() == 1; })) << "the buy's result waits for the menu";
    EXPECT_TRUE(VisibleResultBoxes().empty()) << "no box opens over the open menu";

    PostKey(menu, VK_ESCAPE);
    const HWND box = WaitForResultBox();
    ASSERT_NE(box, nullptr) << "the result opens once the menu is closed";
    EXPECT_EQ(ResultBoxText(box), "委托成功");
    EXPECT_TRUE(MouseClickOk(box)) << "a click on its 确定 closes it";
    EXPECT_EQ(CountFrames(Ask::kUpdateSelfStockId), changes) << "the menu was dismissed: nothing removed";
  });
}

// After a switch from A to B whose replies fail, nothing of A is shown or acted on for B:
// the positions and the cancel list are empty (no row to close or cancel, Escape and
// key 192 send nothing) and the account boxes show B's name with zero figures.
TEST_F(TradePageTest, AfterAnAccountSwitchNothingOfThePreviousAccountIsActedOn) {
  const int trader2 = kTrader1 + 1;
  PageHost host;
  CTradeInfoDlg& panel = host.m_page.m_tradePanel;
  host.Run([&] {
    const HWND positions = Item(panel.m_hWnd, IDC_TRADE_POSITIONS), orders = Item(panel.m_hWnd, IDC_TRADE_ORDERS),
               tabs = Item(panel.m_hWnd, IDC_TRADE_FUNCTION_TABS);
    auto failFromNowOn = [] {
      Reaction fail;
      fail.kind = Reaction::Error;
      fail.info = u8"查询失败";
      for (int ask : {Ask::kQueryAssets, Ask::kQryEntrust, Ask::kCanSellBuyNum}) Server().SetReaction(ask, fail);
    };
    const std::size_t sent = CountFrames(Ask::kEntrust, trader2), cancelled = CountFrames(Ask::kCancellation, trader2);

    SelectBySearch(host.m_page, "trader1");
    ASSERT_TRUE(WaitUntil([&] { return ListRows(positions) == 3; })) << "A's positions";
    ASSERT_TRUE(WaitUntil([&] { return std::string(panel.m_data.Boxes().value[2].text) != "0.000"; }));
    RECT firstRow = {LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageA(positions, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&firstRow));
    failFromNowOn();
    std::size_t asked = CountFrames(Ask::kQueryAssets, trader2);
    SelectBySearch(host.m_page, "trader2");
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, asked + 1, kPatienceMs, trader2));
    EXPECT_EQ(ListRows(positions), 0);
    const AccountBoxTexts boxes = panel.m_data.Boxes();
    EXPECT_STREQ(boxes.value[0].text, "trader2");
    for (int row = 2; row < 7; ++row) EXPECT_STREQ(boxes.value[row].text, "0.000") << "row " << row;
    SaveScreenshot(host.m_host.m_hWnd, L"trade_page_account_failed.png");
    // A right click where A's first position was finds no row, so no "平仓" either.
    const LPARAM at = MAKELPARAM((firstRow.left + firstRow.right) / 2, (firstRow.top + firstRow.bottom) / 2);
    ::PostMessageA(positions, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(positions, WM_LBUTTONUP, 0, at);
    ::PostMessageA(positions, WM_RBUTTONDOWN, MK_RBUTTON, at);
    ::PostMessageA(positions, WM_RBUTTONUP, 0, at);
    const HWND menu = WaitForWindow(::GetWindowThreadProcessId(host.m_host.m_hWnd, nullptr), [](HWND w) {
      char cls[16] = {};
      ::GetClassNameA(w, cls, sizeof cls);
      return std::string(cls) == "#32768";
    }, 1500);
    if (menu) {  // the fault: A's row still there; close it from the menu and confirm
      PostKey(menu, VK_DOWN);
      PostKey(menu, VK_RETURN);
      if (HWND box = WaitForResultBox()) PostClick(::GetDlgItem(box, IDOK));
    }
    EXPECT_EQ(menu, nullptr) << "no row of A to right-click";

    // The same with A's cancel list on screen.
    Server().ClearReactions();
    SelectBySearch(host.m_page, "trader1");
    ClickTab(tabs, kTabCancel);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(orders) > 0; })) << "A's open orders";
    failFromNowOn();
    asked = CountFrames(Ask::kQryEntrust, trader2);
    SelectBySearch(host.m_page, "trader2");
    ASSERT_TRUE(ServerGets(Ask::kQryEntrust, asked + 1, kPatienceMs, trader2));
    EXPECT_EQ(ListRows(orders), 0);
    PostKey(orders, VK_ESCAPE);  // the first row's order
    PostKey(orders, VK_OEM_3);   // the last row's order
    // A query clicked afterwards reaches the server after anything those keys sent.
    const std::size_t deals = CountFrames(Ask::kQryDeal, trader2);
    ClickTab(tabs, kTabDeals);
    ASSERT_TRUE(ServerGets(Ask::kQryDeal, deals + 1, kPatienceMs, trader2));
    EXPECT_EQ(CountFrames(Ask::kCancellation, trader2), cancelled) << "no order of A cancelled for B";
    EXPECT_EQ(CountFrames(Ask::kEntrust, trader2), sent) << "no position of A sold for B";
    CloseResultBoxes(500);
  });
}

// The watch list of the account left is never shown for the one selected, not even when
// the new account's list cannot be had.
TEST_F(TradePageTest, AFailedWatchListLeavesThePreviousAccountsListOffScreen) {
  PageHost host;
  host.Run([&] {
    const HWND watch = Item(host.m_page.m_watchList.m_hWnd, IDC_STOCK_LIST);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(watch) == 5; })) << "the manager's watch list";
    Reaction fail;
    fail.kind = Reaction::Error;
    Server().SetReaction(Ask::kSelfStockId, fail);
    const std::size_t asked = CountFrames(Ask::kSelfStockId, kTrader1);
    SelectBySearch(host.m_page, "trader1");
    ASSERT_TRUE(ServerGets(Ask::kSelfStockId, asked + 1, kPatienceMs, kTrader1));
    // The failed reply refreshes the list from what the page holds for trader1: nothing.
    EXPECT_TRUE(WaitUntil([&] { return ListRows(watch) == 0; }));
    Server().ClearReactions();
    SelectBySearch(host.m_page, "trader2");
    EXPECT_TRUE(WaitUntil([&] { return ListRows(watch) == 5; })) << "a working reply fills it";
  });
}

// With the link down 加自选 / 删自选 (the detail view's button and the watch list's menu)
// are refused on the spot with the network-failure box, and nothing is held back: a change
// made for trader1 never goes out once the user has moved on to trader2 and the link is back.
TEST_F(TradePageTest, WatchListChangesAreRefusedWhileTheLinkIsDownAndNoneIsHeld) {
  PageHost host;
  CTradeManageDlg& page = host.m_page;
  ReconnectNotices notices(page.m_hWnd);
  host.Run([&] {
    const HWND watch = Item(page.m_watchList.m_hWnd, IDC_STOCK_LIST);
    const HWND button = Item(page.m_detailView.m_hWnd, IDC_KLINE_WATCH);
    const std::size_t asked = CountFrames(Ask::kSelfStockId, kTrader1);
    SelectBySearch(page, "trader1");
    ASSERT_TRUE(ServerGets(Ask::kSelfStockId, asked + 1, kPatienceMs, kTrader1));
    ASSERT_TRUE(WaitUntil([&] { return ListRows(watch) == 5; })) << "trader1's watch list";
    const std::size_t changes = CountFrames(Ask::kUpdateSelfStockId);
    LinkCut link;
    ASSERT_TRUE(WaitUntil([] { return !g_ClientAsk.IsLinkUp(); }));

    PostClick(button);  // 加自选 or 删自选, as the shown stock is or is not watched
    HWND box = WaitForResultBox();
    ASSERT_NE(box, nullptr) << "the button tells at once";
    EXPECT_EQ(ResultBoxText(box), "网络连接失败?");
    SaveScreenshot(box, L"watch_change_link_down.png");
    PostClick(::GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitForGone(box));

    ASSERT_TRUE(ChooseFromRowMenu(host.m_host.m_hWnd, watch, 1)) << "删除自选 on a row";
    box = WaitForResultBox();
    ASSERT_NE(box, nullptr) << "the menu tells at once";
    EXPECT_EQ(ResultBoxText(box), "网络连接失败?");
    PostClick(::GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitForGone(box));
    EXPECT_EQ(ListRows(watch), 5) << "the list on screen is the server's";

    SelectBySearch(page, "trader2");
    ASSERT_TRUE(WaitUntil([&] { return page.m_nWatchUser.load() == kTrader1 + 1; }));
    link.Restore();
    ASSERT_TRUE(WaitUntil([] { return g_ClientAsk.IsLinkUp(); }, 15000));
    EXPECT_TRUE(WaitUntil([&] { return ListRows(watch) == 5; })) << "trader2's list once the link is back";
    // A query asked now reaches the server after anything held from before.
    const std::size_t deals = CountFrames(Ask::kQryDeal, kTrader1 + 1);
    ClickTab(Item(page.m_tradePanel.m_hWnd, IDC_TRADE_FUNCTION_TABS), kTabDeals);
    ASSERT_TRUE(ServerGets(Ask::kQryDeal, deals + 1, kPatienceMs, kTrader1 + 1));
    EXPECT_EQ(CountFrames(Ask::kUpdateSelfStockId), changes) << "no change went out, for any account";
    EXPECT_TRUE(CloseResultBoxes(500).empty());
  });
}

// A change whose outcome the link took with it (written and unanswered, or never written)
// is reported with the network-failure box, from the page's menu as from the detail view's
// button, and the list is asked for again once the link is back, so the screen never keeps
// claiming what the server may not hold. An outcome for an account no longer selected
// changes nothing.
TEST_F(TradePageTest, AChangeLostWithTheLinkIsReportedAndTheListAskedForAgain) {
  PageHost host;
  CTradeManageDlg& page = host.m_page;
  ReconnectNotices notices(page.m_hWnd);
  host.Run([&] {
    ASSERT_TRUE(WaitUntil([&] { return ListRows(Item(page.m_watchList.m_hWnd, IDC_STOCK_LIST)) == 5; }));
    // The outcomes the channel reports at a drop, handed to the reply callbacks as it would.
    const MsgBody header;
    const std::string none;
    const std::int64_t change = Ask::kUpdateSelfStockId;
    const struct {
      const char* who;
      std::function<void(int account, std::int64_t result)> feed;
    } callbacks[] = {
        {"the detail view's button",
         [&](int account, std::int64_t result) {
           page.m_detailView.OnWatchChangeResponse(account, header, none, change, result);
         }},
        {"the watch list's menu",
         [&](int account, std::int64_t result) { page.OnSelfStockResponse(account, header, none, change, result); }},
    };
    for (const auto& c : callbacks) {
      for (std::int64_t result : {std::int64_t{kAskOutcomeUnknown}, std::int64_t{kAskNotSent}}) {
        SCOPED_TRACE(std::string(c.who) + ", result " + std::to_string(result));
        c.feed(kTrader1, result);
        EXPECT_EQ(WaitForResultBox(1000), nullptr) << "a change for an account no longer shown";
        c.feed(kManager, result);
        HWND box = WaitForResultBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(ResultBoxText(box), "网络连接失败?");
        PostClick(::GetDlgItem(box, IDOK));
        ASSERT_TRUE(WaitForGone(box));
      }
    }
    const std::size_t asked = CountFrames(Ask::kSelfStockId, kManager);
    {
      LinkCut link;
      ASSERT_TRUE(WaitUntil([] { return !g_ClientAsk.IsLinkUp(); }));
    }
    ASSERT_TRUE(WaitUntil([] { return g_ClientAsk.IsLinkUp(); }, 15000));
    EXPECT_TRUE(ServerGets(Ask::kSelfStockId, asked + 1, kPatienceMs, kManager)) << "the list, asked for again";
  });
}

// A list query refused as a repeat of one in flight, and that one lost with the link: once
// the link is back the panel asks again for the list it still wants, so the 撤单 list fills
// without a click.
TEST_F(TradePageTest, AListWhoseQueryWasLostWithTheLinkIsAskedForAgain) {
  const int account = kTrader1 + 6;  // an account of its own: no other test changes its book
  PageHost host;
  CTradeManageDlg& page = host.m_page;
  ReconnectNotices notices(page.m_hWnd);
  CTradeInfoDlg& panel = page.m_tradePanel;
  panel.SelectAccount(account);
  host.Run([&] {
    const HWND tabs = Item(panel.m_hWnd, IDC_TRADE_FUNCTION_TABS), list = Item(panel.m_hWnd, IDC_TRADE_ORDERS);
    ClickTab(tabs, kTabCancel);
    ASSERT_TRUE(WaitUntil([&] { return ListRows(list) > 0; })) << "the account's open orders";
    Reaction never;
    never.kind = Reaction::Never;
    Server().SetReaction(Ask::kQryEntrust, never);
    const std::size_t asked = CountFrames(Ask::kQryEntrust, account);
    ClickTab(tabs, kTabOrders);
    ASSERT_TRUE(ServerGets(Ask::kQryEntrust, asked + 1, kPatienceMs, account)) << "the orders query, unanswered";
    ClickTab(tabs, kTabCancel);  // the same query: refused as its repeat
    ASSERT_TRUE(WaitUntil([&] { return ListRows(list) == 0; }));
    Server().ClearReactions();
    Server().KillConnections();
    EXPECT_TRUE(WaitUntil([&] { return ListRows(list) > 0; }, 15000)) << "the cancel list fills after the reconnect";
    EXPECT_GE(CountFrames(Ask::kQryEntrust, account), asked + 2);
  });
}

// In 市价 mode another stock's maximum quantities are asked at its first pushed price (the
// server reckons at the price asked), and asked again after a reconnect.
TEST_F(TradePageTest, InMarketModeTheMaximumIsAskedAtTheFirstPushedPrice) {
  const std::vector<std::string> tickers = Tickers(3);
  ASSERT_EQ(tickers.size(), 3u);
  const std::string code = "US" + tickers[2];
  PageHost host;
  CTradeManageDlg& page = host.m_page;
  ReconnectNotices notices(page.m_hWnd);
  CTradeInfoDlg& panel = page.m_tradePanel;
  auto maxima = [&] {
    std::vector<double> prices;
    for (const ReceivedFrame& f : Server().Frames()) {
      ZQ::ZQ_NQR_ASK_USATRA_GET_CANSELLBUY_NUM_REQ q;
      if (f.askType == static_cast<std::uint64_t>(Ask::kCanSellBuyNum) && q.ParseFromString(f.payload) &&
          std::string(q.m_stockid().c_str()) == code && q.m_userid() == kTrader1)  // sent NUL-padded
        prices.push_back(q.m_price());
    }
    return prices;
  };
  host.Run([&] {
    SelectBySearch(page, "trader1");
    ASSERT_TRUE(WaitUntil([&] { return panel.m_data.Account() == kTrader1; }));
    Server().StartPushes(5);
    TypeText(Item(panel.m_hWnd, IDC_TRADE_CODE), tickers[2]);
    PostKey(Item(panel.m_hWnd, IDC_TRADE_CODE), VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return !maxima().empty(); })) << "asked once the stock has a price";
    const std::vector<double> first = maxima();
    EXPECT_GT(first.front(), 0) << "at the pushed price, not at none";
    int buy = 0, sell = 0;
    EXPECT_TRUE(WaitUntil([&] {
      panel.m_data.MaxQuantities(&buy, &sell);
      return buy > 0;
    })) << "what trader1's cash buys at that price";
    SaveScreenshot(host.m_host.m_hWnd, L"trade_page_market_maximum.png");

    Server().KillConnections();
    EXPECT_TRUE(WaitUntil([&] { return maxima().size() > first.size(); }, 15000)) << "asked again after the reconnect";
    const std::vector<double> all = maxima();
    for (double price : all) EXPECT_GT(price, 0);
    Server().StopPushes();
  });
}

// The user panel starts open when the user list has two records or more (the manager's
// own record counts), closed for one or none.
TEST_F(TradePageTest, TheUserPanelStartsOpenForTwoRecords) {
  struct Case {
    int records;
    bool open;
  } cases[] = {{0, false}, {1, false}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES users;
    const struct {
      int id, group, kind;
    } records[] = {{kManager, 0, 2}, {kTrader1, kManager, 1}};
    for (int i = 0; i < c.records; ++i) {
      auto* u = users.add_m_pack();
      u->set_m_userid(records[i].id);
      u->set_m_ctrlid(records[i].group);
      u->set_m_userattr(records[i].kind);
    }
    g_UserStore.LoadUserList(users);
    CTradeManageDlg page;
    EXPECT_EQ(page.m_bTreeOpen != FALSE, c.open);
    EXPECT_EQ(page.m_nTreeWidth, c.open ? 170 : 20);
  }
  PrepareClient();  // the user list the other tests use
}

// A point of `list` below its last row, in its client coordinates; y is -1 when the rows
// leave no room there.
POINT BelowRows(HWND list) {
  RECT client = {}, last = {};
  last.left = LVIR_BOUNDS;
  ::GetClientRect(list, &client);
  ::SendMessageA(list, LVM_GETITEMRECT, ListRows(list) - 1, reinterpret_cast<LPARAM>(&last));
  const LONG below = (last.bottom + client.bottom) / 2;
  return {RowCentre(list, 0).x, client.bottom - last.bottom >= 6 ? below : -1};
}

// A double click at `at`, a point of `list`'s client area, as the system delivers it.
void DoubleClickInList(HWND list, POINT at) {
  const LPARAM point = MAKELPARAM(at.x, at.y);
  ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
  ::PostMessageA(list, WM_LBUTTONUP, 0, point);
  ::PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
  ::PostMessageA(list, WM_LBUTTONUP, 0, point);
}

// The code shown on a row: the first line of its first column, which is the ticker.
std::string RowCode(HWND list, int row) {
  const std::string cell = ListCell(list, row, 0);
  return "US" + cell.substr(0, cell.find('\n'));
}

std::string RemovedCode(const std::string& payload) {
  ZQ::ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_REQ sent;
  return sent.ParseFromString(payload) && sent.m_pack_size() == 1 ? sent.m_pack(0).m_stockid() : std::string();
}

std::string ClosedCode(const std::string& payload) {
  ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_REQ sent;
  return sent.ParseFromString(payload) ? sent.m_stockid() : std::string();
}

std::string OrderIdOfRow(HWND list, int row) { return ListCell(list, row, 8); }

std::string CancelledOrder(const std::string& payload) {
  ZQ::ZQ_NQR_AKS_USATRA_CANCELLATION_REQ sent;
  return sent.ParseFromString(payload) ? sent.m_orderid() : std::string();
}

// The row menus and the double clicks act on the row under the pointer. After a click on
// a row, a right click below the rows opens no menu and sends nothing, and a double click
// there opens no stock; a right click on a row not clicked before opens the menu for that
// row (and highlights it), and the menu's entry acts on it.
TEST_F(TradePageTest, RowMenusAndDoubleClicksActOnTheRowUnderThePointer) {
  const int account = kTrader1 + 5;  // an account of its own: no other test changes its book
  struct Case {
    const char* what;
    bool watchList;  // else the trading panel's list `list`
    int list;
    int tab;
    int ask;  // what the menu's entry sends
    const char* confirmation;  // the box the entry opens first, if any
    std::string (*rowKey)(HWND list, int row);
    std::string (*sentKey)(const std::string& payload);
    bool doubleClickOpens;  // a double click on a row opens its stock
    const wchar_t* screenshot;  // with the row's menu open
  } cases[] = {
      {"watch list, 删除自选", true, IDC_STOCK_LIST, kTabTrade, Ask::kUpdateSelfStockId, nullptr, RowCode,
       RemovedCode, true, L"trade_page_watch_row_menu.png"},
      {"positions, 平仓", false, IDC_TRADE_POSITIONS, kTabTrade, Ask::kEntrust, "请确认是否平仓？", RowCode,
       ClosedCode, true, L"trade_page_position_row_menu.png"},
      {"撤单 list", false, IDC_TRADE_ORDERS, kTabCancel, Ask::kCancellation, "请确认是否撤单？", OrderIdOfRow,
       CancelledOrder, false, L"trade_page_cancel_row_menu.png"},
  };
  PageHost host;
  CTradeManageDlg& page = host.m_page;
  CTradeInfoDlg& panel = page.m_tradePanel;
  panel.SelectAccount(account);
  QueueMark mark;  // of this, the windows' thread
  host.Run([&] {
    const HWND code = Item(panel.m_hWnd, IDC_TRADE_CODE);
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, kPatienceMs, account));
    ASSERT_TRUE(WaitUntil([&] { return page.m_nWatchUser.load() == account; }));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const HWND list = Item(c.watchList ? page.m_watchList.m_hWnd : panel.m_hWnd, c.list);
      if (c.tab != kTabTrade) ClickTab(Item(panel.m_hWnd, IDC_TRADE_FUNCTION_TABS), c.tab);
      const int rows = c.doubleClickOpens ? 3 : 2;
      ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(list) && ListRows(list) >= rows; }))
          << "at least " << rows << " rows";
      const POINT below = BelowRows(list);
      ASSERT_GE(below.y, 0) << "room below the rows";

      if (c.doubleClickOpens) {
        DoubleClickInList(list, RowCentre(list, 0));
        ASSERT_TRUE(WaitUntil([&] { return "US" + WindowText(code) == c.rowKey(list, 0); })) << "row 0 opens";
        // Row 1 clicked, then a double click on no row.
        const POINT row1 = RowCentre(list, 1);
        ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row1.x, row1.y));
        ::PostMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(row1.x, row1.y));
        DoubleClickInList(list, below);
        ASSERT_TRUE(mark.Settle());
        EXPECT_EQ("US" + WindowText(code), c.rowKey(list, 0)) << "a double click below the rows opens nothing";
      }

      // Row 0 clicked, then a right click on no row.
      const std::size_t sent = CountFrames(c.ask);
      RightClickInList(list, below, 0);
      mark.Settle([] { return !VisibleMenus().empty(); });
      const std::vector<HWND> menus = VisibleMenus();
      EXPECT_TRUE(menus.empty()) << "a right click below the rows opens no menu";
      for (HWND open : menus) PostKey(open, VK_ESCAPE);
      ASSERT_TRUE(mark.Settle());
      EXPECT_EQ(CountFrames(c.ask), sent) << "nothing reaches the server";

      // The last row, not clicked before: its menu.
      const int target = ListRows(list) - 1;
      const std::string key = c.rowKey(list, target);
      const HWND menu = OpenRowMenu(host.m_host.m_hWnd, list, target, false);
      ASSERT_NE(menu, nullptr) << "a right click on a row opens its menu";
      EXPECT_EQ(static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED)), target)
          << "the row right-clicked is the one highlighted";
      SaveScreenshot(host.m_host.m_hWnd, c.screenshot);
      ASSERT_TRUE(ChooseMenuItem(menu, reinterpret_cast<HMENU>(::SendMessageA(menu, MN_GETHMENU, 0, 0)), 0));
      if (c.confirmation) {
        const HWND box = WaitForResultBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(ResultBoxText(box), c.confirmation);
        PostClick(::GetDlgItem(box, IDOK));
        ASSERT_TRUE(WaitForGone(box));
      }
      ASSERT_TRUE(ServerGets(c.ask, sent + 1));
      EXPECT_EQ(c.sentKey(LastPayload(c.ask)), key) << "for the row right-clicked";
      CloseResultBoxes();
      ASSERT_TRUE(mark.Settle());
      EXPECT_EQ(CountFrames(c.ask), sent + 1);
    }
  });
}

}  // namespace
