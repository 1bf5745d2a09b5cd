/*
 * Runs the basic-settings page: one check box for auto-start and a pair of radio buttons for the
 * close mode, each written to g_IniConfig as soon as it is clicked. OnInitDialog skins the three
 * buttons and loads the stored values into them. OnSize places the five controls with BasicSetRow.
 * OnCtlColor lets the static captions draw over the white background.
 */
#include "BasicSetDlg.h"

#include "IniConfig.h"
#include "MainLayout.h"
#include "mainwnd_ids.h"
#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

BEGIN_MESSAGE_MAP(CBasicSetDlg, CDlgControlItem)
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
  ON_BN_CLICKED(IDC_BASIC_AUTOSTART, &CBasicSetDlg::OnAutoStart)
  ON_BN_CLICKED(IDC_BASIC_MINIMIZE, &CBasicSetDlg::OnMinimize)
  ON_BN_CLICKED(IDC_BASIC_EXIT, &CBasicSetDlg::OnExit)
END_MESSAGE_MAP()

CBasicSetDlg::CBasicSetDlg(CWnd* parent) : CDlgControlItem(IDD_BASIC_SET, parent) {}

void CBasicSetDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BASIC_LOGIN, m_stcLogin);
  DDX_Control(pDX, IDC_BASIC_AUTOSTART, m_chkAutoStart);
  DDX_Control(pDX, IDC_BASIC_CLOSE, m_stcClose);
  DDX_Control(pDX, IDC_BASIC_MINIMIZE, m_radMinimize);
  DDX_Control(pDX, IDC_BASIC_EXIT, m_radExit);
}

BOOL CBasicSetDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  // This array runs parallel to buttons: index 0 is the check box, and 1 and 2 are the radio pair.
  const int styles[3] = {BTN_CHECK, BTN_RADIO, BTN_RADIO};
  CSkinButton* buttons[3] = {&m_chkAutoStart, &m_radMinimize, &m_radExit};
  for (int i = 0; i < 3; ++i) {
    CSkinButton* b = buttons[i];
    b->SetCheckImages("Res\\Button\\set_uncheck.png", "Res\\Button\\set_uncheck.png", "Res\\Button\\set_check.png",
                      "Res\\Button\\set_check.png");
    b->SetDrawStyle(styles[i]);
    b->SetParentDC(GetMemDC());
    b->SetTextColor(0xABABAB);
    b->SetFont(static_cast<HFONT>(g_theme.m_fontNormal.m_hObject));
    b->SetFont(&g_theme.m_fontNormal);
  }
  m_stcLogin.SetFont(&g_theme.m_fontMedium);
  m_stcClose.SetFont(&g_theme.m_fontMedium);
  m_chkAutoStart.SetCheck(g_IniConfig.GetAutoStart() != 0 ? BST_CHECKED : BST_UNCHECKED);
  // Only an exit mode of 1 checks Exit; any other stored value shows Minimize, so exactly one
  // radio starts checked.
  const bool exit = g_IniConfig.GetExitMode() == 1;
  m_radExit.SetCheck(exit ? BST_CHECKED : BST_UNCHECKED);
  m_radMinimize.SetCheck(exit ? BST_UNCHECKED : BST_CHECKED);
  return TRUE;
}

void CBasicSetDlg::OnSize(UINT type, int cx, int cy) {
  CDlgControlItem::OnSize(type, cx, cy);
  CWnd* rows[5] = {&m_stcLogin, &m_chkAutoStart, &m_stcClose, &m_radMinimize, &m_radExit};
  // The m_hWnd check skips controls that DoDataExchange has not yet attached, as on a WM_SIZE sent
  // during creation.
  for (int i = 0; i < 5; ++i) {
    const LayoutBox b = BasicSetRow(i, cx);
    if (rows[i]->m_hWnd) rows[i]->SetWindowPos(nullptr, b.x, b.y, b.cx, b.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Invalidate();
}

void CBasicSetDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  const RECT rc = {0, 0, cx, cy};
  SkinRender::FillSolidRect(pDC->m_hDC, &rc, 0xFFFFFF);
}

HBRUSH CBasicSetDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  dc->SetBkMode(TRANSPARENT);
  // Static captions get a hollow brush and a transparent text background, so the white page shows
  // through instead of the dialog colour.
  if (ctlColor == CTLCOLOR_STATIC) return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  return CDlgControlItem::OnCtlColor(dc, wnd, ctlColor);
}

// Stores 1 when checked and 0 otherwise.
void CBasicSetDlg::OnAutoStart() { g_IniConfig.SetAutoStart(m_chkAutoStart.GetCheck() == BST_CHECKED ? 1 : 0); }

// Both radio handlers write the same setting: Exit stores 1 when it is checked.
void CBasicSetDlg::OnExit() { g_IniConfig.SetExitMode(m_radExit.GetCheck() == BST_CHECKED ? 1 : 0); }

// Minimize stores 0 when it is checked and 1 otherwise, so either handler leaves the same value
// for the same choice.
void CBasicSetDlg::OnMinimize() { g_IniConfig.SetExitMode(m_radMinimize.GetCheck() == BST_CHECKED ? 0 : 1); }
