/*
 * Stores slide state per row in a map keyed by row index. Each tick moves every slide and removes
 * the finished ones, and an insertion renumbers the rows below it.
 */
#include "skin/StockRowAnimations.h"

bool StockRowAnimations::Start(int row, int direction, int itemCount) {
  if (row < 0 || row >= itemCount) return false;
  StockRowAnim anim;
  anim.nDirection = direction;
  m_rows.emplace(row, anim);
  return true;
}

void StockRowAnimations::ShiftFrom(int from) {
  std::map<int, StockRowAnim> shifted;
  // With slides on rows 2 and 5 and from = 3, they move to rows 2 and 6.
  for (const auto& [row, anim] : m_rows) shifted.emplace(row >= from ? row + 1 : row, anim);
  m_rows.swap(shifted);
}

bool StockRowAnimations::Tick(int step, int clientWidth) {
  for (auto it = m_rows.begin(); it != m_rows.end();) {
    it->second.nOffset += step;
    // The test is strictly greater, so a slide whose offset equals the width is drawn for one more
    // tick.
    if (it->second.nOffset > clientWidth)
      it = m_rows.erase(it);
    else
      ++it;
  }
  return !m_rows.empty();
}

const StockRowAnim* StockRowAnimations::Find(int row) const {
  auto it = m_rows.find(row);
  return it == m_rows.end() ? nullptr : &it->second;
}
