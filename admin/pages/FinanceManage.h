// The finance page: an account tree with a search box on the left and, on
// the right, the sub-page the tree's selection picks: the root the super
// account, a group the group summary, a user the user's account.
#pragma once
#include <vector>

#include "FinanceSubPages.h"
#include "skin/SkinEdit.h"
#include "skin/SkinTreeCtrl.h"

class CFinanceManage : public CDlgControlItem {
  DECLARE_DYNAMIC(CFinanceManage)

 public:
  explicit CFinanceManage(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  BOOL ShowPage(int index);

  CSkinTreeCtrl m_tree;
  CSkinEdit m_search;
  CSuperAccountDlg m_superAccount;
  CGroupManagerDlg m_group;
  CUserAccountDlg m_userAccount;
  std::vector<CDlgControlItem*> m_pages;
  int m_nCurPage = -1;
  const int m_nHeaderHeight;
  const int m_nTreeWidth;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnTreeSelChanged(NMHDR* header, LRESULT* result);
  afx_msg void OnTreeDblClk(NMHDR* header, LRESULT* result) { *result = 0; }
  DECLARE_MESSAGE_MAP()
};
