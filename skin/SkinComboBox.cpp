/*
 * Skins a combo box by subclassing the system combo's own edit and drop-list windows with two
 * companion classes, which report back to the combo through UM_COMBO_* messages. The combo takes
 * over those parts in PreSubclassWindow or OnCreate. On each size change it re-centres the edit
 * and computes the drop-button zone, and it paints the parent background, the hover frame and the
 * button image through a memory DC. The edit sends hover in and out, and the list reports when it
 * hides and when it is right-clicked; the combo forwards right-clicks to its parent. Owner-drawn
 * items are drawn by the list's DrawItem.
 */
#include "skin/SkinComboBox.h"

#include "skin/MemoryDC.h"
#include "skin/SkinRender.h"

IMPLEMENT_DYNAMIC(CSkinComboBox_Edit, CWnd)
IMPLEMENT_DYNAMIC(CSkinComboBox_ListBox, CWnd)
IMPLEMENT_DYNAMIC(CSkinComboBox, CWnd)

namespace {
// RDW_UPDATENOW paints synchronously instead of waiting for a queued WM_PAINT.
constexpr UINT kRepaintFlags = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
// Background of a selected list item, drawn before the optional selected-item image.
constexpr COLORREF kListSelectedFill = 0x6A240A;

// Compares in screen coordinates. A leave message also arrives when the cursor merely moves
// between the combo and its edit child, so callers test the real position.
bool CursorOutside(HWND hwnd) {
  POINT pt;
  ::GetCursorPos(&pt);
  RECT rc;
  ::GetWindowRect(hwnd, &rc);
  return !::PtInRect(&rc, pt);
}
}  // namespace

// ---- edit part

BEGIN_MESSAGE_MAP(CSkinComboBox_Edit, CEdit)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_SETCURSOR()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CSkinComboBox_Edit::ShowCueText(BOOL show) {
  // The early return keeps a repeated ShowCueText(FALSE) from wiping text the user has typed.
  if (show == m_bCueShown) return;
  m_bCueShown = show;
  SetWindowText(show ? m_strCue.GetString() : "");
}

// A read-only edit part shows no selection.
LRESULT CSkinComboBox_Edit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Swallowing EM_SETSEL keeps a read-only edit from ever showing highlighted text, even when the
  // combo selects it.
  if (message == EM_SETSEL && IsReadOnly()) return 0;
  return CEdit::DefWindowProc(message, wParam, lParam);
}

void CSkinComboBox_Edit::OnMouseMove(UINT, CPoint) {
  // TME_LEAVE is one-shot: it is armed only on the first move after an entry, and OnMouseLeave
  // clears m_bHover so that the next entry rearms it.
  if (!m_bHover) {
    m_bHover = TRUE;
    TrackMouseLeave(m_hWnd);
    if (::IsWindow(m_hOwnerCombo)) ::SendMessageA(m_hOwnerCombo, UM_COMBO_HOVER_IN, 0, 0);
  }
  Default();
}

void CSkinComboBox_Edit::OnMouseLeave() {
  m_bHover = FALSE;
  if (::IsWindow(m_hOwnerCombo)) ::SendMessageA(m_hOwnerCombo, UM_COMBO_HOVER_OUT, 0, 0);
  Default();
}

void CSkinComboBox_Edit::OnLButtonDown(UINT, CPoint) {
  if (IsReadOnly()) {
    // A read-only edit passes the click to the combo as WM_LBUTTONDOWN at (0,0) and skips Default,
    // so no caret appears. The combo's read-only branch ignores the point and toggles the list.
    if (::IsWindow(m_hOwnerCombo)) ::SendMessageA(m_hOwnerCombo, WM_LBUTTONDOWN, 0, 0);
    return;
  }
  Default();
}

void CSkinComboBox_Edit::OnLButtonDblClk(UINT, CPoint) {
  // In read-only mode double-clicks are dropped, so no word gets selected.
  if (!IsReadOnly()) Default();
}

