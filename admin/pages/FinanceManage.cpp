#include "FinanceManage.h"

#include "PageSkins.h"
#include "admin_pages_ids.h"

IMPLEMENT_DYNAMIC(CFinanceManage, CDlgControlItem)

BEGIN_MESSAGE_MAP(CFinanceManage, CDlgControlItem)
  ON_WM_SIZE()
  ON_NOTIFY(TVN_SELCHANGED, IDC_ACCOUNT_TREE, &CFinanceManage::OnTreeSelChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_ACCOUNT_TREE, &CFinanceManage::OnTreeDblClk)
END_MESSAGE_MAP()

namespace {
// The search box the page makes at run time.
constexpr DWORD kSearchStyle = 0x50000201;
}

CFinanceManage::CFinanceManage(CWnd* parent)
    : CDlgControlItem(IDD_FINANCE_MANAGE, parent),
      m_nHeaderHeight(admin::kHeaderHeight),
      m_nTreeWidth(admin::kTreeWidth) {}

void CFinanceManage::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ACCOUNT_TREE, m_tree);
}

BOOL CFinanceManage::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  const admin::Box box = admin::LayoutFinancePage(0, 0).search;
  if (!m_search.m_hWnd) m_search.Create(kSearchStyle, CRect(box.x, box.y, box.Right(), box.Bottom()), this, IDC_SEARCH_TREE);
  admin::SkinSearchBox(*this, m_search);
  admin::FillAccountTree(*this, m_tree, false);
  m_pages = {&m_superAccount, &m_group, &m_userAccount};
  ShowPage(0);
  return TRUE;
}

BOOL CFinanceManage::ShowPage(int index) {
  CRect rc;
  GetClientRect(&rc);
  admin::ShowSubPage(m_pages, m_nCurPage, index, admin::FinanceFirstShowBox(rc.Width(), rc.Height()), this);
  return TRUE;
}

void CFinanceManage::OnTreeSelChanged(NMHDR* header, LRESULT* result) {
  HTREEITEM item = reinterpret_cast<NMTREEVIEWA*>(header)->itemNew.hItem;
  if (item) ShowPage(admin::FinanceSubPageFor(m_tree.GetParentItem(item) == nullptr, m_tree.ItemHasChildren(item)));
  *result = 0;
}

void CFinanceManage::OnSize(UINT type, int cx, int cy) {
  CDlgControlItem::OnSize(type, cx, cy);
  const admin::FinancePageLayout l = admin::LayoutFinancePage(cx, cy);
  admin::Place(m_tree, l.tree);
  admin::Place(m_search, l.search);
  admin::PlaceSubPages(m_pages, l.subPage);
}

void CFinanceManage::DrawBackground(CDC* pDC, int, int cy) {
  CPen pen(PS_SOLID, 1, 0xDFBA9D);
  CPen* old = pDC->SelectObject(&pen);
  pDC->MoveTo(m_nTreeWidth + 1, 0);
  pDC->LineTo(m_nTreeWidth + 1, cy);
  pDC->MoveTo(0, m_nHeaderHeight);
  pDC->LineTo(m_nTreeWidth + 1, m_nHeaderHeight);
  pDC->SelectObject(old);
}
