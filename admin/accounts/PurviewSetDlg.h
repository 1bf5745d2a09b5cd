#pragma once
// The detail pane's permission tab: the account status, six trading permissions and
// the group of the selected record. Its copy of the record is the one the pane last
// showed it (the server's); each submit posts that record with its change to the pane
// (UM_USER_CHANGED, code 2, or 6 for the group).
#include "AccountDetailPage.h"
#include "UserRecord.h"
#include "skin/SkinButton.h"
#include "skin/SkinComboBox.h"

class CPurviewSetDlg : public CAccountDetailPage {
 public:
  CPurviewSetDlg();
  void SetUserInfo(UserRecord record);
  const UserRecord& User() const { return m_user; }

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
  void OnButton(UINT id) override;
  void Layout(int cx, int cy) override;

  UserRecord m_user;
  // What each submit posts; the pane reads it when it takes the message.
  UserRecord m_statusChange, m_permissionChange, m_groupChange;
};
