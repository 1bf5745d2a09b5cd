#pragma once
// The detail pane's permission tab: the account status, six trading permissions and
// the group of the selected record. Each submit edits the page's copy of the record and
// posts UM_USER_CHANGED to the pane (code 2, or 6 for the group).
#include "UserRecord.h"
#include "skin/SkinButton.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinDialog.h"

class CPurviewSetDlg : public CDlgControlItem {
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
  afx_msg LRESULT OnBtnClick(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

  UserRecord m_user;
};
