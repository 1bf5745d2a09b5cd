/*
 * Implements the quote list and its header. The header paints a bordered strip with centred white
 * titles and sets its own height during layout. The list paints its background and grid into a
 * memory bitmap and lets the default painting draw the owner-drawn rows into it through DrawItem
 * and DrawCell. It then copies everything below the header to the screen. Text colours come from
 * maps keyed by StockCellKey, and a timer advances the slides in m_rowAnims until none are left.
 */
#include "skin/StockListCtrl.h"

#include <algorithm>
#include <vector>

#include "skin/MemoryDC.h"
#include "skin/ReportListParts.h"
#include "skin/SkinRender.h"
#include "skin/Split.h"

IMPLEMENT_DYNAMIC(CStockListHeader, CWnd)
IMPLEMENT_DYNAMIC(CStockListCtrl, CWnd)

namespace {
// The last hovered row, shared by every quote list of the process.
int g_lastStockHover = -1;

// LineTo leaves out the end point and leaves the pen position there; DrawItem relies on that
// position for the LineTo calls that follow.
void Line(CDC* dc, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}
}  // namespace

// ---- header

BEGIN_MESSAGE_MAP(CStockListHeader, CHeaderCtrl)
  ON_WM_PAINT()
  ON_MESSAGE(HDM_LAYOUT, &CStockListHeader::OnLayout)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CStockListHeader::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CMemoryDC mem(&dc, client);
  mem.FillSolidRect(&client, m_clrHeaderBack);
  CPen pen(PS_SOLID, 1, m_clrHeaderGrid);
  HGDIOBJ oldPen = ::SelectObject(mem.m_hDC, pen.m_hObject);
  // The border is inset by one pixel, so the right and bottom edges fall on the last pixel column
  // and row.
  Line(&mem, client.left, client.top, client.right - 1, client.top);
  Line(&mem, client.right - 1, client.top, client.right - 1, client.bottom - 1);
  Line(&mem, client.right - 1, client.bottom - 1, client.left, client.bottom - 1);
  Line(&mem, client.left, client.bottom - 1, client.left, client.top);
  HGDIOBJ oldFont = ::SelectObject(mem.m_hDC, m_hFont);
  mem.SetBkMode(TRANSPARENT);
  mem.SetTextColor(0xFFFFFF);
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) {
    char text[64] = {};
    ReadHeaderText(*this, i, text, sizeof text);
    CRect rc;
    GetItemRect(i, &rc);
    CRect textRect = rc;
    textRect.DeflateRect(3, 1);
    mem.DrawText(text, -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    // Each column gets a separator at its right edge except the last, whose edge the border
    // already draws.
    if (i + 1 < count) Line(&mem, rc.right, rc.top, rc.right, rc.bottom);
  }
  ::SelectObject(mem.m_hDC, oldFont);
  ::SelectObject(mem.m_hDC, oldPen);
}

LRESULT CStockListHeader::OnLayout(WPARAM, LPARAM lParam) {
  // The default layout runs first, and its result is then adjusted to m_nHeight (28 unless
  // SetHeaderHeight changed it).
  const LRESULT result = Default();
  SetHeaderLayoutHeight(lParam, m_nHeight);
  return result;
}

// ---- list

BEGIN_MESSAGE_MAP(CStockListCtrl, CListCtrl)
  ON_WM_CREATE()
  ON_WM_MEASUREITEM_REFLECT()
  ON_WM_PAINT()
  ON_WM_NCPAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

void CStockListCtrl::PreSubclassWindow() { AttachListHeader(*this, m_header); }

int CStockListCtrl::OnCreate(LPCREATESTRUCT) {
  const int result = static_cast<int>(Default());
  // The header is attached here for created windows and in PreSubclassWindow for subclassed ones,
  // and only when creation did not fail.
  if (result != -1) AttachListHeader(*this, m_header);
  return result;
}

void CStockListCtrl::SetItemHeight(int height) {
  // The client edge is removed, and the rows are remeasured so that MeasureItem can report the new
  // height.
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
  m_nItemHeight = height;
  RemeasureRows(*this);
}

