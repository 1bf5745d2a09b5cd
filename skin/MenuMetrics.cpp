/*
 * Turns item types into pixel sizes: separators are 3 high and 0 wide, text items 30 high and
 * their text width plus 37 wide.
 */
#include "skin/MenuMetrics.h"

int MenuItemHeight(int type) { return type == 1 ? kMenuSeparatorHeight : kMenuTextItemHeight; }

int MenuItemWidth(int type, int textWidth) { return type == 1 ? 0 : textWidth + 37; }

int MenuFrameHeight(int itemCount, int separatorCount, int itemHeight) {
  return itemHeight * (itemCount - separatorCount) + kMenuSeparatorHeight * separatorCount;
}
