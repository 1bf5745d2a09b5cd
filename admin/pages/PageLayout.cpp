/*
 * Implements the page layout rules as pure integer functions. Each one takes a client size, or
 * values measured at paint time, and returns Boxes built from fixed margins and shared constants.
 * Fractions pass through Scaled, which truncates.
 */
#include "PageLayout.h"

namespace admin {

// Truncates toward zero: Scaled(499, 0.6) = 299.
int Scaled(int value, double factor) { return static_cast<int>(value * factor); }

RiskPageLayout LayoutRiskPage(int cx, int cy) {
  RiskPageLayout l;
  l.tree = {0, kHeaderHeight + 1, kTreeWidth, cy - kHeaderHeight - 1};
  l.treeSearch = {(kTreeWidth - 166) / 2, (kHeaderHeight - 29) / 2, 166, 29};
  l.topSearch = {cx - 186, 10, 166, 29};
  l.tabs = {kTreeWidth + 2, 22, 300, 28};
  l.subPage = {kTreeWidth + 2, kHeaderHeight + 1, cx - kTreeWidth - 2, cy - kHeaderHeight - 1};
  return l;
}

AccountMonitorLayout LayoutAccountMonitor(int cx, int cy) {
  AccountMonitorLayout l;
  for (int i = 0; i < 4; ++i) l.buttons[i] = {20 + 118 * i, 12, 98, 25};
  // The two heights are truncated separately and may fall one short of the whole. With cy 551, 501
  // gives 300 + 200 = 500.
  const int upper = Scaled(cy - 50, 0.6);
  const int lower = Scaled(cy - 50, 0.4);
  // The lower panes start at x 1 and at half + 1. With cx 801, half is 400 and the right pane
  // starts at 401.
  const int half = (cx - 1) / 2;
  l.accounts = {1, 50, cx - 1, upper};
  l.lowerLeft = {1, 50 + upper, half, lower};
  l.lowerRight = {half + 1, 50 + upper, half, lower};
  return l;
}

ErrorLogLayout LayoutErrorLog(int cx, int cy) {
  ErrorLogLayout l;
  l.radios = {Box{25, 13, 70, 25}, Box{95, 13, 70, 25}, Box{165, 13, 70, 25}, Box{235, 13, 60, 25}};
  l.startDate = {295, 13, 120, 25};
  l.endDate = {455, 13, 120, 25};
  l.confirm = {580, 13, 100, 25};
  l.exportButton = {cx - 120, 13, 100, 25};
  l.log = {0, 51, cx, cy - 51};
  return l;
}

FinancePageLayout LayoutFinancePage(int cx, int cy) {
  FinancePageLayout l;
  l.tree = {0, kHeaderHeight + 1, kTreeWidth, cy - kHeaderHeight - 1};
  l.search = {2, 10, 166, 29};
  l.subPage = {kTreeWidth + 2, 0, cx - kTreeWidth - 2, cy};
  return l;
}

Box FinanceFirstShowBox(int cx, int cy) { return {kTreeWidth + 2, 1, cx - kTreeWidth - 2, cy - 1}; }

namespace {
// Two curves stacked in a column: the first at `top`, the second half-way
// down the rest, each 0.4 of the rest high.
CurvePairLayout CurveColumn(int x, int top, int cy) {
  const int h = Scaled(cy - top, 0.4);
  // The second curve starts half-way down the rest, so a gap of a tenth of the rest separates the
  // two curves.
  return {{x, top, kSummaryWidth, h}, {x, top + Scaled(cy - top, 0.5), kSummaryWidth, h}};
}
}  // namespace

SuperAccountLayout LayoutSuperAccount(int cx, int cy) {
  SuperAccountLayout l;
  l.curves = CurveColumn(0, kSummaryHeight, cy);
  l.tabs = {260, 5, 200, 25};
  l.exportButton = {cx - 120, 4, 98, 22};
  l.list = {kSummaryWidth + 2, 30, cx - kSummaryWidth - 2, cy - 30};
  return l;
}

GroupManagerLayout LayoutGroupManager(int cx, int cy) {
  GroupManagerLayout l;
  l.curves = CurveColumn(cx - kSummaryWidth, 30, cy);
  l.tabs = {5, 5, 200, 25};
  l.search = {cx - 180, 4, 160, 22};
  l.list = {0, 30, cx - kSummaryWidth - 2, cy - 30};
  return l;
}

UserAccountLayout LayoutUserAccount(int cx, int cy) {
  UserAccountLayout l;
  l.curves = CurveColumn(0, kSummaryHeight + 30, cy);
  l.search = {cx - 180, 3, 160, 24};
  l.groupTabs = {260, 5, 200, 25};
  l.recordTabs = {kSummaryWidth + 2, 30, cx - 390, 30};
  l.exportButton = {cx - 120, 34, 98, 22};
  l.startDate = {262, 64, 120, 22};
  l.endDate = {482, 63, 120, 22};
  l.query = {615, 63, 98, 24};
  l.list = {kSummaryWidth + 2, 90, cx - kSummaryWidth - 2, cy - 90};
  return l;
}

Box ConnectorBox(const Box& startDate, int imageWidth, int imageHeight) {
  // The image is centred in a 100-pixel span after the picker's right edge and centred on the
  // picker's height.
  return {startDate.Right() + (100 - imageWidth) / 2, startDate.y + (startDate.cy - imageHeight) / 2, imageWidth,
          imageHeight};
}

SummaryPanelLayout LayoutSummaryPanel(int textHeight) {
  SummaryPanelLayout l;
  // g splits what three text lines leave of 75 pixels into four gaps. With textHeight 15, g = 7
  // and the left figures sit at y 47, 69 and 91.
  const int h = textHeight, g = (75 - 3 * h) / 4;
  l.fill = {0, 0, kSummaryWidth + 1, kSummaryHeight};
  l.total = {0, 0, kSummaryWidth, 40};
  l.figures = {0, 40, kSummaryWidth, kSummaryHeight - 40};
  l.dividerX = kSummaryWidth / 2;
  l.leftY = {40 + g, 40 + 2 * g + h, 40 + 3 * g + 2 * h};
  l.rightY = {40 + g, 40 + 2 * g + h};
  l.rightX = l.dividerX + 15;
  return l;
}

CurvePaneLayout LayoutCurvePane(int cx, int cy, bool hasTabs) {
  CurvePaneLayout l;
  l.title = {10, 0, cx - 10, 40};
  // The plot leaves 40 pixels on the right and 25 + 4 at the bottom for the tab strip, whether or
  // not the tabs exist.
  l.plot = {10, 40, cx - 40 - 10, cy - 25 - 4 - 40};
  l.hasTabs = hasTabs;
  if (hasTabs) {
    const int w = cx - 10 - 40;
    l.tabItemWidth = w / 3;
    // The strip is three whole items plus 3 pixels wide, and it sits one pixel above the bottom
    // edge.
    l.tabs = {10, cy - 25 - 1, (w / 3) * 3 + 3, 25};
  }
  return l;
}

BasicPageLayout LayoutBasicPage(int cx, int cy) {
  return {{0, 0, cx, kBasicTabHeight}, {0, kBasicTabHeight, cx, cy - kBasicTabHeight}};
}

StockPoolLayout LayoutStockPool(int cx, int cy, StockPoolPresence present) {
  StockPoolLayout l;
  int x = 15;
  if (present.search) {
    l.search = {x, 5, 130, 30};
    // Each control that is present moves the next one right. With all four present, the label sits
    // at 245, the combo at 315 and confirm at 455; without the search box, the label starts at 15.
    x = 245;
  }
  if (present.label) {
    l.label = {x, 10, 60, 24};
    x += 70;
  }
  if (present.combo) {
    l.combo = {x, 5, 130, 27};
    x += 140;
  }
  // Centred in the 40-pixel band, at y 7.
  if (present.confirm) l.confirm = {x, (40 - 25) / 2, 98, 25};
  l.exportButton = {cx - 118, (40 - 25) / 2, 98, 25};
  l.list = {0, 40, cx, cy - 40};
  return l;
}

PasswordRows PasswordRowTops(const PasswordRows& previous, const std::array<int, 3>& imageHeights) {
  PasswordRows rows = previous;
  // Row 0 is always 40, whatever the previous tops were.
  rows.top[0] = 40;
  for (int i = 0; i < 2; ++i)
    if (imageHeights[i] >= 0) rows.top[i + 1] = rows.top[i] + 40 + imageHeights[i];
  return rows;
}

int PasswordImageX(int cx) { return cx / 2 - 100; }

PasswordFormLayout LayoutPasswordForm(int cx, const PasswordRows& rows) {
  PasswordFormLayout l;
  for (int i = 0; i < 3; ++i) {
    l.labels[i] = {cx / 2 - 50, rows.top[i], 60, 25};
    // The edit starts 4 pixels above the row top and is 33 high, against a label 25 high.
    l.edits[i] = {cx / 2 + 30, rows.top[i] - 4, 120, 33};
  }
  // The save button is centred 70 pixels below the third row's top.
  l.save = {(cx - 98) / 2, rows.top[2] + 70, 98, 28};
  return l;
}

}  // namespace admin
