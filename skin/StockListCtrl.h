// The quote list: a dark owner-drawn report list with its own header, row
// fills, grid lines, per-cell text colours, two-line cells and a slide
// animation of an image across a row whose price moved.
#pragma once
#include <map>

#include "mfc/mfc.h"
#include "skin/SkinControl.h"
#include "skin/StockRowAnimations.h"

class CStockListHeader : public CHeaderCtrl, public ISkinControl {
  DECLARE_DYNAMIC(CStockListHeader)
  ZQ_SKIN_FONT_NAMES

 public:
  void SetGridColor(COLORREF color) { m_clrHeaderGrid = color; }
  int m_nHeight = 28;
  COLORREF m_clrHeaderGrid = 0x9B9B9B;
  COLORREF m_clrHeaderBack = 0x000000;

 protected:
  afx_msg void OnPaint();
  afx_msg LRESULT OnLayout(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()
};

struct StockTwoLineColors {
  COLORREF top;
  COLORREF bottom;
};

// Key of a cell in the colour maps: row << 16 | column.
inline int StockCellKey(int row, int column) { return (row << 16) | (column & 0xFFFF); }

class CStockListCtrl : public CListCtrl, public ISkinControl {
  DECLARE_DYNAMIC(CStockListCtrl)
  ZQ_SKIN_FONT_NAMES

 public:
  enum { TIMER_ROW_ANIM = 1111 };
  ~CStockListCtrl() override { ReleaseImages(); }

  void SetItemHeight(int height);
  void SetHeaderHeight(int height);
  void SetBackColor(COLORREF color);
  void SetGridColor(COLORREF color);
  void SetRowColors(COLORREF normal, COLORREF selected) {
    m_clrRow = normal;
    m_clrRowSelected = selected;
  }
  // Also turns per-cell colours off for good.
  void SetTextColors(COLORREF normal, COLORREF selected);
  void SetTextAlign(UINT align) { m_nTextAlign = align; }
  void SetShowGrid(BOOL show) { m_bShowGrid = show; }
  BOOL SetAnimImages(const char* up, const char* down, UINT elapse);

  int InsertRow(int row, const char* text, COLORREF color);
  int InsertTwoLineRow(int row, const char* text, COLORREF top, COLORREF bottom);
  BOOL SetCellText(int row, int column, const char* text, COLORREF color);
  void DeleteAllRows();
  // Highlights the row and makes it the selection mark, as a click on it does.
  void SelectRow(int row);
  void StartRowAnimation(int row, int direction);
  void ShiftAnimations(int from);
  const StockRowAnimations& Animations() const { return m_rowAnims; }

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void PreSubclassWindow() override;

  int m_nItemHeight = 0;
  int m_nHoverItem = 0;
  SkinImage* m_pUpImage = nullptr;
  SkinImage* m_pDownImage = nullptr;
  CStockListHeader m_header;
  std::map<int, COLORREF> m_cellColors;
  std::map<int, StockTwoLineColors> m_twoLineColors;
  StockRowAnimations m_rowAnims;
  BOOL m_bTimerRunning = FALSE;
  UINT m_nAnimElapse = 100;
  BOOL m_bShowGrid = TRUE;
  COLORREF m_clrListBack = 0x000000;
  COLORREF m_clrRow = 0x000000;
  COLORREF m_clrRowSelected = 0xB23D3E;
  COLORREF m_clrRowText = 0x000000;
  COLORREF m_clrRowTextSelected = 0x000000;
  COLORREF m_clrGrid = 0x9B9B9B;
  UINT m_nTextAlign = DT_CENTER;
  BOOL m_bCellColors = TRUE;

 protected:
  void DrawCell(CDC* dc, int row, int column, CRect cell, bool selected);
  void StopTimer();
  void ReleaseImages();
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void MeasureItem(LPMEASUREITEMSTRUCT mis);
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
