#include "TradeTabCtrl.h"

#include "skin/MemoryDC.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CTradeTabCtrl, CWnd)

BEGIN_MESSAGE_MAP(CTradeTabCtrl, CTabCtrl)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

// The clicked tab is selected here rather than by the common control, which after an arrow
// key (its keyboard move leaves the previous tab marked as pressed) only notifies the
// parent and keeps the old selection, so that every later click reloads the same tab.
void CTradeTabCtrl::OnLButtonDown(UINT, CPoint point) {
  TCHITTESTINFO hit{};
  hit.pt = point;
  const int item = HitTest(&hit);
  if (item >= 0 && item != GetCurSel() && !NotifyParent(TCN_SELCHANGING)) {
    SetCurSel(item);
    NotifyParent(TCN_SELCHANGE);
  }
  Default();  // the focus and the button-up's NM_CLICK; the tab is already selected
}

bool CTradeTabCtrl::NotifyParent(UINT code) {
  NMHDR header{m_hWnd, static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd)), code};
  return ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) != 0;
}

void CTradeTabCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemoryDC dc(&paint, client);
  dc.SetBkMode(TRANSPARENT);
  dc.FillSolidRect(&client, m_clrBack);
  CFont* oldFont = dc.SelectObject(&g_theme.m_fontMedium);

  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) DrawItem(&dc, i);

  CPen pen(PS_SOLID, 1, m_clrLine);
  CPen* oldPen = dc.SelectObject(&pen);
  const int l = client.left, t = client.top, r = client.right, b = client.bottom;
  if (m_bEqualWidth) {
    CRect first;
    const int w = count > 0 && GetItemRect(0, &first) ? first.Width() * count + count - 1 : 0;
    dc.MoveTo(l + w, t);
    dc.LineTo(l, t);
    dc.LineTo(l, b - 1);
    dc.LineTo(l + w, b - 1);
  } else {
    dc.MoveTo(l, t);
    dc.LineTo(r, t);
    dc.LineTo(r, b - 1);
    dc.LineTo(l, b - 1);
    dc.LineTo(l, t);
  }
  dc.SelectObject(oldPen);
  dc.SelectObject(oldFont);
}

void CTradeTabCtrl::DrawItem(CDC* dc, int item) {
  CRect rc;
  if (!GetItemRect(item, &rc)) return;
  const bool selected = item == GetCurSel();
  dc->FillSolidRect(&rc, selected ? m_clrTabSel : m_clrTab);
  dc->SetTextColor(selected ? m_clrTextSel : m_clrText);

  char text[512] = {};
  TCITEMA info{};
  info.mask = TCIF_TEXT;
  info.pszText = text;
  info.cchTextMax = sizeof text - 1;
  GetItem(item, &info);

  HFONT own = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  CFont* oldFont = own ? dc->SelectObject(CFont::FromHandle(own)) : nullptr;
  CRect textRect(rc.left, 0, rc.right, rc.bottom);
  dc->DrawText(text, -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (oldFont) dc->SelectObject(oldFont);

  CPen pen(PS_SOLID, 1, m_clrLine);
  CPen* oldPen = dc->SelectObject(&pen);
  dc->MoveTo(rc.right - 1, rc.top);
  dc->LineTo(rc.right - 1, rc.bottom);
  dc->SelectObject(oldPen);
}
