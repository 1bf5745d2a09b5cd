/*
 * Drives the search strip above the history lists. OnInitDialog skins the two pickers and the
 * query button, disables the pickers and checks the first radio. The 今日, 近一周 and 近一月 radios go
 * through ShowPreset, which stores PresetRange's result in m_timeFrom and m_timeTo and shows it in
 * the still-disabled pickers. 自定义 only enables the pickers. GetRange reads either the pickers or
 * the stored range, depending on the checked radio, while the query button just posts
 * UM_HISTORY_QUERY to the parent.
 */
#include "SearchDlg.h"

#include "DateRange.h"
#include "LookupIds.h"
#include "LookupMessages.h"
#include "skin/UiTheme.h"

// Any UM_BUTTON_CLICK reaches OnButtonClick, which ignores its parameters, while the four radios
// arrive as ordinary BN_CLICKED notifications.
BEGIN_MESSAGE_MAP(CSearchDlg, CSkinDialog)
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
  ON_MESSAGE(UM_BUTTON_CLICK, &CSearchDlg::OnButtonClick)
  ON_BN_CLICKED(IDC_RANGE_TODAY, &CSearchDlg::OnToday)
  ON_BN_CLICKED(IDC_RANGE_WEEK, &CSearchDlg::OnWeek)
  ON_BN_CLICKED(IDC_RANGE_MONTH, &CSearchDlg::OnMonth)
  ON_BN_CLICKED(IDC_RANGE_CUSTOM, &CSearchDlg::OnCustom)
END_MESSAGE_MAP()

CSearchDlg::CSearchDlg(CWnd* parent) : CSkinDialog(IDD_SEARCH, parent) {}

void CSearchDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  // Only the pickers and the query button are bound to members; the radios and the "to" label are
  // reached by their IDs.
  DDX_Control(pDX, IDC_RANGE_FROM, m_dtpFrom);
  DDX_Control(pDX, IDC_RANGE_TO, m_dtpTo);
  DDX_Control(pDX, IDC_RANGE_QUERY, m_btnQuery);
}

BOOL CSearchDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  // A 3 px margin on every side, passed with each frame image below.
  const RECT grid = {3, 3, 3, 3};
  for (CSkinDateTimeCtrl* picker : {&m_dtpFrom, &m_dtpTo}) {
    picker->SetFrameImage("Res\\Edit\\frameBorderEffect_normalDraw.png", &grid);
    picker->SetHotFrameImage("Res\\Edit\\frameBorderEffect_mouseDownDraw.png", &grid);
    picker->SetDropButtonImage("Res\\ComboBox\\login_inputbtn_highlight.png");
    picker->SetDropButtonHotImage("Res\\ComboBox\\login_inputbtn_down.png");
    picker->SetParentDC(GetMemDC());
    // Disabled until 自定义 is checked; OnCustom enables them and every preset disables them again.
    picker->EnableWindow(FALSE);
  }
  const char* query = "Res\\Button\\switch_normal.png";
  // The same image fills all four slots, so the button does not change look between them.
  m_btnQuery.SetImages(query, query, query, query);
  m_btnQuery.SetDrawStyle(BTN_PUSH);
  m_btnQuery.SetParentDC(GetMemDC());
  // The qualified call reaches CWnd's SetFont even if CSkinButton declares its own.
  m_btnQuery.CWnd::SetFont(&g_theme.m_fontNormal);
  // Relies on IDC_RANGE_TODAY..IDC_RANGE_CUSTOM being consecutive, as CheckRadioButton and
  // OnCtlColor also do; a missing item is skipped.
  for (int id = IDC_RANGE_TODAY; id <= IDC_RANGE_CUSTOM; ++id)
    if (CWnd* radio = GetDlgItem(id)) radio->SetFont(&g_theme.m_fontNormal);
  // Checks 今日 without calling OnToday, so the stored times keep their default until a preset is
  // clicked.
  CheckRadioButton(IDC_RANGE_TODAY, IDC_RANGE_CUSTOM, IDC_RANGE_TODAY);
  return TRUE;
}

