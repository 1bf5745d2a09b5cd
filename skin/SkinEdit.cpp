/*
 * Single-line edit control that narrows its client area for vertically centred text and a side
 * icon, then paints the frame, the parent's background and the icon itself in the non-client area.
 * OnNcCalcSize caps and uses m_nIconWidth. HitIcon and OnNcPaint then work from that capped width.
 * Mouse and cursor handlers use HitIcon to keep icon clicks away from the edit and post them to
 * the parent. The focus handlers swap a cue text in and out, and hover, press and text changes
 * call Redraw so both frame and client repaint.
 */
#include "skin/SkinEdit.h"

#include <vector>

#include "skin/MemoryDC.h"

IMPLEMENT_DYNAMIC(CSkinEdit, CWnd)

BEGIN_MESSAGE_MAP(CSkinEdit, CEdit)
  ON_WM_NCCALCSIZE()
  ON_WM_NCPAINT()
  ON_WM_NCHITTEST()
  ON_WM_NCLBUTTONUP()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_SETCURSOR()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_CTLCOLOR_REFLECT()
  ON_CONTROL_REFLECT_EX(EN_CHANGE, &CSkinEdit::OnTextChanged)
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
// RDW_FRAME makes Redraw repaint the non-client frame and icon too, not only the client text.
constexpr UINT kRedrawFlags = RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_FRAME;
}

BOOL CSkinEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // The "EDIT" class is created with child, visible, tab-stop and auto-scroll styles added to
  // whatever the caller passes.
  return CWnd::CreateEx(WS_EX_NOPARENTNOTIFY, "EDIT", nullptr,
                        style | WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, rect, parent, id);
}

BOOL CSkinEdit::SetIcon(const char* name, BOOL bHandCursor, int side) {
  m_nIconSide = side;
  m_bHandCursor = bHandCursor;
  // For any side other than ICON_LEFT the slot is the right image. Only ICON_LEFT and ICON_RIGHT
  // load an image; any other side just stores the side.
  SkinImage*& slot = side == ICON_LEFT ? m_pImgIconLeft : m_pImgIconRight;
  if (side == ICON_LEFT || side == ICON_RIGHT) {
    ReplaceSkinImage(slot, name);
    // The icon width becomes 0 when the image cannot be used, so no strip is reserved for it. The
    // call returns TRUE in every case.
    m_nIconWidth = IsUsable(slot) ? slot->GetWidth() : 0;
  }
  return TRUE;
}

void CSkinEdit::ShowCueText(BOOL show) {
  if (show == m_bCueShown) return;
  m_bCueShown = show;
  if (show) {
    // The password character is saved and cleared so the cue reads as plain text in a password
    // field. While shown, the cue is the window's real text.
    m_chSavedPassword = GetPasswordChar();
    SetPasswordChar(0);
    SetWindowText(m_strCue);
  } else {
    SetPasswordChar(m_chSavedPassword);
    SetWindowText("");
  }
}

void CSkinEdit::Redraw() {
  if (m_hWnd) ::RedrawWindow(m_hWnd, nullptr, nullptr, kRedrawFlags);
}

// Takes screen coordinates. The icon strip is m_nIconWidth wide, m_nTextInset from the chosen
// edge, at full height. With left 100, inset 3 and width 16, x from 103 up to 118 hits, since
// PtInRect excludes the right edge.
BOOL CSkinEdit::HitIcon(CPoint pt) const {
  CRect rc;
  GetWindowRect(&rc);
  CRect icon;
  if (m_nIconSide == ICON_LEFT)
    icon.SetRect(rc.left + m_nTextInset, rc.top, rc.left + m_nTextInset + m_nIconWidth, rc.bottom);
  else if (m_nIconSide == ICON_RIGHT)
    icon.SetRect(rc.right - m_nTextInset - m_nIconWidth, rc.top, rc.right - m_nTextInset, rc.bottom);
  else
    return FALSE;
  return icon.PtInRect(pt);
}

void CSkinEdit::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
  if (calcValidRects) {
    RECT& rc = params->rgrc[0];
    CClientDC dc(this);
    // The control's own font is selected so the text metrics match what the edit draws. It is
    // restored at the end.
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    HGDIOBJ old = font ? ::SelectObject(dc.m_hDC, font) : nullptr;
    TEXTMETRICA tm = {};
    dc.GetTextMetrics(&tm);
    // Splits the spare height evenly above and below the text. For a 30-pixel rectangle and a
    // 16-pixel font, off is 7, or 5 with a client edge.
    int off = (rc.bottom - rc.top - tm.tmHeight) / 2;
    if (GetExStyle() & WS_EX_CLIENTEDGE) off = off - 2 < 0 ? 0 : off - 2;
    const int fifteenPercent = (rc.right - rc.left) * 15 / 100;
    // Permanently lowers m_nIconWidth to 15% of the width: an 80-pixel edit gets at most 12.
    // HitIcon and the right icon's painting then use the capped value.
    if (fifteenPercent < m_nIconWidth) m_nIconWidth = fifteenPercent;
    if (m_nIconSide == ICON_RIGHT) {
      rc.left += m_nTextInset;
      rc.right -= m_nIconWidth + m_nIconMargin;
    } else if (m_nIconSide == ICON_LEFT) {
      rc.left += m_nTextInset + m_nIconWidth;
      rc.right -= m_nTextInset;
    }
    rc.top += off;
    rc.bottom -= off;
    if (old) ::SelectObject(dc.m_hDC, old);
  }
  // The default handling runs on rgrc[0] as already narrowed here.
  Default();
}

