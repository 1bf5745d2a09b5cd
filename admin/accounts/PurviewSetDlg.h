#pragma once
// The detail pane's permission tab: the account status, six trading permissions and
// the group of the selected record. Each submit edits the page's copy of the record and
// posts UM_USER_CHANGED to the pane (code 2, or 6 for the group).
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
};
