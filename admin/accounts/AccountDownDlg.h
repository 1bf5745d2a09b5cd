#pragma once
// The lower pane of the account list: four detail tabs for the selected user or group.
// The tabs post their changes (UM_USER_CHANGED with a change code); the pane turns each
// into one request for the selected user's record as the store holds it (ChangeDesk),
// shows each outcome, writes an accepted change into the user store and, accepted or
// refused, shows what the store then holds in the fields of the tab that the change bore
// on, where the manager has not edited them since. A change to a user whose earlier
// change still awaits its reply goes out once that one has ended.
#include <cstdint>
#include <memory>

#include "AskOwner.h"
#include "ChangeDesk.h"
#include "ChangeProtocol.h"
#include "ReplyRelay.h"
#include "AccFeeSetDlg.h"
#include "CreditSetDlg.h"
#include "PurviewSetDlg.h"
#include "PwdSetDlg.h"
#include "app/MessageBoxQueue.h"
#include "skin/SkinTabCtrl.h"

class CAccountDownDlg : public CSkinDialog {
 public:
  // From the reply relay: a change request has ended (wParam: its tag).
  static constexpr UINT kChangeEnded = WM_APP + 311;

  CAccountDownDlg();
  ~CAccountDownDlg() override;

  // A click on a list row. An id the store does not know clears the selection.
  void SelectUser(std::int64_t userId);
  // The store has changed: a selected user it no longer lists is selected no more. False
  // when nothing is selected.
  bool KeepSelection() { return m_desk.KeepSelection(); }
  BOOL SelectPage(UINT16 index);
  std::int64_t SelectedId() const { return m_desk.SelectedId(); }
  // Requests whose state the pane still holds: sent and unanswered, or answered and not
  // yet shown.
  std::size_t PendingRequests() const { return m_replies.Outstanding(); }
  // Changes waiting for an earlier change to the same user to end.
  std::size_t WaitingChanges() const { return m_desk.Waiting(); }

  CSkinTabCtrl m_tabCtrl;
  CPurviewSetDlg m_purviewPage;
  CCreditSetDlg m_creditPage;
  CAccFeeSetDlg m_feePage;
  CPwdSetDlg m_pwdPage;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void InitTabs();
  void ShowUserInPage(UINT16 index);
  void ShowUserInPages();
  void ShowChangeInPage(int tab, const accounts::PageChange& change);
  void ShowResult(const PostedOutcome& posted);
  void Send(accounts::OutgoingChange* change);
  afx_msg LRESULT OnUserChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDataArrived(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnChangeEnded(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnTabSelChange(NMHDR* nm, LRESULT* result);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  CReplyRelay m_replies;
  AskOwner m_askOwner;  // after the relay: revoked before the relay goes
  accounts::ChangeDesk m_desk;
  UINT16 m_nCurPage = 0xFFFF;
  std::vector<CDlgControlItem*> m_pages;
  int m_nTabHeight = 40;
  // The replies' boxes, one at a time in the order the replies came.
  CMessageBoxQueue m_boxes;
};