void CSkinEdit::OnNcPaint() {
  CRect rc;
  GetWindowRect(&rc);
  // Moves the rectangle to the origin, because the window DC's coordinates start at the window's
  // top-left corner.
  rc.OffsetRect(-rc.left, -rc.top);
  {
    CWindowDC dc(this);
    CMemoryDC mem(&dc, rc);
    DrawParentBackground(m_hWnd, mem.m_hDC);
    DrawHoverFrame(&mem, &rc);
    // With all margins 0 only the centre piece of the nine-grid is non-empty, so the whole image
    // is stretched into the icon rectangle.
    const RECT noMargins = {0, 0, 0, 0};
    if (m_nIconSide == ICON_LEFT && IsUsable(m_pImgIconLeft)) {
      RECT icon;
      CenterRect(&rc, m_pImgIconLeft->GetWidth(), m_pImgIconLeft->GetHeight(), &icon);
      OffsetRect(&icon, m_nIconMargin - icon.left, 0);
      m_pImgIconLeft->DrawNineGridRect(&mem, &icon, &noMargins);
    } else if (m_nIconSide == ICON_RIGHT && IsUsable(m_pImgIconRight)) {
      const int h = m_pImgIconRight->GetHeight();
      RECT icon;
      if (h > rc.Height())
        icon = {0, 0, m_nIconWidth, rc.Height()};
      else
        CenterRect(&rc, m_nIconWidth, h, &icon);
      // Puts the icon's right edge m_nIconMargin from the window's right side. With width 200,
      // margin 3 and icon width 16, it spans 181 to 197.
      OffsetRect(&icon, rc.Width() - m_nIconMargin - icon.right, 0);
      m_pImgIconRight->DrawNineGridRect(&mem, &icon, &noMargins);
    }
  }
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// HTBORDER over the icon keeps the edit from treating a click there as a client click. The click
// then arrives as OnNcLButtonUp.
LRESULT CSkinEdit::OnNcHitTest(CPoint point) { return HitIcon(point) ? HTBORDER : Default(); }

void CSkinEdit::OnNcLButtonUp(UINT, CPoint) {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  HWND parent = ::GetParent(m_hWnd);
  if (parent && HitIcon(cursor)) {
    CRect rc;
    GetWindowRect(&rc);
    // lParam carries 4 for a release in the upper half of the window and 5 for the lower half in
    // its low word, and the icon side in its high word.
    const WORD half = cursor.y < rc.top + rc.Height() / 2 ? 4 : 5;
    ::PostMessageA(parent, UM_EDIT_ICON_CLICK, static_cast<WPARAM>(GetDlgCtrlID()),
                   MAKELONG(half, static_cast<WORD>(m_nIconSide)));
  }
  Default();
}

void CSkinEdit::OnLButtonDown(UINT, CPoint point) {
  CPoint screen = point;
  ClientToScreen(&screen);
  // Presses on the icon are swallowed: Default is not called and m_bPressed stays unchanged.
  if (HitIcon(screen)) return;
  m_bPressed = TRUE;
  Default();
}

void CSkinEdit::OnLButtonUp(UINT, CPoint point) {
  CPoint screen = point;
  ClientToScreen(&screen);
  if (HitIcon(screen)) return;
  if (m_bPressed) {
    m_bPressed = FALSE;
    Redraw();
  }
  Default();
}

void CSkinEdit::OnMouseMove(UINT, CPoint) {
  // TrackHover is true only when the mouse first enters, so the hot frame repaints once per entry,
  // not on every move.
  if (TrackHover(m_hWnd)) Redraw();
  Default();
}

void CSkinEdit::OnMouseLeave() {
  EndHover();
  Redraw();
}

BOOL CSkinEdit::OnSetCursor(CWnd*, UINT, UINT) {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  if (!HitIcon(cursor)) return static_cast<BOOL>(Default());
  ::SetCursor(::LoadCursor(nullptr, m_bHandCursor ? IDC_HAND : IDC_ARROW));
  return TRUE;
}

void CSkinEdit::OnSetFocus(CWnd*) {
  Default();
  // Entering the field removes the cue, so the user types into empty text.
  if (m_bCueShown) ShowCueText(FALSE);
  m_bFocus = TRUE;
  Redraw();
}

void CSkinEdit::OnKillFocus(CWnd*) {
  Default();
  // The cue comes back only when the field is empty and a cue text has been set.
  if (GetWindowTextLength() == 0 && !m_strCue.IsEmpty()) ShowCueText(TRUE);
  m_bFocus = FALSE;
  Redraw();
}

HBRUSH CSkinEdit::CtlColor(CDC* dc, UINT) {
  // Cue text takes the hint colour and real text the normal colour. The null brush leaves the
  // parent background painted by OnNcPaint visible.
  dc->SetTextColor(m_bCueShown ? m_clrHint : m_clrText);
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

// The text is drawn on the null brush, so the edit does not clear what a
// deletion leaves: repaint the whole control, background first. The parent
// still gets EN_CHANGE.
BOOL CSkinEdit::OnTextChanged() {
  Redraw();
  return FALSE;
}

void CSkinEdit::ReleaseImages() {
  ReleaseFrameImages();
  ReleaseSkinImage(m_pImgIconLeft);
  ReleaseSkinImage(m_pImgIconRight);
  ReleaseBackImage();
}

void CSkinEdit::OnDestroy() {
  Default();
  // Runs after the default destroy handling. The destructor calls ReleaseImages again.
  ReleaseImages();
}
