/*
 * Drives the fee tab. Five columns are placed from a fixed id table, and only the first two edits,
 * rate and minimum, are tied to the account record. SetUserInfo writes a record into those two
 * edits, while OnEdited and OnLeft, called from the base page's command routing, keep per-field
 * state in m_marks. OnButton packs the typed fields into m_change and posts its address to the
 * parent with kChangeFee. When the change is answered, ShowChange writes the store's values back,
 * holding a field that has focus in m_whenLeft until OnLeft.
 */
#include "AccFeeSetDlg.h"

#include <algorithm>

#include "AccountControls.h"
#include "AccountIds.h"
#include "AccountRules.h"
#include "ChangeProtocol.h"
#include "PageStyle.h"
#include "AccountMessages.h"
#include "skin/UiTheme.h"

using namespace accounts;

namespace {

// Per column: the title label and, per field row, the label and the edit.
struct FeeColumn {
  int title;
  // Number of field rows in use, 3 or 2; Layout stops there, so the zero padding in labels and
  // edits is never moved.
  int rows;
  int labels[3];
  int edits[3];
};
const FeeColumn kColumns[5] = {
    {1056, 3, {1057, 1058, 1059}, {1018, 1019, 1020}},
    {1060, 3, {1061, 1062, 1063}, {1021, 1022, 1023}},
    {1064, 2, {1065, 1066, 0}, {1024, 1025, 0}},
    {1067, 2, {1068, 1069, 0}, {1026, 1027, 0}},
    {1070, 2, {1071, 1072, 0}, {1028, 1029, 0}},
};

}  // namespace

CAccFeeSetDlg::CAccFeeSetDlg() : CAccountDetailPage(IDD_FEE_SET) {}

void CAccFeeSetDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  // Binds consecutive control ids, so the edits and buttons must keep consecutive ids starting at
  // IDC_FEE_RATE and IDC_FEE_SUBMIT.
  for (int i = 0; i < kEdits; ++i) DDX_Control(pDX, IDC_FEE_RATE + i, m_edits[i]);
  for (int i = 0; i < kButtons; ++i) DDX_Control(pDX, IDC_FEE_SUBMIT + i, m_buttons[i]);
}

BOOL CAccFeeSetDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  for (CSkinEdit& edit : m_edits) SetupFrameEdit(edit, GetMemDC());
  int labels[17];
  // 1056 to 1072 is the contiguous run of every title and label id in kColumns: 5 titles plus 12
  // labels.
  for (int i = 0; i < 17; ++i) labels[i] = 1056 + i;
  SetBoldLabels(this, labels, 17);
  for (CSkinButton& button : m_buttons) SetupPushButton(button, "Res\\Button\\submit_normal.png", GetMemDC());
  return TRUE;
}

void CAccFeeSetDlg::SetUserInfo(UserRecord record) {
  // The edit has no window before the dialog is created, and a record that arrives then is not
  // shown.
  if (!m_feeRateEdit.m_hWnd) return;
  m_feeRateEdit.SetWindowText(FormatRate(record.m_Fee).c_str());
  m_feeMinEdit.SetWindowText(FormatAmount(record.m_FeeLimit).c_str());
  m_marks.ShownAll();
}

void CAccFeeSetDlg::ShowChange(const UserRecord& now, const PageChange& change) {
  if (!m_feeRateEdit.m_hWnd) return;
  // The bit test on change.fields says whether the change carried this field; each field has its
  // own whenLeft slot.
  ShowCarriedAmount(m_feeRateEdit, FormatRate(now.m_Fee), kRate, (change.fields & kCarriesFee) != 0,
                    change.editClock, &m_marks, &m_whenLeft[kRate]);
  ShowCarriedAmount(m_feeMinEdit, FormatAmount(now.m_FeeLimit), kMinimum, (change.fields & kCarriesFeeLimit) != 0,
                    change.editClock, &m_marks, &m_whenLeft[kMinimum]);
}

void CAccFeeSetDlg::OnEdited(UINT id) {
  // Only the rate and minimum edits are tracked; typing in the other columns leaves m_marks
  // untouched.
  if (id == IDC_FEE_RATE) m_marks.Edited(kRate);
  if (id == IDC_FEE_MIN) m_marks.Edited(kMinimum);
}

