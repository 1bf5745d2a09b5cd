/*
 * Builds the settings dialog. OnInitDialog sizes it from the screen's work area, creates the
 * buttons at zero size, lets Layout place them and shows the first page. Clicks arrive as
 * UM_BUTTON_CLICK in OnBtnClick, which closes the dialog, restarts the client, or selects a tab
 * and its page. DrawBackground paints the title band and the left strip that ShowSubPage places
 * each page beyond.
 */
#include "SetBaseDlg.h"

#include <shellapi.h>

#include "AppWinHelpers.h"
#include "DrawText.h"
#include "MainLayout.h"
#include "MainMessages.h"
#include "mainwnd_ids.h"
#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

BEGIN_MESSAGE_MAP(CSetBaseDlg, CSkinDialog)
  ON_WM_NCHITTEST()
  ON_MESSAGE(UM_BUTTON_CLICK, &CSetBaseDlg::OnBtnClick)
END_MESSAGE_MAP()

namespace {
void Place(CWnd& wnd, const LayoutBox& b) {
  if (wnd.m_hWnd) wnd.SetWindowPos(nullptr, b.x, b.y, b.cx, b.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace

CSetBaseDlg::CSetBaseDlg(CWnd* parent) : CSkinDialog(IDD_SET_BASE, parent), m_nTitleHeight(kSetTitleHeight) {}

BOOL CSetBaseDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  // 0xFFFF matches no page, so ShowSubPage(0) below is not taken for a repeat and finds no
  // previous page to hide.
  m_nCurPage = 0xFFFF;
  // The size is worked out from 1024 by 768 when the call does not fill in the work area.
  RECT work = {0, 0, 1024, 768};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const SetBaseSize size = SettingsDialogSize(work.right - work.left, work.bottom - work.top);
  m_nWidth = size.width;
  m_nHeight = size.height;
  m_nStripWidth = size.stripWidth;
  SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  // Each button gets the dialog's memory DC, from which skinned controls copy their ground.
  HDC mem = GetMemDC();
  m_btnClose.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_SET_CLOSE);
  const char* closeImage = "Res\\Button\\set_close.png";
  m_btnClose.SetImages(closeImage, closeImage, closeImage, closeImage);
  m_btnClose.SetDrawStyle(BTN_PUSH);
  m_btnClose.SetParentDC(mem);

  struct Tab {
    CTabButton* button;
    const char* text;
    UINT id;
  } const tabs[3] = {{&m_tabBasic, "基本设置", IDC_SET_TAB_BASIC},
                     {&m_tabKey, "热键设置", IDC_SET_TAB_KEY},
                     {&m_tabAbout, "关于软件", IDC_SET_TAB_ABOUT}};
  for (const Tab& t : tabs) {
    // Created with an empty rectangle; Layout sets the real places below.
    t.button->Create(t.text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 0, 0), this, t.id);
    t.button->SetImages("Res\\Button\\set_pre.png", "Res\\Button\\set_down.png");
    t.button->SetParentDC(mem);
    t.button->SetFont(static_cast<HFONT>(g_theme.m_fontMedium.m_hObject));
    t.button->SetTextColors(0x000000, 0xFFFFFF);
    t.button->SetLayout(CTabButton::LAYOUT_CENTERED);
  }
  m_tabBasic.SetSelected(TRUE);

  m_btnSwitch.Create("切换账号", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_SET_SWITCH);
  const char* switchImage = "Res\\Button\\switch.png";
  m_btnSwitch.SetImages(switchImage, switchImage, switchImage, switchImage);
  m_btnSwitch.SetDrawStyle(BTN_PUSH);
  m_btnSwitch.SetParentDC(mem);
  m_btnSwitch.SetFont(static_cast<HFONT>(g_theme.m_fontMedium.m_hObject));
  m_btnSwitch.SetFont(&g_theme.m_fontMedium);

  Layout();
  // The list must be filled before ShowSubPage, which ignores any index at or past its size; the
  // order matches pages 0 to 2 in OnBtnClick.
  m_vecPages = {&m_dlgBasicSet, &m_dlgKeySet, &m_dlgAboutSoft};
  ShowSubPage(0);
  return TRUE;
}

void CSetBaseDlg::Layout() {
  SetBaseSize size;
  size.width = m_nWidth;
  size.height = m_nHeight;
  size.stripWidth = m_nStripWidth;
  const SetBaseLayout l = LayoutSettingsDialog(size);
  Place(m_btnClose, l.close);
  Place(m_tabBasic, l.tabs[0]);
  Place(m_tabKey, l.tabs[1]);
  Place(m_tabAbout, l.tabs[2]);
  Place(m_btnSwitch, l.switchAccount);
}

void CSetBaseDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  HDC dc = pDC->m_hDC;
  const RECT title = {0, 0, cx, m_nTitleHeight};
  SkinRender::FillSolidRect(dc, &title, 0xCD7120);
  DrawTextIn(dc, "设置", title, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
             static_cast<HFONT>(g_theme.m_fontMedium.m_hObject), g_theme.m_clrWhite);
  const RECT strip = {0, m_nTitleHeight, m_nStripWidth, cy};
  SkinRender::FillSolidRect(dc, &strip, 0xFBF4EB);
}

LRESULT CSetBaseDlg::OnNcHitTest(CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  // A press in the title band counts as the caption, so the band drags the dialog.
  if (client.y < m_nTitleHeight) return HTCAPTION;
  return CSkinDialog::OnNcHitTest(point);
}

LRESULT CSetBaseDlg::OnBtnClick(WPARAM id, LPARAM) {
  switch (id) {
    case IDC_SET_CLOSE:
      OnOK();
      return 0;
    // PostMessage only queues WM_CLOSE for the main window, so the new copy is launched before
    // that close is handled.
    case IDC_SET_SWITCH:
      OnOK();
      if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
      StartNewCopy();
      return 0;
    default:
      break;
  }
  // Any other id is looked up among the tabs; an id that matches no tab changes nothing.
  const struct {
    CTabButton* tab;
    std::uint16_t page;
  } tabs[3] = {{&m_tabBasic, 0}, {&m_tabKey, 1}, {&m_tabAbout, 2}};
  for (const auto& t : tabs) {
    if (static_cast<WPARAM>(t.tab->GetDlgCtrlID()) != id) continue;
    // Clearing every tab first leaves exactly one tab selected.
    for (const auto& other : tabs) other.tab->SetSelected(FALSE);
    t.tab->SetSelected(TRUE);
    ShowSubPage(t.page);
  }
  return 0;
}

// The same index only refocuses the current page. The new page is shown and focused before the
// previous one is hidden.
void CSetBaseDlg::ShowSubPage(std::uint16_t index) {
  if (index == m_nCurPage) {
    if (m_nCurPage < m_vecPages.size() && m_vecPages[m_nCurPage]->m_hWnd) m_vecPages[m_nCurPage]->SetFocus();
    return;
  }
  if (index >= m_vecPages.size()) return;
  CDlgControlItem* previous = m_nCurPage < m_vecPages.size() ? m_vecPages[m_nCurPage] : nullptr;
  m_nCurPage = index;
  CRect rc;
  GetClientRect(&rc);
  rc.left += m_nStripWidth;
  rc.top += m_nTitleHeight;
  CDlgControlItem* page = m_vecPages[index];
  page->ShowAt(rc, this);
  if (page->m_hWnd) page->SetFocus();
  if (previous && previous != page && previous->m_hWnd) previous->ShowWindow(SW_HIDE);
}

void CSetBaseDlg::StartNewCopy() {
  const std::string path = ModulePath();
  if (path.empty()) return;
  ::ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
