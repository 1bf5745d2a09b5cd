/*
 * Hover flag and frame image choice, shared by controls that show a hot frame while the mouse is
 * over them.
 */
#include "skin/SkinHover.h"

#include "skin/SkinControl.h"
#include "skin/SkinImage.h"

bool SkinHoverState::TrackHover(HWND hwnd) {
  // While the leave is being tracked, further moves return false.
  if (m_bTracking) return false;
  ISkinControl::TrackMouseLeave(hwnd);
  m_bTracking = TRUE;
  m_bHover = TRUE;
  return true;
}

void SkinHoverState::EndHover() {
  m_bTracking = FALSE;
  m_bHover = FALSE;
}

BOOL SkinHoverFrame::SetFrameImage(const char* name, const RECT* nineGrid) {
  return ReplaceSkinImage(m_pImgFrame, name, nineGrid) && m_pImgFrame;
}

BOOL SkinHoverFrame::SetHotFrameImage(const char* name, const RECT* nineGrid) {
  return ReplaceSkinImage(m_pImgFrameHot, name, nineGrid) && m_pImgFrameHot;
}

void SkinHoverFrame::DrawHoverFrame(CDC* dc, const RECT* rc) const {
  // The hot frame is used only while hovering and when it is usable. Otherwise the normal frame is
  // drawn.
  SkinImage* image = m_bHover && IsUsable(m_pImgFrameHot) ? m_pImgFrameHot : m_pImgFrame;
  if (IsUsable(image)) image->DrawNineGrid(dc, rc);
}

void SkinHoverFrame::ReleaseFrameImages() {
  ReleaseSkinImage(m_pImgFrame);
  ReleaseSkinImage(m_pImgFrameHot);
}
