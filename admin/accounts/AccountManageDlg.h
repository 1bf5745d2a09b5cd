#pragma once
// Page 1 of the main window: the trading-accounts and manager-accounts tabs, a search
// box and the buttons that open the group, manager and user popups. Once created it asks
// for the users' settings and totals, merges them into the user store and refreshes the
// account list.
#include "AccManaManaDlg.h"
#include "AccountDlg.h"
#include "AskOwner.h"
#include "ReplyRelay.h"
#include "skin/SkinTabCtrl.h"

class CAccountManageDlg : public CDlgControlItem {
 public:
  CAccountManageDlg();
  ~CAccountManageDlg() override;
  BOOL SelectPage(UINT16 index);

  CAccountDlg m_accountPage;
  CAccManaManaDlg m_managerPage;
  CSkinTabCtrl m_tabCtrl;
  CSkinButton m_btnAdd, m_btnAddUser;
  CSkinEdit m_searchEdit;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void InitControls();
  // The popups, modal; virtual so that a host can watch them.
  virtual void OpenAddGroup();
  virtual void OpenAddManager();
  virtual void OpenAddUser();
  bool OnUserTotalsResponse(const MsgBody& header, const std::string& payload, const std::int64_t& askType,
                            const std::int64_t& result);
  afx_msg LRESULT OnBtnClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDataArrived(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTabSelChange(NMHDR* nm, LRESULT* result);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  std::vector<CDlgControlItem*> m_pages;
  int m_nCurPage = -1;
  int m_nTabHeight = 50;
  CReplyRelay m_replies;  // the add-group popup's replies, shown here once it has closed
  AskOwner m_askOwner;
  std::uint64_t m_nextTag = 1;
};
