// The chart's data model: paging, merging, averages, intraday points, live bars, keys.
// Runs with TZ=EST5EDT so that local clock readings are the exchange's.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>

#include "ChartModel.h"

namespace {

// Builds a local time from calendar values: full year and month 1 to 12 are shifted into the tm
// offsets. mktime then returns seconds since the epoch, so At(2023, 11, 17, 16, 0) is four in the
// afternoon on the local clock.
std::int64_t At(int y, int mo, int d, int h, int mi, int s = 0) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  // -1 lets mktime decide whether daylight time applies on that date, so summer and winter dates
  // both read as the wall-clock hour given.
  t.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&t));
}

// A flat bar: open, high, low and close all equal `close`, so any price the model later reports
// for it is that one value; volume defaults to 100.
KLineBar Bar(std::int64_t time, double close, std::int64_t volume = 100) {
  KLineBar b;
  b.time = time;
  b.open = b.high = b.low = b.close = close;
  b.volume = volume;
  return b;
}

// `count` day bars ending the day before `end`, one per day.
std::vector<KLineBar> DayBars(int count, std::int64_t firstTime) {
  std::vector<KLineBar> bars;
  // Bar i lies i whole days after firstTime and closes at 10 + i, so closes run 10, 11, 12, …
  // which the moving-average expectations below rely on.
  for (int i = 0; i < count; ++i) bars.push_back(Bar(firstTime + static_cast<std::int64_t>(i) * 86400, 10 + i));
  return bars;
}

// The other prices sit at fixed offsets from `last`; for example, last 11 gives high 13 and low 9.
// `volume` is read by the model as a running total: the bar volumes expected below are differences
// from m_nLastCumVolume.
QuoteSnapshot Quote(std::int64_t time, double last, std::int64_t volume, const char* code = "USAAPL") {
  QuoteSnapshot q;
  q.code = StockCode(code);
  q.time = time;
  q.lastPrice = last;
  q.volume = volume;
  q.open = last - 1;
  q.high = last + 2;
  q.low = last - 2;
  q.prevClose = last - 0.5;
  return q;
}

// A model already switched to USAAPL and the given period, at the width of 800 that the zoom tests
// also pass.
ChartModel Model(KLinePeriod period) {
  ChartModel m;
  m.StartStock(StockCode("USAAPL"), 800);
  m.StartPeriod(period, 800);
  return m;
}

}  // namespace

// The table pairs each period with its request kind and kline type, and unknown period 9 yields
// kNone. The first request of any period is page -1 of 250 bars.
TEST(ChartModel, EachPeriodAsksForItsKindAndTypeAndPagesCountBackFromTheBarsHeld) {
  struct Case {
    KLinePeriod period;
    ChartRequest::Kind kind;
    int type;
  } cases[] = {{kPeriodIntraday, ChartRequest::kTick, 0}, {kPeriodMin1, ChartRequest::kKLineMin, 1},
               {kPeriodMin5, ChartRequest::kKLineMin, 2},  {kPeriodMin30, ChartRequest::kKLineMin, 4},
               {kPeriodDay, ChartRequest::kKLineDay, 1},   {kPeriodWeek, ChartRequest::kKLineDay, 2},
               {kPeriodMonth, ChartRequest::kKLineDay, 3}, {9, ChartRequest::kNone, 0}};
  for (const Case& c : cases) {
    ChartModel m = Model(c.period);
    const ChartRequest r = m.NextRequest();
    EXPECT_EQ(r.kind, c.kind) << c.period;
    EXPECT_EQ(r.klineType, c.type) << c.period;
    // Every period pages in 250 bars.
    EXPECT_EQ(r.pageSize, 250);
    EXPECT_EQ(r.page, -1);
  }
  ChartModel m = Model(kPeriodDay);
  // The page follows from the bars held as -(held / 250) - 1; for example, 249 gives -1, 250 gives
  // -2 and 600 / 250 = 2 gives -3.
  const int counts[][2] = {{249, -1}, {250, -2}, {499, -2}, {600, -3}};
  for (const auto& c : counts) {
    m.m_vecBars = DayBars(c[0], At(2020, 1, 1, 9, 30));
    EXPECT_EQ(m.NextRequest().page, c[1]) << c[0];
  }
}

// A 250-bar reply to page -2 is full, so more history may exist; a 120-bar reply is short and
// marks everything loaded.
TEST(ChartModel, AFullOlderPageLeavesMoreToLoadAShortOneEndsIt) {
  const std::int64_t start = At(2020, 1, 1, 9, 30);
  for (int older : {250, 120}) {
    ChartModel m = Model(kPeriodDay);
    // The newest page holds days 1000 to 1599 after `start`.
    m.ApplyBars(DayBars(600, start + 1000LL * 86400), -1);
    ASSERT_EQ(m.m_vecBars.size(), 600u);
    // The older bars end on day 999, just before the first bar held, so none overlap; for example,
    // 250 older bars cover days 750 to 999.
    m.ApplyBars(DayBars(older, start + (1000LL - older) * 86400), -2);
    EXPECT_EQ(m.m_vecBars.size(), 600u + older);
    EXPECT_EQ(m.m_bAllLoaded, older != 250) << older;
    // The averages are rebuilt to one entry per bar after the merge.
    EXPECT_EQ(m.m_vecMA5.size(), m.m_vecBars.size());
  }
}

