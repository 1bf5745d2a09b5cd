// The uninstaller's one window: ends the client, removes the shortcuts into
// its folder and the suite's files (those of the folder's record together
// with the ones it knows itself, and the client's own), then the folders they
// leave empty; at the end it removes the uninstall entry (while it names this
// folder) and the record and hands its own file and the folder to "del.bat",
// which removes the folder only when nothing else is left in it. It works
// only in a folder it has verified as the installed one; until every file of
// the suite is gone the entry stays, so a run that was closed half-way, or
// that found a file in use, can be run again. What is removed is decided in
// setup/logic (SuiteRemoval); the window shows the outcome.
#pragma once
#include <string>
#include <vector>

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
  // Removes the suite's files and then the folders left empty; what of the
  // suite stayed goes to m_left.
  void RemoveSuiteFiles();
  // Writes "del.bat" into the folder and starts it; FALSE when it could not be written or started.
  BOOL WriteDeleteBatch();
  // The end: the entry, the record, then the batch file; FALSE, said in the
  // window, when one failed (the entry and the record are then still there).
  BOOL HandOverFolder();

  // May this run remove anything? Set once at start from the folder and what
  // it holds (the suite's client or record), whatever the uninstall entry names.
  BOOL m_bVerified = FALSE;
  char m_szInstallDir[260] = {};

 protected:
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg LRESULT OnBtnClick(WPARAM id, LPARAM);
  afx_msg LRESULT OnStartUninstall(WPARAM, LPARAM);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

 private:
  HICON m_hIcon = nullptr;
  CSkinButton m_btnClose;
  CSkinProgressCtrl m_progress;
  CSkinOwnerButton m_btnUninstall;
  CStatic m_note;  // below the progress bar at the end: the folder was kept
  int m_nCaptionHeight = 0;
  int m_nWidth = 0, m_nHeight = 0;
  // Where the run is, which the uninstall button's click follows.
  enum class Stage { kReady, kRemoving, kFilesLeft, kRemoved };
  void ShowOutcome();
  // Does the folder hold anything but the uninstaller, its record and "del.bat"?
  bool HoldsOtherFiles() const;

  Stage m_stage = Stage::kReady;
  BOOL m_bDone = FALSE;
  BOOL m_bLinksLeft = FALSE;  // a shortcut into the folder stayed
  std::vector<std::string> m_recorded;  // the names of the folder's record, when it has a valid one
  std::vector<std::string> m_builtIn;   // the payload's names this program carries
  std::vector<std::string> m_left;   // files of the suite that could not be removed
  CString m_strStatus1, m_strStatus2;

  ShortcutReader m_reader;
};
