// The trade page in a host window against the in-process test server: what it asks for
// at start, the watch list's refresh, choosing an account by search and stocks one after
// the other, and a picture of the whole page.
#include <gtest/gtest.h>

#include "TradeManageDlg.h"

#include <string>

#include "NQR_ASK_SUBSCRIBE_STOCK.pb.h"
#include "NQR_ASK_USACLEAR_SELF_STOCKID.pb.h"
#include "NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID.pb.h"
#include "LookupIds.h"
#include "LookupMessages.h"
#include "views/chart/chart_ids.h"
#include "TradeRowTexts.h"
#include "app_test_support.h"
#include "gdiplus_session.h"
#include "trade_test_support.h"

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
};

TEST_F(TradePageTest, StartsOnTheManagersWatchListAndRefreshesItsPrices) {
  const std::size_t watch = CountFrames(Ask::kSelfStockId, kManager);
  const std::size_t prices = CountFrames(Ask::kStockDetail);
  const std::size_t start = Server().Frames().size();
  PageHost host;
  EXPECT_TRUE(host.m_page.m_bTreeOpen) << "more than one account: the user panel starts open";
  host.Run([&] {
    EXPECT_TRUE(ServerGets(Ask::kSelfStockId, watch + 1, 10000, kManager));
    EXPECT_TRUE(ServerGets(Ask::kQueryAssets, 1, 10000, kManager));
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
    ASSERT_TRUE(ServerGets(Ask::kSelfStockId, 1, 10000, kTrader1)) << "the account's watch list";
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, 10000, kTrader1));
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
    // The server still pushes the first stock too; only the second reaches the price.
    ::Sleep(1500);
    QuoteSnapshot quote;
    g_ClientAsk.GetQuote(&quote);
    EXPECT_EQ(quote.code.Text(), "US" + tickers[1]);
    char price[32];
    std::snprintf(price, sizeof price, "%.3f", quote.lastPrice);
    EXPECT_TRUE(WaitUntil([&] {
      g_ClientAsk.GetQuote(&quote);
      std::snprintf(price, sizeof price, "%.3f", quote.lastPrice);
      return WindowText(Item(panel.m_hWnd, IDC_TRADE_PRICE)) == price;
    }, 3000));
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
    ASSERT_TRUE(ServerGets(Ask::kSelfStockId, 1, 10000, kManager));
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
    EXPECT_TRUE(ServerGets(Ask::kSelfStockId, lists + 1, 10000, kManager)) << "fetched again after the change";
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

}  // namespace