// The second reply starts at the same day as the bars held, so it brings nothing older. The count
// stays 300, the view jumps to the first bar, and history counts as complete.
TEST(ChartModel, AReplyAllAtOrAfterTheOldestBarAddsNothing) {
  ChartModel m = Model(kPeriodDay);
  const std::int64_t start = At(2020, 1, 1, 9, 30);
  m.ApplyBars(DayBars(300, start), -1);
  m.m_nFirstVisible = 40;
  m.ApplyBars(DayBars(250, start), -2);  // the same bars again: none older
  EXPECT_EQ(m.m_vecBars.size(), 300u);
  EXPECT_EQ(m.m_nFirstVisible, 0);
  EXPECT_TRUE(m.m_bAllLoaded);
}

// MergeBars(true) orders bars by time and keeps one bar per time: {t+1d:3, t:1, t:2} becomes {t:2,
// t+1d:3}.
TEST(ChartModel, OfTwoBarsWithOneTimeTheLaterInTheVectorSurvives) {
  ChartModel m = Model(kPeriodDay);
  const std::int64_t t = At(2020, 1, 2, 9, 30);
  m.m_vecBars = {Bar(t + 86400, 3), Bar(t, 1), Bar(t, 2)};
  m.MergeBars(true);
  ASSERT_EQ(m.m_vecBars.size(), 2u);
  EXPECT_EQ(m.m_vecBars[0].time, t);
  EXPECT_EQ(m.m_vecBars[0].close, 2);
  EXPECT_EQ(m.m_vecBars[1].close, 3);
}

// Closes are 10 to 79. MovingAverage(i, n) averages the n closes ending at index i and gives 0
// while fewer than n exist or when i is out of range.
TEST(ChartModel, MovingAveragesStartOnceEnoughBarsEndAtTheIndex) {
  ChartModel m = Model(kPeriodDay);
  m.ApplyBars(DayBars(70, At(2020, 1, 1, 9, 30)), -1);  // closes 10, 11, 12, ...
  EXPECT_EQ(m.MovingAverage(3, 5), 0);
  // Indices 0 to 4 close at 10 to 14, whose mean is 12.
  EXPECT_DOUBLE_EQ(m.MovingAverage(4, 5), 12.0);
  EXPECT_EQ(m.m_vecMA5[3], 0);
  EXPECT_DOUBLE_EQ(m.m_vecMA5[4], 12.0);
  EXPECT_EQ(m.m_vecMA60[58], 0);
  // Indices 0 to 59 close at 10 to 69, whose mean is (10 + 69) / 2 = 39.5.
  EXPECT_DOUBLE_EQ(m.m_vecMA60[59], 10 + 29.5);
  EXPECT_EQ(m.MovingAverage(70, 5), 0);
  EXPECT_EQ(m.MovingAverage(-1, 5), 0);
  // m_dMA10 carries the newest bar's 10-bar average.
  EXPECT_DOUBLE_EQ(m.m_dMA10, m.m_vecMA10.back());
}

// The ticks arrive out of order and are sorted by time. The 16:01 tick is dropped, while the
// 16:00:30 one, still in the 16:00 minute, is kept. Volumes become differences of the running
// totals: 100, 150 - 100 = 50 and 180 - 150 = 30.
TEST(ChartModel, IntradayReplyDropsPointsAfterFourAndTurnsCumulativeVolumesIntoOwnOnes) {
  ChartModel m = Model(kPeriodIntraday);
  m.ApplyTicks({{10.2, At(2023, 11, 17, 16, 0), 150}, {10.1, At(2023, 11, 17, 15, 59), 100},
                {10.3, At(2023, 11, 17, 16, 1), 999}, {10.4, At(2023, 11, 17, 16, 0, 30), 180}},
               9.5);
  ASSERT_EQ(m.m_vecTicks.size(), 3u);
  EXPECT_EQ(m.m_vecTicks[0].volume, 100);
  EXPECT_EQ(m.m_vecTicks[1].volume, 50);
  EXPECT_EQ(m.m_vecTicks[2].volume, 30);
  // The second argument of ApplyTicks becomes the reference price.
  EXPECT_EQ(m.m_dRefPrice, 9.5);
}

