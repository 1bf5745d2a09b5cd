// The finance page: an account tree with a search box on the left and, on
// the right, the sub-page the tree's selection picks: the root the super
// account, a group the group summary, a user the user's account.
#pragma once
#include "AccountTreePage.h"
#include "FinanceSubPages.h"
#include "skin/SkinEdit.h"

class CFinanceManage : public CAccountTreePage {
  DECLARE_DYNAMIC(CFinanceManage)

 public:
  explicit CFinanceManage(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  CSkinEdit m_search;
  CSuperAccountDlg m_superAccount;
  CGroupManagerDlg m_group;
  CUserAccountDlg m_userAccount;

 protected:
  admin::Box SubPageBox(int cx, int cy) const override { return admin::FinanceFirstShowBox(cx, cy); }
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnTreeSelChanged(NMHDR* header, LRESULT* result);
  afx_msg void OnTreeDblClk(NMHDR* header, LRESULT* result) { *result = 0; }
  DECLARE_MESSAGE_MAP()
};
