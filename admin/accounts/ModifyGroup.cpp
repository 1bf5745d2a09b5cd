// Winsock before windows.h: the request layer comes first.
#include "ClientAsk.h"

#include "ModifyGroup.h"

#include "AccountControls.h"
#include "AccountIds.h"
#include "PageStyle.h"
#include "skin/UiTheme.h"

using namespace accounts;

BEGIN_MESSAGE_MAP(CModifyGroup, CPopupBaseDlg)
  ON_WM_CTLCOLOR()
  ON_BN_CLICKED(IDC_MG_SUBMIT, &CModifyGroup::OnSubmit)
END_MESSAGE_MAP()

CModifyGroup::CModifyGroup(int mode, CWnd* pParent) : CPopupBaseDlg(IDD_MODIFY_GROUP, pParent), m_nMode(mode) {
  // Any other mode sets no title here.
  if (mode == MODE_ADD) m_strTitle = "添加分组";
  if (mode == MODE_MODIFY) m_strTitle = "修改分组";
}

void CModifyGroup::DoDataExchange(CDataExchange* pDX) {
  CPopupBaseDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MG_NAME, m_groupNameEdit);
  DDX_Control(pDX, IDC_MG_LIMIT, m_limitEdit);
  DDX_Control(pDX, IDC_MG_REMARK, m_remarkEdit);
  DDX_Control(pDX, IDC_MG_CREDIT, m_creditEdit);
  DDX_Control(pDX, IDC_MG_SUBMIT, m_btnSubmit);
  DDX_Control(pDX, IDC_MG_END_DATE, m_endDatePicker);
  DDX_Control(pDX, IDC_MG_MANAGER, m_managerCombo);
  DDX_Control(pDX, IDC_MG_CREDIT_OP, m_creditOpCombo);
}

BOOL CModifyGroup::OnInitDialog() {
  // The popup size is set before the base init runs.
  m_nPopupWidth = 400;
  m_nPopupHeight = 300;
  CPopupBaseDlg::OnInitDialog();
  InitControls();
  return TRUE;
}

void CModifyGroup::InitControls() {
  for (CSkinEdit* edit : {&m_groupNameEdit, &m_limitEdit, &m_remarkEdit, &m_creditEdit})
    SetupFrameEdit(*edit, GetMemDC());
  SetupPushButton(m_btnSubmit, "Res\\Button\\switch_normal.png", GetMemDC());
  m_btnSubmit.SetFont(&g_theme.m_fontNormal);
  SetupDatePicker(m_endDatePicker, GetMemDC());
  // Modify mode reads m_group, so SetUserInfo has to come before the dialog is created. The name
  // is greyed out and so goes out unchanged.
  if (m_nMode == MODE_MODIFY) {
    m_groupNameEdit.SetWindowText(m_group.UserName().c_str());
    m_groupNameEdit.EnableWindow(FALSE);
    SetPickerDate(m_endDatePicker, m_group.m_EndDate);
  }
  InitCombos();
}

void CModifyGroup::InitCombos() {
  SetupAccountCombo(m_managerCombo, GetMemDC(), 0);
  // The manager combo is filled by the same helper as the permission tab's group combo.
  FillGroupCombo(m_managerCombo);
  SetupAccountCombo(m_creditOpCombo, GetMemDC(), 0);
  for (const char* item : {"增加", "减少"}) m_creditOpCombo.AddString(item);
  m_creditOpCombo.SetCurSel(0);
}

// Only the name and end date are read. The popup closes right after the request goes out, and the
// reply reaches m_replyCallback later.
void CModifyGroup::OnSubmit() {
  const std::string name = WindowText(m_groupNameEdit);
  const int endDate = PickerDate(m_endDatePicker);
  g_ClientAsk.ReqNewCtrlUser(m_replyCallback, name, std::string(), endDate);
  OnOK();
}

// Static labels paint over the popup's own background, and every other control keeps the base
// class brush.
HBRUSH CModifyGroup::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor) {
  return TransparentStaticBrush(pDC, pWnd, ctlColor, CPopupBaseDlg::OnCtlColor(pDC, pWnd, ctlColor));
}
