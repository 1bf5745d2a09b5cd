// The progress page: runs the extraction on a thread of its own, shows its
// percent, then the finishing steps and the done page.
#pragma once
#include "setup/installer/PopupBaseDlg.h"
#include "skin/SkinProgressCtrl.h"

class CProgressingDlg : public CPopupBaseDlg {
 public:
  CProgressingDlg() : CPopupBaseDlg(135) {}

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The thread procedure: the page's window handle in `param`.
  static unsigned __stdcall ExtractThread(void* param);

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  afx_msg LRESULT OnExtractProgress(WPARAM percent, LPARAM);
  afx_msg LRESULT OnExtractFailed(WPARAM result, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  CSkinProgressCtrl m_progress;
  bool m_finished = false;
};
