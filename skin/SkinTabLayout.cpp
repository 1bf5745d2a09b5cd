/*
 * Computes each tab's rectangle by adding up the widths and gaps of the tabs before it, and
 * hit-tests by checking those rectangles in order.
 */
#include "skin/SkinTabLayout.h"

bool SkinTabRect(const std::vector<SkinTabItem*>& items, int position, RECT* out) {
  if (position < 0 || position >= static_cast<int>(items.size())) return false;
  int left = 0;
  // For example, widths 80 and 60 with gaps of 1 put tab 2 at left = 81 + 61 = 142.
  for (int i = 0; i < position; ++i) left += items[i]->cx + items[i]->nGap;
  *out = {left, 0, left + items[position]->cx, items[position]->cy};
  return true;
}

int SkinTabHitTest(const std::vector<SkinTabItem*>& items, int x, int y) {
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    RECT rc;
    SkinTabRect(items, i, &rc);
    if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) return i;
  }
  return -1;
}
