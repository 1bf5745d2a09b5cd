/*
 * Produces the sample points for the curve panes and the axis values around them. MakeCurveSamples
 * draws one digit per day from the shared source. CalcCurveBounds turns the finite values into a
 * percent range, and CurveAxisLabels and the grid helpers place text and lines inside a plot box.
 */
#include "CurveAxis.h"

#include <cmath>
#include <cstdio>

namespace admin {

CurveSampleSource& CurveSampleSource::Shared() {
  static CurveSampleSource source;
  return source;
}

// Reduces the engine's output modulo 10.
int CurveSampleSource::NextDigit() { return static_cast<int>(m_engine() % 10); }

std::vector<CurvePoint> MakeCurveSamples(int mode, CurveSampleSource& source) {
  const double base = mode == kCurveReturnRate ? 1.0 : 10000.0;
  std::vector<CurvePoint> points;
  // Each value is the base plus a tenth of a digit: digit 7 in mode 1 gives 1.7.
  for (int date = 20150601; date < 20150630; ++date) points.push_back({date, source.NextDigit() / 10.0 + base});
  return points;
}

CurveBounds CalcCurveBounds(const std::vector<CurvePoint>& points) {
  bool any = false;
  double largest = 0, smallest = 0;
  for (const CurvePoint& p : points) {
    if (!std::isfinite(p.value)) continue;
    // The first finite value sets both extremes; later values only widen them.
    if (!any || p.value > largest) largest = p.value;
    if (!any || p.value < smallest) smallest = p.value;
    any = true;
  }
  if (!any) return {1.2, 0.8};
  double d = std::fabs(largest - 1.0);
  if (std::fabs(1.0 - smallest) > d) d = std::fabs(1.0 - smallest);
  // Example: values 1.0 to 1.9 give d 0.9 and bounds of plus and minus 0.99, shown as 99.0% and
  // -99.0%.
  const double top = d > 0 ? d * 1.1 : 0.2;
  return {top, -top};
}

namespace {
std::string Percent(double fraction) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f%%", fraction * 100);
  return text;
}
}  // namespace

std::vector<AxisLabel> CurveAxisLabels(int mode, const CurveBounds& bounds, const Box& plot) {
  if (mode != kCurveReturnRate) return {};
  // Each label sits 2 pixels right of the plot and 10 pixels above the line it marks.
  const int x = plot.Right() + 2;
  return {{Percent(bounds.top), x, plot.y - 10},
          {Percent(bounds.bottom), x, plot.Bottom() - 10},
          {"0", x, CurveMiddleY(plot) - 10}};
}

// Thirds use integer division: cx 300 at x 10 gives 110 and 210.
std::vector<int> CurveGridX(const Box& plot) { return {plot.x + plot.cx / 3, plot.x + (plot.cx / 3) * 2}; }

int CurveMiddleY(const Box& plot) { return plot.y + plot.cy / 2; }

}  // namespace admin