BOOL CSkinComboBox_Edit::OnSetCursor(CWnd*, UINT, UINT) {
  if (!IsReadOnly()) return static_cast<BOOL>(Default());
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

void CSkinComboBox_Edit::OnSetFocus(CWnd*) {
  Default();
  // The cue is cleared after default focus handling, so typing starts on an empty field.
  if (m_bCueShown) {
    m_bCueShown = FALSE;
    SetWindowText("");
  }
}

void CSkinComboBox_Edit::OnKillFocus(CWnd*) {
  Default();
  // The cue returns only if the field was left empty and a cue is set; an empty m_strCue leaves
  // the field blank.
  if (GetWindowTextLength() == 0 && !m_strCue.IsEmpty()) {
    m_bCueShown = TRUE;
    SetWindowText(m_strCue);
  }
}

HBRUSH CSkinComboBox_Edit::CtlColor(CDC* dc, UINT) {
  const bool readOnly = IsReadOnly();
  COLORREF color;
  // Cue text is a fixed grey only when read-only; in an editable field it uses m_clrText like real
  // text. Real read-only text uses m_clrReadOnlyText, which SetReadOnly sets.
  if (m_bCueShown)
    color = readOnly ? 0x808080 : m_clrText;
  else
    color = readOnly ? m_clrReadOnlyText : m_clrText;
  dc->SetTextColor(color);
  // A null brush plus the TRUE from OnEraseBkgnd means the edit paints no background of its own,
  // so the combo's face shows behind the text.
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

// ---- drop list

BEGIN_MESSAGE_MAP(CSkinComboBox_ListBox, CListBox)
  ON_WM_SHOWWINDOW()
  ON_WM_RBUTTONUP()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CSkinComboBox_ListBox::SetSelectedItemImage(const char* name, const RECT* nineGrid) {
  // ReplaceSkinImage returns TRUE for a null name, but the && turns that into FALSE: a null name
  // clears the image and reports FALSE.
  return ReplaceSkinImage(m_pImgSelected, name, nineGrid) && m_pImgSelected;
}

BOOL CSkinComboBox_ListBox::SetHotFrameImage(const char* name, const RECT* nineGrid) {
  return ReplaceSkinImage(m_pImgFrameHot, name, nineGrid) && m_pImgFrameHot;
}

void CSkinComboBox_ListBox::DrawListFrame() {
  if (!m_hWnd) return;
  CWindowDC dc(this);
  CRect rc;
  GetWindowRect(&rc);
  // Moves the rectangle to window-DC coordinates with origin (0,0), so the frame covers the list's
  // outer edge.
  rc.OffsetRect(-rc.left, -rc.top);
  SkinRender::DrawFrame(dc.m_hDC, &rc, 1, m_clrBorder);
}

void CSkinComboBox_ListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  // An itemID of -1 (for example, focus on an empty list) draws nothing.
  if (static_cast<int>(dis->itemID) < 0) return;
  const CRect item(dis->rcItem);
  // The item is composed in an item-sized bitmap at (0,0), then copied to rcItem in one BitBlt.
  const CRect local(0, 0, item.Width(), item.Height());
  CDC* target = CDC::FromHandle(dis->hDC);
  CDC mem;
  CBitmap bitmap;
  mem.CreateCompatibleDC(target);
  bitmap.CreateCompatibleBitmap(target, local.Width(), local.Height());
  HGDIOBJ oldBitmap = mem.SelectObject(bitmap.m_hObject);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  mem.FillSolidRect(&local, selected ? kListSelectedFill : 0xFFFFFF);
  if (selected && IsUsable(m_pImgSelected)) {
    CRect inner = local;
    // The 1-pixel inset leaves the solid fill showing as a border around the image.
    inner.DeflateRect(1, 1);
    m_pImgSelected->DrawNineGrid(&mem, &inner);
  }
  // Items of an owner-drawn combo arrive with the combo as their window.
  const bool combo = dis->CtlType == ODT_COMBOBOX;
  CString text;
  // The length excludes the terminator, hence the n + 1 buffer; LB_ERR (-1) fails the n > 0 test
  // and the text stays empty.
  const int n = static_cast<int>(::SendMessageA(dis->hwndItem, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, dis->itemID, 0));
  if (n > 0) {
    ::SendMessageA(dis->hwndItem, combo ? CB_GETLBTEXT : LB_GETTEXT, dis->itemID,
                   reinterpret_cast<LPARAM>(text.GetBufferSetLength(n + 1)));
    text.ReleaseBuffer();
  }
  HGDIOBJ oldFont = ::SelectObject(mem.m_hDC, m_hFont);
  mem.SetBkMode(TRANSPARENT);
  mem.SetTextColor(selected ? m_clrSelText : m_clrText);
  // Gives a 4-pixel left margin and an 8-pixel right margin, for example 4..92 on a 100-pixel
  // item; overlong text is clipped.
  CRect textRect(4, 0, local.Width() - 8, local.Height());
  mem.DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER);
  ::SelectObject(mem.m_hDC, oldFont);
  target->BitBlt(item.left, item.top, item.Width(), item.Height(), &mem, 0, 0, SRCCOPY);
  // The old bitmap must be selected back before `bitmap` (declared after `mem`, so destroyed
  // first) deletes its GDI object, because a bitmap still selected into a DC cannot be deleted.
  mem.SelectObject(oldBitmap);
}