// The held bar starts at 10:02:10 in the 10:00 bucket. A quote at 10:06 moves that bar's time to
// 10:05:10, its bucket end with its seconds kept, and opens a bar at 10:06 with volume 1300 - 1000
// = 300.
TEST(ChartModel, FiveMinuteBarClosesAtItsBucketEndWhenTheNextBucketOpens) {
  ChartModel m = Model(kPeriodMin5);
  m.m_vecBars = {Bar(At(2023, 11, 17, 10, 2, 10), 10)};
  m.m_nLastCumVolume = 1000;
  EXPECT_TRUE(m.ApplyQuote(Quote(At(2023, 11, 17, 10, 6, 0), 11, 1300)));
  ASSERT_EQ(m.m_vecBars.size(), 2u);
  EXPECT_EQ(m.m_vecBars[0].time, At(2023, 11, 17, 10, 5, 10));
  EXPECT_EQ(m.m_vecBars[1].time, At(2023, 11, 17, 10, 6, 0));
  EXPECT_EQ(m.m_vecBars[1].volume, 300);
  // Within the bucket the quote folds in.
  m.ApplyQuote(Quote(At(2023, 11, 17, 10, 8, 0), 12.5, 1400));
  ASSERT_EQ(m.m_vecBars.size(), 2u);
  // The bar's high follows lastPrice 12.5, not the quote's own high of 14.5.
  EXPECT_EQ(m.m_vecBars[1].high, 12.5);
  // Volume grows by 1400 - 1300 = 100, giving 400.
  EXPECT_EQ(m.m_vecBars[1].volume, 400);
}

// 10:05 and 11:05 share the minute value 5. A new bar or point still opens, so the comparison
// covers the hour as well.
TEST(ChartModel, AQuoteAnHourLaterAtTheSameMinuteOpensANewBarOrPoint) {
  ChartModel m = Model(kPeriodMin1);
  m.m_vecBars = {Bar(At(2023, 11, 17, 10, 5), 10)};
  m.m_nLastCumVolume = 1000;
  m.ApplyQuote(Quote(At(2023, 11, 17, 11, 5), 11, 1100));
  EXPECT_EQ(m.m_vecBars.size(), 2u);

  ChartModel d = Model(kPeriodIntraday);
  d.ApplyTicks({{10, At(2023, 11, 17, 10, 5), 500}}, 9.9);
  d.ApplyQuote(Quote(At(2023, 11, 17, 11, 5), 10.5, 800));
  ASSERT_EQ(d.m_vecTicks.size(), 2u);
  // The new point's volume is 800 - 500 = 300, from the running total of the loaded tick.
  EXPECT_EQ(d.m_vecTicks[1].volume, 300);
  EXPECT_EQ(d.m_bBlink, 1);
}

// Only quotes from 9:00 up to before 18:00 are applied to a day chart; ApplyQuote returns false
// for the others and changes nothing.
TEST(ChartModel, DayChartOpensANewBarOnANewDateAndIgnoresQuotesOutsideNineToSixPm) {
  ChartModel m = Model(kPeriodDay);
  m.m_vecBars = {Bar(At(2023, 11, 16, 9, 30), 10)};
  m.m_nLastCumVolume = 5000;
  EXPECT_FALSE(m.ApplyQuote(Quote(At(2023, 11, 17, 8, 59), 11, 100)));
  EXPECT_FALSE(m.ApplyQuote(Quote(At(2023, 11, 17, 18, 0), 11, 100)));
  EXPECT_EQ(m.m_vecBars.size(), 1u);
  EXPECT_TRUE(m.ApplyQuote(Quote(At(2023, 11, 17, 17, 59), 11, 100)));
  ASSERT_EQ(m.m_vecBars.size(), 2u);
  EXPECT_EQ(m.m_vecBars[1].close, 11);
  // A new date's bar takes the quote's total of 100 as it is, not its difference from 5000.
  EXPECT_EQ(m.m_vecBars[1].volume, 100);
  // The averages grow with the bar list.
  EXPECT_EQ(m.m_vecMA5.size(), 2u);
}

// With m_nLastCumVolume still at its starting value, a minute chart cannot compute a bar volume.
// It only records 4000 and returns false, leaving the bar's close 10 and volume 77.
TEST(ChartModel, FirstQuoteAfterAStockChangeOnlySeedsTheVolumeExceptTheDayBarIsOverwritten) {
  for (KLinePeriod period : {kPeriodMin1, kPeriodMin5}) {
    ChartModel m = Model(period);
    m.m_vecBars = {Bar(At(2023, 11, 17, 10, 0), 10, 77)};
    EXPECT_FALSE(m.ApplyQuote(Quote(At(2023, 11, 17, 10, 20), 12, 4000)));
    EXPECT_EQ(m.m_nLastCumVolume, 4000);
    ASSERT_EQ(m.m_vecBars.size(), 1u);
    EXPECT_EQ(m.m_vecBars[0].close, 10);
    EXPECT_EQ(m.m_vecBars[0].volume, 77);
  }
  // A day bar of the same date is replaced outright by the quote's last price and running total.
  ChartModel d = Model(kPeriodDay);
  d.m_vecBars = {Bar(At(2023, 11, 17, 9, 30), 10, 77)};
  EXPECT_TRUE(d.ApplyQuote(Quote(At(2023, 11, 17, 10, 20), 12, 4000)));
  ASSERT_EQ(d.m_vecBars.size(), 1u);
  EXPECT_EQ(d.m_vecBars[0].close, 12);
  EXPECT_EQ(d.m_vecBars[0].volume, 4000);
  EXPECT_EQ(d.m_nLastCumVolume, 4000);
}

