/*
 * Holds the fee table's data and geometry. BuildDefaultFeeTable fills five groups of three items.
 * FeeCellAt maps a point to a cell number, FindFeeItem maps that number back to its item, and
 * StoreFeeValue writes edits through it. The layout functions stack each group as a title band
 * over an item row and split the row into thirds.
 */
#include "FeeTable.h"

#include <cstring>

namespace admin {

namespace {
void CopyText(char* dst, size_t size, const char* src) {
  // Copies at most size - 1 bytes without cutting a two-byte character and always ends with a NUL;
  // size must be at least 1.
  const size_t n = GbkPrefixLength(src, size - 1);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}
}  // namespace

std::vector<FeeGroup> BuildDefaultFeeTable() {
  static const char* const titles[] = {"佣金默认设置", "ECN默认设置", "TAF默认设置", "SEC默认设置", "NSCC默认设置"};
  static const char* const icons[] = {"res\\fee_updown.png", "res\\fee_down.png", "res\\fee_up.png"};
  static const char* const labels[] = {"比例", "最低", "最高"};
  static const char* const values[] = {"1%", "0.01", "10"};
  // The five groups match the five titles, and every group gets the same icon, label and value at
  // each item position.
  std::vector<FeeGroup> groups(5);
  for (size_t g = 0; g < groups.size(); ++g) {
    CopyText(groups[g].title, sizeof groups[g].title, titles[g]);
    groups[g].titleColor = 0xFF0000;
    for (int i = 0; i < 3; ++i) {
      FeeItem& item = groups[g].items[i];
      item.icon = icons[i];
      CopyText(item.label, sizeof item.label, labels[i]);
      CopyText(item.value, sizeof item.value, values[i]);
      item.textColor = 0x000000;
    }
  }
  return groups;
}

FeeItem* FindFeeItem(std::vector<FeeGroup>& groups, int cell) {
  if (cell < 0) return nullptr;
  // The group is in the upper bits and the item in the low 16 bits: cell 0x20001 is group 2, item
  // 1.
  const size_t group = static_cast<size_t>(cell >> 16);
  const int item = cell & 0xFFFF;
  if (group >= groups.size() || item >= 3) return nullptr;
  return &groups[group].items[item];
}

int FeeCellAt(const std::vector<FeeGroup>& groups, int x, int y) {
  for (size_t g = 0; g < groups.size(); ++g)
    for (int i = 0; i < 3; ++i) {
      const Box& b = groups[g].items[i].valueBox;
      if (x >= b.x && x < b.Right() && y >= b.y && y < b.Bottom()) return FeeCell(static_cast<int>(g), i);
    }
  return kNoFeeCell;
}

size_t GbkPrefixLength(const char* text, size_t limit) {
  size_t n = 0;
  while (text[n] && n < limit) {
    const auto lead = static_cast<unsigned char>(text[n]);
    // A lead byte from 0x81 to 0xFE that is followed by a non-NUL byte counts as a two-byte
    // character.
    const size_t width = lead >= 0x81 && lead <= 0xFE && text[n + 1] ? 2 : 1;
    // A pair that would pass the limit is left out whole: with limit 3 and a two-byte character at
    // byte 2, the result is 2.
    if (n + width > limit) break;
    n += width;
  }
  return n;
}

bool StoreFeeValue(std::vector<FeeGroup>& groups, int cell, const char* text) {
  FeeItem* item = FindFeeItem(groups, cell);
  // Returns false for an unknown cell, null text or an unchanged value, so the caller redraws only
  // on a real change.
  if (!item || !text || std::strcmp(item->value, text) == 0) return false;
  CopyText(item->value, sizeof item->value, text);
  return true;
}

FeeTableGeometry LayoutFeeTable(int cx) {
  FeeTableGeometry t;
  t.width = Scaled(cx, 0.8);
  // The width is capped at 800 and the table is centred: width 800 in cx 1200 gives left 200.
  if (t.width > 800) t.width = 800;
  t.left = (cx - t.width) / 2;
  return t;
}

Box FeeTitleBox(const FeeTableGeometry& t, int group) {
  // Each group takes one title height plus one row height, counted from kFeeFirstTop.
  return {t.left, kFeeFirstTop + group * (kFeeTitleHeight + kFeeRowHeight), t.width, kFeeTitleHeight};
}

Box FeeRowBox(const FeeTableGeometry& t, int group) {
  const Box title = FeeTitleBox(t, group);
  return {t.left, title.Bottom(), t.width, kFeeRowHeight};
}

Box FeeItemCell(const FeeTableGeometry& t, int group, int item) {
  const Box row = FeeRowBox(t, group);
  // Each cell is a third of the width: width 800 gives 266 per cell and leaves 2 pixels unused at
  // the right.
  const int third = t.width / 3;
  return {t.left + item * third, row.y, third, row.cy};
}

FeeItemPaint LayoutFeeItem(const Box& cell, int iconWidth, int iconHeight, int labelWidth) {
  FeeItemPaint p;
  // Content starts (cx - 100) / 2 into the cell. The label begins 5 pixels after the icon and the
  // value 15 pixels after the label, and both boxes run to the cell's right edge. Example: a cell
  // at 0 with width 266 gives x 83, and a 16-wide icon puts the label at 104.
  int x = cell.x + (cell.cx - 100) / 2;
  p.iconX = x;
  p.iconY = cell.y + (cell.cy - iconHeight) / 2;
  x += iconWidth + 5;
  p.label = {x, cell.y, cell.Right() - x, cell.cy};
  x += labelWidth + 15;
  p.value = {x, cell.y, cell.Right() - x, cell.cy};
  return p;
}

int FeeButtonTop(int groupCount) { return 120 + (kFeeTitleHeight + kFeeRowHeight) * groupCount; }

// A 109 × 23 box, centred across cx.
Box FeeButtonBox(int cx, int top) { return {(cx - 109) / 2, top, 109, 23}; }

}  // namespace admin
