// The basic-management page: a tab strip over four sub-pages (fee table,
// stock pools, roles, password form).
#pragma once
#include <vector>

#include "FeeSetDlg.h"
#include "ModifyPwdDlg.h"
#include "RuleManage.h"
#include "StockPoolManageDlg.h"
#include "skin/SkinTabCtrl.h"

class CBasiManageDlg : public CDlgControlItem {
  DECLARE_DYNAMIC(CBasiManageDlg)

 public:
  explicit CBasiManageDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL ShowPage(int index);
  // The tab font, one for every instance, made on first use and kept to
  // the end of the process.
  static CFont& TabFont();

  CSkinTabCtrl m_tabs;
  CFeeSetDlg m_feeSet;
  CStockPoolManageDlg m_stockPool;
  CRuleManage m_rules;
  CModifyPwdDlg m_password;
  std::vector<CDlgControlItem*> m_pages;
  int m_nCurPage = -1;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnTabChange(NMHDR* header, LRESULT* result);
  afx_msg LRESULT OnSelectPage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
