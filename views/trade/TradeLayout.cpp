/*
 * Works out the pixel rectangles of the trade page, its trading panel and the account strip's
 * three boxes from a client size and the show flags. Each function only computes from its
 * arguments and keeps no state, so callers can lay out again at any time.
 */
#include "TradeLayout.h"

#include <algorithm>

namespace {
LayoutRect At(int x, int y, int w, int h) { return LayoutRect{x, y, w, h}; }
}  // namespace

TradePanelLayout LayoutTradePanel(int W, int H, bool orderEntryShown, bool pickerShown) {
  TradePanelLayout l;
  const int R = std::max(20, static_cast<int>(H * 0.14));
  l.tabHeight = R;
  l.functionTabs = At(kAccountStripWidth, 0, W - kAccountStripWidth, R);
  l.closeButton = At(W - 30, (R - 17) / 2, 17, 17);
  // Six rows of P (10 % of H) share the height under the tabs with seven gaps G. For example, H =
  // 200 gives R = 28, P = 20 and G = (200 − 28 − 120) / 7 = 7.
  const int P = static_cast<int>(H * 0.1);
  const int X = kAccountStripWidth + 20;
  const int G = (H - R - 6 * P) / 7;
  // A hidden order entry still takes one pixel, so the picker and lists start just past the strip,
  // and the entry rectangles stay empty.
  const int C = orderEntryShown ? kOrderEntryWidth : 1;
  const int Q = pickerShown ? R : 0;
  l.rowHeight = P;
  l.gap = G;
  l.orderEntry = orderEntryShown;
  if (orderEntryShown) {
    int y = R + G;
    l.code = At(X, y, C - 40, P);
    l.suggest = At(X, y + P, 150, 250);
    y += P + G;
    l.priceType = At(X, y, C - 40, P);
    y += P + G;
    l.priceLabel = At(X, y + 5, 30, P);
    l.price = At(X + 30, y + 3, C - 70, P);
    y += P + G;
    l.quantityLabel = At(X, y + 5, 30, P);
    l.quantity = At(X + 30, y + 3, C - 70, P);
    y += P + G;
    l.maxQuantity = At(X, y + 3, 200, P);
    y += P + G;
    l.buy = At(X + 20, y, 60, P);
    l.sell = At(X + 120, y, 60, P);
  }
  l.picker = At(kAccountStripWidth + C, R, W - kAccountStripWidth - C, Q);
  l.lists = At(kAccountStripWidth + C, R + Q, W - kAccountStripWidth - C, H - R - Q);
  l.listRowHeight = static_cast<int>(H * 0.12);
  return l;
}

// For example, a work area of 1040 gives 260, clamped to 250, and 600 gives 150, raised to 180.
int TradePanelHeight(int workAreaHeight) { return std::min(250, std::max(180, workAreaHeight / 4)); }

TradePageLayout LayoutTradePage(int W, int H, bool treeOpen, int treeWidth, int treeTop, int watchWidth,
                                int panelHeight) {
  TradePageLayout l;
  if (treeOpen) {
    l.search = At(10, (treeTop - 29) / 2, treeWidth - 20, 29);
    l.tree = At(0, treeTop, treeWidth, H - treeTop);
  }
  l.toggle = At(treeWidth - 20, H / 2 - 34, 20, 68);
  l.panel = At(treeWidth, H - panelHeight, W - treeWidth, panelHeight);
  l.watch = At(treeWidth, 0, watchWidth, H - panelHeight);
  l.detail = At(treeWidth + watchWidth, 0, W - treeWidth - watchWidth, H - panelHeight);
  return l;
}

InfoBoxes LayoutInfoBoxes(int cy, const bool expanded[3]) {
  static const int kRows[3] = {2, 3, 2};
  static const double kShare[3] = {0.3, 0.4, 0.3};
  InfoBoxes boxes;
  int top = 1;
  for (int i = 0; i < 3; ++i) {
    // Box 1 ends at 30 % of the height, the others add their share to the previous bottom.
    int bottom = i == 0 ? static_cast<int>(cy * kShare[0]) : static_cast<int>(top + cy * kShare[i]);
    // A closed box keeps one row of its rows plus title. For example, cy = 300: box 0 spans 1 to
    // 90 and closed becomes 1 + 89 / 3 = 30, so the boxes below move up.
    if (!expanded[i]) bottom = top + (bottom - top) / (kRows[i] + 1);
    boxes.box[i] = At(0, top, kAccountStripWidth, bottom - top);
    top = bottom;
  }
  return boxes;
}
