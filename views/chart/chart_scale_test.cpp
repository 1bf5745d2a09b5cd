// The chart's drawing arithmetic: scales, labels and geometry, including the degenerate
// charts (no bars, one flat bar, zero volume, zero reference price).
#include <gtest/gtest.h>

#include <cmath>

#include "ChartScale.h"

using namespace chart;

// The top row is 1.1 times the largest volume and the others are two and one thirds of it. For
// example, 9000 gives 9900, 6600 and 3300. No volumes, or only zeros, give the rows of a 10000
// top.
TEST(ChartScale, VolumeLabelsOfTheFirstRowFollowTheLargestVisibleVolume) {
  struct Case {
    std::vector<std::int64_t> volumes;
    const char* rows[3];
  } cases[] = {
      {{}, {"10000", "6666", "3333"}},
      {{0, 0}, {"10000", "6666", "3333"}},
      {{250000000, 12}, {"2.7500亿", "1.8333亿", "9166.7万"}},
      {{50000}, {"5.5万", "3.7万", "1.8万"}},
      {{9000}, {"9900", "6600", "3300"}},
      // Beyond 32 bits the label still reads right.
      {{5000000000LL}, {"55.0000亿", "36.6667亿", "18.3333亿"}},
  };
  for (const Case& c : cases) {
    const double mv = VolumeMax(c.volumes);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(VolumeText(VolumeGridValue(mv, row)), c.rows[row]) << row;
  }
}

TEST(ChartScale, VolumeBarsNeverDivideByZeroAndNeverLeaveThePane) {
  // The height is volume over the largest volume times the pane height, capped at the pane. 500 of
  // 1000 in 90 gives 45. A zero largest volume, pane or volume gives 0.
  EXPECT_EQ(VolumeHeight(500, 0, 90), 0);
  EXPECT_EQ(VolumeHeight(500, 1000, 0), 0);
  EXPECT_EQ(VolumeHeight(0, 1000, 90), 0);
  EXPECT_EQ(VolumeHeight(500, 1000, 90), 45);
  EXPECT_EQ(VolumeHeight(5000, 1000, 90), 90);
}

TEST(ChartScale, PriceScaleOfEmptyFlatAndNormalCharts) {
  const std::vector<KLineBar> none;
  const PriceRange empty = KLinePriceRange(none, 0, 10);
  EXPECT_EQ(empty.max, 0);
  EXPECT_EQ(empty.min, 0);
  const PriceScale emptyScale(empty, 600);
  EXPECT_EQ(PriceText(emptyScale.GridPrice(0)), "0.000");
  EXPECT_EQ(emptyScale.Y(0), 25 + 2 * emptyScale.RowHeight());

  KLineBar flat;
  flat.open = flat.high = flat.low = flat.close = 10;
  const PriceRange one = KLinePriceRange({flat}, 0, 1);
  // A flat bar at 10 is widened by 0.001 each way, so the range is never zero.
  EXPECT_DOUBLE_EQ(one.max, 10.001);
  EXPECT_DOUBLE_EQ(one.min, 9.999);
  const PriceScale s(one, 600);
  EXPECT_EQ(s.RowHeight(), (408 - 25) / 4);
  EXPECT_EQ(s.Y(one.max), 25);
  EXPECT_EQ(s.Y(10), 25 + 2 * s.RowHeight());
  EXPECT_NEAR(s.PriceAt(s.Y(10)), 10, 0.0001);

  // Intraday: every point at the reference price, and a reference of 0.
  const PriceRange level = IntradayPriceRange({{10, 0, 0}, {10, 60, 0}}, 10);
  const PriceScale ls(level, 600);
  EXPECT_EQ(ls.Y(10), 25 + 2 * ls.RowHeight());
  // With height 20 the row height is 0, so every price maps to the top.
  const PriceScale tiny(level, 20);  // no room for rows
  EXPECT_EQ(tiny.RowHeight(), 0);
  EXPECT_EQ(tiny.Y(10), 25);
  EXPECT_EQ(RatioText(PercentOf(10.5, 0, 0.1)), "0.00%");
  // A reference below the third argument, such as 0.05 under 0.1, reads as no change.
  EXPECT_EQ(RatioText(PercentOf(10.5, 0.05, 0.1)), "0.00%");
  EXPECT_EQ(RatioText(PercentOf(10.5, 10, 0.1)), "+5.00%");
  EXPECT_EQ(RatioText(PercentOf(9.5, 10, 0.1)), "-5.00%");
}

TEST(ChartScale, BarsAndPointsUnderAnX) {
  // Bars are 6 px wide with a 1 px gap from x 70, a 7 px step. BarAtX adds (x - 70) / 7 to the
  // first bar and gives -1 left of the pane or at or past the count: x 90 from bar 98 is bar 100
  // of 100.
  EXPECT_EQ(BarLeft(0, 6, 1), 70);
  EXPECT_EQ(BarRight(2, 6, 1), 90);
  EXPECT_EQ(BarCenter(1, 6, 1), 80);
  EXPECT_EQ(BarAtX(70, 10, 6, 1, 100), 10);
  EXPECT_EQ(BarAtX(83, 10, 6, 1, 100), 11);
  EXPECT_EQ(BarAtX(83, 98, 6, 1, 100), 99);
  EXPECT_EQ(BarAtX(90, 98, 6, 1, 100), -1);
  EXPECT_EQ(BarAtX(60, 0, 6, 1, 100), -1);
  const ChartRect pane{70, 25, 460, 300};  // 1 px per minute
  EXPECT_EQ(TickAtX(70, pane, 10), 0);
  EXPECT_EQ(TickAtX(79, pane, 10), 9);
  // At 1 px a minute, x 80 is tick 10, which is past the 10 ticks held.
  EXPECT_EQ(TickAtX(80, pane, 10), -1);
  EXPECT_EQ(TickAtX(460, pane, 500), -1);
  EXPECT_EQ(InfoBoxLeft(201, pane), 70);
  EXPECT_EQ(InfoBoxLeft(200, pane), 460 - 130);
}

TEST(ChartScale, ChangeTextsCarryTheirSign) {
  EXPECT_EQ(ChangeText(0.5), "+0.500");
  EXPECT_EQ(ChangeText(-0.5), "-0.500");
  EXPECT_EQ(ChangeText(0), "0.000");
  EXPECT_EQ(RatioText(0), "0.00%");
}