// Only the chart's own stock is folded in. A quote for USMSFT returns false, while a lower-case
// "usaapl" is accepted and opens the 10:01 bar.
TEST(ChartModel, AQuoteOfAnotherCodeIsNotFoldedIntoTheChart) {
  ChartModel m = Model(kPeriodMin1);
  m.m_vecBars = {Bar(At(2023, 11, 17, 10, 0), 10)};
  m.m_nLastCumVolume = 1000;
  EXPECT_FALSE(m.ApplyQuote(Quote(At(2023, 11, 17, 10, 1), 99, 2000, "USMSFT")));
  EXPECT_TRUE(m.ApplyQuote(Quote(At(2023, 11, 17, 10, 1), 11, 2000, "usaapl")));
  EXPECT_EQ(m.m_vecBars.size(), 2u);
}

// 250 bars start 250 days after `start`. The crosshair is at x 73, three pixels into a price pane
// that begins at x 70, and the view is at the first bar.
TEST(ChartModel, LeftPastTheOldestBarAsksForOlderBarsAndLandsOnTheBarBeforeTheOldFirst) {
  ChartModel m = Model(kPeriodDay);
  const std::int64_t start = At(2020, 1, 1, 9, 30);
  m.ApplyBars(DayBars(250, start + 250LL * 86400), -1);
  m.m_rcPrice = ChartRect{70, 25, 740, 300};
  m.m_nFirstVisible = 0;
  m.m_ptCross = ChartPoint{73, 100};
  const std::int64_t oldFirst = m.m_vecBars.front().time;
  // Moving left from the oldest bar asks for older ones and remembers the old first bar's time in
  // m_tmAnchor.
  EXPECT_EQ(m.KeyLeft(), ChartAction::kRequestOlder);
  EXPECT_EQ(m.m_tmAnchor, oldFirst);
  EXPECT_EQ(m.NextRequest().page, -2);
  // The reply holds days 0 to 249, right before the held days 250 to 499.
  m.ApplyBars(DayBars(250, start), -2);
  EXPECT_EQ(m.m_tmAnchor, 0);
  ASSERT_EQ(m.m_vecBars.size(), 500u);
  // The anchor is cleared and the view lands on index 249, the new bar just before the old first
  // bar at index 250. The crosshair follows it, one day earlier.
  EXPECT_EQ(m.m_nFirstVisible, 249);
  EXPECT_EQ(m.m_tmCross, oldFirst - 86400);
  EXPECT_EQ(m.m_vecBars[249].time, m.m_tmCross);
}

TEST(ChartModel, ZoomAndResizeKeepTheVisibleWindowValid) {
  ChartModel m = Model(kPeriodDay);
  // A full page: older bars are still expected, so zooming out keeps asking for them.
  m.ApplyBars(DayBars(250, At(2020, 1, 1, 9, 30)), -1);
  ASSERT_FALSE(m.m_bAllLoaded);
  // Eighty presses run the bar width and gap up to their cap of 100 pixels.
  for (int i = 0; i < 80; ++i) m.ZoomIn(800);
  EXPECT_EQ(m.m_dBarWidth, 100.0);
  EXPECT_EQ(m.m_dBarGap, 100.0);
  EXPECT_EQ(m.ZoomIn(800), ChartAction::kConsumed);  // nothing more leaves the view
  // Any width, including 0, keeps the first visible bar inside the 250 held and the end index no
  // past the last bar.
  for (int width : {0, 50, 130, 131, 2000, 800}) {
    m.RecalcVisibleBars(width);
    EXPECT_GE(m.m_nVisibleBars, 0) << width;
    EXPECT_GE(m.m_nFirstVisible, 0);
    EXPECT_LT(m.m_nFirstVisible, 250);
    EXPECT_LE(m.EndIndex(), 250);
  }
  // Far more presses than the zoom has steps: the older page is asked for, never answered.
  constexpr int kSpan = 800 - 70 - 60;
  int asked = 0;
  // ZoomOut may return kRequestOlder, but the request is never answered here, so the window must
  // stay valid while older bars are pending.
  for (int i = 0; i < 400; ++i) {
    if (m.ZoomOut(800) == ChartAction::kRequestOlder) ++asked;
    ASSERT_GT(m.m_nVisibleBars, 0) << i;
    ASSERT_GE(m.m_nFirstVisible, 0) << i;
    ASSERT_LT(m.m_nFirstVisible, 250) << i;
    ASSERT_LE(m.EndIndex(), 250) << i;
  }
  EXPECT_GT(asked, 0);
  EXPECT_GE(m.m_dBarWidth, 1.0);
  EXPECT_LE(m.m_nVisibleBars, kSpan);
  // At one pixel a bar the zoom stops; with room left of the oldest bar the key still asks
  // for older ones, until a short page ends the history.
  const ChartModel floor = m;
  // At the narrowest width ZoomOut still asks for older bars but changes neither the width nor the
  // bar count.
  EXPECT_EQ(m.ZoomOut(800), ChartAction::kRequestOlder);
  EXPECT_EQ(m.m_dBarWidth, floor.m_dBarWidth);
  EXPECT_EQ(m.m_nVisibleBars, floor.m_nVisibleBars);
  // 100 bars fall short of a 250-bar page, so the history is now complete.
  m.ApplyBars(DayBars(100, At(2019, 1, 1, 9, 30)), -2);
  ASSERT_EQ(m.m_vecBars.size(), 350u);
  EXPECT_EQ(m.ZoomOut(800), ChartAction::kConsumed);
  // Scrolled into more bars than fit: nothing to ask for either.
  m.RecalcVisibleBars(300);
  m.m_nFirstVisible = 100;
  // Scrolled so that 100 bars lie before the view, ZoomOut is swallowed without moving the view or
  // the width.
  EXPECT_EQ(m.ZoomOut(300), ChartAction::kConsumed);
  EXPECT_EQ(m.m_nFirstVisible, 100);
  EXPECT_EQ(m.m_dBarWidth, floor.m_dBarWidth);
  // The mouse anywhere over the panes finds a bar or none.
  m.m_rcPrice = ChartRect{70, 25, 740, 300};
  m.m_rcVolume = ChartRect{70, 330, 740, 580};
  // x runs from the pane's left edge to its last pixel. Each position either sets no crosshair
  // time or one whose bar index is found.
  for (int x : {70, 71, 400, 739}) {
    m.UpdateCrossFromMouse(ChartPoint{x, 100});
    EXPECT_TRUE(m.m_tmCross == 0 || m.CrossBarIndex() >= 0) << x;
  }
  // A model that never started a stock returns kNone for both keys.
  EXPECT_EQ(ChartModel().ZoomOut(800), ChartAction::kNone);
  EXPECT_EQ(ChartModel().KeyLeft(), ChartAction::kNone);
}

