/*
 * Integer layout for the main window, the settings dialog and its pages. Each function computes
 * boxes only from the sizes passed in, and most widths and heights are clamped at zero, so a tiny
 * window gives empty boxes rather than negative ones.
 */
#include "MainLayout.h"

#include <algorithm>

MainLayout LayoutMainWindow(int cx, int cy, int titleHeight) {
  MainLayout l;
  // Caption buttons are centred in the title band, 23 px apart from the right edge. With cx 1000
  // and titleHeight 34, close sits at x 977, y 10.
  const int y = (titleHeight - kCaptionButtonSize) / 2;
  const int s = kCaptionButtonSize;
  l.close = {cx - 23, y, s, s};
  l.max = {cx - 46, y, s, s};
  l.min = {cx - 69, y, s, s};
  l.set = {cx - 92, y, s, s};
  l.verTab = {0, titleHeight, kVerTabWidth, std::max(0, cy - titleHeight)};
  // The page also leaves a titleHeight band at the bottom for the status strip: cy 720 with a 34
  // title gives a height of 652.
  l.page = {kVerTabWidth, titleHeight, std::max(0, cx - kVerTabWidth), std::max(0, cy - 2 * titleHeight)};
  return l;
}

LayoutBox VerTabButton(int n, int cx) { return {0, kVerTabPitch * n, cx, kVerTabPitch}; }

SetBaseSize SettingsDialogSize(int workWidth, int workHeight) {
  SetBaseSize s;
  // A 1920×1040 work area gives a 595×468 dialog with a 119-px strip.
  s.width = std::max(500, static_cast<int>(workWidth * 0.31));
  s.height = std::max(430, static_cast<int>(workHeight * 0.45));
  s.stripWidth = static_cast<int>(s.width * 0.2);
  return s;
}

SetBaseLayout LayoutSettingsDialog(const SetBaseSize& size) {
  SetBaseLayout l;
  const int w = size.width, h = size.height, t = kSetTitleHeight;
  // Gaps and tab rows scale with the height. For h 468, g is 29 and rh is 35, so the tabs start at
  // y 59, 123 and 187.
  const int g = static_cast<int>(h * 0.0625);
  const int rh = static_cast<int>(h * 0.075);
  const int bw = size.stripWidth - 20;
  l.close = {w - 25, (t - 15) / 2, 15, 15};
  l.tabs[0] = {10, t + g, bw, rh};
  l.tabs[1] = {10, t + 2 * g + rh, bw, rh};
  l.tabs[2] = {10, t + 3 * g + 2 * rh, bw, rh};
  l.switchAccount = {10, h - rh - g, bw, rh};
  l.page = {size.stripWidth, t, std::max(0, w - size.stripWidth), std::max(0, h - t)};
  return l;
}

LayoutBox BasicSetRow(int index, int cx) {
  static const int kTops[5] = {30, 60, 120, 150, 180};
  // Indices outside 0..4 are clamped to the first or the last row.
  const int i = std::min(std::max(index, 0), 4);
  return {30, kTops[i], std::max(0, cx - 30), 30};
}

int KeyHeaderHeight(int cy) { return cy / 6; }
// The ten rows share the five sixths below the header: cy 300 gives a 50-px header and 25-px rows.
int KeyRowHeight(int cy) { return (cy / 6 * 5) / 10; }

LayoutBox KeyRowBox(int row, int cx, int cy) {
  const int rh = KeyRowHeight(cy);
  return {0, KeyHeaderHeight(cy) + row * rh, cx, rh};
}

LayoutBox KeyBox(int row, int cx, int cy) {
  const LayoutBox r = KeyRowBox(row, cx, cy);
  const int third = cx / 3;
  return {third, r.y + 5, third, std::max(0, r.cy - 10)};
}
