/*
 * Builds the credit tab's controls, shows a selected record in them, and posts the alert and
 * liquidation lines the manager typed to the parent pane. SetUserInfo fills every field and clears
 * all edit stamps in m_marks. OnEdited stamps a line in m_marks each time it is typed into.
 * OnButton turns those stamps into m_change and posts that member's address, so the pane reads the
 * member itself. After the answer, ShowChange and OnLeft use m_marks and m_whenLeft to decide
 * which lines take the store's value, and when.
 */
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
  // Until the alert edit is attached to its window the record is not shown at all, and nothing is
  // kept from it.
  if (!m_alertEdit.m_hWnd) return;
  SetDlgItemText(IDC_CR_DEBT, FormatAmount(record.m_Borrow).c_str());
  m_alertEdit.SetWindowText(FormatAmount(record.m_AlertRatio).c_str());
  m_forceEdit.SetWindowText(FormatAmount(record.m_ForceRatio).c_str());
  // Both lines now show the store's value, so every stamp and pending show-when-left is cleared.
  // Until a line is typed into again, a submit carries neither line.
  m_marks.ShownAll();
  SetPickerDate(m_endDatePicker, record.m_EndDate);
  // GetWindowRect gives screen coordinates, so each label's rect is mapped to this page's client
  // area before it is invalidated.
  for (int id : {IDC_CR_DEBT, IDC_CR_QUOTA}) {
    if (CWnd* label = GetDlgItem(id)) {
      CRect rc;
      label->GetWindowRect(&rc);
      ScreenToClient(&rc);
      InvalidateRect(&rc);
    }
  }
}

void CCreditSetDlg::ShowChange(const UserRecord& now, const PageChange& change) {
  if (!m_alertEdit.m_hWnd) return;
  // Each line passes the store's formatted value, whether this change carried that line, and the
  // submit's clock. The helper decides with m_marks whether the line shows the value, and it can
  // keep the value in the line's m_whenLeft slot for OnLeft.
  ShowCarriedAmount(m_alertEdit, FormatAmount(now.m_AlertRatio), kAlert, (change.fields & kCarriesAlert) != 0,
                    change.editClock, &m_marks, &m_whenLeft[kAlert]);
  ShowCarriedAmount(m_forceEdit, FormatAmount(now.m_ForceRatio), kForce, (change.fields & kCarriesForce) != 0,
                    change.editClock, &m_marks, &m_whenLeft[kForce]);
}

// Only the two lines are stamped. The remark, combos and date are never tracked, and each stamp
// takes the next clock tick.
void CCreditSetDlg::OnEdited(UINT id) {
  if (id == IDC_CR_ALERT) m_marks.Edited(kAlert);
  if (id == IDC_CR_FORCE) m_marks.Edited(kForce);
}

// Leaving a line hands over the store value kept for it, so a value that arrived while the manager
// was typing shows only now.
void CCreditSetDlg::OnLeft(UINT id) {
  if (id == IDC_CR_ALERT) ShowWhenLeft(m_alertEdit, kAlert, m_whenLeft[kAlert], &m_marks);
  if (id == IDC_CR_FORCE) ShowWhenLeft(m_forceEdit, kForce, m_whenLeft[kForce], &m_marks);
}

void CCreditSetDlg::OnButton(UINT id) {
  if (id != IDC_CR_SUBMIT) return;
  // A line the manager typed into goes out as typed, also when it reads as shown; one left
  // alone goes out as the store holds it, not as its rounding.
  const bool alertTyped = m_marks.IsEdited(kAlert), forceTyped = m_marks.IsEdited(kForce);
  // Starting from a fresh PageChange drops the flags and values of the previous submit, so a line
  // not typed this time is not carried again.
  m_change = PageChange();
  // Example: alert typed at tick 3 and force at tick 5 give a clock of 5. A force edit at tick 6,
  // made before the answer, is later than 5, so that typed text is kept.
  m_change.editClock = m_marks.Clock();
  if (alertTyped) m_change.Carry(kCarriesAlert, m_marks.EditedAt(kAlert));
  if (forceTyped) m_change.Carry(kCarriesForce, m_marks.EditedAt(kForce));
  // Values are parsed only for typed lines. An untyped line keeps PageChange's default and is not
  // flagged, so the pane leaves the store's value there.
  if (alertTyped) m_change.values.m_AlertRatio = ParseAmount(WindowText(m_alertEdit));
  if (forceTyped) m_change.values.m_ForceRatio = ParseAmount(WindowText(m_forceEdit));
  GetParent()->PostMessage(um::UM_USER_CHANGED, kChangeCredit, reinterpret_cast<LPARAM>(&m_change));
}

// g splits the height left after five 30-pixel rows into six gaps, and x centres a 320-pixel row
// in the left half. Example: with cx 1000 and cy 450, g is 50 and x is 90. The rows land at y 50,
// 130, 210 and 290, the submit at 370 with x 201, and the right column at rx 590.
void CCreditSetDlg::Layout(int cx, int cy) {
  // Before the controls exist there is nothing to place.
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
