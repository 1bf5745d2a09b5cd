// The default fee table of the basic-management page: five fee groups of
// three items, edited in place in memory only, and the geometry of its paint.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PageLayout.h"

namespace admin {

struct FeeItem {
  const char* icon = "";  // image name
  char label[128] = {};
  char value[32] = {};
  uint32_t textColor = 0;  // 0x00BBGGRR
  Box valueBox;            // set by each paint
};

struct FeeGroup {
  char title[128] = {};
  uint32_t titleColor = 0;
  FeeItem items[3];
};

// 佣金, ECN, TAF, SEC and NSCC defaults, each 比例 1%, 最低 0.01, 最高 10.
std::vector<FeeGroup> BuildDefaultFeeTable();

// An edited cell: (group index << 16) | item index; -1 for none.
constexpr int kNoFeeCell = -1;
inline int FeeCell(int group, int item) { return (group << 16) | item; }
FeeItem* FindFeeItem(std::vector<FeeGroup>& groups, int cell);
// The cell whose value box holds the point, or kNoFeeCell.
int FeeCellAt(const std::vector<FeeGroup>& groups, int x, int y);

// Stores the editor's text as the cell's value when it differs, cut to 31
// bytes without splitting a GBK character. TRUE when the value changed.
bool StoreFeeValue(std::vector<FeeGroup>& groups, int cell, const char* text);
// The longest prefix of `text` of at most `limit` bytes that ends on a
// character boundary of GBK.
std::size_t GbkPrefixLength(const char* text, size_t limit);

// Table geometry for a page `cx` wide.
constexpr int kFeeTitleHeight = 30;
constexpr int kFeeRowHeight = 40;
constexpr int kFeeFirstTop = 50;
struct FeeTableGeometry {
  int width = 0, left = 0;
};
FeeTableGeometry LayoutFeeTable(int cx);
Box FeeTitleBox(const FeeTableGeometry& t, int group);
Box FeeRowBox(const FeeTableGeometry& t, int group);
Box FeeItemCell(const FeeTableGeometry& t, int group, int item);

// One item drawn in its cell: icon at its natural size, label, then value.
struct FeeItemPaint {
  int iconX = 0, iconY = 0;
  Box label, value;
};
FeeItemPaint LayoutFeeItem(const Box& cell, int iconWidth, int iconHeight, int labelWidth);

// The 修改 button: its top after a paint, and its place.
int FeeButtonTop(int groupCount);
Box FeeButtonBox(int cx, int top);

}  // namespace admin
