#pragma once
// The group popup: mode 1 adds a group, mode 2 shows a group's name (greyed) and end
// date; both send the new-group request with the name and an empty password and close at
// once. The reply goes to the callback the opener hands in, so it is shown by a window
// that still exists, on its own thread.
#include "AskCallback.h"
#include "UserRecord.h"
#include "app/PopupBaseDlg.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinDateTimeCtrl.h"
#include "skin/SkinEdit.h"

class CModifyGroup : public CPopupBaseDlg {
 public:
  enum { MODE_ADD = 1, MODE_MODIFY = 2 };
  CModifyGroup(int mode, CWnd* pParent);
  void SetUserInfo(UserRecord group) { m_group = group; }
  void SetReplyCallback(AskCallback callback) { m_replyCallback = std::move(callback); }

  CSkinEdit m_groupNameEdit, m_limitEdit, m_remarkEdit, m_creditEdit;
  CSkinButton m_btnSubmit;
  CSkinDateTimeCtrl m_endDatePicker;
  CSkinComboBox m_managerCombo, m_creditOpCombo;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void InitControls();
  void InitCombos();
  afx_msg void OnSubmit();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

  UserRecord m_group;
  int m_nMode;
  AskCallback m_replyCallback;
};
