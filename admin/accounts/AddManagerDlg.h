#pragma once
// The add-manager popup: a form only (name, password, role, group with their icons);
// it sends nothing and only the title bar's close button ends it.
#include "app/PopupBaseDlg.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinEdit.h"

class CAddManagerDlg : public CPopupBaseDlg {
 public:
  explicit CAddManagerDlg(CWnd* pParent = nullptr);

  CSkinEdit m_mgrNameEdit, m_mgrPwdEdit;
  CSkinComboBox m_roleCombo, m_mgrGroupCombo;
  CSkinButton m_btnOk, m_btnCancel;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  void InitControls();
  afx_msg void OnDestroy();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

  SkinImage* m_pLabelIcons[4] = {};
};