void CStockListCtrl::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  // A height of 0 or less keeps the height the control proposed.
  if (m_nItemHeight > 0) mis->itemHeight = m_nItemHeight;
}

void CStockListCtrl::SetHeaderHeight(int height) { m_header.m_nHeight = height; }

void CStockListCtrl::SetBackColor(COLORREF color) {
  m_clrListBack = color;
  // The header background follows the list background.
  m_header.m_clrHeaderBack = color;
}

void CStockListCtrl::SetGridColor(COLORREF color) {
  m_clrGrid = color;
  m_header.SetGridColor(color);
}

void CStockListCtrl::SetTextColors(COLORREF normal, COLORREF selected) {
  m_clrRowText = normal;
  m_clrRowTextSelected = selected;
  m_bCellColors = FALSE;
}

BOOL CStockListCtrl::SetAnimImages(const char* up, const char* down, UINT elapse) {
  ReleaseSkinImage(m_pUpImage);
  ReleaseSkinImage(m_pDownImage);
  m_pUpImage = SkinRender::Instance()->GetImage(up);
  m_pDownImage = SkinRender::Instance()->GetImage(down);
  // Only a missing up image fails, and the elapse is then left unchanged; a missing down image
  // still returns TRUE.
  if (!m_pUpImage) return FALSE;
  m_nAnimElapse = elapse;
  return TRUE;
}

int CStockListCtrl::InsertRow(int row, const char* text, COLORREF color) {
  const int index = InsertItem(row, text);
  if (index >= 0) SetCheck(index, FALSE);
  // The colour is keyed by the row passed in, not by the index InsertItem returned.
  m_cellColors[StockCellKey(row, 0)] = color;
  return index;
}

int CStockListCtrl::InsertTwoLineRow(int row, const char* text, COLORREF top, COLORREF bottom) {
  const int index = InsertItem(row, text);
  if (index >= 0) SetCheck(index, FALSE);
  // These two colours are used only for column 0 text that has a newline after its first
  // character.
  m_twoLineColors[StockCellKey(row, 0)] = {top, bottom};
  return index;
}

BOOL CStockListCtrl::SetCellText(int row, int column, const char* text, COLORREF color) {
  m_cellColors[StockCellKey(row, column)] = color;
  return SetItemText(row, column, text);
}

void CStockListCtrl::StopTimer() {
  // Only the flag is cleared when there is no window; otherwise the timer is killed as well.
  if (!m_bTimerRunning) return;
  if (m_hWnd) KillTimer(TIMER_ROW_ANIM);
  m_bTimerRunning = FALSE;
}

void CStockListCtrl::DeleteAllRows() {
  m_cellColors.clear();
  m_rowAnims.Clear();
  StopTimer();
  DeleteAllItems();
}

void CStockListCtrl::StartRowAnimation(int row, int direction) {
  if (!m_pUpImage) return;
  // Start refuses rows outside 0 to count - 1; a slide added while the timer runs joins that
  // timer.
  if (!m_rowAnims.Start(row, direction, GetItemCount())) return;
  if (!m_bTimerRunning) {
    m_bTimerRunning = TRUE;
    SetTimer(TIMER_ROW_ANIM, m_nAnimElapse);
  }
}

void CStockListCtrl::ShiftAnimations(int from) {
  // ShiftFrom rebuilds the whole map, so it is skipped when the map is empty.
  if (!m_rowAnims.Empty()) m_rowAnims.ShiftFrom(from);
}

void CStockListCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CDC mem;
  CBitmap bitmap;
  mem.CreateCompatibleDC(&dc);
  bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
  HGDIOBJ oldBitmap = mem.SelectObject(bitmap.m_hObject);
  mem.FillSolidRect(&client, m_clrListBack);
  {
    CPen pen(PS_SOLID, 1, m_clrGrid);
    HGDIOBJ oldPen = ::SelectObject(mem.m_hDC, pen.m_hObject);
    if (m_bShowGrid) {
      // From the first row in view: rows scrolled off the top draw nothing.
      const int count = GetItemCount();
      for (int i = std::max(0, GetTopIndex()); i < count; ++i) {
        CRect rc;
        if (!GetItemRect(i, &rc, LVIR_LABEL)) continue;
        // Rows are in order, so the first row starting below the client area ends the loop.
        if (rc.top > client.bottom) break;
        // Only row 0 draws a top line; every other row's top line is the bottom line of the row
        // above.
        if (i == 0) Line(&mem, client.left, rc.top, client.right, rc.top);
        Line(&mem, client.left, rc.bottom - 1, client.right, rc.bottom - 1);
        Line(&mem, client.right - 1, rc.top, client.right - 1, rc.bottom);
      }
    }
    ::SelectObject(mem.m_hDC, oldPen);
  }
  // The default painting draws the rows into the memory DC passed as wParam.
  DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(mem.m_hDC), 0);
  int headerHeight = 0;
  if (m_header.m_hWnd && m_header.IsWindowVisible()) {
    CRect header;
    m_header.GetWindowRect(&header);
    headerHeight = header.Height();
  }
  // Only the area below the header is copied; with a 28-pixel header and a 300-pixel client, rows
  // 28 to 299 go to the same place on screen.
  dc.BitBlt(0, headerHeight, client.Width(), client.Height() - headerHeight, &mem, 0, headerHeight, SRCCOPY);
  mem.SelectObject(oldBitmap);
}

void CStockListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  const int row = static_cast<int>(dis->itemID);
  const CRect rc(dis->rcItem);
  CDC* target = CDC::FromHandle(dis->hDC);
  CRect clip;
  target->GetClipBox(&clip);
  CRect client;
  GetClientRect(&client);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  // The memory DC covers only this item's rectangle.
  CMemoryDC mem(target, rc);
  mem.SetBkMode(TRANSPARENT);
  mem.SetTextColor(0xFFFFFF);
  HGDIOBJ oldFont = ::SelectObject(mem.m_hDC, m_hFont);
  mem.FillSolidRect(&rc, 0x000000);
  mem.FillSolidRect(&rc, selected ? m_clrRowSelected : m_clrRow);
  // Without a header window, only column 0 is drawn.
  const int columns = m_header.m_hWnd ? m_header.GetItemCount() : 1;
  for (int col = 0; col < columns; ++col) {
    CRect cell;
    GetSubItemRect(row, col, LVIR_LABEL, cell);
    // Drawing stops at the first cell starting right of the clip box, and cells ending left of it
    // are skipped.
    if (cell.left > clip.right) break;
    if (cell.right >= clip.left) DrawCell(&mem, row, col, cell, selected);
  }
  {
    CPen pen(PS_SOLID, 1, m_clrGrid);
    HGDIOBJ oldPen = ::SelectObject(mem.m_hDC, pen.m_hObject);
    // The left edge is drawn first; LineTo then continues from its end along the bottom to the
    // client's right edge and up that edge, and row 0 also closes the top line.
    Line(&mem, rc.left, rc.top, rc.left, rc.bottom - 1);
    mem.LineTo(client.right - 1, rc.bottom - 1);
    mem.LineTo(client.right - 1, rc.top - 1);
    if (row == 0) mem.LineTo(rc.left, rc.top);
    ::SelectObject(mem.m_hDC, oldPen);
  }
  if (const StockRowAnim* anim = m_rowAnims.Find(row)) {
    // Direction 1 uses the up image and 2 the down image; any other direction draws nothing.
    SkinImage* image = anim->nDirection == 1 ? m_pUpImage : anim->nDirection == 2 ? m_pDownImage : nullptr;
    if (IsUsable(image))
      image->DrawStretched(&mem, rc.right - anim->nOffset, rc.top, image->GetWidth(), rc.Height());
  }
  ::SelectObject(mem.m_hDC, oldFont);
}

