// The done page: 完成 ends the installer, 立即体验 starts the client first.
// A link or the uninstall entry that could not be made is said below the
// banner (static 1013).
#pragma once
#include "setup/installer/PopupBaseDlg.h"

class CDoneDlg : public CPopupBaseDlg {
 public:
  CDoneDlg() : CPopupBaseDlg(136) {}

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  afx_msg LRESULT OnButtonClick(WPARAM id, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  CSkinButton m_btnDone, m_btnStart;
  HWND m_hProblem = nullptr;  // the static that says what is missing, when something is
};
