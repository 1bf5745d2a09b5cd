// The risk-control page: account tree with a search box, a top search box and
// two sub-pages under a tab strip (account monitor, error log).
#pragma once
#include "AccountMonitorDlg.h"
#include "AccountTreePage.h"
#include "ErrorLogDlg.h"
#include "skin/SkinEdit.h"
#include "skin/SkinTabCtrl.h"

class CRiskManageDlg : public CAccountTreePage {
  DECLARE_DYNAMIC(CRiskManageDlg)

 public:
  explicit CRiskManageDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CSkinEdit m_treeSearch;
  CSkinEdit m_topSearch;
  CSkinTabCtrl m_tabs;
  CAccountMonitorDlg m_monitor;
  CErrorLogDlg m_errorLog;

 protected:
  admin::Box SubPageBox(int cx, int cy) const override { return admin::LayoutRiskPage(cx, cy).subPage; }
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnTabChange(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};
