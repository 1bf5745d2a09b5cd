#pragma once
// The detail pane's permission tab: the account status, six trading permissions and
// the group of the selected record. Each submit posts to the pane (UM_USER_CHANGED,
// code 2, or 6 for the group) what it owns: the status its three bits, the permission
// submit the boxes the manager clicked, the group submit the group. The combo shows the
// selected record's group, or none when it does not list it; with none chosen the group
// submit asks for one and posts nothing.
#include "AccountDetailPage.h"
#include "ChangeProtocol.h"
#include "EditMarks.h"
#include "PermissionEdits.h"
#include "UserRecord.h"
#include "skin/SkinButton.h"
#include "skin/SkinComboBox.h"

class CPurviewSetDlg : public CAccountDetailPage {
 public:
  CPurviewSetDlg();
  // A newly selected record: every field shows it.
  void SetUserInfo(UserRecord record);
  // `now`, the store's record once `change` from this tab was answered, accepted or
  // refused, in the fields that change bears on and the manager has not edited since.
  void ShowChange(const UserRecord& now, const accounts::PageChange& change);

  CTabButton m_btnEnable, m_btnDisable;
  CSkinButton m_btnStatusSubmit, m_btnPurviewSubmit, m_btnGroupSubmit;
  CSkinButton m_chkLong, m_chkShort, m_chkOpen, m_chkTransfer, m_chkExtHours, m_chkOddLot;
  CSkinComboBox m_groupCombo;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  void InitControls();
  void InitGroupCombo();
  void SelectStatus(bool enable);
  CSkinButton* Checks(int index);
  void ShowFields(const UserRecord& record, const std::array<bool, accounts::kPermissionFields>& which);
  void OnButton(UINT id) override;
  void OnEdited(UINT id) override;
  void Layout(int cx, int cy) override;

  accounts::EditMarks m_marks{accounts::kPermissionFields};
  // What each submit posts; the pane reads it when it takes the message.
  accounts::PageChange m_statusChange, m_permissionChange, m_groupChange;
};
