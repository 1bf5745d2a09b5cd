// Tree painted entirely by the control: row backgrounds for the hovered and
// the selected item, a two-state expand image, per-item icons and captions
// in the theme's fonts.
#pragma once
#include <map>

#include "mfc/mfc.h"
#include "skin/SkinControl.h"

class CSkinTreeCtrl : public CTreeCtrl, public ISkinControl {
  DECLARE_DYNAMIC(CSkinTreeCtrl)
  ZQ_SKIN_FONT_NAMES

 public:
  CSkinTreeCtrl();
  ~CSkinTreeCtrl() override;
  BOOL SetExpandImage(const char* name);
  BOOL SetHoverImage(const char* name, const RECT* nineGrid);
  BOOL SetSelectedImage(const char* name, const RECT* nineGrid);
  BOOL SetItemIcon(HTREEITEM item, const char* name);

  SkinImage* m_pImgExpand = nullptr;
  SkinImage* m_pImgHover = nullptr;
  SkinImage* m_pImgSelected = nullptr;
  HTREEITEM m_hHoverItem = nullptr;
  std::map<HTREEITEM, SkinImage*> m_icons;
  COLORREF m_clrHoverFill = 0x0000FF;
  COLORREF m_clrSelectedFill = 0xA1E7FD;

 protected:
  void ReleaseImages();
  void DrawRow(CDC* dc, HTREEITEM item, CRect text, int clientWidth, HTREEITEM caret);
  afx_msg void OnPaint();
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg void OnDestroy();
  afx_msg BOOL OnDeleteItem(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};
