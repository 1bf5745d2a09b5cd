// A page with the account tree down its left side under a header band and, right of
// the tree, one sub-page at a time: the risk-control and finance pages.
#pragma once
#include <vector>

#include "PageLayout.h"
#include "skin/SkinDialog.h"
#include "skin/SkinTreeCtrl.h"

class CAccountTreePage : public CDlgControlItem {
  DECLARE_DYNAMIC(CAccountTreePage)

 public:
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  // Shows sub-page `index` (taken as 16 bits); the shown one again only takes the focus.
  BOOL ShowPage(int index);

  CSkinTreeCtrl m_tree;
  std::vector<CDlgControlItem*> m_pages;
  int m_nCurPage = -1;
  const int m_nHeaderHeight = admin::kHeaderHeight;
  const int m_nTreeWidth = admin::kTreeWidth;

 protected:
  // `headerAcross`: the header's line runs across the whole page, else under the tree only.
  CAccountTreePage(UINT templateId, CWnd* parent, bool headerAcross)
      : CDlgControlItem(templateId, parent), m_bHeaderAcross(headerAcross) {}
  // Where a sub-page is first shown in a client area of cx × cy.
  virtual admin::Box SubPageBox(int cx, int cy) const = 0;

 private:
  const bool m_bHeaderAcross;
};
