/*
 * Holds the helpers shared by the detail pages: a control-colour hook that lets static labels
 * paint over the page, and the page fill with its column separators. It also has a bold-label
 * setter and a child mover, both of which skip controls that do not exist.
 */
#include "PageStyle.h"

#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

namespace accounts {

HBRUSH TransparentStaticBrush(CDC* pDC, CWnd* pWnd, UINT ctlColor, HBRUSH fallback) {
  // A class name longer than the 16-byte buffer is cut short and so never matches "Static".
  char cls[16] = {};
  // Disabled and read-only edits ask with the same code: they keep their own background.
  if (ctlColor != CTLCOLOR_STATIC || !pWnd || !::GetClassNameA(pWnd->m_hWnd, cls, sizeof cls) ||
      ::lstrcmpiA(cls, "Static") != 0)
    return fallback;
  ::SetBkMode(pDC->m_hDC, TRANSPARENT);
  // With a transparent background mode and a null brush, the label's text is drawn without filling
  // its rect.
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void DrawColumns(CDC* pDC, int cx, int cy, int columns) {
  const RECT all = {0, 0, cx, cy};
  SkinRender::FillSolidRect(pDC->m_hDC, &all, kPageBack);
  for (int k = 1; k < columns; ++k) {
    // Integer division puts any remainder in the last column. Example: cx 1000 with 3 columns
    // gives lines at 333 and 666.
    const RECT line = {k * (cx / columns), 0, k * (cx / columns), cy};
    SkinRender::DrawLine(pDC->m_hDC, &line, 1, kPageLine, PS_SOLID);
  }
}

void SetBoldLabels(CWnd* page, const int* ids, int count) {
  for (int i = 0; i < count; ++i)
    if (HWND label = ::GetDlgItem(page->m_hWnd, ids[i]))
      ::SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(g_theme.m_fontBold.m_hObject), TRUE);
}

void MoveChild(CWnd* page, int id, int x, int y, int cx, int cy) {
  if (HWND child = ::GetDlgItem(page->m_hWnd, id)) ::MoveWindow(child, x, y, cx, cy, TRUE);
}

}  // namespace accounts
