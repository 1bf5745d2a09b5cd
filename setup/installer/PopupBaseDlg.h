// The base of the installer's banner pages: the banner image, the close
// button (1000, which ends the installer) and dragging the frame by any free spot.
#pragma once
#include "mfc/mfc.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"

class CPopupBaseDlg : public CSkinDialog {
 public:
  explicit CPopupBaseDlg(UINT templateId, CWnd* parent = nullptr) : CSkinDialog(templateId, parent) {}
  ~CPopupBaseDlg() override;

  BOOL OnInitDialog() override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;

 protected:
  // Places the close button for a cx x cy page.
  void PlaceCloseButton(int cx, int cy);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnCloseButton();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  SkinImage* m_pBanner = nullptr;
  CSkinButton m_btnClose;
};
