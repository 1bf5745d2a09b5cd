#pragma once
// The arithmetic of the detail view's quote header and layout.
#include "ChartTypes.h"
#include "StockRecords.h"

namespace quote_header {

constexpr int kListWidth = 200;

// Space between the header's groups for a client `cx` wide: at least 5 px.
int Spacing(int cx);

struct Change {
  double change = 0;  // last − previous close
  double ratio = 0;   // change / previous close
};
// Both 0 when the previous close or the last price is (nearly) zero.
Change ChangeOf(const QuoteSnapshot& quote);

// Height of the header and of the tab row for a work area `workAreaHeight` high.
int BarHeight(int workAreaHeight);

// Where the view's parts go for a client cx × cy.
struct Layout {
  ChartRect tradeButton, watchButton, tabs, list, chart;
};
Layout LayoutFor(int cx, int cy, int headerHeight, int tabHeight);

}  // namespace quote_header
