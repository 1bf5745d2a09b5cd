#include "RiskManageDlg.h"

#include "PageSkins.h"
#include "admin_pages_ids.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CRiskManageDlg, CDlgControlItem)

BEGIN_MESSAGE_MAP(CRiskManageDlg, CDlgControlItem)
  ON_WM_SIZE()
  ON_NOTIFY(TCN_SELCHANGE, IDC_TAB_STRIP, &CRiskManageDlg::OnTabChange)
END_MESSAGE_MAP()

CRiskManageDlg::CRiskManageDlg(CWnd* parent)
    : CDlgControlItem(IDD_RISK_MANAGE, parent), m_nHeaderHeight(admin::kHeaderHeight), m_nTreeWidth(admin::kTreeWidth) {}

void CRiskManageDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ACCOUNT_TREE, m_tree);
  DDX_Control(pDX, IDC_SEARCH_TREE, m_treeSearch);
  DDX_Control(pDX, IDC_SEARCH_TOP, m_topSearch);
  DDX_Control(pDX, IDC_TAB_STRIP, m_tabs);
}

BOOL CRiskManageDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  m_pages = {&m_monitor, &m_errorLog};
  admin::FillAccountTree(*this, m_tree, true);
  admin::SkinSearchBox(*this, m_treeSearch);
  admin::SkinSearchBox(*this, m_topSearch);
  admin::SkinFlatTabs(*this, m_tabs, admin::RiskTabs(), 116, 28);
  ShowPage(0);
  return TRUE;
}

BOOL CRiskManageDlg::ShowPage(int index) {
  CRect rc;
  GetClientRect(&rc);
  admin::ShowSubPage(m_pages, m_nCurPage, index, admin::LayoutRiskPage(rc.Width(), rc.Height()).subPage, this);
  return TRUE;
}

void CRiskManageDlg::OnTabChange(NMHDR*, LRESULT* result) {
  ShowPage(m_tabs.GetCurSel());
  *result = 0;
}

void CRiskManageDlg::OnSize(UINT type, int cx, int cy) {
  CDlgControlItem::OnSize(type, cx, cy);
  const admin::RiskPageLayout l = admin::LayoutRiskPage(cx, cy);
  admin::Place(m_tree, l.tree);
  admin::Place(m_treeSearch, l.treeSearch);
  admin::Place(m_topSearch, l.topSearch);
  admin::Place(m_tabs, l.tabs);
  admin::PlaceSubPages(m_pages, l.subPage);
}

void CRiskManageDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  CPen pen(PS_SOLID, 1, 0xDFBA9D);
  CPen* old = pDC->SelectObject(&pen);
  pDC->MoveTo(m_nTreeWidth + 1, 0);
  pDC->LineTo(m_nTreeWidth + 1, cy);
  pDC->MoveTo(0, m_nHeaderHeight);
  pDC->LineTo(cx, m_nHeaderHeight);
  pDC->SelectObject(old);
}
