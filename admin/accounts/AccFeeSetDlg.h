#pragma once
// The detail pane's fee tab: five fee columns, of which the commission column is the
// account's. The rate shows every decimal it has, the minimum two. The submit posts the
// record the pane last showed (the server's) with the rate and minimum (neither
// negative) as the edits now stand, code 4.
#include "AccountDetailPage.h"
#include "UserRecord.h"
#include "skin/SkinButton.h"
#include "skin/SkinEdit.h"

class CAccFeeSetDlg : public CAccountDetailPage {
 public:
  CAccFeeSetDlg();
  void SetUserInfo(UserRecord record);
  const UserRecord& User() const { return m_user; }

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
  void Layout(int cx, int cy) override;

  UserRecord m_user;
  UserRecord m_change;  // what the submit posts; the pane reads it when it takes the message
};
