/*
 * Header that paints itself fully through a memory DC. The painting draws the nine-grid
 * background, the pressed column's image, then each column's separator and centred text.
 * HDM_LAYOUT forces the height to kHeight. The mouse handlers set the pressed state and repaint
 * before the default header handling runs.
 */
#include "skin/SkinHeaderCtrl.h"

#include "skin/MemoryDC.h"
#include "skin/ReportListParts.h"

IMPLEMENT_DYNAMIC(CSkinHeaderCtrl, CWnd)

BEGIN_MESSAGE_MAP(CSkinHeaderCtrl, CHeaderCtrl)
  ON_WM_PAINT()
  ON_MESSAGE(HDM_LAYOUT, &CSkinHeaderCtrl::OnLayout)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CSkinHeaderCtrl::SetBackImage(const char* name, const RECT* nineGrid) {
  // TRUE only when the replacement succeeds and an image pointer is held afterwards.
  return ReplaceSkinImage(m_pImgBack, name, nineGrid) && m_pImgBack;
}
BOOL CSkinHeaderCtrl::SetPressedImage(const char* name, const RECT* nineGrid) {
  return ReplaceSkinImage(m_pImgPressed, name, nineGrid) && m_pImgPressed;
}
BOOL CSkinHeaderCtrl::SetSeparatorImage(const char* name) {
  return ReplaceSkinImage(m_pImgSeparator, name) && m_pImgSeparator;
}

void CSkinHeaderCtrl::Redraw() {
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_FRAME);
}

void CSkinHeaderCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CMemoryDC mem(&dc, client);
  mem.SetBkMode(TRANSPARENT);
  mem.SetTextColor(m_clrText);
  HGDIOBJ oldFont = ::SelectObject(mem.m_hDC, m_hFont);
  if (IsUsable(m_pImgBack)) m_pImgBack->DrawNineGrid(&mem, &client);
  if (m_bPressed && IsUsable(m_pImgPressed)) {
    CRect column;
    // GetItemRect fails for -1, so nothing is drawn when no column was ever hit.
    if (GetItemRect(m_nPressedColumn, &column)) m_pImgPressed->DrawNineGrid(&mem, &column);
  }
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) {
    // Column titles are cut to 63 characters.
    char text[64] = {};
    ReadHeaderText(*this, i, text, sizeof text);
    CRect rc;
    GetItemRect(i, &rc);
    // The separator sits flush with the column's right edge, centred vertically.
    if (IsUsable(m_pImgSeparator))
      m_pImgSeparator->Draw(&mem, rc.right - m_pImgSeparator->GetWidth(),
                            rc.top + (rc.Height() - m_pImgSeparator->GetHeight()) / 2);
    rc.DeflateRect(3, 1);
    mem.DrawText(text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
  ::SelectObject(mem.m_hDC, oldFont);
}

LRESULT CSkinHeaderCtrl::OnLayout(WPARAM, LPARAM lParam) {
  const LRESULT result = Default();
  // The default layout runs first, then its height is overridden with kHeight.
  SetHeaderLayoutHeight(lParam, kHeight);
  return result;
}

void CSkinHeaderCtrl::OnLButtonDown(UINT, CPoint point) {
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) {
    CRect rc;
    if (GetItemRect(i, &rc) && rc.PtInRect(point)) {
      m_nPressedColumn = i;
      break;
    }
  }
  // Set even when the press is outside every column. m_nPressedColumn then keeps its earlier
  // value.
  m_bPressed = 1;
  Redraw();
  // Default runs after the repaint so the header's own click and drag handling still happens.
  Default();
}

void CSkinHeaderCtrl::OnLButtonUp(UINT, CPoint) {
  m_bPressed = 0;
  Redraw();
  Default();
}

void CSkinHeaderCtrl::ReleaseImages() {
  ReleaseSkinImage(m_pImgBack);
  ReleaseSkinImage(m_pImgPressed);
  ReleaseSkinImage(m_pImgSeparator);
  ReleaseBackImage();
}

void CSkinHeaderCtrl::OnDestroy() {
  Default();
  ReleaseImages();
}
