#pragma once
// Plain types of the chart: periods, intraday points and pane rectangles.
#include <cstdint>

// The chart period code, in the order of the period tabs: 10, 1, 2, 4, 6, 7, 8.
using KLinePeriod = int;
constexpr KLinePeriod kPeriodMin1 = 1;
constexpr KLinePeriod kPeriodMin5 = 2;
constexpr KLinePeriod kPeriodMin15 = 3;  // never selected; the bucket comparator knows it
constexpr KLinePeriod kPeriodMin30 = 4;
constexpr KLinePeriod kPeriodDay = 6;
constexpr KLinePeriod kPeriodWeek = 7;
constexpr KLinePeriod kPeriodMonth = 8;
constexpr KLinePeriod kPeriodIntraday = 10;

// The period of each tab, left to right.
constexpr KLinePeriod kTabPeriods[7] = {kPeriodIntraday, kPeriodMin1, kPeriodMin5, kPeriodMin30,
                                        kPeriodDay,      kPeriodWeek, kPeriodMonth};

// One intraday point; `volume` is that point's own volume once a reply is processed.
struct TickPoint {
  double price = 0;
  std::int64_t time = 0;  // seconds since 1970
  std::int64_t volume = 0;
};
static_assert(sizeof(TickPoint) == 24, "TickPoint is 24 bytes");

struct ChartPoint {
  int x = 0;
  int y = 0;
};

struct ChartRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(ChartPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};
