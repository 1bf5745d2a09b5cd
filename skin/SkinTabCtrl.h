// Horizontal tab strip laid out, drawn and hit-tested by the control, with
// a tooltip per tab; a click on another tab sends TCN_SELCHANGE.
#pragma once
#include <vector>

#include "mfc/mfc.h"
#include "skin/SkinControl.h"
#include "skin/SkinTabLayout.h"

class CSkinTabCtrl : public CTabCtrl, public ISkinControl {
  DECLARE_DYNAMIC(CSkinTabCtrl)
  ZQ_SKIN_FONT_NAMES

 public:
  ~CSkinTabCtrl() override;
  int AddItem(int nIndex, DWORD dwFlags);
  CSize SetItemSize(CSize size);
  void SetItemGap(int nItem, int gap);
  void SetItemText(int nItem, const char* text);
  BOOL GetItemRect(int nItem, RECT* rc) const;
  int HitTest(int x, int y) const;
  // Returns the control's own m_nSelected, which starts at -1, rather than the selection held by
  // the underlying tab control.
  int GetCurSel() const { return m_nSelected; }
  void SetCurSel(int nItem);
  BOOL SetBackImage(const char* name, const RECT* nineGrid);
  BOOL SetItemImages(const char* normal, const char* hover, const char* selected, const RECT* nineGrid);
  void SetTextColors(COLORREF normal, COLORREF selected) {
    m_clrTextNormal = normal;
    m_clrTextSelected = selected;
  }
  SkinTabItem* GetItem(int nItem) const;
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  BOOL PreTranslateMessage(MSG* msg) override;

  CToolTipCtrl m_tooltip;
  // Tabs in strip order: a tab's index here is the position that SkinTabRect and SkinTabHitTest
  // take.
  std::vector<SkinTabItem*> m_items;
  SkinImage* m_pImgBack = nullptr;
  SkinImage* m_pImgItemNormal = nullptr;
  SkinImage* m_pImgItemHover = nullptr;
  SkinImage* m_pImgItemSelected = nullptr;
  int m_nSelected = -1;
  int m_nHover = -1;
  BOOL m_bTracking = FALSE;
  // Both colours start at 0, which is black as a COLORREF, and stay that way until SetTextColors
  // runs.
  COLORREF m_clrTextNormal = 0, m_clrTextSelected = 0;

 protected:
  void DeleteItems();
  void ReleaseImages();
  void ShowTip(int position);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg LRESULT OnNcHitTest(CPoint point);
  // Reports the background as erased, so the default background erase is skipped and only painting
  // draws the control.
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
