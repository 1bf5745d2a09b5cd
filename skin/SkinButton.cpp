/*
 * Skinned buttons. A shared base tracks hover, press and focus, repaints on each change and draws
 * one of four images with a centred caption. CSkinButton paints itself and can also draw as a
 * check box or radio button, CSkinOwnerButton draws through owner-draw, and CTabButton draws a
 * normal or selected tab. Each paints through a memory DC over the parent's background. Releasing
 * the left button tells the parent with UM_BUTTON_CLICK and the control id, and a window's
 * destruction releases its images.
 */
#include "skin/SkinButton.h"

#include "skin/MemoryDC.h"

IMPLEMENT_DYNAMIC(CSkinButton, CWnd)
IMPLEMENT_DYNAMIC(CSkinOwnerButton, CWnd)
IMPLEMENT_DYNAMIC(CTabButton, CWnd)

namespace {
// Invalidates the whole window, frame included, and erases before returning; the paint itself
// follows through WM_PAINT.
constexpr UINT kRedrawFlags = RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_FRAME;

// Draws with the font the window was given (WM_SETFONT), transparent.
void DrawWindowText(CWnd* wnd, CDC* dc, const CString& text, CRect rc, UINT format) {
  HFONT font = reinterpret_cast<HFONT>(wnd->SendMessage(WM_GETFONT));
  // With no font set, the DC's current font is used and there is nothing to restore.
  HGDIOBJ old = font ? ::SelectObject(dc->m_hDC, font) : nullptr;
  dc->SetBkMode(TRANSPARENT);
  dc->DrawText(text, &rc, format);
  if (old) ::SelectObject(dc->m_hDC, old);
}
}  // namespace

// ---- shared push-button behaviour

BEGIN_MESSAGE_MAP(CSkinButtonBase, CButton)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONUP()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CSkinButtonBase::SetImages(const char* normal, const char* hover, const char* pressed, const char* disabled,
                                const RECT* nineGrid) {
  // Each image is replaced even after an earlier one failed; with &= the result is FALSE when any
  // one failed.
  BOOL ok = ReplaceSkinImage(m_pImgNormal, normal, nineGrid);
  ok &= ReplaceSkinImage(m_pImgHover, hover, nineGrid);
  ok &= ReplaceSkinImage(m_pImgPressed, pressed, nineGrid);
  ok &= ReplaceSkinImage(m_pImgDisabled, disabled, nineGrid);
  return ok;
}

void CSkinButtonBase::SetEnabled(BOOL enabled) {
  Redraw();
  EnableWindow(enabled);
}

void CSkinButtonBase::Redraw() {
  if (m_hWnd) ::RedrawWindow(m_hWnd, nullptr, nullptr, kRedrawFlags);
}

LRESULT CSkinButtonBase::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // These messages change what the button shows (check, pressed state, focus cues, caption), so
  // the skin repaints as well as running the default handling.
  if (message == BM_SETCHECK || message == BM_SETSTATE || message == WM_UPDATEUISTATE || message == WM_SETTEXT)
    Redraw();
  return CButton::DefWindowProc(message, wParam, lParam);
}

void CSkinButtonBase::OnMouseMove(UINT, CPoint) {
  if (TrackHover(m_hWnd)) Redraw();
  Default();
}

void CSkinButtonBase::OnMouseLeave() {
  EndHover();
  Redraw();
}

void CSkinButtonBase::OnLButtonDown(UINT, CPoint) {
  m_bPressed = TRUE;
  Redraw();
  Default();
}

void CSkinButtonBase::OnLButtonDblClk(UINT, CPoint) {
  // A double click counts as a press, so the second click of a pair also shows the pressed image.
  m_bPressed = TRUE;
  Redraw();
  Default();
}

// The button holds the capture from its press, so a release anywhere is
// reported; the system button then decides about BN_CLICKED.
void CSkinButtonBase::OnLButtonUp(UINT, CPoint) {
  if (m_bPressed) {
    m_bPressed = FALSE;
    Redraw();
  }
  // The handle is kept because the parent's handler may destroy the button; Default runs only when
  // this object still wraps that same live window.
  HWND self = m_hWnd;
  ::SendMessageA(::GetParent(self), UM_BUTTON_CLICK, static_cast<WPARAM>(::GetDlgCtrlID(self)), 0);
  if (m_hWnd == self && ::IsWindow(self)) Default();
}

void CSkinButtonBase::OnSetFocus(CWnd*) {
  // Default runs first so the system button handles the focus change before the flag and the
  // repaint.
  Default();
  m_bFocus = TRUE;
  Redraw();
}

