// The detail view and its chart against the in-process test server, driven as a user
// would: tab clicks, keys, the mouse; asserting on what the server logged and what the
// view holds and shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "NQR_ASK_KLINE_DAYLINE.pb.h"
#include "NQR_ASK_KLINE_MIN.pb.h"
#include "NQR_ASK_STOCK_CJMX.pb.h"
#include "NQR_ASK_TICK.pb.h"
#include "NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID.pb.h"
#include "chart_window_harness.h"
#include "JpjlDlg.h"
#include "app/IniConfig.h"
#include "skin/UiTheme.h"
#include "views/chart/ViewMessages.h"
#include "window_capture.h"

using namespace chart_test;

namespace {

constexpr int kWidth = 1100, kHeight = 620;
// A deadline for what comes for sure: it costs nothing when the event comes, and a
// loaded machine may take its time.
constexpr int kPatienceMs = 60000;
Harness* g_harness = nullptr;

std::vector<ReceivedFrame> FramesOf(std::uint64_t askType) {
  std::vector<ReceivedFrame> out;
  for (const ReceivedFrame& f : g_harness->server.Frames())
    if (f.askType == askType) out.push_back(f);
  return out;
}

// Waits for the n-th frame of an ask type (counted from 1).
bool WaitForFrame(std::uint64_t askType, std::size_t n) {
  return PumpUntil([&] { return FramesOf(askType).size() >= n; }, kPatienceMs);
}

CRect TabRect(int index) {
  CRect rc;
  g_harness->view->m_tabPeriod.GetItemRect(index, &rc);
  return rc;
}

void ClickTab(int index) {
  const CRect rc = TabRect(index);
  ClickAt(g_harness->view->m_tabPeriod.m_hWnd, rc.CenterPoint().x, rc.CenterPoint().y);
}

ChartModel Chart() { return g_harness->view->GetDayLineView()->Snapshot(); }

bool WaitForBars(std::size_t n) {
  return PumpUntil([&] { return Chart().m_vecBars.size() == n; }, kPatienceMs);
}

// Puts the chart's crosshair at (x, y) as a mouse move does. The chart ignores a move
// reported again at the place of the last one, which an earlier test may have left: a
// move beside it comes first.
void PointAt(int x, int y) {
  HWND chart = g_harness->view->GetDayLineView()->m_hWnd;
  MoveMouse(chart, x + 1, y);
  MoveMouse(chart, x, y);
}

// Waits for a reply to `askType` that the server, reacting as it now does, sends after
// every reply it owes for frames received before, and for this thread to have handled
// what those replies posted. Same-delay replies leave in the order they were asked for,
// the link hands them over in that order.
void SettleBehind(std::uint64_t askType) {
  std::atomic<bool> replied{false};
  const AskCallback note([&replied](const MsgBody&, const std::string&, const std::int64_t&,
                                    const std::int64_t&) { return replied = true; },
                         &replied, "settle");
  const StockCode other(g_harness->Code(23));
  const bool sent = askType == 1010003   ? g_ClientAsk.ReqKLineDayLine(note, other, 1, 250, -1)
                    : askType == 1010005 ? g_ClientAsk.ReqKLineMin(note, other, 1, 250, -1)
                                         : g_ClientAsk.ReqStockCjmx(note, other);
  ASSERT_TRUE(sent);
  ASSERT_TRUE(PumpUntil([&] { return replied.load(); }, kPatienceMs)) << "no reply to " << askType;
  PumpUntil([] { return true; }, 0);
}

// Everything the chart sent before now has reached the server: a request sent after it on
// the one link has; and its reply has come, so the next call is no repeat of it.
void SettleRequests() {
  const std::size_t details = FramesOf(1010006).size();
  ASSERT_NO_FATAL_FAILURE(SettleBehind(1010006));
  ASSERT_GT(FramesOf(1010006).size(), details);
}

// Shows `code` on the period tab `tab` once its bars and its 50 trades are in.
void ShowWithTrades(const std::string& code, int tab) {
  g_harness->view->SetStock(StockCode(code));
  ClickTab(tab);
  ASSERT_TRUE(WaitForBars(250));
  ASSERT_TRUE(PumpUntil([] { return g_harness->view->m_listTicks.GetItemCount() == 50; }, kPatienceMs));
}

// A quote with the stock's day figures, to which a test adds time, price and volume.
QuoteSnapshot DayQuote(const demo::Quote& base) {
  QuoteSnapshot q;
  q.code.Assign(base.code);
  q.prevClose = base.lastClose;
  q.open = base.open;
  q.high = base.high;
  q.low = base.low;
  return q;
}

void SaveShot(const wchar_t* name) {
  Pump(300);
  Capture shot = CaptureWindow(g_harness->host.m_hWnd);
  ASSERT_GT(shot.width, 0);
  EXPECT_TRUE(shot.SavePng(ScreenshotPath(name)));
}

class DetailView : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The pointer away from the host, wherever an earlier test left it: the chart takes
    // the focus and moves its crosshair at any move the pointer makes over it.
    const POINT away = {kWidth + 100, kHeight + 100};
    ::SetCursorPos(away.x, away.y);
    ASSERT_TRUE(PumpUntil(
        [&] {
          POINT now = {};
          return ::GetCursorPos(&now) && now.x == away.x && now.y == away.y;
        },
        kPatienceMs))
        << "the pointer stayed where it was";
    g_harness = new Harness;
    ASSERT_TRUE(g_harness->Open(kWidth, kHeight));
  }
  static void TearDownTestSuite() {
    delete g_harness;
    g_harness = nullptr;
  }
  void TearDown() override {
    g_harness->server.ClearReactions();
    g_harness->server.SetNewerBars(0);
    g_harness->server.SetKLinePaging(demo::KLinePaging::kEmptyPastEnd);
  }
  ProbeView& view() { return *g_harness->view; }
};

}  // namespace

