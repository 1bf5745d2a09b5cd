// The flat tab strip of the trade views: a common tab control (items, selection,
// TCN_SELCHANGE to the parent) painted as flat rectangles in set colours.
#pragma once
#include "mfc/mfc.h"
#include "skin/SkinControl.h"

class CTradeTabCtrl : public CTabCtrl, public ISkinControl {
  DECLARE_DYNAMIC(CTradeTabCtrl)
  ZQ_SKIN_FONT_NAMES

 public:
  // Colours take effect at the next paint.
  void SetBackColors(COLORREF back, COLORREF line) {
    m_clrBack = back;
    m_clrLine = line;
  }
  void SetTextColors(COLORREF normal, COLORREF selected) {
    m_clrText = normal;
    m_clrTextSel = selected;
  }
  void SetTabColors(COLORREF normal, COLORREF selected) {
    m_clrTab = normal;
    m_clrTabSel = selected;
  }
  // Non-zero: every item is as wide as the first one (the frame follows the items).
  void SetEqualWidth(int equal) { m_bEqualWidth = equal; }

  COLORREF m_clrBack = 0xABABAB;
  COLORREF m_clrLine = 0x808080;
  COLORREF m_clrText = 0xFFFFFF;
  COLORREF m_clrTextSel = 0x000000;
  COLORREF m_clrTab = 0xABABAB;
  COLORREF m_clrTabSel = 0xFFFFFF;
  int m_bEqualWidth = 0;

 protected:
  void DrawItem(CDC* dc, int item);
  // True when the parent vetoed the change (TCN_SELCHANGING).
  bool NotifyParent(UINT code);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()
};