TEST(ChartModel, APageThatOverlappedTheBarsHeldStillLetsLeftAndZoomOutAskForOlderBars) {
  // Live bars moved the server's pages: the next page brings 150 bars already held and
  // 100 older ones, which marks the history as all loaded.
  ChartModel m = Model(kPeriodMin1);
  const std::int64_t t0 = At(2023, 11, 17, 9, 30);
  const auto minuteBars = [](int count, std::int64_t first) {
    std::vector<KLineBar> bars;
    for (int i = 0; i < count; ++i) bars.push_back(Bar(first + i * 60LL, 10 + i % 7));
    return bars;
  };
  // The newest page covers minutes 100 to 349 after t0. Page -2 then brings minutes 0 to 249, of
  // which 150 are held and 100 are new, giving 350.
  m.ApplyBars(minuteBars(250, t0 + 100 * 60), -1);
  m.ApplyBars(minuteBars(250, t0), -2);
  ASSERT_EQ(m.m_vecBars.size(), 350u);
  ASSERT_TRUE(m.m_bAllLoaded);

  ChartModel left = m;
  left.m_rcPrice = ChartRect{70, 25, 740, 300};
  left.m_nFirstVisible = 0;
  left.m_ptCross = ChartPoint{73, 100};
  left.m_tmCross = left.m_vecBars[5].time;
  // The crosshair sits on bar 5 with the view at the first bar. Left still asks for older bars
  // despite m_bAllLoaded, with the anchor at t0, the oldest bar held.
  EXPECT_EQ(left.KeyLeft(), ChartAction::kRequestOlder);
  EXPECT_EQ(left.m_tmAnchor, t0);
  EXPECT_EQ(left.m_tmCross, left.m_vecBars[5].time) << "the crosshair waits for the older page";
  // 350 / 250 would give page -2 again. The model asks for -3 because -2 has already been
  // answered.
  EXPECT_EQ(left.NextRequest().page, -3) << "page -2 is answered; the next one lies past it";

  ChartModel zoom = m;
  zoom.m_nFirstVisible = 0;
  EXPECT_EQ(zoom.ZoomOut(800), ChartAction::kRequestOlder);
  EXPECT_LT(zoom.m_dBarWidth, m.m_dBarWidth);

  // Only when every bar held already fits is the zoom-out key swallowed.
  ChartModel fits = Model(kPeriodMin1);
  fits.ApplyBars(minuteBars(40, t0), -1);
  ASSERT_TRUE(fits.m_bAllLoaded);
  // All 40 bars already fit, so ZoomOut is swallowed and the bar width stays at its starting 6.0.
  EXPECT_EQ(fits.ZoomOut(800), ChartAction::kConsumed);
  EXPECT_EQ(fits.m_dBarWidth, 6.0);
}

namespace {

// How a server answers a page past its oldest bar, or any page.
enum class Paging {
  kEmptyPastEnd,      // no bars
  kOldestPageAgain,   // its oldest bars again, a full page of them
  kNewestPageAlways,  // its newest page, whatever was asked
};

// Used only to label traces; the empty string covers a value outside the enum.
const char* PagingName(Paging paging) {
  switch (paging) {
    case Paging::kEmptyPastEnd: return "empty past the end";
    case Paging::kOldestPageAgain: return "the oldest page again past the end";
    case Paging::kNewestPageAlways: return "the newest page whatever is asked";
  }
  return "";
}

// A server's day bars, answered by page as the server does: page -1 the newest `size`,
// -2 the `size` before them, and so on.
struct DayHistory {
  std::vector<KLineBar> bars;
  Paging paging;