void CSkinComboBox_ListBox::OnShowWindow(BOOL show, UINT) {
  Default();
  // Only hiding is reported, so the combo can clear its hover and pressed looks when the list
  // closes.
  if (!show && ::IsWindow(m_hOwnerCombo)) ::SendMessageA(m_hOwnerCombo, UM_COMBO_LIST_HIDDEN, 0, 0);
}

void CSkinComboBox_ListBox::OnRButtonUp(UINT, CPoint point) {
  // hit stays -1 when no item is under the point; as a WPARAM, -1 arrives as the largest value.
  int hit = -1;
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    RECT rc;
    if (GetItemRect(i, &rc) != LB_ERR && ::PtInRect(&rc, point)) {
      hit = i;
      break;
    }
  }
  // Posted rather than sent, so the combo handles it after the list has finished the click.
  if (::IsWindow(m_hOwnerCombo)) ::PostMessageA(m_hOwnerCombo, UM_COMBO_LIST_RCLICK, static_cast<WPARAM>(hit), 0);
  Default();
}

void CSkinComboBox_ListBox::ReleaseImages() {
  ReleaseSkinImage(m_pImgFrameHot);
  ReleaseSkinImage(m_pImgSelected);
  ReleaseBackImage();
}

void CSkinComboBox_ListBox::OnDestroy() {
  Default();
  ReleaseImages();
}

// ---- combo box

BEGIN_MESSAGE_MAP(CSkinComboBox, CComboBox)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_MESSAGE(UM_COMBO_HOVER_IN, &CSkinComboBox::OnHoverIn)
  ON_MESSAGE(UM_COMBO_HOVER_OUT, &CSkinComboBox::OnHoverOut)
  ON_MESSAGE(UM_COMBO_LIST_HIDDEN, &CSkinComboBox::OnListHidden)
  ON_MESSAGE(UM_COMBO_LIST_RCLICK, &CSkinComboBox::OnListRClick)
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CSkinComboBox::SetDropButtonImage(const char* name) { return ReplaceSkinImage(m_pImgBtn, name) && m_pImgBtn; }
BOOL CSkinComboBox::SetDropButtonHotImage(const char* name) {
  return ReplaceSkinImage(m_pImgBtnHot, name) && m_pImgBtnHot;
}
BOOL CSkinComboBox::SetDropButtonPressedImage(const char* name) {
  return ReplaceSkinImage(m_pImgBtnPressed, name) && m_pImgBtnPressed;
}

// A combo without an edit part gets no read-only mode.
void CSkinComboBox::SetReadOnly() {
  if (!m_edit.m_hWnd) return;
  m_edit.SetReadOnly(TRUE);
  // The edit is read-only by now, so this colour lands in m_clrReadOnlyText.
  SetEditTextColor(0x0000FF);
}

