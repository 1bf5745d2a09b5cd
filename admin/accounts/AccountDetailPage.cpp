/*
 * Routes the page's window messages to the virtual hooks. Skinned button clicks go to OnButton,
 * and size changes go to Layout. Control notifications become OnEdited or OnLeft. Static controls
 * get a transparent brush.
 */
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

BOOL CAccountDetailPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const HWND control = reinterpret_cast<HWND>(lParam);
  const UINT code = HIWORD(wParam);
  // An edit's modify flag is set by typing and cleared by SetWindowText.
  const bool typed = code == EN_CHANGE && ::SendMessageA(control, EM_GETMODIFY, 0, 0) != 0;
  // A null control handle means the command came from a menu or accelerator, which is not a field
  // change.
  if (control && (typed || code == BN_CLICKED || code == CBN_SELCHANGE)) OnEdited(LOWORD(wParam));
  if (control && code == EN_KILLFOCUS) OnLeft(LOWORD(wParam));
  // The base class still sees every command after the hooks run.
  return CDlgControlItem::OnCommand(wParam, lParam);
}

void CAccountDetailPage::OnSize(UINT, int cx, int cy) { Layout(cx, cy); }

HBRUSH CAccountDetailPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor) {
  // The base brush is passed through, apparently as the fallback for controls that are not drawn
  // transparent.
  return accounts::TransparentStaticBrush(pDC, pWnd, ctlColor, CDlgControlItem::OnCtlColor(pDC, pWnd, ctlColor));
}
