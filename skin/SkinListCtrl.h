// Owner-drawn report list: row background colour, hover and selection
// images, an optional check box image in the first column, and its header.
#pragma once
#include "mfc/mfc.h"
#include "skin/SkinControl.h"
#include "skin/SkinHeaderCtrl.h"

class CSkinListCtrl : public CListCtrl, public ISkinControl {
  DECLARE_DYNAMIC(CSkinListCtrl)
  ZQ_SKIN_FONT_NAMES

 public:
  ~CSkinListCtrl() override { ReleaseImages(); }
  CSkinListCtrl();
  void SetItemHeight(int height);
  BOOL SetHoverItemImage(const char* name, const RECT* nineGrid);
  BOOL SetSelectedItemImage(const char* name, const RECT* nineGrid);
  BOOL SetCheckImages(const char* checked, const char* unchecked);
  int InsertRow(int nItem, const char* text);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void PreSubclassWindow() override;

  int m_nRowHeight = 0;
  int m_nHoverRow = 0;
  SkinImage* m_pImgHover = nullptr;
  SkinImage* m_pImgSelected = nullptr;
  SkinImage* m_pImgCheck = nullptr;
  SkinImage* m_pImgUncheck = nullptr;
  CSkinHeaderCtrl m_header;

 protected:
  bool HasCheckImages() const { return IsUsable(m_pImgCheck) && IsUsable(m_pImgUncheck); }
  int ItemAt(CPoint point) const;
  // Column 0's toggle image for an item, NULL for none; the text moves
  // right of the toggle area either way while check images exist.
  virtual SkinImage* ToggleImage(int item);
  // A click on an item's toggle area.
  virtual void OnToggleClick(int item);
  // The last hovered row, one per list class.
  virtual int& LastHoverRow();

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void MeasureItem(LPMEASUREITEMSTRUCT mis);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  void ReleaseImages();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