  DayHistory(int count, std::int64_t first, Paging paging = Paging::kEmptyPastEnd)
      : bars(DayBars(count, first)), paging(paging) {}
  // `count` newer days, which a chart that loaded before never saw.
  void Grow(int count) {
    const std::int64_t next = bars.back().time + 86400;
    for (const KLineBar& bar : DayBars(count, next)) bars.push_back(bar);
  }
  // Page -k holds the `size` bars that end (k - 1) * size bars before the newest. For example,
  // with 600 bars and size 250, -1 gives [350, 600), -2 gives [100, 350), -3 gives the short [0,
  // 100), and -4 gives nothing (or [0, 250) under kOldestPageAgain). Pages 0 and up are empty.
  std::vector<KLineBar> Page(int page, int size) const {
    if (page >= 0) return {};
    std::size_t back = static_cast<std::size_t>(-page - 1) * static_cast<std::size_t>(size);
    // This server answers every page as if it were page -1.
    if (paging == Paging::kNewestPageAlways) back = 0;
    std::size_t begin = 0, end = 0;
    if (back < bars.size()) {
      end = bars.size() - back;
      // The begin index clamps at 0, so the oldest page can be short.
      begin = end > static_cast<std::size_t>(size) ? end - static_cast<std::size_t>(size) : 0;
    } else if (paging == Paging::kOldestPageAgain) {
      end = std::min(static_cast<std::size_t>(size), bars.size());
    }
    return std::vector<KLineBar>(bars.begin() + static_cast<std::ptrdiff_t>(begin),
                                 bars.begin() + static_cast<std::ptrdiff_t>(end));
  }
};

// Asks `server` for what the model asks, and hands the model the reply.
void Answer(ChartModel* m, const DayHistory& server) {
  // The reply is cut with the model's own page and page size, so it matches exactly what was
  // asked.
  const ChartRequest r = m->NextRequest();
  m->ApplyBars(server.Page(r.page, r.pageSize), r.page);
}

// A day chart that loaded the newest page, its crosshair on the first visible bar.
ChartModel LoadedNewestPage(const DayHistory& server) {
  ChartModel m = Model(kPeriodDay);
  Answer(&m, server);
  m.m_rcPrice = ChartRect{70, 25, 740, 300};
  m.m_ptCross = ChartPoint{73, 100};
  return m;
}

// Left, each answered before the next; the pages asked for, in order.
std::vector<int> HoldLeft(ChartModel* m, const DayHistory& server, int presses) {
  std::vector<int> pages;
  for (int i = 0; i < presses; ++i) {
    if (m->KeyLeft() != ChartAction::kRequestOlder) continue;
    pages.push_back(m->NextRequest().page);
    Answer(m, server);
  }
  return pages;
}

// Zoom-out presses that asked for older bars.
int ZoomOutAsks(ChartModel* m, int presses) {
  int asks = 0;
  for (int i = 0; i < presses; ++i) asks += m->ZoomOut(800) == ChartAction::kRequestOlder;
  return asks;
}

}  // namespace

// 600 bars take page -2 (full) and -3 (100, short). 120 bars arrive whole and short on page -1.
// 500 bars need -2 (full) and then -3, which is empty.
TEST(ChartModel, AShortPageEndsTheHistoryWhetherItBroughtOlderBarsOrNone) {
  const struct {
    int history;
    std::vector<int> pages;  // asked by held Left after the first
  } cases[] = {
      {600, {-2, -3}},  // -3 brings the oldest 100
      {120, {}},        // the first page is the whole history
      {500, {-2, -3}},  // -3, past the end, brings nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.history << " bars");
    const DayHistory server(c.history, At(2018, 1, 1, 9, 30));
    ChartModel m = LoadedNewestPage(server);
    EXPECT_EQ(HoldLeft(&m, server, 2000), c.pages);
    ASSERT_EQ(m.m_vecBars.size(), static_cast<std::size_t>(c.history));
    ASSERT_EQ(m.m_nFirstVisible, 0);
    ASSERT_TRUE(m.m_bAllLoaded);
    EXPECT_TRUE(HoldLeft(&m, server, 100).empty());
    EXPECT_EQ(m.m_nFirstVisible, 0);
    EXPECT_EQ(m.m_tmCross, m.m_vecBars.front().time) << "the crosshair rests on the oldest bar";
    EXPECT_EQ(ZoomOutAsks(&m, 100), 0);

    // A new bar held: the end is judged once more, and then asked no more again.
    m.m_nLastCumVolume = 1;
    ASSERT_TRUE(m.ApplyQuote(Quote(m.m_vecBars.back().time + 86400, 20, 10)));
    ASSERT_EQ(m.m_vecBars.size(), c.history + 1u);
    // The next page either lies past the history or repeats bars already held, so the count stays
    // one above the history.
    EXPECT_LE(HoldLeft(&m, server, 100).size(), 1u);
    EXPECT_EQ(m.m_vecBars.size(), c.history + 1u);
  }
}

