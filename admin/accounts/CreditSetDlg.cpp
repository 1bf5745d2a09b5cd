#include "CreditSetDlg.h"

#include "AccountControls.h"
#include "AccountIds.h"
#include "AccountRules.h"
#include "ChangeProtocol.h"
#include "PageStyle.h"
#include "AccountMessages.h"
#include "skin/UiTheme.h"

using namespace accounts;

CCreditSetDlg::CCreditSetDlg() : CAccountDetailPage(IDD_CREDIT_SET) {}

void CCreditSetDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CR_LOAN_TYPE, m_loanTypeCombo);
  DDX_Control(pDX, IDC_CR_RATIO, m_ratioCombo);
  DDX_Control(pDX, IDC_CR_END_DATE, m_endDatePicker);
  DDX_Control(pDX, IDC_CR_ALERT, m_alertEdit);
  DDX_Control(pDX, IDC_CR_FORCE, m_forceEdit);
  DDX_Control(pDX, IDC_CR_REMARK, m_remarkEdit);
  DDX_Control(pDX, IDC_CR_SUBMIT, m_btnSubmit);
}

BOOL CCreditSetDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  SetupAccountCombo(m_loanTypeCombo, GetMemDC(), 0);
  for (const char* item : {"借款", "还款"}) m_loanTypeCombo.AddString(item);
  m_loanTypeCombo.SetCurSel(0);
  SetupAccountCombo(m_ratioCombo, GetMemDC(), 0);
  for (const char* item : {"1:3", "1:4", "1:5"}) m_ratioCombo.AddString(item);
  m_ratioCombo.SetCurSel(0);
  for (CSkinEdit* edit : {&m_alertEdit, &m_forceEdit, &m_remarkEdit}) SetupFrameEdit(*edit, GetMemDC());
  SetupDatePicker(m_endDatePicker, GetMemDC());
  SetupPushButton(m_btnSubmit, "Res\\Button\\switch_normal.png", GetMemDC());
  m_btnSubmit.SetFont(&g_theme.m_fontNormal);
  return TRUE;
}

void CCreditSetDlg::SetUserInfo(UserRecord record) {
  m_user = record;
  if (!m_alertEdit.m_hWnd) return;
  SetDlgItemText(IDC_CR_DEBT, FormatAmount(m_user.m_Borrow).c_str());
  m_alertEdit.SetWindowText(FormatAmount(m_user.m_AlertRatio).c_str());
  m_forceEdit.SetWindowText(FormatAmount(m_user.m_ForceRatio).c_str());
  SetPickerDate(m_endDatePicker, m_user.m_EndDate);
  for (int id : {IDC_CR_DEBT, IDC_CR_QUOTA}) {
    if (CWnd* label = GetDlgItem(id)) {
      CRect rc;
      label->GetWindowRect(&rc);
      ScreenToClient(&rc);
      InvalidateRect(&rc);
    }
  }
}

void CCreditSetDlg::OnButton(UINT id) {
  if (id != IDC_CR_SUBMIT) return;
  // A line left as shown (two decimals) sends what the record holds, not its rounding.
  m_change = m_user;
  m_change.m_AlertRatio = EditedAmount(WindowText(m_alertEdit), FormatAmount(m_user.m_AlertRatio), m_user.m_AlertRatio);
  m_change.m_ForceRatio = EditedAmount(WindowText(m_forceEdit), FormatAmount(m_user.m_ForceRatio), m_user.m_ForceRatio);
  m_change.m_EndDate = PickerDate(m_endDatePicker);
  GetParent()->PostMessage(um::UM_USER_CHANGED, kChangeCredit, reinterpret_cast<LPARAM>(&m_change));
}

void CCreditSetDlg::Layout(int cx, int cy) {
  if (!GetDlgItem(IDC_CR_REMARK_LABEL)) return;
  const int g = (cy - 150) / 6, x = (cx / 2 - 320) / 2;
  const int row1[4] = {IDC_CR_QUOTA_LABEL, IDC_CR_QUOTA, IDC_CR_DEBT_LABEL, IDC_CR_DEBT};
  for (int i = 0; i < 4; ++i) MoveChild(this, row1[i], x + 80 * i, g, 80, 30);
  MoveChild(this, IDC_CR_LOAN_LABEL, x, 2 * g + 30, 80, 30);
  m_loanTypeCombo.MoveWindow(x + 80, 2 * g + 30, 110, 30);
  m_ratioCombo.MoveWindow(x + 210, 2 * g + 30, 110, 30);
  MoveChild(this, IDC_CR_DATE_LABEL, x, 3 * g + 60, 80, 30);
  m_endDatePicker.MoveWindow(x + 80, 3 * g + 60, 240, 28);
  MoveChild(this, IDC_CR_REMARK_LABEL, x, 4 * g + 90, 80, 30);
  m_remarkEdit.MoveWindow(x + 80, 4 * g + 90, 240, 28);
  m_btnSubmit.MoveWindow((cx / 2 - 98) / 2, 5 * g + 120, 98, 28);
  const int rx = x + cx / 2;
  MoveChild(this, IDC_CR_ALERT_LABEL, rx, g, 80, 30);
  m_alertEdit.MoveWindow(rx + 80, g, 160, 28);
  MoveChild(this, IDC_CR_FORCE_LABEL, rx, 2 * g + 30, 80, 30);
  m_forceEdit.MoveWindow(rx + 80, 2 * g + 30, 160, 28);
  Invalidate();
}
