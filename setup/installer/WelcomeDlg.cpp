/*
 * Builds the welcome page on CPopupBaseDlg: on init it ends a running client, adds an About item
 * to the system menu and skins the quick-install button. Each paint draws the custom-install link
 * below that button and stores its rectangle in m_rcLink, which the mouse handlers use for the
 * hand cursor and for switching to the custom-folder page. Quick install builds a default folder
 * from the machine's drive list and moves to the progress page once the application accepts it.
 */
#include "setup/installer/WelcomeDlg.h"

#include <string>

#include "setup/installer/AboutDlg.h"
#include "setup/installer/InstallerApp.h"
#include "setup/installer/InstallerIds.h"
#include "setup/installer/InstallerMessages.h"
#include "setup/logic/InstallPaths.h"
#include "setup/shared/ClientProcess.h"
#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

namespace {
const char kLinkText[] = "自 定 义 安 装";
}

BEGIN_MESSAGE_MAP(CzqsetupDlg, CPopupBaseDlg)
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_SYSCOMMAND()
  ON_WM_QUERYDRAGICON()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_BTN_PRIMARY, &CzqsetupDlg::OnQuickInstall)
END_MESSAGE_MAP()

CzqsetupDlg::CzqsetupDlg() : CPopupBaseDlg(IDD_ZQSETUP_DIALOG) {
  m_hIcon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

CzqsetupDlg::~CzqsetupDlg() { SkinRender::Instance()->ReleaseImage(m_pLinkIcon); }

void CzqsetupDlg::DoDataExchange(CDataExchange* pDX) {
  CPopupBaseDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BTN_PRIMARY, m_btnQuick);
}

BOOL CzqsetupDlg::OnInitDialog() {
  CPopupBaseDlg::OnInitDialog();
  zqsetup::EndRunningClient();

  char about[128] = {};
  // The About item is added only when the string resource loads with at least one character.
  if (::LoadStringA(::GetModuleHandleA(nullptr), IDS_ABOUTBOX, about, sizeof about) > 0) {
    if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
      ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      ::AppendMenuA(menu, MF_STRING, IDM_ABOUTBOX, about);
    }
  }
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  m_btnQuick.SetImages("142", "142", "142", "142");
  m_btnQuick.SetDrawStyle(BTN_PUSH);
  m_btnQuick.SetParentDC(GetMemDC());
  m_btnQuick.m_bTransparent = TRUE;
  m_btnQuick.SetFont(static_cast<HFONT>(g_theme.m_fontMedium.m_hObject));
  m_pLinkIcon = SkinRender::Instance()->GetImage("141");
  return TRUE;
}

void CzqsetupDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  CPopupBaseDlg::DrawBackground(pDC, cx, cy);
  // The link is laid out from the button's window rectangle, so nothing beyond the banner is drawn
  // until the button exists.
  if (!m_btnQuick.m_hWnd) return;
  HDC dc = pDC->m_hDC;
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = ::SetTextColor(dc, 0xCC7F00);
  HGDIOBJ oldFont = ::SelectObject(dc, g_theme.m_fontNormal.m_hObject);
  CRect button;
  m_btnQuick.GetWindowRect(&button);
  ScreenToClient(&button);
  SIZE text = {};
  ::GetTextExtentPoint32A(dc, kLinkText, static_cast<int>(sizeof kLinkText - 1), &text);
  const int iw = m_pLinkIcon ? m_pLinkIcon->GetWidth() : 0;
  // Icon, 10 px gap and text are centred as one row; cx 400, text 100 px, icon 16 px gives x 137,
  // text from 163 to 263.
  const int x = (cx - text.cx - iw - 10) / 2;
  if (m_pLinkIcon) m_pLinkIcon->Draw(pDC, x, button.bottom + cy / 20);
  // The text sits 5 px below the icon's top, both cy/20 below the button.
  const int top = button.bottom + cy / 20 + 5;
  m_rcLink = CRect(x + iw + 10, top, x + iw + 10 + text.cx, top + text.cy);
  RECT rc = m_rcLink;
  ::DrawTextA(dc, kLinkText, -1, &rc, DT_VCENTER | DT_SINGLELINE);
  ::SelectObject(dc, oldFont);
  ::SetTextColor(dc, oldColor);
  ::SetBkMode(dc, oldMode);
}

void CzqsetupDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  PlaceCloseButton(cx, cy);
  // A third of the width, centred, starting at 70% of the height; cx 600, cy 400 gives 200 x 50 at
  // (200, 280).
  if (m_btnQuick.m_hWnd) m_btnQuick.MoveWindow((cx - cx / 3) / 2, cy / 5 + cy / 2, cx / 3, cy / 8);
}

void CzqsetupDlg::OnMouseMove(UINT flags, CPoint point) {
  if (m_rcLink.PtInRect(point)) ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
  CPopupBaseDlg::OnMouseMove(flags, point);
}

void CzqsetupDlg::OnLButtonDown(UINT flags, CPoint point) {
  // The click still reaches the base handler afterwards, which also posts a frame drag.
  if (m_rcLink.PtInRect(point)) GetParent()->PostMessage(UM_SHOW_PAGE, IDD_OWNER_SETUP, 0);
  CPopupBaseDlg::OnLButtonDown(flags, point);
}

void CzqsetupDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // Windows uses the low four bits of a system command, so they are masked before comparing.
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about;
    about.DoModal();
  } else {
    CPopupBaseDlg::OnSysCommand(id, lParam);
  }
}

HCURSOR CzqsetupDlg::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }

void CzqsetupDlg::OnQuickInstall() {
  char drives[128] = {};
  // GetLogicalDriveStringsA returns the length without the final null, or the size needed when the
  // buffer is too small; any n of 128 or more is therefore passed on as an empty list, like a
  // failure's 0.
  const DWORD n = ::GetLogicalDriveStringsA(sizeof drives, drives);
  const std::string folder = zqsetup::DefaultInstallFolder(drives, n < sizeof drives ? n : 0);
  if (theApp.ChooseInstallDir(m_hWnd, folder.c_str())) GetParent()->PostMessage(UM_SHOW_PAGE, IDD_PROGRESSING, 0);
}

void CzqsetupDlg::OnDestroy() {
  SkinRender::Instance()->ReleaseImage(m_pLinkIcon);
  CPopupBaseDlg::OnDestroy();
}