// `newer` bars are added to the server after the first load, so its pages shift and overlap bars
// already held. For example, 3 newer bars make page -2 repeat 3 held bars.
TEST(ChartModel, LeftReachesTheOldestBarAndThenAsksWithinItsBoundWhateverTheServerAnswers) {
  const struct {
    int history, newer;
  } cases[] = {{600, 0},   {600, 3},   {600, 249}, {600, 250}, {600, 251}, {600, 400}, {750, 0}, {750, 3},
               {750, 249}, {750, 250}, {750, 251}, {750, 400}, {390, 3},   {1000, 3},  {250, 3}};
  for (Paging paging : {Paging::kEmptyPastEnd, Paging::kOldestPageAgain, Paging::kNewestPageAlways}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << PagingName(paging) << ", " << c.history << " bars, " << c.newer
                                      << " newer");
      DayHistory server(c.history, At(2016, 1, 4, 9, 30), paging);
      ChartModel m = LoadedNewestPage(server);
      server.Grow(c.newer);
      const std::int64_t oldest = server.bars.front().time;
      // `held` records whether the oldest server bar has been reached, and `cameShort` whether the
      // reply that brought it was shorter than a page.
      bool held = m.m_vecBars.front().time == oldest, cameShort = false;
      std::vector<int> pages;
      int askedOnceHeld = 0;
      for (int press = 0; press < 3000; ++press) {
        if (m.KeyLeft() != ChartAction::kRequestOlder) continue;
        const int page = m.NextRequest().page;
        const std::vector<KLineBar> reply = server.Page(page, ChartModel::kPageSize);
        pages.push_back(page);
        askedOnceHeld += held;
        m.ApplyBars(reply, page);
        if (!held && m.m_vecBars.front().time == oldest) {
          held = true;
          cameShort = reply.size() < static_cast<std::size_t>(ChartModel::kPageSize);
        }
      }
      // A server that always returns its newest page can only bring the oldest bar if the first
      // page already held it, which happens at 250 bars or fewer.
      const bool reachable = paging != Paging::kNewestPageAlways || c.history <= 250;
      if (reachable) {
        EXPECT_EQ(m.m_vecBars.front().time, oldest);
        EXPECT_EQ(m.m_vecBars.size(), static_cast<std::size_t>(c.history));
      } else {
        EXPECT_EQ(m.m_vecBars.size(), 250u) << "no page brings older bars";
      }
      // Day bars one day apart from first to last mean no gap and no duplicate survived the
      // merges.
      EXPECT_EQ(m.m_vecBars.back().time - m.m_vecBars.front().time,
                static_cast<std::int64_t>(m.m_vecBars.size() - 1) * 86400)
          << "one bar a day, none missing";
      // less_equal finds the first neighbours where a later page is not lower. Finding none means
      // the pages strictly descend, as in -2, -3, -4.
      EXPECT_TRUE(std::adjacent_find(pages.begin(), pages.end(), std::less_equal<int>()) == pages.end())
          << "each page older than the one before";
      // Once the oldest bar is held (or no page can bring older bars), full pages of nothing
      // older are asked for at most as often as the bars held fill pages, and once more.
      const int bound = static_cast<int>(m.m_vecBars.size()) / ChartModel::kPageSize + 1;
      EXPECT_LE(reachable ? askedOnceHeld : static_cast<int>(pages.size()), bound);
      if (cameShort) EXPECT_EQ(askedOnceHeld, 0) << "the short page that brought the oldest bar ended paging";
      if (paging == Paging::kEmptyPastEnd) {
        // The pages the grown history spans, and at most one past its end.
        EXPECT_LE(pages.size(), static_cast<std::size_t>((c.history + c.newer + 249) / 250));
      }
      EXPECT_TRUE(HoldLeft(&m, server, 100).empty()) << "paging has ended";
      EXPECT_EQ(ZoomOutAsks(&m, 100), 0);
    }
  }
}

