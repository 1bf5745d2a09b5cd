#pragma once
// The lower pane of the account list: four detail tabs for the selected user or group.
// The tabs post their changes (UM_USER_CHANGED with a change code); the pane turns each
// into one request for the selected user's current record and shows the outcome.
#include <cstdint>
#include <map>

#include "AskOwner.h"
#include "ChangeProtocol.h"
#include "ReplyRelay.h"
#include "AccFeeSetDlg.h"
#include "CreditSetDlg.h"
#include "PurviewSetDlg.h"
#include "PwdSetDlg.h"
#include "skin/SkinTabCtrl.h"

class CAccountDownDlg : public CSkinDialog {
 public:
  CAccountDownDlg();
  ~CAccountDownDlg() override;

  // A click on a list row. An id the store does not know clears the selection.
  void SelectUser(std::int64_t userId);
  BOOL SelectPage(UINT16 index);
  std::int64_t SelectedId() const { return m_nUserId; }
  const UserRecord& SelectedUser() const { return m_user; }

  CSkinTabCtrl m_tabCtrl;
  CPurviewSetDlg m_purviewPage;
  CCreditSetDlg m_creditPage;
  CAccFeeSetDlg m_feePage;
  CPwdSetDlg m_pwdPage;

 protected:
  // What a request was sent for, so that its reply changes only that.
  struct Pending {
    std::int64_t userId = 0;
    UserRecord record;         // settings change: the record sent
    UserRecord before, after;  // group change
  };

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void InitTabs();
  void ShowUserInPage(UINT16 index);
  void ShowUserInPages();
  void Applied(const Pending& pending, const UserRecord& now);
  afx_msg LRESULT OnUserChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDataArrived(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnTabSelChange(NMHDR* nm, LRESULT* result);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  CReplyRelay m_replies;
  AskOwner m_askOwner;  // after the relay: revoked before the relay goes
  UINT16 m_nCurPage = 0xFFFF;
  std::vector<CDlgControlItem*> m_pages;
  std::int64_t m_nUserId = 0;
  int m_nTabHeight = 40;
  UserRecord m_user;
  std::map<std::uint64_t, Pending> m_pending;
  std::uint64_t m_nextTag = 1;
};
