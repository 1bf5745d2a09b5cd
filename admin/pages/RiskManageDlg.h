// The risk-control page: account tree with a search box, a top search box and
// two sub-pages under a tab strip (account monitor, error log).
#pragma once
#include <vector>

#include "AccountMonitorDlg.h"
#include "ErrorLogDlg.h"
#include "skin/SkinEdit.h"
#include "skin/SkinTabCtrl.h"
#include "skin/SkinTreeCtrl.h"

class CRiskManageDlg : public CDlgControlItem {
  DECLARE_DYNAMIC(CRiskManageDlg)

 public:
  explicit CRiskManageDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  BOOL ShowPage(int index);

  CSkinTreeCtrl m_tree;
  CSkinEdit m_treeSearch;
  CSkinEdit m_topSearch;
  CSkinTabCtrl m_tabs;
  CAccountMonitorDlg m_monitor;
  CErrorLogDlg m_errorLog;
  std::vector<CDlgControlItem*> m_pages;
  int m_nCurPage = -1;
  const int m_nHeaderHeight;
  const int m_nTreeWidth;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnTabChange(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};
