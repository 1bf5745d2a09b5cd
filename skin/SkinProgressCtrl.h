// Progress bar drawn from a back image, a position image revealed with the
// position, and a shimmer that a timer slides along.
#pragma once
#include "mfc/mfc.h"
#include "skin/SkinControl.h"

class CSkinProgressCtrl : public CProgressCtrl, public ISkinControl {
  DECLARE_DYNAMIC(CSkinProgressCtrl)
  ZQ_SKIN_FONT_NAMES

 public:
  ~CSkinProgressCtrl() override { ReleaseImages(); }
  enum { TIMER_PROGRESS_ANIM = 0 };

  // With bResize the control becomes the image's size plus 2 each way.
  BOOL SetBackImage(const char* name, BOOL bResize = FALSE);
  BOOL SetPosImage(const char* name);
  // Starts the shimmer when the window exists already.
  BOOL SetAnimImage(const char* name, UINT elapse = 30);

 protected:
  void Paint(CDC* dc);
  int FillExtent() const;
  afx_msg void OnPaint();
  afx_msg void OnNcPaint() {}
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg void OnTimer(UINT_PTR id);
  void ReleaseImages();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  SkinImage* m_pImgBack = nullptr;
  SkinImage* m_pImgPos = nullptr;
  SkinImage* m_pImgAnim = nullptr;
  int m_nAnimOffset = 0;
  CSize m_sizeAnim;
};
