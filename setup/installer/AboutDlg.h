// The About box of the welcome page's system menu.
#pragma once
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"

class CAboutDlg : public CSkinDialog {
 public:
  CAboutDlg() : CSkinDialog(100) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  afx_msg LRESULT OnButtonClick(WPARAM id, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  CSkinButton m_btnOk;
};