TEST(ChartModel, AnOlderPageThatFailedIsAskedOnceMoreUntilTheStockThePeriodOrTheBarsHeldChange) {
  const DayHistory server(600, At(2018, 1, 1, 9, 30));
  // What comes after the older page failed twice, and whether older bars are asked again.
  const struct {
    const char* what;
    std::function<void(ChartModel*)> change;
    bool asksAgain;
  } cases[] = {
      {"nothing", [](ChartModel*) {}, false},
      {"a new live bar",
       [](ChartModel* m) {
         m->m_nLastCumVolume = 1;
         m->ApplyQuote(Quote(m->m_vecBars.back().time + 86400, 20, 10));
       },
       true},
      {"another stock",
       [&](ChartModel* m) {
         m->StartStock(StockCode("USMSFT"), 800);
         Answer(m, server);
       },
       true},
      {"another period",
       [&](ChartModel* m) {
         m->StartPeriod(kPeriodWeek, 800);
         Answer(m, server);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChartModel m = LoadedNewestPage(server);
    std::vector<int> failed;
    // Records the page asked for and reports it failed with no reply. Both Left and ZoomOut
    // presses pass through this, 400 of each.
    const auto fail = [&](ChartAction action) {
      if (action != ChartAction::kRequestOlder) return;
      failed.push_back(m.NextRequest().page);
      m.PageFailed(failed.back());
    };
    for (int i = 0; i < 400; ++i) {
      fail(m.KeyLeft());
      fail(m.ZoomOut(800));
    }
    // Across 800 presses only two requests go out, both for page -2.
    EXPECT_EQ(failed, (std::vector<int>{-2, -2})) << "the page and one retry";
    EXPECT_EQ(m.m_vecBars.size(), 250u);
    EXPECT_EQ(m.m_nFirstVisible, 0);
    c.change(&m);
    int asked = 0;
    // Stops at the first press that asks for older bars again.
    for (int i = 0; i < 400 && asked == 0; ++i) asked += m.KeyLeft() == ChartAction::kRequestOlder;
    EXPECT_EQ(asked > 0, c.asksAgain);
  }

  // A server that fails every page once: each retry brings it, and Left reaches the oldest bar.
  ChartModel m = LoadedNewestPage(server);
  std::vector<int> pages;
  for (int i = 0; i < 3000; ++i) {
    if (m.KeyLeft() != ChartAction::kRequestOlder) continue;
    const int page = m.NextRequest().page;
    pages.push_back(page);
    // The first ask of each page fails and the repeat is answered, so every page costs exactly two
    // asks.
    if (std::count(pages.begin(), pages.end(), page) == 1) {
      m.PageFailed(page);
    } else {
      m.ApplyBars(server.Page(page, ChartModel::kPageSize), page);
    }
  }
  EXPECT_EQ(pages, (std::vector<int>{-2, -2, -3, -3}));
  EXPECT_EQ(m.m_vecBars.size(), 600u);
}

TEST(ChartModel, ANoWidthPaneMovesNoBarAndAResizeKeepsTheNewestBarsInView) {
  // Bars in view come to (width - 130) / 7; for example, 800 gives 95, and at the newest bar the
  // first visible is 250 - 95 = 155.
  constexpr int kWide = 800;  // 95 bars of 7 px
  const std::int64_t t0 = At(2023, 11, 16, 9, 30);
  const auto minuteBars = [&](int count) {
    std::vector<KLineBar> bars;
    for (int i = 0; i < count; ++i) bars.push_back(Bar(t0 + i * 60LL, 10));
    return bars;
  };
  const struct {
    const char* what;
    KLinePeriod period;
    int scrolledTo;       // the first visible bar before; -1 at the newest
    int minimisedWidth;   // the width while the event comes; kWide: not minimised
    std::function<void(ChartModel*)> event;
    int restoredWidth;
    int wantFirst;
  } cases[] = {
      {"minimised and restored", kPeriodDay, -1, 0, [](ChartModel*) {}, kWide, 155},
      {"scrolled back, minimised and restored", kPeriodDay, 40, 0, [](ChartModel*) {}, kWide, 40},
      {"a reload's reply while minimised", kPeriodDay, -1, 0,
       [&](ChartModel* m) {
         // The reload arrives with a width of 0, as it would while minimised.
         m->StartPeriod(kPeriodDay, 0);
         m->ApplyBars(DayBars(250, t0), -1);
       },
       kWide, 155},
      {"a stock switch's reply while minimised", kPeriodDay, 40, 0,
       [&](ChartModel* m) {
         // A new stock restores the view to the newest bars, which is why this case expects 155
         // even though it was scrolled to 40.
         m->StartStock(StockCode("USMSFT"), 0);
         m->ApplyBars(DayBars(250, t0), -1);
       },
       kWide, 155},
      {"a live bar while minimised", kPeriodMin1, -1, 0,
       [&](ChartModel* m) {
         m->m_nLastCumVolume = 100;
         // The last of the 250 minute bars is t0 + 249 minutes, so this quote opens bar 251. On
         // restore the first visible becomes 251 - 95 = 156.
         m->ApplyQuote(Quote(t0 + 250 * 60LL, 11, 200));
       },
       kWide, 156},
      {"narrower at the newest", kPeriodDay, -1, kWide, [](ChartModel*) {}, 500, 250 - (500 - 130) / 7},
      {"wider at the newest", kPeriodDay, -1, kWide, [](ChartModel*) {}, 1100, 250 - (1100 - 130) / 7},
      {"narrower scrolled back", kPeriodDay, 40, kWide, [](ChartModel*) {}, 500, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChartModel m = Model(c.period);
    m.ApplyBars(c.period == kPeriodDay ? DayBars(250, t0) : minuteBars(250), -1);
    ASSERT_EQ(m.m_nVisibleBars, 95);
    ASSERT_EQ(m.m_nFirstVisible, 155);
    if (c.scrolledTo >= 0) m.m_nFirstVisible = c.scrolledTo;
    m.Resize(c.minimisedWidth);
    c.event(&m);
    m.Resize(c.restoredWidth);
    const int bars = static_cast<int>(m.m_vecBars.size());
    // The bar count follows the restored width, whatever happened at width 0.
    EXPECT_EQ(m.m_nVisibleBars, (c.restoredWidth - 130) / 7);
    EXPECT_EQ(m.m_nFirstVisible, c.wantFirst);
    // The bars in view are the visible count or the bars left after the first visible one,
    // whichever is fewer.
    EXPECT_EQ(m.EndIndex() - m.m_nFirstVisible, std::min(m.m_nVisibleBars, bars - m.m_nFirstVisible))
        << "a full pane of bars";
    if (c.scrolledTo < 0) EXPECT_EQ(m.EndIndex(), bars) << "the newest bar in view";
  }
}
