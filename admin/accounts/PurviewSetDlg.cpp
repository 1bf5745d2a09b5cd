/*
 * Builds the permission tab: status buttons, six permission check boxes, a group combo and one
 * submit per column. OnEdited and OnButton stamp fields in m_marks. Each submit builds its own
 * PageChange member through the PermissionEdits helpers and posts that member's address to the
 * pane. SetUserInfo shows a record in every field and clears the stamps. ShowChange shows only the
 * fields FieldsToShowAfter picks for an answered change, and ShowFields clears the stamp of each
 * field it updates.
 */
#include "PurviewSetDlg.h"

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
// Nine labels are made bold, one of them being each column's title.
const int kLabels[] = {IDC_PV_STATUS_LABEL, IDC_PV_TRADE_LABEL, IDC_PV_LONG_LABEL,     IDC_PV_SHORT_LABEL,
                       IDC_PV_GROUP_LABEL,  IDC_PV_OPEN_LABEL,  IDC_PV_TRANSFER_LABEL, IDC_PV_EXT_LABEL,
                       IDC_PV_ODD_LABEL};
}  // namespace

CPurviewSetDlg::CPurviewSetDlg() : CAccountDetailPage(IDD_PURVIEW_SET) {}

void CPurviewSetDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PV_ENABLE, m_btnEnable);
  DDX_Control(pDX, IDC_PV_DISABLE, m_btnDisable);
  DDX_Control(pDX, IDC_PV_STATUS_SUBMIT, m_btnStatusSubmit);
  DDX_Control(pDX, IDC_PV_LONG, m_chkLong);
  DDX_Control(pDX, IDC_PV_SHORT, m_chkShort);
  DDX_Control(pDX, IDC_PV_PURVIEW_SUBMIT, m_btnPurviewSubmit);
  DDX_Control(pDX, IDC_PV_GROUP_SUBMIT, m_btnGroupSubmit);
  DDX_Control(pDX, IDC_PV_GROUP, m_groupCombo);
  DDX_Control(pDX, IDC_PV_OPEN, m_chkOpen);
  DDX_Control(pDX, IDC_PV_TRANSFER, m_chkTransfer);
  DDX_Control(pDX, IDC_PV_EXT, m_chkExtHours);
  DDX_Control(pDX, IDC_PV_ODD, m_chkOddLot);
}

BOOL CPurviewSetDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  InitControls();
  return TRUE;
}

// The index must be 0 to 5, and it matches the box field index used by m_marks, kPermissionBits,
// OnEdited and Layout.
CSkinButton* CPurviewSetDlg::Checks(int index) {
  CSkinButton* checks[6] = {&m_chkLong, &m_chkShort, &m_chkOpen, &m_chkTransfer, &m_chkExtHours, &m_chkOddLot};
  return checks[index];
}

void CPurviewSetDlg::InitControls() {
  InitGroupCombo();
  SetBoldLabels(this, kLabels, static_cast<int>(sizeof kLabels / sizeof kLabels[0]));
  for (CTabButton* button : {&m_btnEnable, &m_btnDisable}) {
    button->SetParentDC(GetMemDC());
    button->SetFont(&g_theme.m_fontNormal);
    button->SetTextColors(0xCC721F, 0xFFFFFF);
    button->SetBackColors(0x575757, 0xCD711E);
    button->SetLayout(CTabButton::LAYOUT_CENTERED);
  }
  // Until a record is shown, enable is selected and every box except index 1 is checked.
  SelectStatus(true);
  for (int i = 0; i < 6; ++i) {
    CSkinButton* check = Checks(i);
    check->SetCheckImages("Res\\Button\\uncheck.png", "Res\\Button\\uncheck.png", "Res\\Button\\check.png",
                          "Res\\Button\\check.png");
    check->SetDrawStyle(BTN_CHECK);
    check->SetParentDC(GetMemDC());
    check->SetSize(68, 15);
    check->SetCheck(i == 1 ? BST_UNCHECKED : BST_CHECKED);
  }
  for (CSkinButton* submit : {&m_btnStatusSubmit, &m_btnPurviewSubmit, &m_btnGroupSubmit})
    SetupPushButton(*submit, "Res\\Button\\submit_normal.png", GetMemDC());
}

