// Sizes of the skinned menu's owner-drawn items.
#pragma once

constexpr int kMenuTextItemHeight = 30;
constexpr int kMenuSeparatorHeight = 3;
constexpr int kMenuStripWidth = 24;

// Height of a text entry (type 0) or a separator (type 1).
int MenuItemHeight(int type);
// Width of a text entry whose text measures `textWidth`; separators are 0 wide.
int MenuItemWidth(int type, int textWidth);
// Height of the menu's outer frame as seen from an item of height
// `itemHeight`: text items at that height, separators at 3.
int MenuFrameHeight(int itemCount, int separatorCount, int itemHeight);
