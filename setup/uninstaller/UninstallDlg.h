// The uninstaller's one window: ends the client, removes the shortcuts into
// its folder, and at the end hands the folder to "del.bat" and removes the
// uninstall entry. It removes only a folder it has verified as the installed
// one; until the folder is handed over the entry stays, so a run that was
// closed half-way can be run again.
#pragma once
#include "mfc/mfc.h"
#include "setup/shared/ShortcutReader.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinProgressCtrl.h"

constexpr UINT UM_START_UNINSTALL = WM_USER + 6;

class CzqunsetupDlg : public CSkinDialog {
 public:
  CzqunsetupDlg();
  ~CzqunsetupDlg() override;

  BOOL OnInitDialog() override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  void DoDataExchange(CDataExchange* pDX) override;

  void LayoutControls();
  // FALSE when a shortcut into the folder could not be deleted.
  BOOL DeleteShortcuts();
  BOOL DeleteShortcutsInFolder(const CString& folder, BOOL removeFolder);
  // Writes "del.bat" into the folder and starts it; FALSE when it could not be written or started.
  BOOL WriteDeleteBatch();
  // The end: the entry, then the batch file; FALSE, said in the window, when
  // either failed (the entry is then still there).
  BOOL HandOverFolder();

  // May this run remove anything? Set once at start from the folder, its
  // client and the uninstall entry.
  BOOL m_bVerified = FALSE;
  char m_szInstallDir[260] = {};

 protected:
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg LRESULT OnBtnClick(WPARAM id, LPARAM);
  afx_msg LRESULT OnStartUninstall(WPARAM, LPARAM);
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  HICON m_hIcon = nullptr;
  CSkinButton m_btnClose;
  CSkinProgressCtrl m_progress;
  CSkinOwnerButton m_btnUninstall;
  int m_nCaptionHeight = 0;
  int m_nWidth = 0, m_nHeight = 0;
  BOOL m_bDone = FALSE;
  BOOL m_bLinksLeft = FALSE;  // a shortcut into the folder stayed
  CString m_strStatus1, m_strStatus2;
  ShortcutReader m_reader;
};
