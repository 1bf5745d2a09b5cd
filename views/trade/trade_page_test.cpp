// The trade page in a host window against the in-process test server: what it asks for
// at start, the watch list's refresh, choosing an account by search and stocks one after
// the other, and a picture of the whole page.
#include <gtest/gtest.h>

#include "TradeManageDlg.h"

#include <string>

#include "NQR_ASK_SUBSCRIBE_STOCK.pb.h"
#include "NQR_ASK_USACLEAR_SELF_STOCKID.pb.h"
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
  PageHost host;
  EXPECT_TRUE(host.m_page.m_bTreeOpen) << "more than one account: the user panel starts open";
  host.Run([&] {
    EXPECT_TRUE(ServerGets(Ask::kSelfStockId, watch + 1, 10000, kManager));
    EXPECT_TRUE(ServerGets(Ask::kQueryAssets, 1, 10000, kManager));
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

}  // namespace
