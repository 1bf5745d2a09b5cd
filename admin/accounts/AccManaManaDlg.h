#pragma once
// The manager-accounts tab: a fixed sample list of managers.
#include "skin/SkinDialog.h"
#include "skin/SkinListCtrl.h"

class CAccManaManaDlg : public CDlgControlItem {
 public:
  CAccManaManaDlg();
  CSkinListCtrl m_managerList;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void InitList();
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};
