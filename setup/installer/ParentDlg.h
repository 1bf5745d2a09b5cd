// The installer's borderless frame: one third of the work area, round
// corners, one of four pages at a time.
#pragma once
#include <map>

#include "mfc/mfc.h"
#include "setup/installer/DoneDlg.h"
#include "setup/installer/OwnerSetupDlg.h"
#include "setup/installer/ProgressingDlg.h"
#include "setup/installer/WelcomeDlg.h"

class CParentDlg : public CDialogEx {
 public:
  CParentDlg() : CDialogEx(140) {}
  BOOL OnInitDialog() override;
  // Alt+F4 and the system menu's close: the progress page decides while it works.
  void OnCancel() override;

  BOOL m_bUpdate = FALSE;
  int m_nWidth = 0, m_nHeight = 0;

 protected:
  afx_msg LRESULT OnShowPage(WPARAM pageId, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  CzqsetupDlg m_welcome;
  COwnerSetupDlg m_owner;
  CProgressingDlg m_progress;
  CDoneDlg m_done;
  std::map<UINT, CDialog*> m_pages;
};
