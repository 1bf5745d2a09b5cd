/*
 * Turns prices, volumes and x positions into chart pixels and label texts, with no device context.
 * Range functions pick the visible highs and lows or a band around the reference. A PriceScale is
 * built from that range and the client height, then maps price to y and back over four rows. Bar
 * functions take the first visible index and the bar width and gap, and must get the same values
 * the drawing uses.
 */
#include "ChartScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "FormatText.h"

namespace chart {

PriceRange KLinePriceRange(const std::vector<KLineBar>& bars, int first, int end) {
  PriceRange range;
  first = std::max(0, first);
  end = std::min(end, static_cast<int>(bars.size()));
  // An empty or inverted window returns the default {0, 0} range, which PriceScale treats as flat.
  if (first >= end) return range;
  range.max = bars[static_cast<std::size_t>(first)].high;
  range.min = bars[static_cast<std::size_t>(first)].low;
  for (int i = first; i < end; ++i) {
    range.max = std::max(range.max, bars[static_cast<std::size_t>(i)].high);
    range.min = std::min(range.min, bars[static_cast<std::size_t>(i)].low);
  }
  // Example: high 10.5 and low 9.5 give a margin of 0.02, so 10.52 to 9.48; flat bars at 10.0 get
  // 0.001, so 10.001 to 9.999.
  const double margin = std::max(0.001, (range.max - range.min) * 0.02);
  range.max += margin;
  range.min -= margin;
  return range;
}

PriceRange IntradayPriceRange(const std::vector<TickPoint>& points, double ref) {
  double d = 0;
  for (const TickPoint& p : points) d = std::max(d, std::fabs(p.price - ref));
  // With every point at the reference, d stays 0 and the range is flat at ref.
  return PriceRange{ref + 1.1 * d, ref - 1.1 * d};
}

PriceScale::PriceScale(PriceRange range, int clientHeight)
    : range_(range), rowH_(std::max(0, (static_cast<int>(clientHeight * 0.68) - kTop) / 4)), pp_(0) {
  const double span = range.max - range.min;
  if (rowH_ > 0 && span > 0 && std::isfinite(span)) pp_ = span / (4.0 * rowH_);
}

int PriceScale::Y(double price) const {
  // With no price per pixel, every price goes to the middle grid line.
  if (pp_ <= 0) return kTop + 2 * rowH_;
  const double y = (range_.max - price) / pp_ + kTop;
  // Far off-scale values (a bad tick) are pinned well outside the pane, never overflowed.
  return static_cast<int>(std::max(-100000.0, std::min(100000.0, y)));
}

double PriceScale::PriceAt(int y) const { return range_.max - (y - kTop) * pp_; }

double VolumeMax(const std::vector<std::int64_t>& volumes) {
  std::int64_t largest = 0;
  for (std::int64_t v : volumes) largest = std::max(largest, v);
  return largest > 0 ? 1.1 * static_cast<double>(largest) : 10000.0;
}

int VolumeHeight(double volume, double maxVolume, int paneHeight) {
  if (maxVolume <= 0 || paneHeight <= 0 || volume <= 0) return 0;
  // Example: volume 500, maximum 1100, pane 110 px gives 50 px; taller results are cut at the
  // pane.
  const double h = volume / (maxVolume / paneHeight);
  return static_cast<int>(std::min(h, static_cast<double>(paneHeight)));
}

std::int64_t VolumeGridValue(double maxVolume, int row) {
  // Rows 0, 1 and 2 give the maximum, two thirds and one third of it.
  return static_cast<std::int64_t>(maxVolume - row * maxVolume / 3);
}

std::string VolumeText(std::int64_t volume) {
  char text[64];
  // For example, 25000 prints as "2.5万" and 3e8 as "3.0000亿".
  if (volume <= 10000)
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(volume));
  else if (volume <= 100000000)
    std::snprintf(text, sizeof text, "%.1f万", volume / 1e4);
  else
    std::snprintf(text, sizeof text, "%.4f亿", volume / 1e8);
  return text;
}

int BarLeft(int n, double width, double gap) { return static_cast<int>(kLeft + n * (width + gap)); }
int BarRight(int n, double width, double gap) { return static_cast<int>(BarLeft(n, width, gap) + width); }
int BarCenter(int n, double width, double gap) { return static_cast<int>(kLeft + n * (width + gap) + width / 2); }

int BarAtX(int x, int firstVisible, double width, double gap, int barCount) {
  if (x < kLeft || width + gap <= 0) return -1;
  // Example: x 100, width 6, gap 1 gives 30 / 7 = 4 steps, so first visible bar 10 maps to 14.
  const int index = firstVisible + static_cast<int>((x - kLeft) / (width + gap));
  return index >= 0 && index < barCount ? index : -1;
}

double PixelsPerMinute(const ChartRect& pricePane) {
  return static_cast<double>(pricePane.Width()) / kIntradayMinutes;
}

int TickAtX(int x, const ChartRect& pricePane, int pointCount) {
  const double pm = PixelsPerMinute(pricePane);
  if (x < pricePane.left || x >= pricePane.right || pm <= 0) return -1;
  // A pane 390 px wide gives one pixel a minute, so the index counts minutes from the left edge.
  const int index = static_cast<int>((x - pricePane.left) / pm);
  return index < pointCount ? index : -1;
}

int InfoBoxLeft(int crossX, const ChartRect& pricePane) {
  return crossX - pricePane.left > 130 ? kLeft : pricePane.right - 130;
}

std::string ChangeText(double change) { return FormatText(change > 0 ? "+%.3f" : "%.3f", change); }
std::string RatioText(double percent) { return FormatText(percent > 0 ? "+%.2f%%" : "%.2f%%", percent); }

double PercentOf(double price, double ref, double minRef) {
  // The negated test also returns 0 when ref is NaN.
  if (!(ref >= minRef) || ref <= 0) return 0;
  return (price - ref) / ref * 100;
}

std::string PriceText(double price) { return FormatText("%.3f", price); }

}  // namespace chart
