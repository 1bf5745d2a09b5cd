#pragma once
// The base of the client's popups: a borderless skinned dialog with a rounded region, a
// title bar drawn from "res\title_back.bmp" with an optional image and a title text, a
// close button (id 3) and dragging by the title bar.
#include "mfc/mfc.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinImage.h"

class CPopupBaseDlg : public CSkinDialog {
  DECLARE_DYNAMIC(CPopupBaseDlg)

 public:
  // Title height when "res\title_back.bmp" cannot be loaded (the height of the shipped bitmap).
  static constexpr int kDefaultTitleHeight = 34;

  CPopupBaseDlg(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CPopupBaseDlg() override;

  BOOL OnInitDialog() override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  void SetTitleImage(CString path);

  CString m_strTitle;
  int m_nPopupWidth;
  int m_nPopupHeight;
  int m_nTitleHeight;
  HBITMAP m_hTitleBitmap;
  BITMAP m_bmTitle;
  CSkinButton m_btnClose;
  SkinImage* m_pTitleImage;

 protected:
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg LRESULT OnBtnClick(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void ReleaseTitle();
};