void CAccFeeSetDlg::OnLeft(UINT id) {
  if (id == IDC_FEE_RATE) ShowWhenLeft(m_feeRateEdit, kRate, m_whenLeft[kRate], &m_marks);
  if (id == IDC_FEE_MIN) ShowWhenLeft(m_feeMinEdit, kMinimum, m_whenLeft[kMinimum], &m_marks);
}

void CAccFeeSetDlg::OnButton(UINT id) {
  if (id != IDC_FEE_SUBMIT) return;
  // A field the manager typed into goes out as typed, also when it reads as shown; one left
  // alone goes out as the store holds it. Only what goes out from here is checked.
  const bool rateTyped = m_marks.IsEdited(kRate), minimumTyped = m_marks.IsEdited(kMinimum);
  // An untyped field stays 0 and is not carried, so FeeInputAccepted sees 0 for it.
  const double rate = rateTyped ? ParseAmount(WindowText(m_feeRateEdit)) : 0;
  const double minimum = minimumTyped ? ParseAmount(WindowText(m_feeMinEdit)) : 0;
  if (!FeeInputAccepted(rate, minimum)) {
    ShowResultBox(AfxGetMainWnd(), "请输入手续费和最低手续费");
    return;
  }
  // Reset first, so carried bits from an earlier submit do not leak into this one.
  m_change = PageChange();
  // The clock stamped here comes back in the answered change, and ShowChange passes it to
  // ShowsAfterChange.
  m_change.editClock = m_marks.Clock();
  if (rateTyped) m_change.Carry(kCarriesFee, m_marks.EditedAt(kRate));
  if (minimumTyped) m_change.Carry(kCarriesFeeLimit, m_marks.EditedAt(kMinimum));
  m_change.values.m_Fee = rate;
  m_change.values.m_FeeLimit = minimum;
  // The address of a member is posted because PostMessage returns before the parent handles the
  // message; a local would no longer exist by then.
  GetParent()->PostMessage(um::UM_USER_CHANGED, kChangeFee, reinterpret_cast<LPARAM>(&m_change));
}

void CAccFeeSetDlg::Layout(int cx, int cy) {
  // OnSize can arrive before the controls exist; the title check skips layout until then.
  if (!GetDlgItem(IDC_FEE_TITLE)) return;
  // Example: cx 1000 and cy 600 give w 200 and g 75. The titles sit at y 75, and the three rows
  // start at 180, 285 and 390.
  const int w = cx / 5, g = (cy - 150) / 6;
  int lastBottom = 0;
  for (int k = 0; k < 5; ++k) {
    const FeeColumn& column = kColumns[k];
    CRect r(k * w, g, (k + 1) * w, g + 30);
    if (CWnd* title = GetDlgItem(column.title)) {
      CClientDC dc(title);
      // Measured in the bold font the labels are set to, so the title window fits its text; the
      // old font is put back afterwards.
      CFont* old = dc.SelectObject(&g_theme.m_fontBold);
      CString text;
      title->GetWindowText(text);
      const CSize size = dc.GetTextExtent(text, text.GetLength());
      dc.SelectObject(old);
      const int tw = size.cx + 2, th = size.cy + 2;
      title->MoveWindow(r.left + (r.Width() - tw) / 2, r.top + (r.Height() - th) / 2, tw, th);
    }
    for (int row = 0; row < column.rows; ++row) {
      r.OffsetRect(0, 30 + g);
      const int x = r.left + static_cast<int>(0.1 * w), y = r.top;
      // With w 200, x is left + 20; the 40-wide label sits at left + 40, just before the edit at
      // left + 80, which is 100 wide.
      MoveChild(this, column.labels[row], static_cast<int>(x + 0.3 * w - 40), y + 3, 40, 25);
      MoveChild(this, column.edits[row], static_cast<int>(x + 0.3 * w), y, static_cast<int>(0.5 * w), 25);
      // Only column 0 sets lastBottom; it has three rows, the most of any column.
      if (k == 0) lastBottom = r.bottom;
    }
  }
  // Buttons sit 50 above the bottom, but never above the last row plus g. In the example that is
  // max(550, 420 + 75) = 550.
  const int yb = std::max(cy - 50, lastBottom + g);
  // Each 100-wide button is centred in its column.
  for (int k = 0; k < kButtons; ++k) m_buttons[k].MoveWindow(k * w + w / 2 - 50, yb, 100, 25);
  Invalidate();
}

void CAccFeeSetDlg::DrawBackground(CDC* pDC, int cx, int cy) { DrawColumns(pDC, cx, cy, 5); }
