// Header of the skinned lists: an image background, a pressed-column image
// and separators, 28 pixels high.
#pragma once
#include "mfc/mfc.h"
#include "skin/SkinControl.h"

class CSkinHeaderCtrl : public CHeaderCtrl, public ISkinControl {
  DECLARE_DYNAMIC(CSkinHeaderCtrl)
  ZQ_SKIN_FONT_NAMES

 public:
  ~CSkinHeaderCtrl() override { ReleaseImages(); }
  static constexpr int kHeight = 28;
  BOOL SetBackImage(const char* name, const RECT* nineGrid);
  BOOL SetPressedImage(const char* name, const RECT* nineGrid);
  BOOL SetSeparatorImage(const char* name);

  int m_nPressedColumn = -1;
  BYTE m_bPressed = 0;
  SkinImage* m_pImgBack = nullptr;
  SkinImage* m_pImgPressed = nullptr;
  SkinImage* m_pImgSeparator = nullptr;

 protected:
  void Redraw();
  afx_msg void OnPaint();
  afx_msg LRESULT OnLayout(WPARAM wParam, LPARAM lParam);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void ReleaseImages();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

// The grouped list's header draws alike.
class CSkinSortHeaderCtrl : public CSkinHeaderCtrl {};