void CStockListCtrl::DrawCell(CDC* dc, int row, int column, CRect cell, bool selected) {
  char buffer[256] = {};
  GetItemText(row, column, buffer, sizeof buffer);
  CString text(buffer);
  // The text gets 5 pixels of left padding.
  cell.left += 5;
  const int key = StockCellKey(row, column);
  const int lineBreak = text.Find('\n');
  // A newline as the first character also takes this single-line path, as does text with no
  // newline at all.
  if (lineBreak <= 0) {
    COLORREF color;
    if (m_bCellColors) {
      auto it = m_cellColors.find(key);
      // With per-cell colours on, a cell with no stored colour is drawn in white.
      color = it == m_cellColors.end() ? 0xFFFFFF : it->second;
    } else {
      color = selected ? m_clrRowTextSelected : m_clrRowText;
    }
    dc->SetTextColor(color);
    dc->DrawText(text, &cell, m_nTextAlign | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  auto colors = m_twoLineColors.find(key);
  // Multi-line text with no stored colour pair is not drawn.
  if (colors == m_twoLineColors.end()) return;
  std::vector<CString> parts;
  // Split trims the text in place before cutting it at newlines.
  Split(text, parts, "\n");
  if (parts.empty()) return;
  CRect upper = cell, lower = cell;
  // A 40-pixel cell splits into an upper half from top to top + 20 and a lower half from top + 20
  // to the bottom.
  upper.bottom = cell.top + cell.Height() / 2;
  lower.top = upper.bottom;
  // DT_BOTTOM without DT_SINGLELINE places nothing: both lines start at their half's
  // top left, whatever the list's alignment.
  dc->SetTextColor(colors->second.top);
  dc->DrawText(parts[0], &upper, DT_BOTTOM);
  if (parts.size() > 1) {
    dc->SetTextColor(colors->second.bottom);
    dc->DrawText(parts[1], &lower, 0);
  }
}

void CStockListCtrl::OnNcPaint() {
  Default();
  CWindowDC dc(this);
  CRect rc;
  GetWindowRect(&rc);
  // A vertical line on the window's rightmost column, in window coordinates as CWindowDC uses
  // them.
  const RECT edge = {rc.Width() - 1, 0, rc.Width() - 1, rc.Height()};
  SkinRender::DrawLine(dc.m_hDC, &edge, 1, m_clrGrid, PS_SOLID);
}

void CStockListCtrl::OnLButtonDown(UINT, CPoint point) {
  const int item = HitTest(point);
  // The row is selected before the default handling runs.
  if (item >= 0) SelectRow(item);
  Default();
}

void CStockListCtrl::SelectRow(int row) {
  SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SetSelectionMark(row);
}

void CStockListCtrl::OnMouseMove(UINT, CPoint point) {
  const int item = HitTest(point);
  if (item >= 0) {
    m_nHoverItem = item;
    // g_lastStockHover is shared, so a repaint happens only when the row differs from the last row
    // hovered in any quote list; m_nHoverItem is updated either way.
    if (item != g_lastStockHover) {
      g_lastStockHover = item;
      Invalidate(FALSE);
    }
  }
  Default();
}

void CStockListCtrl::OnTimer(UINT_PTR id) {
  if (id != TIMER_ROW_ANIM) {
    Default();
    return;
  }
  CRect client;
  GetClientRect(&client);
  // Each tick moves a slide a tenth of the client width: at 600 pixels, the offset reaches 660 on
  // the eleventh tick and the slide ends; the timer stops when no slides are left.
  if (!m_rowAnims.Tick(client.Width() / 10, client.Width())) StopTimer();
  // Each step is painted with the next WM_PAINT, not at once: a synchronous redraw of the
  // whole control every 100 ms held the UI thread for tens of milliseconds while quotes
  // were pouring in.
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CStockListCtrl::ReleaseImages() {
  ReleaseSkinImage(m_pUpImage);
  ReleaseSkinImage(m_pDownImage);
  ReleaseBackImage();
}

void CStockListCtrl::OnDestroy() {
  // StopTimer runs during OnDestroy, while m_hWnd is still set, so KillTimer still reaches the
  // window.
  Default();
  StopTimer();
  m_rowAnims.Clear();
  ReleaseImages();
}
