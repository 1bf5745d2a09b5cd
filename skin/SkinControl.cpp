/*
 * Holds what every skinned control shares: the default font, a back image, and a background copied
 * from the parent's memory DC once SetParentDC has made the control transparent. It also provides
 * two helpers for image slots. They pair every image taken from the SkinRender cache with a
 * release, giving the old image back before a new one is stored.
 */
#include "skin/SkinControl.h"

#include "skin/SkinGeometry.h"
#include "skin/SkinRender.h"

ISkinControl::ISkinControl() : m_hFont(SkinRender::Instance()->GetDefaultFont()) {}

// A control destroyed without its window (never created) still gives its
// back image back.
ISkinControl::~ISkinControl() {
  m_bTransparent = FALSE;
  ReleaseBackImage();
}

void ISkinControl::SetParentDC(HDC dc) {
  m_hParentDC = dc;
  m_bTransparent = TRUE;
}

void ISkinControl::DrawParentBackground(HWND hwnd, HDC dc) {
  // Copies nothing until SetParentDC has supplied a DC, which also sets m_bTransparent.
  if (!hwnd || !m_bTransparent || !m_hParentDC) return;
  RECT rc;
  ::GetWindowRect(hwnd, &rc);
  HWND parent = ::GetParent(hwnd);
  ::ScreenToClient(parent, reinterpret_cast<POINT*>(&rc.left));
  ::ScreenToClient(parent, reinterpret_cast<POINT*>(&rc.right));
  ::BitBlt(dc, 0, 0, rc.right - rc.left, rc.bottom - rc.top, m_hParentDC, rc.left, rc.top, SRCCOPY);
}

void ISkinControl::CenterRect(const RECT* outer, int cx, int cy, RECT* out) { CenterRectIn(outer, cx, cy, out); }

BOOL ISkinControl::SetBackImage(CWnd*, const char* name) {
  ReleaseBackImage();
  m_pBackImage = SkinRender::Instance()->GetImage(name);
  // Returns TRUE even when GetImage yields null.
  return TRUE;
}

void ISkinControl::ReleaseBackImage() { ReleaseSkinImage(m_pBackImage); }

void ISkinControl::TrackMouseLeave(HWND hwnd) {
  TRACKMOUSEEVENT tme = {};
  tme.cbSize = sizeof tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = hwnd;
  ::TrackMouseEvent(&tme);
}

void ReleaseSkinImage(SkinImage*& image) {
  // Skips null. Clearing the pointer makes a second release do nothing.
  if (image) SkinRender::Instance()->ReleaseImage(image);
  image = nullptr;
}

BOOL ReplaceSkinImage(SkinImage*& slot, const char* name, const RECT* nineGrid) {
  ReleaseSkinImage(slot);
  // A null name leaves the slot empty and still returns TRUE.
  if (!name) return TRUE;
  slot = SkinRender::Instance()->GetImage(name);
  if (!slot) return FALSE;
  if (nineGrid) slot->SetNineGrid(nineGrid);
  return TRUE;
}