void CSkinComboBox::SetEditTextColor(COLORREF color) {
  if (!m_edit.m_hWnd) return;
  // Which slot is written depends on the current mode, so a read-only colour must be set after
  // SetReadOnly, which overwrites it.
  if (m_edit.IsReadOnly())
    m_edit.m_clrReadOnlyText = color;
  else
    m_edit.m_clrText = color;
  Repaint();
}

// Parts exist once the system combo has made them: for template combos when
// subclassed, for run-time ones after their creation.
void CSkinComboBox::TakeOverParts() {
  COMBOBOXINFO info = {};
  if (!GetComboBoxInfo(&info)) return;
  // Skips an item handle that is the combo itself. The m_hWnd checks stop a second call
  // (PreSubclassWindow, then OnCreate) from subclassing a part twice.
  if (info.hwndItem && info.hwndItem != m_hWnd && !m_edit.m_hWnd) {
    m_edit.m_hOwnerCombo = m_hWnd;
    m_edit.SubclassWindow(info.hwndItem);
  }
  if (info.hwndList && !m_list.m_hWnd) {
    m_list.m_hOwnerCombo = m_hWnd;
    m_list.SubclassWindow(info.hwndList);
  }
}

// A combo from a dialog template already has its parts when it is subclassed.
void CSkinComboBox::PreSubclassWindow() { TakeOverParts(); }

int CSkinComboBox::OnCreate(LPCREATESTRUCT) {
  // Default builds the system combo and its parts; -1 means creation failed, so there is nothing
  // to take over.
  const int result = static_cast<int>(Default());
  if (result != -1) TakeOverParts();
  return result;
}

void CSkinComboBox::OnSize(UINT, int, int) {
  // Without an edit part there is no layout, and m_rcBtn stays empty.
  Default();
  if (!m_edit.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  CRect edit;
  m_edit.GetWindowRect(&edit);
  ScreenToClient(&edit);
  {
    CClientDC dc(&m_edit);
    HFONT font = reinterpret_cast<HFONT>(m_edit.SendMessage(WM_GETFONT));
    // Measures with the edit's own font so that the line height matches its text.
    HGDIOBJ old = font ? ::SelectObject(dc.m_hDC, font) : nullptr;
    TEXTMETRICA tm = {};
    dc.GetTextMetrics(&tm);
    if (old) ::SelectObject(dc.m_hDC, old);
    const int line = tm.tmHeight + tm.tmExternalLeading;
    // Centres one text line vertically. With a 20-pixel edit and a 16-pixel line, the shrink is 2
    // on each side; a line taller than the edit gives a negative shrink, which grows the edit
    // instead.
    const int shrink = (edit.Height() - line) / 2;
    edit.DeflateRect(0, shrink);
  }
  // With a 100-pixel client and m_nDropWidth 17, the edit ends at 81 and the button zone spans
  // 81..98, leaving 2 pixels on the right.
  edit.right = client.right - m_nDropWidth - 2;
  // FALSE: the move does not repaint; the combo's next paint covers it.
  m_edit.MoveWindow(&edit, FALSE);
  m_rcBtn = {client.right - m_nDropWidth - 2, client.top, client.right - 2, client.bottom};
}

BOOL CSkinComboBox::HitDropButton(CPoint pt) const {
  CRect client;
  GetClientRect(&client);
  // Only the button's width is used. With a 100-pixel client and width 17, hits are x in 82..99
  // and y from 1 to height-1; before the first OnSize the width is 0, so only x = 99 hits.
  const int btnWidth = m_rcBtn.right - m_rcBtn.left;
  return pt.y > 0 && pt.y <= client.Height() - 1 && pt.x >= client.Width() - btnWidth - 1 &&
         pt.x <= client.Width() - 1;
}

void CSkinComboBox::RepaintButton() { ::RedrawWindow(m_hWnd, &m_rcBtn, nullptr, kRepaintFlags); }

void CSkinComboBox::Repaint() {
  if (m_hWnd) ::RedrawWindow(m_hWnd, nullptr, nullptr, kRepaintFlags);
}

void CSkinComboBox::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  {
    CMemoryDC mem(&dc, client);
    DrawParentBackground(m_hWnd, mem.m_hDC);
    DrawHoverFrame(&mem, &client);
    if (IsUsable(m_pImgBtn)) {
      RECT btn;
      // Centred in the client, then shifted so that its right edge sits at client.right - 2,
      // matching m_rcBtn.
      CenterRect(&client, m_nDropWidth, m_pImgBtn->GetHeight(), &btn);
      OffsetRect(&btn, client.right - 2 - btn.right, 0);
      // Pressed wins over hover. If the chosen image is missing, that state draws no button at
      // all.
      SkinImage* image = m_bPressed ? m_pImgBtnPressed : m_bBtnHover ? m_pImgBtnHot : m_pImgBtn;
      if (IsUsable(image)) image->DrawNineGrid(&mem, &btn);
    }
  }
  // The list frame is redrawn on every paint of the combo.
  m_list.DrawListFrame();
}

