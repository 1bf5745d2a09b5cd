/*
 * Builds the finance page. At start-up it makes the search edit if it has no window yet, skins it,
 * fills the account tree and lists the three sub-pages in a fixed order (super account, group,
 * user) before showing page 0. A tree selection change picks a page through FinanceSubPageFor from
 * two facts: whether the item has a parent and whether it has children. Each resize re-places the
 * tree, the search box and the sub-pages from LayoutFinancePage.
 */
#include "FinanceManage.h"

#include "PageSkins.h"
#include "admin_pages_ids.h"

IMPLEMENT_DYNAMIC(CFinanceManage, CAccountTreePage)

BEGIN_MESSAGE_MAP(CFinanceManage, CAccountTreePage)
  ON_WM_SIZE()
  ON_NOTIFY(TVN_SELCHANGED, IDC_ACCOUNT_TREE, &CFinanceManage::OnTreeSelChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_ACCOUNT_TREE, &CFinanceManage::OnTreeDblClk)
END_MESSAGE_MAP()

namespace {
// The search box the page makes at run time.
constexpr DWORD kSearchStyle = 0x50000201;
}

CFinanceManage::CFinanceManage(CWnd* parent) : CAccountTreePage(IDD_FINANCE_MANAGE, parent, false) {}

BOOL CFinanceManage::OnInitDialog() {
  CAccountTreePage::OnInitDialog();
  // The search box does not depend on the client size, so a 0×0 layout already gives its final
  // place, {2, 10, 166, 29}.
  const admin::Box box = admin::LayoutFinancePage(0, 0).search;
  if (!m_search.m_hWnd) m_search.Create(kSearchStyle, CRect(box.x, box.y, box.Right(), box.Bottom()), this, IDC_SEARCH_TREE);
  admin::SkinSearchBox(*this, m_search);
  admin::FillAccountTree(*this, m_tree, false);
  m_pages = {&m_superAccount, &m_group, &m_userAccount};
  ShowPage(0);
  return TRUE;
}

void CFinanceManage::OnTreeSelChanged(NMHDR* header, LRESULT* result) {
  HTREEITEM item = reinterpret_cast<NMTREEVIEWA*>(header)->itemNew.hItem;
  // A null new item leaves the shown sub-page as it is.
  if (item) ShowPage(admin::FinanceSubPageFor(m_tree.GetParentItem(item) == nullptr, m_tree.ItemHasChildren(item)));
  *result = 0;
}

void CFinanceManage::OnSize(UINT type, int cx, int cy) {
  CAccountTreePage::OnSize(type, cx, cy);
  const admin::FinancePageLayout l = admin::LayoutFinancePage(cx, cy);
  admin::Place(m_tree, l.tree);
  admin::Place(m_search, l.search);
  admin::PlaceSubPages(m_pages, l.subPage);
}
