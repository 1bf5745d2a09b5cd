/*
 * Draws the divider lines that account-tree pages share and switches their sub-pages. ShowPage
 * passes the client size to the subclass's SubPageBox and lets ShowSubPage track the shown page in
 * m_nCurPage.
 */
#include "AccountTreePage.h"

#include "PageSkins.h"
#include "admin_pages_ids.h"

IMPLEMENT_DYNAMIC(CAccountTreePage, CDlgControlItem)

void CAccountTreePage::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ACCOUNT_TREE, m_tree);
}

BOOL CAccountTreePage::ShowPage(int index) {
  CRect rc;
  GetClientRect(&rc);
  admin::ShowSubPage(m_pages, m_nCurPage, index, SubPageBox(rc.Width(), rc.Height()), this);
  return TRUE;
}

void CAccountTreePage::DrawBackground(CDC* pDC, int cx, int cy) {
  CPen pen(PS_SOLID, 1, 0xDFBA9D);
  CPen* old = pDC->SelectObject(&pen);
  pDC->MoveTo(m_nTreeWidth + 1, 0);
  pDC->LineTo(m_nTreeWidth + 1, cy);
  pDC->MoveTo(0, m_nHeaderHeight);
  // The header line stops at the tree's divider unless m_bHeaderAcross carries it to the right
  // edge.
  pDC->LineTo(m_bHeaderAcross ? cx : m_nTreeWidth + 1, m_nHeaderHeight);
  pDC->SelectObject(old);
}
