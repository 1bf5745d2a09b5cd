// The welcome page: ends a running client, offers the quick install into the
// default folder and a link to the custom-folder page.
#pragma once
#include "setup/installer/PopupBaseDlg.h"

class CzqsetupDlg : public CPopupBaseDlg {
 public:
  CzqsetupDlg();
  ~CzqsetupDlg() override;

  BOOL OnInitDialog() override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The custom-install link, in client coordinates (set by each paint).
  CRect m_rcLink;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnQuickInstall();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CSkinButton m_btnQuick;
  SkinImage* m_pLinkIcon = nullptr;
  HICON m_hIcon = nullptr;
};
