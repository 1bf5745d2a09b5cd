#pragma once
// Drawing shared by the account detail pages.
#include "mfc/mfc.h"

namespace accounts {

constexpr COLORREF kPageBack = 0xFBF4EB;
constexpr COLORREF kPageLine = 0xADADAD;

// Labels drawn over the page's own background.
HBRUSH TransparentStaticBrush(CDC* pDC, CWnd* pWnd, UINT ctlColor, HBRUSH fallback);
// The page's fill and `columns` - 1 vertical separators at k * (cx / columns).
void DrawColumns(CDC* pDC, int cx, int cy, int columns);
// Bold labels of the theme for the given control ids (those that exist).
void SetBoldLabels(CWnd* page, const int* ids, int count);
// Moves a child when it exists.
void MoveChild(CWnd* page, int id, int x, int y, int cx, int cy);

}  // namespace accounts
