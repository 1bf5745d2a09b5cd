#pragma once
// The trading-accounts tab: the groups of the user store with their members in a
// two-level list, and the detail pane below it. A click selects the row's record in the
// pane, and so does a key that moves the highlight; a right click on a group offers to
// modify it. The list highlights the pane's user and no other row: through a rebuild (its
// group opened), a click on no row and a right click; a user the store no longer lists
// leaves nothing selected.
#include "AccountDownDlg.h"
#include "AskOwner.h"
#include "ReplyRelay.h"
#include "skin/SkinSortListCtrl.h"

class CAccountDlg : public CDlgControlItem {
 public:
  // Posted by a key the list takes: the pane follows the highlight once the key has moved it.
  static constexpr UINT kFollowHighlight = WM_APP + 312;

  CAccountDlg();
  ~CAccountDlg() override;
  void RefreshList();

  CAccountDownDlg m_detailPane;
  CSkinSortListCtrl m_userList;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void InitList();
  // Moves the highlight to the pane's user: the row last clicked for it while that row
  // still names it, else its first row shown; none while the pane has no user.
  void HighlightPaneUser();
  // Opens the group popup in mode 2 for the group's record.
  virtual void ModifyGroup(const UserRecord& group);
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnListClick(NMHDR* nm, LRESULT* result);
  afx_msg void OnListRClick(NMHDR* nm, LRESULT* result);
  afx_msg void OnListKeyDown(NMHDR* nm, LRESULT* result);
  afx_msg LRESULT OnFollowHighlight(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnUserChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDataArrived(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  CReplyRelay m_replies;  // the group popup's replies, shown here once it has closed
  AskOwner m_askOwner;
  std::uint64_t m_nextTag = 1;
  int m_paneRow = -1;  // the row last clicked
};
