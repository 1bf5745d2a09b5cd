/*
 * Owner-drawn report list painted row by row into a memory DC. Each row gets the list colour, then
 * the selected or hover image, then each column's text, with check images in column 0 when set.
 * Mouse moves track the hover row. Clicks on the check box toggle the check and select the row.
 * The header is attached both when an existing window is subclassed and when the list is created.
 */
#include "skin/SkinListCtrl.h"

#include "skin/MemoryDC.h"
#include "skin/ReportListParts.h"

IMPLEMENT_DYNAMIC(CSkinListCtrl, CWnd)

BEGIN_MESSAGE_MAP(CSkinListCtrl, CListCtrl)
  ON_WM_CREATE()
  ON_WM_MEASUREITEM_REFLECT()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSkinListCtrl::CSkinListCtrl() { m_clrBack = 0xFFFFFF; }

// One static is shared by every CSkinListCtrl, starting at -1, so a hover change is compared with
// the last row hovered in any list.
int& CSkinListCtrl::LastHoverRow() {
  static int last = -1;
  return last;
}

void CSkinListCtrl::PreSubclassWindow() { AttachListHeader(*this, m_header); }

int CSkinListCtrl::OnCreate(LPCREATESTRUCT) {
  const int result = static_cast<int>(Default());
  if (result != -1) AttachListHeader(*this, m_header);
  return result;
}

void CSkinListCtrl::SetItemHeight(int height) {
  m_nRowHeight = height;
  // Existing rows are measured again so the new height takes effect.
  RemeasureRows(*this);
}

void CSkinListCtrl::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  // A height of 0 or less keeps the list's default measurement.
  if (m_nRowHeight > 0) mis->itemHeight = m_nRowHeight;
}

BOOL CSkinListCtrl::SetHoverItemImage(const char* name, const RECT* nineGrid) {
  return ReplaceSkinImage(m_pImgHover, name, nineGrid) && m_pImgHover;
}
BOOL CSkinListCtrl::SetSelectedItemImage(const char* name, const RECT* nineGrid) {
  return ReplaceSkinImage(m_pImgSelected, name, nineGrid) && m_pImgSelected;
}
BOOL CSkinListCtrl::SetCheckImages(const char* checked, const char* unchecked) {
  BOOL ok = ReplaceSkinImage(m_pImgCheck, checked) && m_pImgCheck;
  ok &= ReplaceSkinImage(m_pImgUncheck, unchecked) && m_pImgUncheck;
  return ok;
}

int CSkinListCtrl::InsertRow(int nItem, const char* text) {
  const int index = InsertItem(nItem, text);
  // New rows start unchecked.
  if (index >= 0) SetCheck(index, FALSE);
  return index;
}

// Returns the unchecked image when the row is not checked. Either pointer may be null.
SkinImage* CSkinListCtrl::ToggleImage(int item) { return GetCheck(item) ? m_pImgCheck : m_pImgUncheck; }

void CSkinListCtrl::OnToggleClick(int item) { SetCheck(item, !GetCheck(item)); }

void CSkinListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  const int item = static_cast<int>(dis->itemID);
  const CRect row(dis->rcItem);
  CMemoryDC mem(CDC::FromHandle(dis->hDC), row);
  mem.SetBkMode(TRANSPARENT);
  mem.SetTextColor(m_clrText);
  HGDIOBJ oldFont = ::SelectObject(mem.m_hDC, m_hFont);
  // Filled first so transparent images and text sit on the list colour.
  mem.FillSolidRect(&row, m_clrBack);
  if (dis->itemState & ODS_SELECTED) {
    if (IsUsable(m_pImgSelected)) m_pImgSelected->DrawNineGrid(&mem, &row);
  } else if (item == m_nHoverRow && IsUsable(m_pImgHover)) {
    m_pImgHover->DrawNineGrid(&mem, &row);
  }
  // Without a header window, only column 0 is drawn.
  const int columns = m_header.m_hWnd ? m_header.GetItemCount() : 1;
  for (int col = 0; col < columns; ++col) {
    CRect cell;
    GetSubItemRect(item, col, LVIR_BOUNDS, cell);
    // Column 0's bounds are the whole row; its text keeps to its column.
    if (col == 0) cell.right = cell.left + GetColumnWidth(0);
    char text[256] = {};
    // Cell text is cut to 255 characters.
    GetItemText(item, col, text, sizeof text);
    cell.left += 5;
    if (col == 0 && HasCheckImages()) {
      if (SkinImage* toggle = ToggleImage(item))
        toggle->Draw(&mem, cell.left + 2, cell.top + (cell.Height() - toggle->GetHeight()) / 2);
      // Column 0's text starts after the check image plus 8 pixels.
      cell.left += m_pImgCheck->GetWidth() + 8;
    }
    mem.DrawText(text, -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_LEFT);
  }
  ::SelectObject(mem.m_hDC, oldFont);
}

int CSkinListCtrl::ItemAt(CPoint point) const {
  const int count = GetItemCount();
  const int top = GetTopIndex();
  // Scans the visible page plus one row to catch partly shown rows. With top 10 and 20 rows per
  // page, rows 10 to 31 are tested.
  const int last = top + GetCountPerPage() + 1;
  for (int i = top < 0 ? 0 : top; i < count && i <= last; ++i) {
    CRect rc;
    if (GetItemRect(i, &rc, LVIR_BOUNDS) && rc.PtInRect(point)) return i;
  }
  return -1;
}

void CSkinListCtrl::OnMouseMove(UINT, CPoint point) {
  const int item = ItemAt(point);
  // Over empty space m_nHoverRow keeps the last row, so its hover image stays.
  if (item >= 0) {
    m_nHoverRow = item;
    int& last = LastHoverRow();
    if (item != last) {
      last = item;
      // Repaints without erasing, only when the hovered row changes.
      Invalidate(FALSE);
    }
  }
  Default();
}

void CSkinListCtrl::OnLButtonDown(UINT, CPoint point) {
  if (IsUsable(m_pImgCheck)) {
    const int w = m_pImgCheck->GetWidth(), h = m_pImgCheck->GetHeight();
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
      CRect rc;
      if (!GetItemRect(i, &rc, LVIR_BOUNDS)) continue;
      const int top = rc.top + (rc.Height() - h) / 2;
      // The check box is the image's size at row left + 7, centred vertically, matching its
      // drawing in DrawItem.
      const CRect box(rc.left + 7, top, rc.left + 7 + w, top + h);
      if (!box.PtInRect(point)) continue;
      OnToggleClick(i);
      // The row is selected and focused only if it still exists after the toggle.
      if (i < GetItemCount()) {
        SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        SetSelectionMark(i);
      }
      Invalidate();
      break;
    }
  }
  // The list's default click handling runs even after a toggle.
  Default();
}

BOOL CSkinListCtrl::OnEraseBkgnd(CDC* dc) {
  CRect rc;
  GetClientRect(&rc);
  CMemoryDC mem(dc, rc);
  // Fills the whole client area with m_clrBack and reports it erased.
  mem.FillSolidRect(&rc, m_clrBack);
  return TRUE;
}

void CSkinListCtrl::ReleaseImages() {
  ReleaseSkinImage(m_pImgHover);
  ReleaseSkinImage(m_pImgSelected);
  ReleaseSkinImage(m_pImgCheck);
  ReleaseSkinImage(m_pImgUncheck);
  ReleaseBackImage();
}

void CSkinListCtrl::OnDestroy() {
  Default();
  // Runs after the default destroy handling. The destructor calls ReleaseImages again.
  ReleaseImages();
}
