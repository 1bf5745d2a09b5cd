#pragma once
// The drawing arithmetic of the chart, apart from any device context: price and volume
// scales, label texts, bar geometry and what lies under a given x. Every scale here is
// safe with no bars, one bar, flat prices, zero volume and a zero reference price.
#include <cstdint>
#include <string>
#include <vector>

#include "ChartTypes.h"
#include "StockRecords.h"

namespace chart {

constexpr int kTop = 25;
constexpr int kBottom = 18;
constexpr int kLeft = 70;
constexpr int kRight = 60;
constexpr int kPaneGap = 30;
constexpr int kIntradayMinutes = 390;

struct PriceRange {
  double max = 0;
  double min = 0;
};

// Highest high and lowest low of bars [first, end), widened by 2 % (at least 0.001).
PriceRange KLinePriceRange(const std::vector<KLineBar>& bars, int first, int end);
// Symmetric around the reference: ref ± 1.1 × the largest distance of a point from it.
PriceRange IntradayPriceRange(const std::vector<TickPoint>& points, double ref);

// Rows of the price pane and the mapping between price and y.
class PriceScale {
 public:
  PriceScale(PriceRange range, int clientHeight);
  int RowHeight() const { return rowH_; }
  int Y(double price) const;  // a flat range maps every price to the middle line
  double PriceAt(int y) const;
  double GridPrice(int row) const { return range_.max - row * (range_.max - range_.min) / 4; }
  int PaneBottom() const { return kTop + 4 * rowH_; }

 private:
  PriceRange range_;
  int rowH_;
  double pp_;  // price per pixel; 0 for a flat range or a pane without height
};

// The largest volume the volume pane shows: 1.1 × the largest given, 10000 when there
// are none or all are zero.
double VolumeMax(const std::vector<std::int64_t>& volumes);
// Height in pixels of `volume` in a pane `paneHeight` high whose top stands for `maxVolume`.
int VolumeHeight(double volume, double maxVolume, int paneHeight);
// The value of volume grid row k (0..2) and its label ("%d", "%.1f万", "%.4f亿").
std::int64_t VolumeGridValue(double maxVolume, int row);
std::string VolumeText(std::int64_t volume);

// Horizontal geometry of bar n (counting from the first visible one).
int BarLeft(int n, double width, double gap);
int BarRight(int n, double width, double gap);
int BarCenter(int n, double width, double gap);
// Index of the bar drawn at x, or -1 beyond the last bar or left of the pane.
int BarAtX(int x, int firstVisible, double width, double gap, int barCount);
// Index of the intraday point drawn at x in the price pane, or -1.
int TickAtX(int x, const ChartRect& pricePane, int pointCount);
double PixelsPerMinute(const ChartRect& pricePane);
// Left edge of the 130-px info box: on the left unless the crosshair is near it.
int InfoBoxLeft(int crossX, const ChartRect& pricePane);

// "+0.123" / "-0.123" / "0.000"; "+1.23%" / "-1.23%" / "0.00%".
std::string ChangeText(double change);
std::string RatioText(double percent);
// (price − ref) / ref × 100, 0 when ref is below `minRef`.
double PercentOf(double price, double ref, double minRef);
std::string PriceText(double price);  // "%.3f"

}  // namespace chart
