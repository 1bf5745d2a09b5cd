#pragma once
// The detail pane's credit tab: the selected record's debt, alert line, liquidation line
// and end date; its submit posts the lines the manager typed into (code 5). The end date
// is shown, not sent.
#include <string>

#include "AccountDetailPage.h"
#include "ChangeProtocol.h"
#include "EditMarks.h"
#include "UserRecord.h"
#include "skin/SkinButton.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinDateTimeCtrl.h"
#include "skin/SkinEdit.h"

class CCreditSetDlg : public CAccountDetailPage {
 public:
  CCreditSetDlg();
  // A newly selected record: every field shows it.
  void SetUserInfo(UserRecord record);
  // `now`, the store's record once `change` from this tab was answered, accepted or
  // refused, in the lines that change carried and the manager has not typed into since;
  // a line the manager is in takes it once left.
  void ShowChange(const UserRecord& now, const accounts::PageChange& change);

  CSkinComboBox m_loanTypeCombo, m_ratioCombo;
  CSkinDateTimeCtrl m_endDatePicker;
  CSkinEdit m_alertEdit, m_forceEdit, m_remarkEdit;
  CSkinButton m_btnSubmit;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnButton(UINT id) override;
  void OnEdited(UINT id) override;
  void OnLeft(UINT id) override;
  void Layout(int cx, int cy) override;

  enum Field : std::size_t { kAlert, kForce, kFields };
  accounts::EditMarks m_marks{kFields};
  std::string m_whenLeft[kFields];  // the store's value, for a line the manager is in
  accounts::PageChange m_change;  // what the submit posts; the pane reads it when it takes the message
};