void CPurviewSetDlg::InitGroupCombo() {
  SetupAccountCombo(m_groupCombo, GetMemDC(), 0x0000FF);
  FillGroupCombo(m_groupCombo);
}

void CPurviewSetDlg::SelectStatus(bool enable) {
  m_btnEnable.SetSelected(enable);
  m_btnDisable.SetSelected(!enable);
}

// ShowFields skips controls without a window, but ShownAll still clears every stamp.
void CPurviewSetDlg::SetUserInfo(UserRecord record) {
  std::array<bool, kPermissionFields> all;
  all.fill(true);
  ShowFields(record, all);
  m_marks.ShownAll();
}

void CPurviewSetDlg::ShowChange(const UserRecord& now, const PageChange& change) {
  // Fields the manager edited after the submit are left as they are.
  ShowFields(now, FieldsToShowAfter(change, m_marks));
}

void CPurviewSetDlg::ShowFields(const UserRecord& record, const std::array<bool, kPermissionFields>& which) {
  const std::int64_t mask = record.m_UserPurView.bits;
  if (which[kStatusChoice] && m_btnEnable.m_hWnd) {
    SelectStatus(IsAccountEnabled(mask));
    // Updating a field clears its stamp, so a later box change does not carry it unless it is
    // clicked again.
    m_marks.Shown(kStatusChoice);
  }
  const std::array<bool, 6> checked = PermissionChecks(mask);
  for (int i = 0; i < 6; ++i)
    if (which[i] && Checks(i)->m_hWnd) {
      Checks(i)->SetCheck(checked[i] ? BST_CHECKED : BST_UNCHECKED);
      Checks(i)->Invalidate(FALSE);
      m_marks.Shown(i);
    }
  if (which[kGroupChoice] && m_groupCombo.m_hWnd) {
    // A group the combo does not list shows as none, never as the group shown before.
    m_groupCombo.SetCurSel(ItemWithData(m_groupCombo, record.m_CtrlID));
    m_groupCombo.Invalidate(FALSE);
    m_marks.Shown(kGroupChoice);
  }
}

// Box i is field i, and the status buttons are stamped in OnButton instead.
void CPurviewSetDlg::OnEdited(UINT id) {
  const UINT checks[6] = {IDC_PV_LONG, IDC_PV_SHORT, IDC_PV_OPEN, IDC_PV_TRANSFER, IDC_PV_EXT, IDC_PV_ODD};
  for (std::size_t i = 0; i < 6; ++i)
    if (id == checks[i]) m_marks.Edited(i);
  if (id == IDC_PV_GROUP) m_marks.Edited(kGroupChoice);
}

void CPurviewSetDlg::OnButton(UINT id) {
  if (id == IDC_PV_ENABLE || id == IDC_PV_DISABLE) {
    // Clicking the status already selected still stamps the choice.
    SelectStatus(id == IDC_PV_ENABLE);
    m_marks.Edited(kStatusChoice);
  }
  // Each submit posts only what it owns and the manager set, laid over the store's record
  // by the pane: what another submit or the list left stays as the server holds it.
  if (id == IDC_PV_STATUS_SUBMIT) {
    m_statusChange = StatusChange(m_btnEnable.IsSelected() != FALSE, m_marks);
    GetParent()->PostMessage(um::UM_USER_CHANGED, kChangePermission, reinterpret_cast<LPARAM>(&m_statusChange));
  }
  if (id == IDC_PV_PURVIEW_SUBMIT) {
    std::array<bool, 6> checked{};
    for (int i = 0; i < 6; ++i) checked[i] = Checks(i)->GetCheck() == BST_CHECKED;
    m_permissionChange = CheckBoxesChange(checked, m_marks);
    GetParent()->PostMessage(um::UM_USER_CHANGED, kChangePermission,
                             reinterpret_cast<LPARAM>(&m_permissionChange));
  }
  if (id == IDC_PV_GROUP_SUBMIT) {
    const int group = SelectedItemData(m_groupCombo);
    // With no group selected, a message asks for one and nothing is posted.
    if (group == CB_ERR) {
      ShowResultBox(AfxGetMainWnd(), "请选择一个分组");
      return;
    }
    m_groupChange = GroupChange(group, m_marks);
    GetParent()->PostMessage(um::UM_USER_CHANGED, kChangeGroup, reinterpret_cast<LPARAM>(&m_groupChange));
  }
}

