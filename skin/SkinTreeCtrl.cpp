/*
 * Paints every visible row of a tree control into a memory DC: a hover or selection fill, an
 * optional expand glyph cut from half of a two-state image, an icon, and a caption in a theme
 * font. Per-item icons live in m_icons, keyed by item handle, and are released when the control
 * reports the item deleted, on destroy and in the destructor. The hovered item is taken from
 * WM_SETCURSOR, and the control repaints only when that item changes.
 */
#include "skin/SkinTreeCtrl.h"

#include "skin/MemoryDC.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CSkinTreeCtrl, CWnd)

BEGIN_MESSAGE_MAP(CSkinTreeCtrl, CTreeCtrl)
  ON_WM_PAINT()
  ON_WM_SETCURSOR()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_NOTIFY_REFLECT_EX(TVN_DELETEITEM, &CSkinTreeCtrl::OnDeleteItem)
END_MESSAGE_MAP()

CSkinTreeCtrl::CSkinTreeCtrl() { m_clrBack = 0xFBF4EB; }

CSkinTreeCtrl::~CSkinTreeCtrl() { ReleaseImages(); }

// ReplaceSkinImage succeeding is not enough: the setter also returns FALSE when the slot ends up
// null.
BOOL CSkinTreeCtrl::SetExpandImage(const char* name) { return ReplaceSkinImage(m_pImgExpand, name) && m_pImgExpand; }
BOOL CSkinTreeCtrl::SetHoverImage(const char* name, const RECT* nineGrid) {
  return ReplaceSkinImage(m_pImgHover, name, nineGrid) && m_pImgHover;
}
BOOL CSkinTreeCtrl::SetSelectedImage(const char* name, const RECT* nineGrid) {
  return ReplaceSkinImage(m_pImgSelected, name, nineGrid) && m_pImgSelected;
}

BOOL CSkinTreeCtrl::SetItemIcon(HTREEITEM item, const char* name) {
  SkinImage* icon = nullptr;
  // The icon is loaded into a local first, so a failed load leaves the item's current icon in
  // place.
  if (!ReplaceSkinImage(icon, name) || !icon) return FALSE;
  // For a new item, operator[] inserts a null slot; for an existing one, the old icon is released
  // before the new one replaces it.
  SkinImage*& slot = m_icons[item];
  ReleaseSkinImage(slot);
  slot = icon;
  return TRUE;
}

// A deleted item's icon goes back at once: a page that empties and refills its tree would
// otherwise keep every old icon, and a reused item handle would show one of them.
BOOL CSkinTreeCtrl::OnDeleteItem(NMHDR* header, LRESULT* result) {
  const HTREEITEM item = reinterpret_cast<NMTREEVIEW*>(header)->itemOld.hItem;
  auto icon = m_icons.find(item);
  if (icon != m_icons.end()) {
    ReleaseSkinImage(icon->second);
    m_icons.erase(icon);
  }
  // Clearing the hover handle keeps a reused handle from being drawn as hovered.
  if (m_hHoverItem == item) m_hHoverItem = nullptr;
  *result = 0;
  return FALSE;  // the parent hears of it too
}

void CSkinTreeCtrl::ReleaseImages() {
  ReleaseSkinImage(m_pImgExpand);
  ReleaseSkinImage(m_pImgHover);
  ReleaseSkinImage(m_pImgSelected);
  for (auto& [item, icon] : m_icons) ReleaseSkinImage(icon);
  m_icons.clear();
  ReleaseBackImage();
}

void CSkinTreeCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CRect clip;
  dc.GetClipBox(&clip);
  CMemoryDC mem(&dc, client);
  mem.FillSolidRect(&client, m_clrBack);
  // The parent's background is drawn over the solid fill, so m_clrBack shows only where nothing
  // else is drawn.
  DrawParentBackground(m_hWnd, mem.m_hDC);
  mem.SetBkMode(TRANSPARENT);
  const HTREEITEM caret = GetSelectedItem();
  for (HTREEITEM item = GetFirstVisibleItem(); item; item = GetNextVisibleItem(item)) {
    CRect text;
    // The walk stops at the first row with no rectangle or the first row starting below the client
    // area; rows below the clip box are skipped.
    if (!GetItemRect(item, &text, TRUE)) break;
    if (text.top >= client.bottom) break;
    if (text.top >= clip.bottom) continue;
    DrawRow(&mem, item, text, client.Width(), caret);
  }
}