void CSkinComboBox::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  if (!m_edit.m_hWnd) return;
  // A read-only combo toggles the list on a click anywhere and marks the button pressed; an
  // editable one toggles only inside the button zone. m_bPressed is cleared by OnListHidden.
  if (m_edit.IsReadOnly()) {
    m_bPressed = TRUE;
    ShowDropDown(!GetDroppedState());
  } else if (HitDropButton(point)) {
    ShowDropDown(!GetDroppedState());
  }
  RepaintButton();
}

void CSkinComboBox::OnMouseMove(UINT, CPoint point) {
  // `changed` starts from TrackHover's result and also becomes true when the button-hover state
  // flips.
  bool changed = TrackHover(m_hWnd);
  const BOOL overButton = HitDropButton(point);
  if (overButton != m_bBtnHover) {
    m_bBtnHover = overButton;
    changed = true;
  }
  if (changed) Repaint();
  Default();
}

void CSkinComboBox::OnMouseLeave() {
  m_bTracking = FALSE;
  // While the list is open, a leave is ignored so the hover look stays until the list hides.
  if (!m_list.m_hWnd || !m_list.IsWindowVisible()) {
    // The cursor test keeps the hover look when the leave was caused by moving onto the edit
    // child.
    if (CursorOutside(m_hWnd)) m_bHover = FALSE;
    m_bBtnHover = FALSE;
    Repaint();
  }
  Default();
}

LRESULT CSkinComboBox::OnHoverIn(WPARAM, LPARAM) {
  if (!m_bHover) {
    m_bHover = TRUE;
    Repaint();
  }
  return 0;
}

LRESULT CSkinComboBox::OnHoverOut(WPARAM, LPARAM) {
  // The edit reports a leave even when the cursor has only moved onto the combo's own area, so
  // hover is dropped only if the cursor is really outside.
  if (CursorOutside(m_hWnd) && m_bHover) {
    m_bHover = FALSE;
    Repaint();
  }
  return 0;
}

LRESULT CSkinComboBox::OnListHidden(WPARAM, LPARAM) {
  // Resets the pressed look set by a read-only click, together with both hover looks.
  m_bHover = m_bBtnHover = m_bPressed = FALSE;
  Repaint();
  return 0;
}

LRESULT CSkinComboBox::OnListRClick(WPARAM wParam, LPARAM lParam) {
  HWND parent = ::GetParent(m_hWnd);
  // Passes on the item index from the list (-1 as WPARAM when no item was hit).
  if (parent) ::PostMessageA(parent, UM_COMBO_RCLICK, wParam, lParam);
  return 0;
}

void CSkinComboBox::ReleaseImages() {
  ReleaseFrameImages();
  ReleaseSkinImage(m_pImgBtn);
  ReleaseSkinImage(m_pImgBtnHot);
  ReleaseSkinImage(m_pImgBtnPressed);
  ReleaseBackImage();
}

void CSkinComboBox::OnDestroy() {
  Default();
  // Images are released after default destruction, once the window no longer paints.
  ReleaseImages();
}
