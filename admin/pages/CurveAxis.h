// The return-rate curve's data: its sample points, the bounds of its percent
// axis around the unchanged level 1.0, and the axis labels.
#pragma once
#include <random>
#include <string>
#include <vector>

#include "PageLayout.h"

namespace admin {

enum CurveMode { kCurveReturnRate = 1, kCurveTotalAssets = 2 };

struct CurvePoint {
  int date = 0;  // yyyymmdd
  double value = 0;
};

// The pseudo-random source the curve panes share. Seeded with a fixed value
// so that every run (and every screenshot) shows the same samples; each pane
// draws the next values, so the panes of a page differ.
class CurveSampleSource {
 public:
  static constexpr unsigned kDefaultSeed = 20150601u;
  static CurveSampleSource& Shared();
  void Seed(unsigned seed) { m_engine.seed(seed); }
  // 0 to 9.
  int NextDigit();

 private:
  std::minstd_rand m_engine{kDefaultSeed};
};

// One point per day from 20150601 while below 20150630 (29 points): 1.0 to
// 1.9 in mode 1, 10000.0 to 10000.9 in mode 2, in steps of 0.1.
std::vector<CurvePoint> MakeCurveSamples(int mode, CurveSampleSource& source);

struct CurveBounds {
  double top = 0, bottom = 0;  // fractions, shown as percent
};
// Mode 1's bounds: symmetric around 0 at 1.1 times the largest distance of a
// value from 1.0. No points: top 1.2, bottom 0.8. A flat run (every value
// 1.0) would give a zero span: it gets +-20 % instead. Values that are not
// finite are left out.
CurveBounds CalcCurveBounds(const std::vector<CurvePoint>& points);

struct AxisLabel {
  std::string text;
  int x = 0, y = 0;
};
// The labels right of the plot: top bound, bottom bound, then "0" in the
// middle. Mode 2 has none.
std::vector<AxisLabel> CurveAxisLabels(int mode, const CurveBounds& bounds, const Box& plot);

// Vertical grid lines of mode 1 at a third and two thirds of the plot.
std::vector<int> CurveGridX(const Box& plot);
int CurveMiddleY(const Box& plot);

}  // namespace admin