TEST_F(DetailView, EachPeriodTabAsksForItsBarsWithTheWholeCode) {
  const std::string code = g_harness->Code(1);
  view().SetStock(StockCode(code));
  ASSERT_TRUE(WaitForFrame(1010006, 1));
  ASSERT_TRUE(WaitForFrame(1010011, 1));
  ZQ::ZQ_NQR_ASK_TICK_REQ tick;
  ASSERT_TRUE(tick.ParseFromString(FramesOf(1010011).back().payload));
  EXPECT_EQ(tick.m_stockid().size(), 32u);
  EXPECT_EQ(tick.m_stockid().substr(0, code.size()), code);
  ZQ::ZQ_NQR_ASK_STOCK_CJMX_REQ cjmx;
  ASSERT_TRUE(cjmx.ParseFromString(FramesOf(1010006).back().payload));
  EXPECT_EQ(cjmx.m_stockid().size(), 32u);

  // Each period's own bars: the first page of its history, one period apart (a month: 28
  // to 31 days).
  constexpr std::int64_t kDay = 86400;
  const struct {
    int tab;
    std::uint64_t askType;
    int klineType;
    std::size_t bars;
    std::int64_t minStep, maxStep;
  } tabs[] = {
      {1, 1010005, 1, 250, 60, 60},
      {2, 1010005, 2, 250, 300, 300},
      {3, 1010005, 4, 250, 1800, 1800},
      {4, 1010003, 1, 250, kDay, kDay},
      {5, 1010003, 2, 250, 7 * kDay, 7 * kDay},
      {6, 1010003, 3, 120, 28 * kDay, 31 * kDay},
  };
  for (const auto& t : tabs) {
    const std::size_t before = FramesOf(t.askType).size();
    ClickTab(t.tab);
    ASSERT_TRUE(WaitForFrame(t.askType, before + 1)) << t.tab;
    EXPECT_EQ(view().m_tabPeriod.GetCurSel(), t.tab);
    const std::string payload = FramesOf(t.askType).back().payload;
    ZQ::ZQ_NQR_ASK_KLINE_MIN_REQ q;  // the day request has the same fields and numbers
    ASSERT_TRUE(q.ParseFromString(payload));
    EXPECT_EQ(q.m_klinetype(), t.klineType) << t.tab;
    EXPECT_EQ(q.m_singlesize(), 250);
    EXPECT_EQ(q.m_page(), -1);
    EXPECT_EQ(q.m_stockid().size(), 32u);
    EXPECT_EQ(q.m_stockid().substr(0, code.size()), code);
    EXPECT_EQ(q.m_stockid()[code.size()], '\0');
    ASSERT_TRUE(WaitForBars(t.bars)) << t.tab;
    const ChartModel m = Chart();
    for (std::size_t i = 1; i < m.m_vecBars.size(); ++i) {
      const std::int64_t step = m.m_vecBars[i].time - m.m_vecBars[i - 1].time;
      ASSERT_TRUE(step >= t.minStep && step <= t.maxStep) << "tab " << t.tab << ", bar " << i << ": " << step;
    }
  }
  const std::size_t ticks = FramesOf(1010011).size();
  ClickTab(0);
  ASSERT_TRUE(WaitForFrame(1010011, ticks + 1));
  EXPECT_TRUE(PumpUntil([] { return Chart().m_vecTicks.size() == 361; }, kPatienceMs));
  SaveShot(L"chart_intraday.png");
}

TEST_F(DetailView, LeftPastTheOldestBarLoadsTheOlderPageAndKeepsTheCrosshairBeforeTheOldFirst) {
  view().SetStock(StockCode(g_harness->Code(2)));
  ClickTab(4);
  ASSERT_TRUE(WaitForBars(250));
  CDayLineDlg* chart = view().GetDayLineView();
  const ChartModel start = Chart();
  PointAt(start.m_rcPrice.left + 3, start.m_rcPrice.top + 60);
  ASSERT_GT(Chart().m_tmCross, 0);
  for (int i = 0; i < 400 && Chart().m_nFirstVisible > 0; ++i) PressKey(chart->m_hWnd, VK_LEFT);
  ASSERT_EQ(Chart().m_nFirstVisible, 0);
  const std::int64_t oldFirst = Chart().m_vecBars.front().time;
  const std::size_t pages = FramesOf(1010003).size();
  Reaction late;
  late.kind = Reaction::Delay;
  late.delayMs = 1500;  // long enough for the keys below to come before it
  g_harness->server.SetReaction(1010003, late);
  PressKey(chart->m_hWnd, VK_LEFT);
  ASSERT_TRUE(WaitForFrame(1010003, pages + 1));
  PressKey(chart->m_hWnd, VK_LEFT);  // again while the page is on its way: not asked twice
  // Zooming out meanwhile asks for the same page, which is not asked again; the zoomed
  // view is repainted all the same.
  ::UpdateWindow(chart->m_hWnd);
  ASSERT_FALSE(::GetUpdateRect(chart->m_hWnd, nullptr, FALSE));
  const double width = Chart().m_dBarWidth;
  MSG down{chart->m_hWnd, WM_KEYDOWN, VK_DOWN, 1, 0, {0, 0}};
  chart->PreTranslateMessage(&down);
  EXPECT_LT(Chart().m_dBarWidth, width);
  EXPECT_TRUE(::GetUpdateRect(chart->m_hWnd, nullptr, FALSE));
  ASSERT_EQ(Chart().m_vecBars.size(), 250u) << "the page came before the keys were handled";
  ASSERT_NO_FATAL_FAILURE(SettleRequests());
  EXPECT_EQ(FramesOf(1010003).size(), pages + 1) << "asked for again while on its way";
  ZQ::ZQ_NQR_ASK_KLINE_DAYLINE_REQ q;
  ASSERT_TRUE(q.ParseFromString(FramesOf(1010003).back().payload));
  EXPECT_EQ(q.m_page(), -2);
  ASSERT_TRUE(WaitForBars(500));
  const ChartModel after = Chart();
  EXPECT_EQ(after.m_nFirstVisible, 249);
  EXPECT_EQ(after.m_vecBars[249].time, after.m_tmCross);
  EXPECT_LT(after.m_tmCross, oldFirst);
  EXPECT_EQ(after.m_vecBars[250].time, oldFirst);
  SaveShot(L"chart_day_crosshair.png");
}

