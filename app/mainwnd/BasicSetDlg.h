#pragma once
// Settings page "基本设置": start with Windows, and what the main window's close button
// does. Every click writes the settings at once.
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"

class CBasicSetDlg : public CDlgControlItem {
 public:
  explicit CBasicSetDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;

  CStatic m_stcLogin;
  CSkinButton m_chkAutoStart;
  CStatic m_stcClose;
  CSkinButton m_radMinimize;
  CSkinButton m_radExit;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  afx_msg void OnAutoStart();
  afx_msg void OnMinimize();
  afx_msg void OnExit();
  DECLARE_MESSAGE_MAP()
};
