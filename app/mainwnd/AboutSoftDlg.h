#pragma once
// Settings page "关于软件": logo, product name with the running client's version, web
// address and copyright.
#include "skin/SkinDialog.h"

class CAboutSoftDlg : public CDlgControlItem {
 public:
  explicit CAboutSoftDlg(CWnd* parent = nullptr);
  ~CAboutSoftDlg() override;

  BOOL OnInitDialog() override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;

  SkinImage* m_pLogoImage = nullptr;
  char m_szVersion[64] = {};

 protected:
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

// The about box of the main window's system menu.
class CAboutDlg : public CSkinDialog {
 public:
  CAboutDlg();

 protected:
  afx_msg LRESULT OnNcHitTest(CPoint point) { return CSkinDialog::OnNcHitTest(point); }
  DECLARE_MESSAGE_MAP()
};
