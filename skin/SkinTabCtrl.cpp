/*
 * Draws a tab control from its own list of SkinTabItem entries, which hold the text, gaps and
 * sizes. GetItemRect and HitTest use SkinTabRect and SkinTabHitTest rather than the system
 * control. Painting relies on the selected and hover indices, which clicks, mouse moves and
 * mouse-leave update. A click notifies the parent with TCN_SELCHANGE, and hovering a tab with text
 * shows that text in a tooltip whose single tool is reused for every tab.
 */
#include "skin/SkinTabCtrl.h"

#include <new>

#include "skin/MemoryDC.h"

IMPLEMENT_DYNAMIC(CSkinTabCtrl, CWnd)

BEGIN_MESSAGE_MAP(CSkinTabCtrl, CTabCtrl)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_ERASEBKGND()
  ON_WM_NCHITTEST()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
constexpr UINT_PTR kTipId = 1;
}

CSkinTabCtrl::~CSkinTabCtrl() {
  DeleteItems();
  ReleaseImages();
}

void CSkinTabCtrl::ReleaseImages() {
  ReleaseSkinImage(m_pImgBack);
  ReleaseSkinImage(m_pImgItemNormal);
  ReleaseSkinImage(m_pImgItemHover);
  ReleaseSkinImage(m_pImgItemSelected);
  ReleaseBackImage();
}

void CSkinTabCtrl::DeleteItems() {
  for (SkinTabItem* item : m_items) delete item;
  m_items.clear();
}

int CSkinTabCtrl::AddItem(int nIndex, DWORD dwFlags) {
  auto* item = new (std::nothrow) SkinTabItem;
  if (!item) return -1;
  item->nIndex = nIndex;
  item->dwFlags = dwFlags;
  // New entries are appended, and the value returned is the entry's position in m_items.
  m_items.push_back(item);
  if (m_hWnd) CTabCtrl::InsertItem(nIndex, "");
  if (SkinTabItem* at = GetItem(nIndex)) at->nGap = 1;
  return static_cast<int>(m_items.size()) - 1;
}

CSize CSkinTabCtrl::SetItemSize(CSize size) {
  for (SkinTabItem* item : m_items) {
    item->cx = size.cx;
    item->cy = size.cy;
  }
  return CTabCtrl::SetItemSize(size);
}

void CSkinTabCtrl::SetItemGap(int nItem, int gap) {
  if (SkinTabItem* item = GetItem(nItem)) item->nGap = gap;
}

void CSkinTabCtrl::SetItemText(int nItem, const char* text) {
  if (SkinTabItem* item = GetItem(nItem)) item->strText = text ? text : "";
}

SkinTabItem* CSkinTabCtrl::GetItem(int nItem) const {
  return nItem >= 0 && nItem < static_cast<int>(m_items.size()) ? m_items[nItem] : nullptr;
}

BOOL CSkinTabCtrl::GetItemRect(int nItem, RECT* rc) const { return SkinTabRect(m_items, nItem, rc); }

int CSkinTabCtrl::HitTest(int x, int y) const { return SkinTabHitTest(m_items, x, y); }

void CSkinTabCtrl::SetCurSel(int nItem) {
  m_nSelected = nItem;
  if (m_hWnd) Invalidate();
}

BOOL CSkinTabCtrl::SetBackImage(const char* name, const RECT* nineGrid) {
  return ReplaceSkinImage(m_pImgBack, name, nineGrid);
}

BOOL CSkinTabCtrl::SetItemImages(const char* normal, const char* hover, const char* selected, const RECT* nineGrid) {
  // All three images are replaced even when an earlier replacement fails.
  BOOL ok = ReplaceSkinImage(m_pImgItemNormal, normal, nineGrid);
  ok &= ReplaceSkinImage(m_pImgItemHover, hover, nineGrid);
  ok &= ReplaceSkinImage(m_pImgItemSelected, selected, nineGrid);
  return ok;
}

BOOL CSkinTabCtrl::PreTranslateMessage(MSG* msg) {
  // Relaying mouse messages lets the tooltip know when the pointer hovers over this control.
  if (m_tooltip.m_hWnd) m_tooltip.RelayEvent(msg);
  return CTabCtrl::PreTranslateMessage(msg);
}

void CSkinTabCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CMemoryDC mem(&dc, client);
  DrawParentBackground(m_hWnd, mem.m_hDC);
  if (IsUsable(m_pImgBack)) m_pImgBack->DrawNineGrid(&mem, &client);
  HGDIOBJ oldFont = ::SelectObject(mem.m_hDC, m_hFont);
  mem.SetBkMode(TRANSPARENT);
  for (int i = 0; i < GetItemCount(); ++i) {
    CRect rc;
    GetItemRect(i, &rc);
    rc.top += 1;
    SkinImage* image = m_pImgItemNormal;
    COLORREF color = m_clrTextNormal;
    // The selected tab wins over the hovered one; a hovered tab keeps the normal text colour.
    if (i == m_nSelected) {
      image = m_pImgItemSelected;
      color = m_clrTextSelected;
    } else if (i == m_nHover) {
      image = m_pImgItemHover;
    }
    if (IsUsable(image)) image->DrawNineGrid(&mem, &rc);
    if (!m_items[i]->strText.IsEmpty()) {
      mem.SetTextColor(color);
      mem.DrawText(m_items[i]->strText, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
  }
  ::SelectObject(mem.m_hDC, oldFont);
}

// The system control lets the mouse through past its own items, which are not the tabs
// drawn here (they hold no text): every tab as drawn takes the mouse.
LRESULT CSkinTabCtrl::OnNcHitTest(CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  return HitTest(client.x, client.y) >= 0 ? HTCLIENT : Default();
}

void CSkinTabCtrl::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  const int hit = HitTest(point.x, point.y);
  // A click on the tab that is already selected sends nothing.
  if (hit >= 0 && hit != m_nSelected) {
    m_nSelected = hit;
    Invalidate();
    NMHDR nm = {};
    nm.hwndFrom = m_hWnd;
    nm.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.code = TCN_SELCHANGE;
    ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
  }
  // m_hWnd is checked again because the parent's handling of the notification may have destroyed
  // the control.
  if (m_hWnd) Default();
}

void CSkinTabCtrl::ShowTip(int position) {
  if (!m_tooltip.m_hWnd) {
    m_tooltip.Create(this);
    m_tooltip.SetMaxTipWidth(200);
  }
  CRect rc;
  GetItemRect(position, &rc);
  m_tooltip.Activate(TRUE);
  // The one tool is added on the first call; after that only its text and rectangle are updated.
  if (m_tooltip.GetToolCount() > 0) {
    m_tooltip.UpdateTipText(m_items[position]->strText, this, kTipId);
    m_tooltip.SetToolRect(this, kTipId, &rc);
  } else {
    m_tooltip.AddTool(this, m_items[position]->strText, &rc, kTipId);
  }
}

void CSkinTabCtrl::OnMouseMove(UINT, CPoint point) {
  if (!m_bTracking) {
    // Leave tracking is armed once each time the pointer enters the window. OnMouseLeave clears
    // m_bTracking, so the next move arms it again.
    TrackMouseLeave(m_hWnd);
    m_bTracking = TRUE;
  }
  const int hit = HitTest(point.x, point.y);
  // The tip changes only when the pointer moves to a different tab that has text. A point outside
  // every tab gives -1, which clears the hover.
  if (hit >= 0 && hit != m_nHover && !m_items[hit]->strText.IsEmpty()) ShowTip(hit);
  if (hit != m_nHover) {
    m_nHover = hit;
    Invalidate(TRUE);
  }
  Default();
}

void CSkinTabCtrl::OnMouseLeave() {
  m_bTracking = FALSE;
  if (m_nHover != -1) {
    m_nHover = -1;
    Invalidate(TRUE);
  }
}

void CSkinTabCtrl::OnDestroy() {
  Default();
  if (m_tooltip.m_hWnd) m_tooltip.DestroyWindow();
  DeleteItems();
  ReleaseImages();
  // Resetting the state after the window is gone lets the object be attached to a new window.
  m_nSelected = m_nHover = -1;
  m_bTracking = FALSE;
  m_bTransparent = FALSE;
}
