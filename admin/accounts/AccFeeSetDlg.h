#pragma once
// The detail pane's fee tab: five fee columns, of which the commission column is the
// account's. The rate shows every decimal it has, the minimum two. The submit posts the
// rate and minimum the manager typed into (neither negative), code 4.
#include <string>

#include "AccountDetailPage.h"
#include "ChangeProtocol.h"
#include "EditMarks.h"
#include "UserRecord.h"
#include "skin/SkinButton.h"
#include "skin/SkinEdit.h"

class CAccFeeSetDlg : public CAccountDetailPage {
 public:
  CAccFeeSetDlg();
  // A newly selected record: both fields show it.
  void SetUserInfo(UserRecord record);
  // `now`, the store's record once `change` from this tab was answered, accepted or
  // refused, in the fields that change carried and the manager has not typed into since;
  // a field the manager is in takes it once left.
  void ShowChange(const UserRecord& now, const accounts::PageChange& change);

  static constexpr int kEdits = 12;
  static constexpr int kButtons = 5;
  CSkinEdit m_edits[kEdits];      // 1018 to 1029: commission rate, minimum, maximum, then the others
  CSkinButton m_buttons[kButtons];  // 1041 to 1045: commission first
  CSkinEdit& m_feeRateEdit = m_edits[0];
  CSkinEdit& m_feeMinEdit = m_edits[1];

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  void OnButton(UINT id) override;
  void OnEdited(UINT id) override;
  void OnLeft(UINT id) override;
  void Layout(int cx, int cy) override;

  enum Field : std::size_t { kRate, kMinimum, kFields };
  accounts::EditMarks m_marks{kFields};
  std::string m_whenLeft[kFields];  // the store's value, for a field the manager is in
  accounts::PageChange m_change;  // what the submit posts; the pane reads it when it takes the message
};
