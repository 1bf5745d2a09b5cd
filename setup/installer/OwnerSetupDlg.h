// The custom-folder page: the folder edit with a browse button, the space
// needed and free, back and install.
#pragma once
#include "mfc/mfc.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"

class COwnerSetupDlg : public CSkinDialog {
 public:
  COwnerSetupDlg() : CSkinDialog(137) {}

  BOOL OnInitDialog() override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  afx_msg void OnFolderChanged();
  afx_msg LRESULT OnButtonClick(WPARAM id, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void Browse();
  void Install();

  CSkinButton m_btnBrowse, m_btnBack, m_btnInstall;
  CSkinEdit m_editFolder;
};