void CSkinButtonBase::OnKillFocus(CWnd*) {
  Default();
  m_bFocus = FALSE;
  Redraw();
}

// Erasing is skipped because the paint handlers draw the parent's background themselves.
BOOL CSkinButtonBase::OnEraseBkgnd(CDC*) { return TRUE; }

void CSkinButtonBase::ReleaseImages() {
  ReleaseSkinImage(m_pImgNormal);
  ReleaseSkinImage(m_pImgHover);
  ReleaseSkinImage(m_pImgPressed);
  ReleaseSkinImage(m_pImgDisabled);
  ReleaseBackImage();
}

void CSkinButtonBase::OnDestroy() {
  Default();
  ReleaseImages();
  // The flags are reset so the object starts idle if it is attached to a window again.
  m_bFocus = m_bPressed = m_bHover = m_bTracking = FALSE;
}

void CSkinButtonBase::DrawCaption(CDC* dc, CRect rc, UINT format) {
  CString caption;
  GetWindowText(caption);
  if (caption.IsEmpty()) return;
  dc->SetTextColor(m_clrTextColor);
  DrawWindowText(this, dc, caption, rc, format);
}

void CSkinButtonBase::DrawPush(CDC* dc, const CRect& rc) {
  // Disabled wins over pressed, pressed over hover: a pressed but disabled button shows the
  // disabled image.
  SkinImage* image = !IsWindowEnabled() ? m_pImgDisabled
                     : m_bPressed       ? m_pImgPressed
                     : m_bHover         ? m_pImgHover
                                        : m_pImgNormal;
  if (IsUsable(image)) image->DrawInRect(dc, &rc);
  CRect text = rc;
  // While pressed, the caption moves one pixel right and down.
  if (m_bPressed) text.OffsetRect(1, 1);
  DrawCaption(dc, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

// ---- CSkinButton

BEGIN_MESSAGE_MAP(CSkinButton, CSkinButtonBase)
  ON_WM_PAINT()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CSkinButton::SetCheckImages(const char* uncheckedNormal, const char* uncheckedHover, const char* checkedNormal,
                                 const char* checkedHover) {
  // Beyond the call's result, each slot must hold an image afterwards; && is evaluated before &=,
  // and these images take no nine-grid.
  BOOL ok = ReplaceSkinImage(m_pImgUncheckNormal, uncheckedNormal) && m_pImgUncheckNormal;
  ok &= ReplaceSkinImage(m_pImgUncheckHover, uncheckedHover) && m_pImgUncheckHover;
  ok &= ReplaceSkinImage(m_pImgCheckNormal, checkedNormal) && m_pImgCheckNormal;
  ok &= ReplaceSkinImage(m_pImgCheckHover, checkedHover) && m_pImgCheckHover;
  return ok;
}

void CSkinButton::ReleaseImages() {
  CSkinButtonBase::ReleaseImages();
  ReleaseSkinImage(m_pImgUncheckNormal);
  ReleaseSkinImage(m_pImgUncheckHover);
  ReleaseSkinImage(m_pImgCheckNormal);
  ReleaseSkinImage(m_pImgCheckHover);
}

void CSkinButton::OnDestroy() {
  CSkinButtonBase::OnDestroy();
  // Back to the push style, so a window later created on this object does not draw as a check box.
  m_nDrawStyle = BTN_PUSH;
}

void CSkinButton::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  // mem is destroyed before dc, so its copy back reaches the paint DC while that is still valid.
  CMemoryDC mem(&dc, rc);
  DrawParentBackground(m_hWnd, mem.m_hDC);
  mem.SetTextColor(m_clrTextColor);
  // Any other draw style shows only the parent's background.
  if (m_nDrawStyle == BTN_PUSH)
    DrawPush(&mem, rc);
  else if (m_nDrawStyle == BTN_CHECK || m_nDrawStyle == BTN_RADIO)
    DrawCheck(&mem, rc);
}

void CSkinButton::DrawCheck(CDC* dc, const CRect& rc) {
  const bool sized = IsUsable(m_pImgUncheckNormal);
  // Without an unchecked image the box is taken as 15 by 15.
  const int boxW = sized ? m_pImgUncheckNormal->GetWidth() : 15;
  const int boxH = sized ? m_pImgUncheckNormal->GetHeight() : 15;
  // The box is centred vertically: a 25-pixel-high client area and a 15-pixel box give a top of
  // rc.top + 5; the caption starts 4 pixels right of the box.
  const CRect box(rc.left, rc.top + (rc.Height() - boxH) / 2, rc.left + boxW, rc.top + (rc.Height() - boxH) / 2 + boxH);
  const bool checked = GetCheck() == BST_CHECKED;
  // Only hover and check state choose the image; disabled and pressed buttons use the same four.
  SkinImage* image = m_bHover ? (checked ? m_pImgCheckHover : m_pImgUncheckHover)
                              : (checked ? m_pImgCheckNormal : m_pImgUncheckNormal);
  if (IsUsable(image)) image->DrawInRect(dc, &box);
  DrawCaption(dc, CRect(box.right + 4, rc.top, rc.right, rc.bottom),
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

// ---- CSkinOwnerButton

BEGIN_MESSAGE_MAP(CSkinOwnerButton, CSkinButtonBase)
END_MESSAGE_MAP()

void CSkinOwnerButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  CRect rc;
  GetClientRect(&rc);
  // The buffer wraps the DC that the owner-draw message supplies and covers the whole client area.
  CMemoryDC mem(CDC::FromHandle(dis->hDC), rc);
  DrawParentBackground(m_hWnd, mem.m_hDC);
  mem.SetTextColor(m_clrTextColor);
  DrawPush(&mem, rc);
}

// ---- CTabButton

BEGIN_MESSAGE_MAP(CTabButton, CButton)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CTabButton::SetImages(const char* normal, const char* selected, const RECT* nineGrid) {
  BOOL ok = ReplaceSkinImage(m_pImgNormal, normal, nineGrid);
  ok &= ReplaceSkinImage(m_pImgSelected, selected, nineGrid);
  return ok;
}

void CTabButton::SetSelected(BOOL selected) {
  // An unchanged selection skips the repaint.
  if (m_bSelected == selected) return;
  m_bSelected = selected;
  Redraw();
}

void CTabButton::Redraw() {
  if (m_hWnd) ::RedrawWindow(m_hWnd, nullptr, nullptr, kRedrawFlags);
}

LRESULT CTabButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Only check and state changes repaint a tab; unlike the push base, a new caption does not.
  if (message == BM_SETCHECK || message == BM_SETSTATE) Redraw();
  return CButton::DefWindowProc(message, wParam, lParam);
}

void CTabButton::OnLButtonDown(UINT, CPoint) {
  // Pressing selects the tab at once; in this class only SetSelected clears the selection.
  m_bSelected = TRUE;
  Redraw();
  Default();
}

void CTabButton::OnLButtonUp(UINT, CPoint) {
  Redraw();
  ::PostMessageA(::GetParent(m_hWnd), UM_BUTTON_CLICK, static_cast<WPARAM>(GetDlgCtrlID()), 0);
  Default();
}

BOOL CTabButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CTabButton::ReleaseImages() {
  ReleaseSkinImage(m_pImgNormal);
  ReleaseSkinImage(m_pImgSelected);
  ReleaseBackImage();
}

void CTabButton::OnDestroy() {
  Default();
  ReleaseImages();
}

void CTabButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  const CRect rc(dis->rcItem);
  CMemoryDC mem(CDC::FromHandle(dis->hDC), rc);
  DrawParentBackground(m_hWnd, mem.m_hDC);
  const bool selected = m_bSelected != FALSE;
  const COLORREF back = selected ? m_clrBackSelected : m_clrBackNormal;
  // A back colour of 0 means no fill, so the parent's background shows through.
  if (back != 0) mem.FillSolidRect(&rc, back);
  SkinImage* image = selected ? m_pImgSelected : m_pImgNormal;
  if (IsUsable(image))
    image->Draw(&mem, rc.left + (rc.Width() - image->GetWidth()) / 2, m_nLayout == LAYOUT_IMAGE_TOP ? 15 : 0);
  CString caption;
  GetWindowText(caption);
  if (caption.IsEmpty()) return;
  mem.SetTextColor(selected ? m_clrTextSelected : m_clrTextNormal);
  // Without a normal image, or in the centred layout, the caption is centred; otherwise it sits at
  // the bottom of a rectangle that ends 10 pixels above the tab's lower edge.
  if (!IsUsable(m_pImgNormal) || m_nLayout == LAYOUT_CENTERED)
    DrawWindowText(this, &mem, caption, rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  else
    DrawWindowText(this, &mem, caption, CRect(0, rc.top, rc.right, rc.bottom - 10),
                   DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
}