void CPurviewSetDlg::Layout(int cx, int cy) {
  // The page has three equal columns of width w. b centres an 80-pixel item and c a 98-pixel
  // button, and the row step s is capped at 50. Example: cx 900 and cy 400 give w 300, b 110, c
  // 101 and s 50. The status buttons land at y 95 and the status submit at 175.
  const int w = cx / 3, b = (w - 80) / 2, c = (w - 98) / 2;
  const int s = std::min((cy - 105) / 4, 50);
  if (GetDlgItem(IDC_PV_STATUS_LABEL)) {
    MoveChild(this, IDC_PV_STATUS_LABEL, b - 20, 15, 120, 30);  // room for the bold title
    MoveChild(this, IDC_PV_ENABLE, (w - 160) / 2, s + 45, 80, 30);
    MoveChild(this, IDC_PV_DISABLE, (w - 160) / 2 + 80, s + 45, 80, 30);
    MoveChild(this, IDC_PV_STATUS_SUBMIT, c, 2 * s + 75, 98, 25);
  }
  if (GetDlgItem(IDC_PV_TRADE_LABEL)) {
    // Example: cy 400 gives d 16. The box rows land at y 61, 107, 153, 199, 245 and 291, and the
    // submit at 337.
    const int d = std::min((cy - 255) / 9, 50), x = w + (w - 130) / 2;
    MoveChild(this, IDC_PV_TRADE_LABEL, w + b - 20, 15, 120, 30);
    const int labels[6] = {IDC_PV_LONG_LABEL, IDC_PV_SHORT_LABEL, IDC_PV_OPEN_LABEL,
                           IDC_PV_TRANSFER_LABEL, IDC_PV_EXT_LABEL, IDC_PV_ODD_LABEL};
    const int checks[6] = {IDC_PV_LONG, IDC_PV_SHORT, IDC_PV_OPEN, IDC_PV_TRANSFER, IDC_PV_EXT, IDC_PV_ODD};
    for (int row = 0; row < 6; ++row) {
      const int y = row == 0 ? d + 45 : 2 * d + 75 + (row - 1) * (d + 30);
      MoveChild(this, labels[row], x, y, 80, 30);
      // Each box sits 5 pixels above its label's top and 90 pixels to its right.
      MoveChild(this, checks[row], x + 90, y - 5, 50, 30);
    }
    MoveChild(this, IDC_PV_PURVIEW_SUBMIT, w + c, 7 * d + 225, 98, 25);
  }
  if (GetDlgItem(IDC_PV_GROUP_LABEL)) {
    MoveChild(this, IDC_PV_GROUP_LABEL, 2 * w + b - 20, 15, 120, 30);
    if (m_groupCombo.m_hWnd)
      m_groupCombo.SetWindowPos(nullptr, 2 * w + (w - 166) / 2, s + 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    MoveChild(this, IDC_PV_GROUP_SUBMIT, 2 * w + c, 2 * s + 75, 98, 25);
  }
  Invalidate();
}

// Three columns, matching Layout's w.
void CPurviewSetDlg::DrawBackground(CDC* pDC, int cx, int cy) { DrawColumns(pDC, cx, cy, 3); }