namespace {

// The page numbers of the day-bar requests the server received from `from` on.
std::vector<int> DayPagesFrom(std::size_t from) {
  std::vector<int> pages;
  const std::vector<ReceivedFrame> frames = FramesOf(1010003);
  for (std::size_t i = from; i < frames.size(); ++i) {
    ZQ::ZQ_NQR_ASK_KLINE_DAYLINE_REQ q;
    if (q.ParseFromString(frames[i].payload)) pages.push_back(q.m_page());
  }
  return pages;
}

// Left with the crosshair on the first visible bar, until `done` or `presses` keys.
void HoldLeft(int presses, const std::function<bool()>& done) {
  CDayLineDlg* chart = g_harness->view->GetDayLineView();
  PointAt(Chart().m_rcPrice.left + 3, Chart().m_rcPrice.top + 60);
  for (int i = 0; i < presses && !done(); ++i) PressKey(chart->m_hWnd, VK_LEFT);
}

}  // namespace

TEST_F(DetailView, LeftHeldAtTheOldestBarOfAWholeHistoryAsksNoMoreAfterItsShortPage) {
  view().SetStock(StockCode(g_harness->Code(19)));
  ClickTab(4);
  ASSERT_TRUE(WaitForBars(250));
  // The server holds 600 day bars: two full pages and a short one.
  HoldLeft(1000, [] { return Chart().m_vecBars.size() == 600 && Chart().m_nFirstVisible == 0; });
  ASSERT_EQ(Chart().m_vecBars.size(), 600u);
  ASSERT_EQ(Chart().m_nFirstVisible, 0);
  const std::size_t pages = FramesOf(1010003).size();
  HoldLeft(100, [] { return false; });
  const ChartModel m = Chart();
  ASSERT_NO_FATAL_FAILURE(SettleRequests());
  const std::vector<int> asked = DayPagesFrom(pages);
  EXPECT_TRUE(asked.empty()) << "held Left asked for " << asked.size() << " pages past the short page -3";
  EXPECT_EQ(m.m_vecBars.size(), 600u);
  EXPECT_EQ(m.m_nFirstVisible, 0);
  EXPECT_EQ(m.m_tmCross, m.m_vecBars.front().time) << "the crosshair rests on the oldest bar";
}

TEST_F(DetailView, LeftReachesTheOldestBarAfterTheServerGainedBarsTheChartNeverSaw) {
  const std::string code = g_harness->Code(20);
  view().SetStock(StockCode(code));
  ClickTab(4);
  ASSERT_TRUE(WaitForBars(250));
  // Three newer days on the server, no live bars: every page lies three bars newer than
  // the chart counts.
  g_harness->server.SetNewerBars(3);
  const std::size_t pages = FramesOf(1010003).size();
  const std::int64_t oldest = g_harness->demo.DayBars(code, 600).front().time;
  HoldLeft(1000, [&] { return !Chart().m_vecBars.empty() && Chart().m_vecBars.front().time == oldest; });
  const ChartModel m = Chart();
  ASSERT_FALSE(m.m_vecBars.empty());
  EXPECT_EQ(m.m_vecBars.front().time, oldest) << m.m_vecBars.size() << " bars held";
  EXPECT_EQ(m.m_vecBars.size(), 600u);
  EXPECT_EQ(m.m_vecBars.back().time - m.m_vecBars.front().time, 599 * 86400) << "one bar a day, none missing";
  ASSERT_NO_FATAL_FAILURE(SettleRequests());
  const std::vector<int> asked = DayPagesFrom(pages);
  EXPECT_LE(asked.size(), 3u) << "held Left asked for " << asked.size() << " pages";
  EXPECT_TRUE(std::adjacent_find(asked.begin(), asked.end(), std::less_equal<int>()) == asked.end())
      << "each page older than the one before";
}

TEST_F(DetailView, LeftAndZoomOutPastTheOldestBarStopWhenTheServerAnswersWithItsOldestPageAgain) {
  // 750 day bars, three full pages; a page past them brings the oldest 250 again.
  g_harness->server.SetNewerBars(150);
  g_harness->server.SetKLinePaging(demo::KLinePaging::kOldestPagePastEnd);
  view().SetStock(StockCode(g_harness->Code(24)));
  ClickTab(4);
  ASSERT_TRUE(WaitForBars(250));
  const std::size_t pages = FramesOf(1010003).size();
  HoldLeft(1000, [] { return Chart().m_vecBars.size() == 750 && Chart().m_nFirstVisible == 0; });
  ASSERT_EQ(Chart().m_vecBars.size(), 750u);
  HoldLeft(100, [] { return false; });
  CDayLineDlg* chart = view().GetDayLineView();
  for (int i = 0; i < 100; ++i) PressKey(chart->m_hWnd, VK_DOWN);
  ASSERT_NO_FATAL_FAILURE(SettleRequests());
  // Past -3 four full pages of bars held: as many as the 750 bars fill pages, and one more.
  EXPECT_EQ(DayPagesFrom(pages), (std::vector<int>{-2, -3, -4, -5, -6, -7}));
  const ChartModel m = Chart();
  EXPECT_EQ(m.m_vecBars.size(), 750u);
  EXPECT_EQ(m.m_vecBars.back().time - m.m_vecBars.front().time, 749 * 86400) << "one bar a day, none twice";
  EXPECT_EQ(m.m_nFirstVisible, 0);
  SaveShot(L"chart_oldest_page_repeated.png");
}

TEST_F(DetailView, AnOlderPageAnsweredWithAnErrorIsAskedOnceMoreAndThenNotWhateverIsPressed) {
  g_harness->server.SetKLinePaging(demo::KLinePaging::kOlderPagesFail);
  view().SetStock(StockCode(g_harness->Code(25)));
  ClickTab(4);
  ASSERT_TRUE(WaitForBars(250));
  const std::size_t pages = FramesOf(1010003).size();
  HoldLeft(1000, [] { return Chart().m_nFirstVisible == 0; });
  ASSERT_EQ(Chart().m_nFirstVisible, 0);
  CDayLineDlg* chart = view().GetDayLineView();
  for (int i = 0; i < 100; ++i) PressKey(chart->m_hWnd, VK_LEFT);
  for (int i = 0; i < 100; ++i) PressKey(chart->m_hWnd, VK_DOWN);
  ASSERT_NO_FATAL_FAILURE(SettleRequests());
  EXPECT_EQ(DayPagesFrom(pages), (std::vector<int>{-2, -2})) << "the page and one retry";
  const ChartModel m = Chart();
  EXPECT_EQ(m.m_vecBars.size(), 250u);
  EXPECT_EQ(m.m_nFirstVisible, 0);
  EXPECT_EQ(m.m_tmCross, m.m_vecBars.front().time) << "the crosshair rests on the oldest bar";

  // Another period starts afresh: its older page is asked for again, and retried once.
  ClickTab(5);
  ASSERT_TRUE(WaitForBars(250));
  const std::size_t weeks = FramesOf(1010003).size();
  HoldLeft(400, [] { return false; });
  ASSERT_NO_FATAL_FAILURE(SettleRequests());
  EXPECT_EQ(DayPagesFrom(weeks), (std::vector<int>{-2, -2}));
}