void CSkinTreeCtrl::DrawRow(CDC* dc, HTREEITEM item, CRect text, int clientWidth, HTREEITEM caret) {
  const DWORD style = GetStyle();
  const UINT state = GetItemState(item, TVIS_SELECTED | TVIS_EXPANDED);
  // A selected item is highlighted only while the tree has focus, or at all times when
  // TVS_SHOWSELALWAYS is set.
  const bool selected =
      (state & TVIS_SELECTED) && (::GetFocus() == m_hWnd || (style & TVS_SHOWSELALWAYS) != 0);
  // The fill spans the full client width from x = 0 and starts one pixel below the text top.
  const CRect row(0, text.top + 1, clientWidth, text.bottom);
  if (selected) {
    if (IsUsable(m_pImgSelected))
      m_pImgSelected->DrawNineGrid(dc, &row);
    else
      dc->FillSolidRect(&row, m_clrSelectedFill);
  } else if (item == m_hHoverItem) {
    if (IsUsable(m_pImgHover))
      m_pImgHover->DrawNineGrid(dc, &row);
    else
      dc->FillSolidRect(&row, m_clrHoverFill);
  }
  const bool root = GetParentItem(item) == nullptr;
  // Root items get the glyph whether or not they have children; other items need children and
  // TVS_HASBUTTONS.
  if (((ItemHasChildren(item) && (style & TVS_HASBUTTONS)) || root) && IsUsable(m_pImgExpand)) {
    // One state is half the image: drawn at text left - image width / 2, and the text
    // then moves right by the whole image width.
    const int full = m_pImgExpand->GetWidth(), w = full / 2, h = m_pImgExpand->GetHeight();
    // With a 32-pixel-wide image, collapsed uses source x 0 to 15 and expanded uses 16 to 31,
    // drawn at text.left - 16; the text then moves 32 pixels right.
    const int srcX = (state & TVIS_EXPANDED) ? w : 0;
    m_pImgExpand->DrawSection(dc, text.left - full / 2, text.top + (text.Height() - h) / 2 + 1, w, h, srcX, 0);
    text.OffsetRect(full, 0);
  }
  auto icon = m_icons.find(item);
  if (icon != m_icons.end() && IsUsable(icon->second)) {
    SkinImage* image = icon->second;
    // The icon's right edge sits 3 pixels left of the text, centred vertically and moved down one
    // pixel like the glyph.
    image->Draw(dc, text.left - 3 - image->GetWidth(), text.top + (text.Height() - image->GetHeight()) / 2 + 1);
  } else if (CImageList* list = GetImageList(TVSIL_NORMAL)) {
    int image = 0, selectedImage = 0;
    GetItemImage(item, image, selectedImage);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list->m_hImageList, &cx, &cy);
    list->Draw(dc, selected ? selectedImage : image,
               CPoint(text.left - 3 - cx, text.top + (text.Height() - cy) / 2 + 1), ILD_TRANSPARENT);
  }
  const bool isCaret = item == caret;
  // The caret item, which GetSelectedItem returned, gets the medium font; every other row gets the
  // small one.
  CFont& font = isCaret ? g_theme.m_fontMedium : g_theme.m_fontSmall;
  HGDIOBJ oldFont = font.m_hObject ? ::SelectObject(dc->m_hDC, font.m_hObject) : nullptr;
  // The caret or a shown selection is drawn in blue (COLORREF 0xFF0000); all other rows are drawn
  // in black.
  dc->SetTextColor(isCaret || selected ? 0xFF0000 : 0x000000);
  CString caption = GetItemText(item);
  CRect textRect = text;
  // The caption gets 20 pixels beyond the control's own text rectangle, after any shift made for
  // the expand glyph.
  textRect.right += 20;
  dc->DrawText(caption, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (oldFont) ::SelectObject(dc->m_hDC, oldFont);
}

BOOL CSkinTreeCtrl::OnSetCursor(CWnd*, UINT, UINT) {
  CPoint pt;
  ::GetCursorPos(&pt);
  ScreenToClient(&pt);
  HTREEITEM hit = HitTest(pt);
  // Off any item, the default cursor handling runs and the hover item stays as it was.
  if (!hit) return static_cast<BOOL>(Default());
  if (hit != m_hHoverItem) {
    m_hHoverItem = hit;
    // The whole control is invalidated without erasing, so the old and new hover rows repaint
    // together.
    Invalidate(FALSE);
  }
  return TRUE;
}

void CSkinTreeCtrl::OnDestroy() {
  // The default destroy handling runs before the images are released.
  Default();
  ReleaseImages();
}