void CSearchDlg::OnSize(UINT type, int cx, int cy) {
  Default();
  // Left to right, 20 px high, centred vertically; a missing control takes no room.
  struct Slot {
    int id, width, step;
  } const slots[] = {{IDC_RANGE_TODAY, 60, 80},  {IDC_RANGE_WEEK, 60, 80},     {IDC_RANGE_MONTH, 60, 80},
                     {IDC_RANGE_CUSTOM, 60, 80}, {IDC_RANGE_FROM, 120, 140},   {IDC_RANGE_TO_LABEL, 20, 40},
                     {IDC_RANGE_TO, 120, 140},   {IDC_RANGE_QUERY, 80, 80}};
  // Example: with cy = 40, y = 10, and x runs 20, 100, 180, 260 for the radios, then 340 for From,
  // 480 for the label, 520 for To and 660 for the query button.
  const int y = (cy - 20) / 2;
  int x = 20;
  for (const Slot& slot : slots) {
    const HWND control = ::GetDlgItem(m_hWnd, slot.id);
    if (!control) continue;
    ::MoveWindow(control, x, y, slot.width, 20, TRUE);
    x += slot.step;
  }
}

HBRUSH CSearchDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // A null window gives 0, which matches no control here and falls through to the base brush.
  const int id = wnd ? wnd->GetDlgCtrlID() : 0;
  if ((id >= IDC_RANGE_TODAY && id <= IDC_RANGE_CUSTOM) || id == IDC_RANGE_TO_LABEL) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(0);
    // The null brush leaves the dialog's drawn background showing behind the radio and label text,
    // which is drawn black.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return CSkinDialog::OnCtlColor(dc, wnd, ctlColor);
}

// The int is cast back to DatePreset, so only a DatePreset value may be passed.
void CSearchDlg::ShowPreset(int preset) {
  m_dtpFrom.EnableWindow(FALSE);
  m_dtpTo.EnableWindow(FALSE);
  const CTime now = CTime::GetCurrentTime();
  const DateRange range = PresetRange(static_cast<DatePreset>(preset), now.GetTime());
  m_timeFrom = CTime(range.from);
  // Stored even when zero, so GetRange hands back (0, 0) after 今日.
  m_timeTo = CTime(range.to);
  // 今日 shows the current time in both pickers.
  m_dtpFrom.SetTime(range.from ? m_timeFrom : now);
  m_dtpTo.SetTime(range.to ? m_timeTo : now);
}

void CSearchDlg::OnToday() { ShowPreset(static_cast<int>(DatePreset::kToday)); }

void CSearchDlg::OnWeek() { ShowPreset(static_cast<int>(DatePreset::kWeek)); }

void CSearchDlg::OnMonth() { ShowPreset(static_cast<int>(DatePreset::kMonth)); }

// The pickers keep whatever the last preset showed as the starting custom range; the stored times
// stay but GetRange ignores them while 自定义 is checked.
void CSearchDlg::OnCustom() {
  m_dtpFrom.EnableWindow(TRUE);
  m_dtpTo.EnableWindow(TRUE);
}

void CSearchDlg::GetRange(CTime* from, CTime* to) {
  // The checked radio decides the source, not which handler ran last.
  if (IsDlgButtonChecked(IDC_RANGE_CUSTOM) == BST_CHECKED) {
    m_dtpFrom.GetTime(*from);
    m_dtpTo.GetTime(*to);
    return;
  }
  *from = m_timeFrom;
  *to = m_timeTo;
}

LRESULT CSearchDlg::OnButtonClick(WPARAM, LPARAM) {
  // Posted rather than sent, so the parent handles the query after this returns; with no parent
  // nothing is asked.
  if (CWnd* parent = GetParent()) parent->PostMessage(um::UM_HISTORY_QUERY, 0, 0);
  return 0;
}
