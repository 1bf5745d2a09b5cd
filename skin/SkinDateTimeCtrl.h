// Date-time picker with an image frame and an image drop button; the system
// control still draws the date and the calendar.
#pragma once
#include "mfc/mfc.h"
#include "skin/SkinControl.h"
#include "skin/SkinHover.h"

class CSkinDateTimeCtrl : public CDateTimeCtrl, public ISkinControl, public SkinHoverFrame {
  DECLARE_DYNAMIC(CSkinDateTimeCtrl)
  ZQ_SKIN_FONT_NAMES

 public:
  ~CSkinDateTimeCtrl() override { ReleaseImages(); }
  BOOL SetDropButtonImage(const char* name);
  BOOL SetDropButtonHotImage(const char* name);
  void PreSubclassWindow() override { CDateTimeCtrl::PreSubclassWindow(); }

  SkinImage* m_pImgBtn = nullptr;
  SkinImage* m_pImgBtnHot = nullptr;
  int m_nBtnWidth = 25;

 protected:
  void Redraw();
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg LRESULT OnUserOne(WPARAM, LPARAM) { return 0; }
  afx_msg void OnDropDown(NMHDR*, LRESULT* result) { *result = 0; }
  void ReleaseImages();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
