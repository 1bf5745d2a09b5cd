// The progress page: runs the extraction on a thread of its own, shows its
// percent, then the finishing steps and the done page. While files are being
// written the installer does not end half-way: closing stops the extraction,
// which puts everything back, and the installer ends once it has.
#pragma once
#include <atomic>

#include "setup/installer/PopupBaseDlg.h"
#include "skin/SkinProgressCtrl.h"

class CProgressingDlg : public CPopupBaseDlg {
 public:
  CProgressingDlg() : CPopupBaseDlg(135) {}

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The thread procedure: `param` is a job made by OnInitDialog (the page's
  // window, the install folder, the stop flag), which the thread deletes.
  static unsigned __stdcall ExtractThread(void* param);
  // May the installer end now? FALSE while the extraction runs: it is asked
  // to stop, and the page ends the installer when the extraction has ended.
  bool RequestClose();

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  afx_msg LRESULT OnExtractProgress(WPARAM percent, LPARAM);
  afx_msg LRESULT OnExtractFailed(WPARAM result, LPARAM);
  afx_msg void OnCloseRequest();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowStatus(const char* text);

  CSkinProgressCtrl m_progress;
  std::atomic<bool> m_stop{false};
  HANDLE m_thread = nullptr;
  bool m_running = false;  // the extraction has not reported its end yet
  bool m_closing = false;  // the user closed the installer meanwhile
  bool m_finished = false;
};