namespace {

// Bars drawn in the volume pane of the chart's picture: runs of the rise or fall colour
// along the pane's bottom row.
int VolumeBarsDrawn() {
  const ChartModel m = Chart();
  const Capture shot = CaptureWindow(g_harness->view->GetDayLineView()->m_hWnd);
  const int y = m.m_rcVolume.bottom - 1;
  if (shot.width <= 0 || y < 0 || y >= shot.height) return -1;
  int runs = 0;
  bool inBar = false;
  for (int x = m.m_rcVolume.left; x < std::min(shot.width, m.m_rcVolume.right + 1); ++x) {
    const std::uint32_t px = shot.at(x, y);
    const COLORREF c = RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
    const bool bar = c == g_theme.m_clrUp || c == g_theme.m_clrDown;
    if (bar && !inBar) ++runs;
    inBar = bar;
  }
  return runs;
}

int ChartClientWidth() {
  CRect rc;
  ::GetClientRect(g_harness->view->GetDayLineView()->m_hWnd, &rc);
  return rc.Width();
}

}  // namespace

TEST_F(DetailView, AReplyThatLandsWhileTheWindowIsMinimisedLeavesTheNewestBarsInViewAfterRestore) {
  view().SetStock(StockCode(g_harness->Code(21)));
  ClickTab(4);
  ASSERT_TRUE(WaitForBars(250));
  CDayLineDlg* chart = view().GetDayLineView();
  const int visible = Chart().m_nVisibleBars;
  ASSERT_GT(visible, 20);
  ASSERT_LT(visible, 250);
  const struct {
    const char* what;
    std::function<void()> act;
  } events[] = {
      {"a reconnect reload", [&] { chart->Reload(); }},
      {"a stock switch", [&] { view().SetStock(StockCode(g_harness->Code(22))); }},
  };
  for (const auto& e : events) {
    SCOPED_TRACE(e.what);
    ::ShowWindow(g_harness->host.m_hWnd, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([] { return ChartClientWidth() == 0; }, kPatienceMs)) << "not laid out at no width";
    e.act();
    ASSERT_TRUE(WaitForBars(250));
    ::ShowWindow(g_harness->host.m_hWnd, SW_RESTORE);
    ASSERT_TRUE(PumpUntil([] { return ChartClientWidth() > 0; }, kPatienceMs));
    ::SetWindowPos(g_harness->host.m_hWnd, HWND_TOPMOST, 0, 0, kWidth, kHeight, SWP_SHOWWINDOW);
    ASSERT_TRUE(PumpUntil([&] { return !::GetUpdateRect(chart->m_hWnd, nullptr, FALSE); }, kPatienceMs))
        << "not painted";
    const ChartModel m = Chart();
    EXPECT_EQ(m.m_nVisibleBars, visible);
    EXPECT_EQ(m.EndIndex(), 250) << "the newest bar is in view";
    EXPECT_EQ(m.EndIndex() - m.m_nFirstVisible, visible);
    EXPECT_EQ(VolumeBarsDrawn(), visible);
  }
  SaveShot(L"chart_restored_after_minimised_reply.png");
}

TEST_F(DetailView, AReplyDelayedPastATabOrStockSwitchChangesNothing) {
  view().SetStock(StockCode(g_harness->Code(3)));
  ASSERT_NO_FATAL_FAILURE(SettleRequests());  // its requests are in before the delay is set
  Reaction delay;
  delay.kind = Reaction::Delay;
  delay.delayMs = 700;
  g_harness->server.SetReaction(1010003, delay);
  ClickTab(4);  // day bars, answered late
  ClickTab(1);  // one-minute bars, answered at once
  ASSERT_TRUE(WaitForBars(250));
  ASSERT_NO_FATAL_FAILURE(SettleBehind(1010003));  // the late day bars have come
  ChartModel m = Chart();
  ASSERT_EQ(m.m_nPeriod, kPeriodMin1);
  ASSERT_EQ(m.m_vecBars.size(), 250u);
  EXPECT_EQ(m.m_vecBars[1].time - m.m_vecBars[0].time, 60);

  // A stock switch: the first stock's late bars and trades never show.
  g_harness->server.SetReaction(1010005, delay);
  g_harness->server.SetReaction(1010006, delay);
  const std::size_t barAsks = FramesOf(1010005).size(), tradeAsks = FramesOf(1010006).size();
  view().SetStock(StockCode(g_harness->Code(4)));
  ASSERT_TRUE(WaitForFrame(1010005, barAsks + 1));
  ASSERT_TRUE(WaitForFrame(1010006, tradeAsks + 1));
  g_harness->server.ClearReactions();
  const std::string second = g_harness->Code(5);
  view().SetStock(StockCode(second));
  // The first stock's late replies have come once a reply held back as long, asked for
  // after them, has.
  g_harness->server.SetReaction(1010006, delay);
  ASSERT_NO_FATAL_FAILURE(SettleBehind(1010006));
  g_harness->server.ClearReactions();
  ASSERT_TRUE(WaitForBars(250));
  ASSERT_TRUE(PumpUntil([] { return g_harness->view->m_listTicks.GetItemCount() == 50; }, kPatienceMs));
  m = Chart();
  ASSERT_EQ(m.m_vecBars.size(), 250u);
  // The demo's bars end at the stock's previous close.
  const double secondClose = g_harness->demo.FindStock(second)->lastClose;
  ASSERT_NE(g_harness->demo.FindStock(g_harness->Code(4))->lastClose, secondClose);
  EXPECT_DOUBLE_EQ(m.m_vecBars.back().close, secondClose);
  const std::vector<demo::Tick> trades = g_harness->demo.Ticks(second, 50);
  ASSERT_EQ(view().Ticks().Ticks().size(), 50u);
  EXPECT_FLOAT_EQ(view().Ticks().Ticks().front().price, static_cast<float>(trades.back().price));
  EXPECT_EQ(view().m_listTicks.GetItemCount(), 50);
}

