// The slide animations of the quote list: which rows slide, in which
// direction and how far, without the window.
#pragma once
#include <map>

struct StockRowAnim {
  int nOffset = 0;     // pixels travelled from the row's right edge
  int nDirection = 1;  // 1 rise, 2 fall
};

class StockRowAnimations {
 public:
  // Starts a slide for a row of a list of `itemCount` rows; a row already
  // sliding keeps its slide. FALSE for a row outside the list.
  bool Start(int row, int direction, int itemCount);
  // A row was inserted at `from`: slides at or below it move down one row.
  void ShiftFrom(int from);
  // One tick: every slide moves `step` pixels; those past `clientWidth` end.
  // Returns whether any slide is left.
  bool Tick(int step, int clientWidth);
  void Clear() { m_rows.clear(); }
  bool Empty() const { return m_rows.empty(); }
  const StockRowAnim* Find(int row) const;
  const std::map<int, StockRowAnim>& Rows() const { return m_rows; }

 private:
  std::map<int, StockRowAnim> m_rows;
};
