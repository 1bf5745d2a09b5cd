// The trade list's rows and the quote header's arithmetic.
#include <gtest/gtest.h>

#include "QuoteHeader.h"
#include "TradeTickList.h"

namespace {
// Sets the best ask 0.02 above the best bid, so a test can put the last price at the bid or above
// it. For example, bid 10.00 gives ask 10.02.
QuoteSnapshot Quote(std::int64_t volume, double last, double bid) {
  QuoteSnapshot q;
  q.time = 1700235000;
  q.volume = volume;
  q.lastPrice = last;
  q.bid[0].price = bid;
  q.ask[0].price = bid + 0.02;
  return q;
}
}  // namespace

// Replace takes the reply oldest first, and Ticks() reads it back newest first: times 1, 2, 3 come
// out as 3, 2, 1. An empty reply clears every row.
TEST(TradeTickList, AReplyShowsItsLastRecordOnTop) {
  TradeTickList list;
  list.Replace({{1, 1.0f, 10, 0, 0}, {2, 2.0f, 20, 0, 0}, {3, 3.0f, 30, 0, 0}});
  ASSERT_EQ(list.Ticks().size(), 3u);
  EXPECT_EQ(list.Ticks()[0].time, 3);
  EXPECT_EQ(list.Ticks()[2].time, 1);
  list.Replace({});
  EXPECT_TRUE(list.Ticks().empty());
}

TEST(TradeTickList, EachColumnOfARowReadsItsOwnField) {
  const TradeTick tick{1700235000 + 62, 10.5f, 250, 10.49f, 10.51f};  // 10:31:02 in New York
  // The price column shows three decimals. The bid and ask columns stay empty even though the tick
  // carries both, and so does a column outside 0..4, such as -1.
  const char* const columns[] = {"10:31:02", "10.500", "250", "", ""};
  for (int column = 0; column < 5; ++column) EXPECT_EQ(TickCellText(tick, column), columns[column]) << column;
  EXPECT_EQ(TickCellText(tick, -1), "");
}

// AddFromQuote is given the previous volume, and the new row's volume is the growth: 1250 − 1000 =
// 250. A volume that is equal (1250 → 1250) or lower (1250 → 1200) adds no row.
TEST(TradeTickList, AQuoteAddsTheVolumeItGrewByAndNothingWhenItDidNot) {
  TradeTickList list;
  EXPECT_FALSE(list.AddFromQuote(0, Quote(1000, 10, 9.99)));  // the first quote only seeds
  EXPECT_TRUE(list.AddFromQuote(1000, Quote(1250, 10, 9.99)));
  ASSERT_EQ(list.Ticks().size(), 1u);
  EXPECT_EQ(TickVolumeText(list.Ticks()[0]), "250");
  EXPECT_EQ(TickPriceText(list.Ticks()[0]), "10.000");
  EXPECT_FALSE(list.AddFromQuote(1250, Quote(1250, 10, 9.99)));
  EXPECT_FALSE(list.AddFromQuote(1250, Quote(1200, 10, 9.99)));
  EXPECT_EQ(list.Ticks().size(), 1u);
}

// Each of the 300 quotes grows the volume by exactly 1, so every row holds volume 1 and only the
// cap of 201 limits the count.
TEST(TradeTickList, QuotesKeepAtMost201RowsButALongReplyStaysWhole) {
  TradeTickList list;
  for (int i = 0; i < 300; ++i) list.AddFromQuote(1000 + i, Quote(1001 + i, 10, 9));
  EXPECT_EQ(list.Ticks().size(), 201u);
  EXPECT_EQ(list.Ticks().front().volume, 1);

  std::vector<TradeTick> reply(500);
  list.Replace(reply);
  // After a 500-row reply, a quote that grew by 1100 − 1000 = 100 goes on top, and the count still
  // reads 500.
  list.AddFromQuote(1000, Quote(1100, 10, 9));
  EXPECT_EQ(list.Ticks().size(), 500u);
  EXPECT_EQ(list.Ticks().front().volume, 100);
}

// The older row traded at 10.00 with the bid also at 10.00, so it reads as falling. The newer row
// traded at 10.02, which is the ask, so it does not.
TEST(TradeTickList, ATradeAtTheBestBidIsShownFalling) {
  TradeTickList list;
  list.AddFromQuote(1000, Quote(1100, 10.00, 10.00));
  list.AddFromQuote(1100, Quote(1200, 10.02, 10.00));
  EXPECT_FALSE(IsDownTick(list.Ticks()[0]));
  EXPECT_TRUE(IsDownTick(list.Ticks()[1]));
}

TEST(QuoteHeader, SpacingChangeAndLayout) {
  EXPECT_EQ(quote_header::Spacing(730), 5);
  EXPECT_EQ(quote_header::Spacing(400), 5);
  EXPECT_EQ(quote_header::Spacing(1000), 50);
  QuoteSnapshot q;
  q.lastPrice = 11;
  EXPECT_EQ(quote_header::ChangeOf(q).ratio, 0);  // no previous close
  // With the last price at 11 and the previous close at 10, change = 11 − 10 = 1 and ratio = 1 /
  // 10 = 0.1.
  q.prevClose = 10;
  EXPECT_DOUBLE_EQ(quote_header::ChangeOf(q).change, 1);
  EXPECT_DOUBLE_EQ(quote_header::ChangeOf(q).ratio, 0.1);
  EXPECT_EQ(quote_header::BarHeight(400), 20);
  EXPECT_EQ(quote_header::BarHeight(900), 31);
  // A 1000×600 area with two 31-pixel bars puts the chart top at 31 + 31 = 62 and its right edge
  // at 800. The trade button starts at 810 and the watch button at 905.
  const quote_header::Layout l = quote_header::LayoutFor(1000, 600, 31, 31);
  EXPECT_EQ(l.tradeButton.left, 810);
  EXPECT_EQ(l.watchButton.left, 905);
  EXPECT_EQ(l.chart.right, 800);
  EXPECT_EQ(l.chart.top, 62);
  EXPECT_EQ(l.list.top, 82);
}