TEST_F(DetailView, ZoomingOutFarLoadsEveryOlderPageAndShowsAllBarsAtOnePixelABar) {
  view().SetStock(StockCode(g_harness->Code(18)));
  ClickTab(4);
  ASSERT_TRUE(WaitForBars(250));
  CDayLineDlg* chart = view().GetDayLineView();
  // The server holds 600 day bars: two full pages and a short one.
  const bool all = PumpUntil(
      [&] {
        PressKey(chart->m_hWnd, VK_DOWN);
        return Chart().m_vecBars.size() == 600;
      },
      kPatienceMs);
  ASSERT_TRUE(all) << Chart().m_vecBars.size();
  for (int i = 0; i < 30; ++i) PressKey(chart->m_hWnd, VK_DOWN);
  const ChartModel m = Chart();
  EXPECT_GE(m.m_dBarWidth, 1.0);
  EXPECT_TRUE(m.m_bAllLoaded);
  EXPECT_EQ(m.m_nFirstVisible, 0);
  EXPECT_EQ(m.EndIndex(), 600) << "every bar is drawn";
  EXPECT_LE(m.m_nVisibleBars, chart->Snapshot().m_rcPrice.Width());
  SaveShot(L"chart_zoomed_out.png");
}

TEST_F(DetailView, PushedQuotesMoveTheLastBarAndTheHeader) {
  const std::string code = g_harness->Code(6);
  view().SetStock(StockCode(code));
  ClickTab(1);
  ASSERT_TRUE(WaitForBars(250));
  // The trading panel's part: its push callback hands each quote of its code to SetQuote.
  std::atomic<double> lastPrice{0};
  std::atomic<int> pushes{0};
  g_ClientAsk.Subscribe(AskCallback(
                            [&](const MsgBody&, const std::string& payload, const std::int64_t&, const std::int64_t&) {
                              QuoteSnapshot q;
                              if (!QuoteFromPush(payload, &q)) return true;
                              lastPrice = q.lastPrice;
                              ++pushes;
                              g_ClientAsk.SetQuote(q);
                              return true;
                            },
                            nullptr, "push"),
                        StockCode(code));
  g_harness->server.StartPushes(20);
  ASSERT_TRUE(PumpUntil([&] { return pushes >= 10; }, kPatienceMs));
  g_harness->server.StopPushes();
  // Pushes on their way when they stopped still come: the last one is what shows.
  const auto showsLast = [&] {
    const double shown = view().Quote().lastPrice;  // packed: read by value
    return Chart().m_vecBars.back().close == lastPrice.load() && shown == lastPrice.load();
  };
  EXPECT_TRUE(PumpUntil(showsLast, kPatienceMs));
  g_ClientAsk.Subscribe(AskCallback(), StockCode(code));  // the callback above goes out of scope
  const ChartModel m = Chart();
  ASSERT_EQ(m.m_vecBars.size(), 250u);
  EXPECT_EQ(m.m_vecBars.back().close, lastPrice.load());
  const double shown = view().Quote().lastPrice;
  EXPECT_EQ(shown, lastPrice.load());
}

TEST_F(DetailView, QuotesWithGrowingVolumeFillTheTradeListNewestFirst) {
  const std::string code = g_harness->Code(7);
  ASSERT_NO_FATAL_FAILURE(ShowWithTrades(code, 4));
  const demo::Quote base = g_harness->demo.QuoteOf(code, demo::DemoData::DemoNow());
  QuoteSnapshot q = DayQuote(base);
  for (int i = 0; i < 12; ++i) {
    q.time = demo::DemoData::DemoNow() + 60 + i * 7;
    q.volume = 100000 + i * 250;
    q.lastPrice = base.price + (i % 3 - 1) * 0.01;
    q.bid[0].price = i % 2 ? q.lastPrice : q.lastPrice - 0.01;
    q.bid[0].volume = 300 + i;
    q.ask[0].price = q.lastPrice + 0.01;
    q.ask[0].volume = 500 - i;
    g_ClientAsk.SetQuote(q);
    Pump(120);
  }
  // The first quote after the stock change only seeds the volume.
  EXPECT_EQ(view().m_listTicks.GetItemCount(), 50 + 11);
  const TradeTick& newest = view().Ticks().Ticks().front();
  EXPECT_EQ(newest.volume, 250);
  EXPECT_EQ(view().m_listTicks.GetItemText(0, 2), CString("250"));
  EXPECT_EQ(view().m_listTicks.m_cellColors[StockCellKey(0, 1)], g_theme.m_clrDown);  // at the best bid
  EXPECT_EQ(view().m_listTicks.m_cellColors[StockCellKey(1, 1)], g_theme.m_clrUp);
  SaveShot(L"chart_ticks_filling.png");
}

