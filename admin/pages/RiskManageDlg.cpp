/*
 * Builds the risk-control page on CAccountTreePage. DDX attaches the tree search box, the top
 * search box and the tab strip. OnInitDialog registers the monitor and error-log sub-pages, fills
 * and skins the controls, and shows page 0. Tab changes pass the strip's selection to ShowPage.
 * OnSize places everything from LayoutRiskPage and moves the sub-pages into the same box that
 * SubPageBox reports.
 */
#include "RiskManageDlg.h"

#include "PageSkins.h"
#include "admin_pages_ids.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CRiskManageDlg, CAccountTreePage)

BEGIN_MESSAGE_MAP(CRiskManageDlg, CAccountTreePage)
  ON_WM_SIZE()
  ON_NOTIFY(TCN_SELCHANGE, IDC_TAB_STRIP, &CRiskManageDlg::OnTabChange)
END_MESSAGE_MAP()

CRiskManageDlg::CRiskManageDlg(CWnd* parent) : CAccountTreePage(IDD_RISK_MANAGE, parent, true) {}

void CRiskManageDlg::DoDataExchange(CDataExchange* pDX) {
  CAccountTreePage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SEARCH_TREE, m_treeSearch);
  DDX_Control(pDX, IDC_SEARCH_TOP, m_topSearch);
  DDX_Control(pDX, IDC_TAB_STRIP, m_tabs);
}

BOOL CRiskManageDlg::OnInitDialog() {
  CAccountTreePage::OnInitDialog();
  // The order matches RiskTabs, so tab i shows m_pages[i]. The list must be set before ShowPage(0)
  // below.
  m_pages = {&m_monitor, &m_errorLog};
  admin::FillAccountTree(*this, m_tree, true);
  admin::SkinSearchBox(*this, m_treeSearch);
  admin::SkinSearchBox(*this, m_topSearch);
  admin::SkinFlatTabs(*this, m_tabs, admin::RiskTabs(), 116, 28);
  ShowPage(0);
  return TRUE;
}

void CRiskManageDlg::OnTabChange(NMHDR*, LRESULT* result) {
  ShowPage(m_tabs.GetCurSel());
  *result = 0;
}

void CRiskManageDlg::OnSize(UINT type, int cx, int cy) {
  // The base class handles the resize first; then every control is moved from one layout computed
  // for the new client size.
  CAccountTreePage::OnSize(type, cx, cy);
  const admin::RiskPageLayout l = admin::LayoutRiskPage(cx, cy);
  admin::Place(m_tree, l.tree);
  admin::Place(m_treeSearch, l.treeSearch);
  admin::Place(m_topSearch, l.topSearch);
  admin::Place(m_tabs, l.tabs);
  admin::PlaceSubPages(m_pages, l.subPage);
}
