#include "AccountDetailPage.h"

#include "PageStyle.h"
#include "skin/SkinMessages.h"

BEGIN_MESSAGE_MAP(CAccountDetailPage, CDlgControlItem)
  ON_MESSAGE(UM_BUTTON_CLICK, &CAccountDetailPage::OnBtnClick)
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

LRESULT CAccountDetailPage::OnBtnClick(WPARAM wParam, LPARAM) {
  OnButton(static_cast<UINT>(wParam));
  return 0;
}

void CAccountDetailPage::OnSize(UINT, int cx, int cy) { Layout(cx, cy); }

HBRUSH CAccountDetailPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor) {
  return accounts::TransparentStaticBrush(pDC, pWnd, ctlColor, CDlgControlItem::OnCtlColor(pDC, pWnd, ctlColor));
}
