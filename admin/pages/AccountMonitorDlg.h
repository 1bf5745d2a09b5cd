// The risk-control page's account monitor: four sort buttons, the account
// list with its context menu, and two holding lists below it.
#pragma once
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinListCtrl.h"

class CAccountMonitorDlg : public CDlgControlItem {
  DECLARE_DYNAMIC(CAccountMonitorDlg)

 public:
  explicit CAccountMonitorDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CSkinButton m_btnExpiry, m_btnGuarantee, m_btnNet, m_btnAssets;
  CSkinListCtrl m_accounts, m_lowerLeft, m_lowerRight;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnAccountsRClick(NMHDR* header, LRESULT* result);
  afx_msg void OnTradePurview();
  DECLARE_MESSAGE_MAP()
};
