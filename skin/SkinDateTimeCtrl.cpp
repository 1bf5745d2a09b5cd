/*
 * Skins a date-time picker. The system control still renders the date, into an off-screen bitmap
 * through WM_PRINTCLIENT, and the drop-button zone is painted over it with a state image before
 * the bitmap reaches the screen. The frame is drawn in WM_NCPAINT from the parent's background
 * plus the hover frame. Hover switches between the two button images, and a click in the button
 * zone becomes an F4 key press, which opens the calendar.
 */
#include "skin/SkinDateTimeCtrl.h"

#include "skin/MemoryDC.h"

IMPLEMENT_DYNAMIC(CSkinDateTimeCtrl, CWnd)

BEGIN_MESSAGE_MAP(CSkinDateTimeCtrl, CDateTimeCtrl)
  ON_WM_PAINT()
  ON_WM_NCPAINT()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDOWN()
  ON_MESSAGE(WM_USER + 1, &CSkinDateTimeCtrl::OnUserOne)
  ON_NOTIFY_REFLECT(DTN_DROPDOWN, &CSkinDateTimeCtrl::OnDropDown)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CSkinDateTimeCtrl::SetDropButtonImage(const char* name) { return ReplaceSkinImage(m_pImgBtn, name) && m_pImgBtn; }
BOOL CSkinDateTimeCtrl::SetDropButtonHotImage(const char* name) {
  return ReplaceSkinImage(m_pImgBtnHot, name) && m_pImgBtnHot;
}

void CSkinDateTimeCtrl::Redraw() {
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_FRAME);
}

// The system paints the date into a buffer (WM_PRINTCLIENT); the button
// zone is drawn over it there, so that the system's own button never shows.
void CSkinDateTimeCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  const int W = rc.Width(), H = rc.Height();
  CDC mem;
  CBitmap bitmap;
  mem.CreateCompatibleDC(&dc);
  bitmap.CreateCompatibleBitmap(&dc, W, H);
  HGDIOBJ old = mem.SelectObject(bitmap.m_hObject);
  mem.FillSolidRect(&rc, ::GetSysColor(COLOR_WINDOW));
  // PRF_CLIENT asks only for the client area, drawn into the memory bitmap instead of the screen.
  DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem.m_hDC), PRF_CLIENT);
  SkinImage* image = m_bHover ? m_pImgBtnHot : m_pImgBtn;
  if (IsUsable(image)) {
    // The button image may be partly clear: the system's button must not show through.
    mem.FillSolidRect(W - m_nBtnWidth, 0, m_nBtnWidth, H, ::GetSysColor(COLOR_WINDOW));
    image->DrawStretched(&mem, W - m_nBtnWidth, 0, m_nBtnWidth, H);
  }
  dc.BitBlt(0, 0, W, H, &mem, 0, 0, SRCCOPY);
  mem.SelectObject(old);
}

void CSkinDateTimeCtrl::OnNcPaint() {
  CRect rc;
  GetWindowRect(&rc);
  rc.OffsetRect(-rc.left, -rc.top);
  CWindowDC dc(this);
  CMemoryDC mem(&dc, rc);
  DrawParentBackground(m_hWnd, mem.m_hDC);
  DrawHoverFrame(&mem, &rc);
  // The client area stays the system's: only the frame band is copied back.
  CRect client;
  GetClientRect(&client);
  CPoint origin(0, 0);
  ClientToScreen(&origin);
  CRect window;
  GetWindowRect(&window);
  client.OffsetRect(origin.x - window.left, origin.y - window.top);
  dc.ExcludeClipRect(&client);
}

void CSkinDateTimeCtrl::OnMouseMove(UINT, CPoint) {
  if (TrackHover(m_hWnd)) Redraw();
  Default();
}

void CSkinDateTimeCtrl::OnMouseLeave() {
  EndHover();
  Redraw();
  Default();
}

void CSkinDateTimeCtrl::OnLButtonDown(UINT, CPoint point) {
  CRect rc;
  GetClientRect(&rc);
  // With a 120-pixel client and m_nBtnWidth 25, clicks at x below 95 go to the system for field
  // editing.
  if (point.x < rc.Width() - m_nBtnWidth) {
    Default();
    return;
  }
  // Default is never called for button-zone clicks, so the system's own button never sees them.
  SendMessage(WM_KEYDOWN, VK_F4, 0);
  SendMessage(WM_KEYUP, VK_F4, 0);
}

void CSkinDateTimeCtrl::ReleaseImages() {
  ReleaseFrameImages();
  ReleaseSkinImage(m_pImgBtn);
  ReleaseSkinImage(m_pImgBtnHot);
  ReleaseBackImage();
}

void CSkinDateTimeCtrl::OnDestroy() {
  Default();
  ReleaseImages();
}