TEST_F(DetailView, ABurstPushedWhileTheWindowIsBusyReachesTheBarAndTheListQuoteByQuote) {
  const std::string code = g_harness->Code(13);
  ASSERT_NO_FATAL_FAILURE(ShowWithTrades(code, 1));
  const demo::Quote base = g_harness->demo.QuoteOf(code, demo::DemoData::DemoNow());
  QuoteSnapshot q = DayQuote(base);
  q.low = std::min(base.low, base.price);
  q.high = base.price * 1.05;  // the spike below
  q.time = demo::DemoData::DemoNow();
  q.volume = 100000;
  q.lastPrice = base.price;
  g_ClientAsk.SetQuote(q);  // seeds the volume of both views
  Pump(100);

  // The next minute's quotes, all in before this thread pumps again; one spike among them.
  constexpr int kBurst = 40, kSpikeAt = 17;
  const double spike = q.high, last = base.price + 0.02;
  std::thread([&] {
    for (int i = 0; i < kBurst; ++i) {
      q.time = demo::DemoData::DemoNow() + 60 + i;
      q.volume = 100000 + (i + 1) * 100;
      q.lastPrice = i == kSpikeAt ? spike : i == kBurst - 1 ? last : base.price + 0.01 * (i % 3);
      q.bid[0].price = q.lastPrice - 0.01;
      q.ask[0].price = q.lastPrice + 0.01;
      g_ClientAsk.SetQuote(q);
    }
  }).join();
  // One notice per window stands for the whole burst.
  std::vector<MSG> notices;
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, um::UM_QUOTE_UPDATED, um::UM_QUOTE_UPDATED, PM_REMOVE)) notices.push_back(msg);
  for (HWND window : {view().m_hWnd, view().GetDayLineView()->m_hWnd})
    EXPECT_EQ(std::count_if(notices.begin(), notices.end(), [&](const MSG& n) { return n.hwnd == window; }), 1);
  for (const MSG& notice : notices) ::DispatchMessageA(&notice);
  Pump(200);

  const ChartModel m = Chart();
  ASSERT_EQ(m.m_vecBars.size(), 251u) << "the burst's minute opened one bar";
  const KLineBar& bar = m.m_vecBars.back();
  EXPECT_DOUBLE_EQ(bar.high, spike);
  EXPECT_DOUBLE_EQ(bar.close, last);
  EXPECT_EQ(bar.volume, kBurst * 100);
  const double shown = view().Quote().lastPrice;
  EXPECT_DOUBLE_EQ(shown, last) << "the header shows the newest quote";
  // A trade row per quote, newest on top.
  ASSERT_EQ(view().m_listTicks.GetItemCount(), 50 + kBurst);
  const std::deque<TradeTick>& rows = view().Ticks().Ticks();
  EXPECT_FLOAT_EQ(rows[0].price, static_cast<float>(last));
  EXPECT_FLOAT_EQ(rows[kBurst - 1 - kSpikeAt].price, static_cast<float>(spike));
  EXPECT_EQ(view().m_listTicks.GetItemText(kBurst - 1 - kSpikeAt, 1),
            CString(TickPriceText(rows[kBurst - 1 - kSpikeAt]).c_str()));
  SaveShot(L"chart_burst.png");
}

TEST_F(DetailView, ADestroyedViewNoLongerCollectsQuotes) {
  QuoteSnapshot q;
  q.code.Assign(g_harness->Code(1));
  q.volume = 5;
  std::vector<QuoteSnapshot> taken;
  // Closed by DestroyWindow, or left to its destructor with the window still open.
  for (const bool explicitly : {true, false}) {
    SCOPED_TRACE(explicitly ? "DestroyWindow" : "destructor");
    HWND windows[2] = {};
    {
      ProbeView other(&g_harness->host);
      ASSERT_TRUE(other.Create(CKLineDlg::IDD, &g_harness->host));
      windows[0] = other.m_hWnd;
      windows[1] = other.GetDayLineView()->m_hWnd;
      g_ClientAsk.SetQuote(q);
      for (HWND window : windows) {
        g_ClientAsk.TakeQuotes(window, &taken);
        EXPECT_EQ(taken.size(), 1u) << "registered while it lives";
      }
      if (explicitly) other.DestroyWindow();
    }
    ASSERT_FALSE(::IsWindow(windows[0]));
    g_ClientAsk.SetQuote(q);
    for (HWND window : windows) {
      g_ClientAsk.TakeQuotes(window, &taken);
      EXPECT_TRUE(taken.empty());
    }
  }
  Pump(100);
}

TEST_F(DetailView, HotKeysZoomTheChartAndLetterKeysAreLeftForThePage) {
  view().SetStock(StockCode(g_harness->Code(8)));
  ClickTab(4);
  ASSERT_TRUE(WaitForBars(250));
  CDayLineDlg* chart = view().GetDayLineView();
  const ChartModel before = Chart();
  PressKey(chart->m_hWnd, VK_UP);  // zoom in (default hot key)
  const ChartModel in = Chart();
  EXPECT_DOUBLE_EQ(in.m_dBarWidth, before.m_dBarWidth * 1.1);
  EXPECT_LT(in.m_nVisibleBars, before.m_nVisibleBars);
  PressKey(chart->m_hWnd, VK_DOWN);  // zoom out
  EXPECT_NEAR(Chart().m_dBarWidth, before.m_dBarWidth * 1.1 * 0.9, 1e-9);
  PressKey(chart->m_hWnd, VK_ESCAPE);
  EXPECT_TRUE(::IsWindow(chart->m_hWnd));
  EXPECT_TRUE(::IsWindowVisible(chart->m_hWnd));

  // A letter opens the keyboard wizard in the page: neither view handles it.
  MSG msg{chart->m_hWnd, WM_KEYDOWN, 'Q', 1, 0, {0, 0}};
  EXPECT_FALSE(chart->PreTranslateMessage(&msg));
  EXPECT_EQ(g_strWizardText, CString("Q"));
  msg.hwnd = view().m_hWnd;
  msg.wParam = VK_SPACE;
  EXPECT_FALSE(view().PreTranslateMessage(&msg));

  // A letter chosen as the zoom-out key zooms out and still reaches the wizard. The
  // settings file is written in a folder of this test's own.
  char home[MAX_PATH];
  ::GetCurrentDirectoryA(MAX_PATH, home);
  ::CreateDirectoryA("chart_hot_keys", nullptr);
  ASSERT_TRUE(::SetCurrentDirectoryA("chart_hot_keys"));
  g_IniConfig.SetSmallKey('Q');
  g_strWizardText.Empty();
  const double width = Chart().m_dBarWidth;
  msg.hwnd = chart->m_hWnd;
  msg.wParam = 'Q';
  const BOOL handled = chart->PreTranslateMessage(&msg);
  ::DeleteFileA("config.ini");
  ::SetCurrentDirectoryA(home);
  ::RemoveDirectoryA("chart_hot_keys");
  EXPECT_NEAR(Chart().m_dBarWidth, width * 0.9, 1e-9);
  EXPECT_FALSE(handled);
  EXPECT_EQ(g_strWizardText, CString("Q"));
}

