#pragma once
// The detail pane's credit tab: the selected record's debt, alert line, liquidation line
// and end date; its submit posts the record the pane last showed (the server's) with the
// three as they now stand, code 5.
#include "AccountDetailPage.h"
#include "UserRecord.h"
#include "skin/SkinButton.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinDateTimeCtrl.h"
#include "skin/SkinEdit.h"

class CCreditSetDlg : public CAccountDetailPage {
 public:
  CCreditSetDlg();
  void SetUserInfo(UserRecord record);
  const UserRecord& User() const { return m_user; }

  CSkinComboBox m_loanTypeCombo, m_ratioCombo;
  CSkinDateTimeCtrl m_endDatePicker;
  CSkinEdit m_alertEdit, m_forceEdit, m_remarkEdit;
  CSkinButton m_btnSubmit;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnButton(UINT id) override;
  void Layout(int cx, int cy) override;

  UserRecord m_user;
  UserRecord m_change;  // what the submit posts; the pane reads it when it takes the message
};
