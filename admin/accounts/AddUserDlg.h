#pragma once
// The add-user popup: name, password (sent as typed), group and end date go out as the
// new-trader request; each reply shows "添加成功" or the server's text. It stays open.
#include <cstdint>

#include "AskOwner.h"
#include "ReplyRelay.h"
#include "app/PopupBaseDlg.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinDateTimeCtrl.h"
#include "skin/SkinEdit.h"

class CAddUserDlg : public CPopupBaseDlg {
 public:
  explicit CAddUserDlg(CWnd* pParent = nullptr);
  ~CAddUserDlg() override;

  CSkinEdit m_nameEdit, m_userNameEdit, m_passwordEdit, m_managerEdit;
  CSkinComboBox m_groupCombo;
  CSkinButton m_btnSubmit;
  CSkinDateTimeCtrl m_endDatePicker;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  void InitControls();
  void Submit();
  afx_msg LRESULT OnBtnClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDataArrived(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

  CReplyRelay m_replies;
  AskOwner m_askOwner;
  std::uint64_t m_nextTag = 1;
};
