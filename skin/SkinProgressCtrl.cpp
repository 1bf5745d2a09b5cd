/*
 * Paints a progress bar off screen in three layers: the parent's background under the stretched
 * back image, the part of the position image that the current position reveals, and an animation
 * image that a timer moves along. ProgressFill turns the position within the range into a length,
 * both for the control and for the image. The timer handler steps the animation offset and
 * repaints.
 */
#include "skin/SkinProgressCtrl.h"

#include "skin/MemoryDC.h"
#include "skin/ProgressMath.h"

IMPLEMENT_DYNAMIC(CSkinProgressCtrl, CWnd)

BEGIN_MESSAGE_MAP(CSkinProgressCtrl, CProgressCtrl)
  ON_WM_PAINT()
  ON_WM_NCPAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CSkinProgressCtrl::SetBackImage(const char* name, BOOL bResize) {
  // The image has to load before any resize; on failure the size stays as it was.
  if (!ReplaceSkinImage(m_pImgBack, name) || !m_pImgBack) return FALSE;
  if (bResize && m_hWnd)
    SetWindowPos(nullptr, 0, 0, m_pImgBack->GetWidth() + 2, m_pImgBack->GetHeight() + 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

BOOL CSkinProgressCtrl::SetPosImage(const char* name) { return ReplaceSkinImage(m_pImgPos, name) && m_pImgPos; }

BOOL CSkinProgressCtrl::SetAnimImage(const char* name, UINT elapse) {
  if (!ReplaceSkinImage(m_pImgAnim, name) || !m_pImgAnim) return FALSE;
  // Without a window no timer can be set, so the animation only starts from a call made once the
  // window exists.
  if (m_hWnd) {
    m_sizeAnim = CSize(m_pImgAnim->GetWidth(), m_pImgAnim->GetHeight());
    SetTimer(TIMER_PROGRESS_ANIM, elapse);
  }
  return TRUE;
}

int CSkinProgressCtrl::FillExtent() const {
  CRect rc;
  GetClientRect(&rc);
  int lo = 0, hi = 0;
  GetRange(lo, hi);
  const bool vertical = (GetStyle() & PBS_VERTICAL) != 0;
  return ProgressFill(vertical ? rc.Height() : rc.Width(), GetPos(), lo, hi);
}

void CSkinProgressCtrl::OnPaint() {
  CPaintDC dc(this);
  Paint(&dc);
}

void CSkinProgressCtrl::Paint(CDC* dc) {
  CRect rc;
  GetClientRect(&rc);
  const int W = rc.Width(), H = rc.Height();
  CMemoryDC mem(dc, rc);
  DrawParentBackground(m_hWnd, mem.m_hDC);
  if (IsUsable(m_pImgBack)) m_pImgBack->DrawStretched(&mem, 0, 0, W, H);
  int lo = 0, hi = 0;
  GetRange(lo, hi);
  const int pos = GetPos();
  const bool vertical = (GetStyle() & PBS_VERTICAL) != 0;
  if (IsUsable(m_pImgPos)) {
    const int w = m_pImgPos->GetWidth(), h = m_pImgPos->GetHeight();
    if (vertical) {
      // The bar fills from the bottom up: the same share of the image's bottom rows is stretched
      // over the control's bottom rows.
      const int fill = ProgressFill(H, pos, lo, hi), src = ProgressFill(h, pos, lo, hi);
      if (fill > 0 && src > 0) m_pImgPos->DrawPart(&mem, 0, H - fill, W, fill, 0, h - src, w, src);
    } else {
      const int fill = ProgressFill(W, pos, lo, hi), src = ProgressFill(w, pos, lo, hi);
      if (fill > 0 && src > 0) m_pImgPos->DrawPart(&mem, 0, 0, fill, H, 0, 0, src, h);
    }
  }
  if (IsUsable(m_pImgAnim)) {
    if (vertical)
      m_pImgAnim->DrawStretched(&mem, 0, H - m_nAnimOffset, W, m_pImgAnim->GetHeight());
    else
      m_pImgAnim->DrawStretched(&mem, m_nAnimOffset, 0, m_pImgAnim->GetWidth(), H);
  }
}

void CSkinProgressCtrl::OnTimer(UINT_PTR id) {
  if (id == TIMER_PROGRESS_ANIM) {
    const bool vertical = (GetStyle() & PBS_VERTICAL) != 0;
    const int extent = vertical ? m_sizeAnim.cy : m_sizeAnim.cx;
    // The next offset comes from the current one, the filled length and the animation image's
    // extent along the bar.
    m_nAnimOffset = NextShimmerOffset(m_nAnimOffset, FillExtent(), extent);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_FRAME);
  }
  // Every timer message, including this one, is also passed to the default handling.
  Default();
}

void CSkinProgressCtrl::ReleaseImages() {
  ReleaseSkinImage(m_pImgBack);
  ReleaseSkinImage(m_pImgPos);
  ReleaseSkinImage(m_pImgAnim);
  ReleaseBackImage();
}

void CSkinProgressCtrl::OnDestroy() {
  // The window is still valid while the default handling runs; the images are released only after
  // it.
  Default();
  ReleaseImages();
}