TEST_F(DetailView, TheWatchButtonAddsOrRemovesTheStockByItsText) {
  const std::string code = g_harness->Code(9);
  view().SetUserId(30001);
  view().SetStock(StockCode(code));
  StockQuoteMap watched;
  view().SetWatchList(watched);
  CString text;
  view().m_btnWatch.GetWindowText(text);
  EXPECT_EQ(text, CString("加自选"));
  watched[StockCode(code)] = QuoteSnapshot();
  view().SetWatchList(watched);
  view().m_btnWatch.GetWindowText(text);
  EXPECT_EQ(text, CString("删自选"));

  const int expected[] = {2, 1};
  for (int operation : expected) {
    const std::size_t before = FramesOf(1060029).size();
    CRect rc;
    view().m_btnWatch.GetClientRect(&rc);
    ClickAt(view().m_btnWatch.m_hWnd, rc.CenterPoint().x, rc.CenterPoint().y);
    ASSERT_TRUE(WaitForFrame(1060029, before + 1));
    ZQ::ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_REQ q;
    ASSERT_TRUE(q.ParseFromString(FramesOf(1060029).back().payload));
    EXPECT_EQ(q.m_operattype(), static_cast<unsigned>(operation));
    EXPECT_EQ(q.m_userid(), 30001u);
    ASSERT_EQ(q.m_pack_size(), 1);
    EXPECT_EQ(q.m_pack(0).m_stockid(), code);
    view().SetWatchList(StockQuoteMap());
  }
}

