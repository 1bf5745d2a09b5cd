/*
 * Pure arithmetic for the detail view: header spacing, price change, bar height, and where the
 * buttons, tabs, trade list and chart go for a given client size.
 */
#include "QuoteHeader.h"

#include <algorithm>

namespace quote_header {

// A client 1000 px wide gives (1000 − 200 − 495) / 6 = 50; below 725 px the floor of 5 holds.
int Spacing(int cx) { return std::max(5, (cx - kListWidth - 495) / 6); }

Change ChangeOf(const QuoteSnapshot& quote) {
  Change c;
  if (quote.prevClose < 0.00001 || quote.lastPrice < 0.000001) return c;
  c.change = quote.lastPrice - quote.prevClose;
  c.ratio = c.change / quote.prevClose;
  return c;
}

int BarHeight(int workAreaHeight) { return std::max(20, static_cast<int>(workAreaHeight * 0.035)); }

// The 23-px buttons are centred in the header, and each max keeps a rectangle's bottom from rising
// above its top.
Layout LayoutFor(int cx, int cy, int h, int t) {
  Layout l;
  const int buttonTop = (h - 23) / 2;
  l.tradeButton = ChartRect{cx - 190, buttonTop, cx - 190 + 85, buttonTop + 23};
  l.watchButton = ChartRect{cx - 95, buttonTop, cx - 95 + 85, buttonTop + 23};
  l.tabs = ChartRect{0, h, std::max(0, cx - kListWidth), h + t};
  l.list = ChartRect{cx - kListWidth, h + t + 20, cx, std::max(h + t + 20, cy)};
  l.chart = ChartRect{0, h + t, std::max(0, cx - kListWidth), std::max(h + t, cy)};
  return l;
}

}  // namespace quote_header
