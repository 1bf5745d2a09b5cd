// The uninstaller's one window: ends the client, removes the shortcuts into
// its folder and the uninstall entry, and at the end hands the folder to
// "del.bat". It removes only a folder it has verified as the installed one.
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
  void DeleteShortcuts();
  void DeleteShortcutsInFolder(const CString& folder, BOOL removeFolder);
  // Writes "del.bat" into the folder and starts it; FALSE when it could not be written.
  BOOL WriteDeleteBatch();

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
  CString m_strStatus1, m_strStatus2;
  ShortcutReader m_reader;
};