TEST_F(DetailView, TheTabStripPaintsItsColoursAndAnEmptyStripOnlyBackAndFrame) {
  CTradeTabCtrl& tabs = view().m_tabPeriod;
  const auto pixel = [](HWND hwnd, int x, int y) {
    Pump(20);
    Capture shot = CaptureWindow(hwnd);
    const std::uint32_t px = shot.at(x, y);
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
  };
  // The screen shows a window's latest drawing a little late, later on a loaded machine:
  // read until it shows `want` or the time is up, naming what was read last.
  const auto shows = [&](HWND hwnd, int x, int y, COLORREF want) -> testing::AssertionResult {
    COLORREF got = CLR_INVALID;
    if (PumpUntil([&] { return (got = pixel(hwnd, x, y)) == want; }, 10000)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hex << "read " << got << ", wanted " << want << " (0xBBGGRR)";
  };
  ClickTab(2);
  const CRect normal = TabRect(1), selected = TabRect(2);
  EXPECT_TRUE(shows(tabs.m_hWnd, normal.left + 3, normal.top + 3, RGB(0, 0, 0)));
  EXPECT_TRUE(shows(tabs.m_hWnd, selected.left + 3, selected.top + 3, RGB(0xE4, 0x91, 0x31)));
  tabs.SetTabColors(RGB(200, 0, 0), RGB(0, 0, 200));
  // Not before the next paint: nothing asks for one, and the old colours stay.
  EXPECT_FALSE(::GetUpdateRect(tabs.m_hWnd, nullptr, FALSE));
  EXPECT_EQ(pixel(tabs.m_hWnd, normal.left + 3, normal.top + 3), RGB(0, 0, 0));
  tabs.Invalidate();
  EXPECT_TRUE(shows(tabs.m_hWnd, normal.left + 3, normal.top + 3, RGB(200, 0, 0)));
  EXPECT_TRUE(shows(tabs.m_hWnd, selected.left + 3, selected.top + 3, RGB(0, 0, 200)));
  tabs.SetTabColors(0x000000, 0x3191E4);
  tabs.Invalidate();

  CTradeTabCtrl empty;
  ASSERT_TRUE(empty.Create(WS_VISIBLE, CRect(300, 300, 500, 340), &g_harness->host, 2001));
  ::SetWindowPos(empty.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(shows(empty.m_hWnd, 100, 20, RGB(0xAB, 0xAB, 0xAB)));
  EXPECT_TRUE(shows(empty.m_hWnd, 0, 20, RGB(0x80, 0x80, 0x80)));
  EXPECT_TRUE(shows(empty.m_hWnd, 100, 0, RGB(0x80, 0x80, 0x80)));
  EXPECT_TRUE(shows(empty.m_hWnd, 100, 39, RGB(0x80, 0x80, 0x80)));
  empty.DestroyWindow();
}

TEST_F(DetailView, FailedAndMalformedRepliesChangeNothing) {
  view().SetStock(StockCode(g_harness->Code(10)));
  ClickTab(4);
  ASSERT_TRUE(WaitForBars(250));
  ASSERT_TRUE(PumpUntil([&] { return view().m_listTicks.GetItemCount() == 50; }, kPatienceMs));

  // The older page is answered with an error. Read as a page it would bring no bars and
  // mark the history as all loaded; the chart keeps its bars and still expects older ones.
  CDayLineDlg* chart = view().GetDayLineView();
  PointAt(Chart().m_rcPrice.left + 3, Chart().m_rcPrice.top + 60);
  Reaction error;
  error.kind = Reaction::Error;
  error.errCode = 3;
  error.info = "no bars";
  g_harness->server.SetReaction(1010003, error);
  const std::size_t pages = FramesOf(1010003).size();
  for (int i = 0; i < 40 && FramesOf(1010003).size() == pages; ++i) PressKey(chart->m_hWnd, VK_DOWN);
  ASSERT_EQ(FramesOf(1010003).size(), pages + 1);
  ASSERT_EQ(Chart().m_nFirstVisible, 0);
  // Once the error has come, the same page is asked for again.
  ASSERT_TRUE(PumpUntil(
      [&] {
        PressKey(chart->m_hWnd, VK_LEFT);
        return FramesOf(1010003).size() == pages + 2;
      },
      kPatienceMs));
  const ChartModel m = Chart();
  EXPECT_EQ(m.m_vecBars.size(), 250u);
  EXPECT_FALSE(m.m_bAllLoaded);

  // A malformed trade reply after a stock switch: the list keeps the previous stock's rows.
  Reaction malformed;
  malformed.kind = Reaction::Malformed;
  g_harness->server.SetReaction(1010006, malformed);
  const std::size_t tradeAsks = FramesOf(1010006).size();
  view().SetStock(StockCode(g_harness->Code(12)));
  ASSERT_TRUE(WaitForFrame(1010006, tradeAsks + 1));
  ASSERT_NO_FATAL_FAILURE(SettleBehind(1010006));  // the malformed reply has come
  EXPECT_EQ(view().m_listTicks.GetItemCount(), 50);
  const std::vector<demo::Tick> previous = g_harness->demo.Ticks(g_harness->Code(10), 50);
  EXPECT_FLOAT_EQ(view().Ticks().Ticks().front().price, static_cast<float>(previous.back().price));
}

TEST_F(DetailView, ATabClickSelectsItsPeriodAfterAnArrowKeyMovedTheTabsAndHandsTheKeysBackToTheChart) {
  view().SetStock(StockCode(g_harness->Code(11)));
  ClickTab(1);
  ASSERT_TRUE(WaitForBars(250));
  CTradeTabCtrl& tabs = view().m_tabPeriod;
  CDayLineDlg* chart = view().GetDayLineView();
  EXPECT_EQ(::GetFocus(), chart->m_hWnd) << "the click left the keys to the chart";
  // The strip itself takes an arrow key when it has the focus: 1分钟 moves to 分时.
  const std::size_t intraday = FramesOf(1010011).size();
  PressKey(tabs.m_hWnd, VK_LEFT);
  ASSERT_EQ(tabs.GetCurSel(), 0);
  ASSERT_TRUE(WaitForFrame(1010011, intraday + 1));
  const struct {
    int tab;
    KLinePeriod period;
    int klineType;
  } clicks[] = {{4, kPeriodDay, 1}, {6, kPeriodMonth, 3}};
  for (const auto& c : clicks) {
    const std::size_t days = FramesOf(1010003).size();
    ClickTab(c.tab);
    ASSERT_TRUE(WaitForFrame(1010003, days + 1)) << c.tab;
    EXPECT_EQ(tabs.GetCurSel(), c.tab);
    EXPECT_EQ(chart->Period(), c.period);
    ZQ::ZQ_NQR_ASK_KLINE_DAYLINE_REQ q;
    ASSERT_TRUE(q.ParseFromString(FramesOf(1010003).back().payload));
    EXPECT_EQ(q.m_klinetype(), c.klineType);
    EXPECT_EQ(FramesOf(1010011).size(), intraday + 1) << "the intraday chart is not asked for again";
    EXPECT_EQ(::GetFocus(), chart->m_hWnd);
  }
  // Up, where the focus now is, zooms the chart at every press and leaves the tabs alone.
  ASSERT_TRUE(PumpUntil([] { return !Chart().m_vecBars.empty(); }, kPatienceMs));
  double width = Chart().m_dBarWidth;
  for (int press = 0; press < 3; ++press) {
    ::PostMessageA(::GetFocus(), WM_KEYDOWN, VK_UP, 1);
    Pump(50);
    EXPECT_DOUBLE_EQ(Chart().m_dBarWidth, width * 1.1) << press;
    width = Chart().m_dBarWidth;
    EXPECT_EQ(::GetFocus(), chart->m_hWnd) << press;
  }
  EXPECT_EQ(tabs.GetCurSel(), 6);
}

TEST_F(DetailView, AStockShownAgainBeforeItsTradesCameIsFilledByTheFirstRequestsReply) {
  // A, B and A again within one round trip: the channel refuses the second request for A
  // as a repeat of the first one, whose reply is then the answer.
  const std::string a = g_harness->Code(14), b = g_harness->Code(15), before = g_harness->Code(16);
  ASSERT_NO_FATAL_FAILURE(ShowWithTrades(before, 4));
  const std::vector<demo::Tick> trades = g_harness->demo.Ticks(a, 50);
  const float first = static_cast<float>(trades.back().price);
  for (const std::string& other : {b, before})
    ASSERT_NE(static_cast<float>(g_harness->demo.Ticks(other, 50).back().price), first);
  Reaction late;
  late.kind = Reaction::Delay;
  late.delayMs = 800;
  g_harness->server.SetReaction(1010006, late);
  const std::size_t asks = FramesOf(1010006).size();
  view().SetStock(StockCode(a));
  view().SetStock(StockCode(b));
  view().SetStock(StockCode(a));
  EXPECT_TRUE(PumpUntil([&] { return view().Ticks().Ticks().front().price == first; }, kPatienceMs));
  EXPECT_EQ(view().Ticks().Ticks().size(), 50u);
  EXPECT_EQ(view().m_listTicks.GetItemCount(), 50);
  EXPECT_EQ(FramesOf(1010006).size(), asks + 2) << "A's second request was refused";
  // The chart asks anew at every switch and ends on A's bars.
  ASSERT_TRUE(WaitForBars(250));
  EXPECT_DOUBLE_EQ(Chart().m_vecBars.back().close, g_harness->demo.FindStock(a)->lastClose);
}

namespace {

// Counts the trade-detail reply's log lines written while the view's lock was held.
SpinRwLock* g_watchedLock = nullptr;
std::atomic<int> g_replyLines{0}, g_replyLinesUnderLock{0};

LONG CALLBACK WatchDebugOutput(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* r = info->ExceptionRecord;
  if (r->ExceptionCode == 0x40010006 /* DBG_PRINTEXCEPTION_C */ && r->NumberParameters >= 2) {
    const char* text = reinterpret_cast<const char*>(r->ExceptionInformation[1]);
    if (text && std::strstr(text, "返回成交明细")) {
      ++g_replyLines;
      if (g_watchedLock->word() & SpinRwLock::kWriter) ++g_replyLinesUnderLock;
    }
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

TEST_F(DetailView, TheTradeReplyIsLoggedAfterTheViewsLockIsLetGo) {
  g_watchedLock = &view().Lock();
  g_replyLines = 0;
  g_replyLinesUnderLock = 0;
  void* watch = ::AddVectoredExceptionHandler(1, WatchDebugOutput);
  ASSERT_TRUE(watch);
  view().SetStock(StockCode(g_harness->Code(17)));
  const bool logged = PumpUntil([] { return g_replyLines > 0; }, kPatienceMs);
  ::RemoveVectoredExceptionHandler(watch);
  ASSERT_TRUE(logged);
  EXPECT_EQ(g_replyLinesUnderLock, 0);
}
