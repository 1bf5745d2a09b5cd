/*
 * Hosts the basic-management tab strip and switches between its four sub-pages. OnInitDialog skins
 * the tabs, lists the pages in tab order and shows page 0. After that, a tab change or a
 * kSelectPage message calls ShowPage, which places the chosen page in the box that LayoutBasicPage
 * gives for the current client size. OnSize moves the strip and all sub-pages to their boxes.
 */
#include "BasiManageDlg.h"

#include "PageSkins.h"
#include "admin_pages_ids.h"

IMPLEMENT_DYNAMIC(CBasiManageDlg, CDlgControlItem)

namespace {
// The tab bar's page request (UM_SELECT_PAGE), handled the same way here
// for the sub-pages.
constexpr UINT kSelectPage = WM_USER + 2;
}

BEGIN_MESSAGE_MAP(CBasiManageDlg, CDlgControlItem)
  ON_WM_SIZE()
  ON_NOTIFY(TCN_SELCHANGE, IDC_TAB_STRIP, &CBasiManageDlg::OnTabChange)
  ON_MESSAGE(kSelectPage, &CBasiManageDlg::OnSelectPage)
END_MESSAGE_MAP()

CBasiManageDlg::CBasiManageDlg(CWnd* parent) : CDlgControlItem(IDD_BASIC_MANAGE, parent) {}

CFont& CBasiManageDlg::TabFont() {
  static CFont font;
  // Only the first call creates the font; a later call finds m_hObject set and returns the same
  // font.
  if (!font.m_hObject) font.CreateFont(20, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "微软雅黑");
  return font;
}

void CBasiManageDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TAB_STRIP, m_tabs);
}

BOOL CBasiManageDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  admin::SkinRaisedTabs(*this, m_tabs, admin::BasicTabs(), TabFont(), 0xFF0000, 0x000000);
  // The tab selection is used directly as an index into this vector, so the order must follow the
  // tabs.
  m_pages = {&m_feeSet, &m_stockPool, &m_rules, &m_password};
  ShowPage(0);
  return TRUE;
}

BOOL CBasiManageDlg::ShowPage(int index) {
  CRect rc;
  GetClientRect(&rc);
  admin::ShowSubPage(m_pages, m_nCurPage, index, admin::LayoutBasicPage(rc.Width(), rc.Height()).subPage, this);
  return TRUE;
}

void CBasiManageDlg::OnTabChange(NMHDR*, LRESULT* result) {
  ShowPage(m_tabs.GetCurSel());
  *result = 0;
}

LRESULT CBasiManageDlg::OnSelectPage(WPARAM wParam, LPARAM) {
  // wParam goes through SubPageIndex before it is used as a page index.
  ShowPage(admin::SubPageIndex(static_cast<int>(wParam)));
  return 0;
}

void CBasiManageDlg::OnSize(UINT type, int cx, int cy) {
  CDlgControlItem::OnSize(type, cx, cy);
  const admin::BasicPageLayout l = admin::LayoutBasicPage(cx, cy);
  admin::Place(m_tabs, l.tabs);
  admin::PlaceSubPages(m_pages, l.subPage);
}
