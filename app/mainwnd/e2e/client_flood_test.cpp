// The real client, signed in, under a flood of 1,000 quote pushes a second for the stock
// it shows, as it opens: the status strip's clock goes on showing new seconds with the link up, a click
// on a tab of the trading panel shows the tab's list, and a click on 买入 sends the order.
// Each event is waited for with a deadline far beyond what a person would bear, so that a
// window that stopped answering fails the test instead of holding it.
#include "TestServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RequestBuilders.h"
#include "TradeRowTexts.h"
#include "app_test_support.h"
#include "client_driver.h"
#include "flood_driver.h"
#include "gdiplus_session.h"
#include "skin/SkinRender.h"

namespace {

GdiplusSession g_gdiplus;

std::size_t OrderFrames(const std::vector<ReceivedFrame>& frames) {
  std::size_t n = 0;
  for (const ReceivedFrame& f : frames) n += f.askType == static_cast<std::uint64_t>(Ask::kEntrust);
  return n;
}

class ClientUnderAQuoteFlood : public ::testing::Test {
 protected:
  // The demo as `tools/zq run` serves it in this zone: the intraday chart has its day.
  void SetUp() override {
    savedDemoNow = demo::DemoData::DemoNow();
    demo::DemoData::SetDemoNow(1700206200);
    SkinRender::Instance()->CreateDefaultFont("宋体", 12, FALSE, FALSE, FALSE);
  }
  void TearDown() override { demo::DemoData::SetDemoNow(savedDemoNow); }
  std::int64_t savedDemoNow = 0;
};

TEST_F(ClientUnderAQuoteFlood, RepaintsItsClockAndAnswersClicks) {
  TestServer server;
  RunFolder folder;
  ASSERT_TRUE(folder.Prepare(server.Listen(), 0)) << "ZQ_TAVRIN_EXE names the built program";
  ClientProcess client;
  ASSERT_TRUE(client.Start(folder));
  const HWND login = client.WaitForWindow(IsLoginDialog, 20000);
  ASSERT_TRUE(login) << "no login dialog";
  const HWND main = SignInToMainWindow(client, login, "demo", "demo");
  ASSERT_TRUE(main) << "the main window after the login";
  ASSERT_TRUE(WaitUntil([&] { return ::IsZoomed(main) != FALSE; })) << "maximised";
  const TradingPanel panel(main);
  ASSERT_TRUE(panel.Found()) << "the trading panel";
  ASSERT_EQ(SubscribeCodes(panel, server, 1), 1) << "the stock on show subscribed";
  ASSERT_TRUE(PrepareLimitOrder(panel, "12.5", "100")) << "a limit order typed";
  RECT clock = {};
  const bool clockFound = WaitUntil([&] { return !::IsRectEmpty(&(clock = FindClockRect(main))); }, 10000);
  if (!clockFound) ScreenPixels(main, StatusStrip(main)).Save(L"client_flood_strip.png");
  ASSERT_TRUE(clockFound) << "the clock in the status strip";

  server.StartPushes(1000);
  ASSERT_TRUE(WaitUntil([&] { return server.PushesSent() >= 2000; }, 20000)) << "the flood under way";

  // The clock shows a new second within 5 s, again and again over 15 s.
  StripWatch watch(main, clock);
  const DWORD watchStart = ::GetTickCount();
  while (::GetTickCount() - watchStart < 15000) {
    const int seen = watch.Changes();
    if (!watch.WaitForChange(seen, 5000)) {
      ADD_FAILURE() << "the clock showed no new second for 5 s, after " << seen << " repaints in "
                    << (::GetTickCount() - watchStart) / 1000 << " s of the flood (" << server.PushesSent()
                    << " pushes sent)";
      break;
    }
  }
  watch.Stop();
  EXPECT_EQ(watch.LinkSamples(kClosedRgb) + watch.LinkSamples(kConnectingRgb), 0)
      << "the strip showed the live link as down in some of " << watch.LinkSampleCount() << " samples";

  // A click on 委托 shows the orders; one on 交易 the positions and the order entry again.
  for (int tab : {kTabOrders, kTabTrade}) {
    const HWND list = ListOfTab(panel, tab), other = ListOfTab(panel, tab == kTabTrade ? kTabOrders : kTabTrade);
    ClickFunctionTab(panel, tab);
    const bool shown = WaitUntil([&] { return ShownAndPainted(list) && !::IsWindowVisible(other); }, 10000);
    EXPECT_TRUE(shown) << "a click on the tab " << (tab == kTabTrade ? "交易" : "委托")
                       << " did not show its list within 10 s";
    if (!shown) break;  // the next tab's list is the one still showing
  }

  // A click on 买入 sends the order.
  const std::size_t orders = OrderFrames(server.Frames());
  MouseClick(panel.buy);
  EXPECT_TRUE(server.WaitFor([&](const std::vector<ReceivedFrame>& frames) { return OrderFrames(frames) > orders; },
                             10000))
      << "a click on 买入 sent no order within 10 s";
  ScreenPixels(main, RECT{0, 0, 4000, 4000}).Save(L"client_flood.png");
  server.StopPushes();
}

}  // namespace
