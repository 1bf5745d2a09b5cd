/*
 * Helpers for owner-drawn report lists: they attach the header window, make the list measure its
 * rows again, read a column caption and set the header's height in an HDM_LAYOUT reply.
 */
#include "skin/ReportListParts.h"

void AttachListHeader(CListCtrl& list, CWnd& header) {
  HWND hwnd = reinterpret_cast<HWND>(list.SendMessage(LVM_GETHEADER));
  // The header is subclassed only once; a later call leaves the attached window alone.
  if (hwnd && !header.m_hWnd) header.SubclassWindow(hwnd);
}

void RemeasureRows(CListCtrl& list) {
  CRect rc;
  list.GetWindowRect(&rc);
  WINDOWPOS pos = {};
  pos.hwnd = list.m_hWnd;
  pos.cx = rc.Width();
  pos.cy = rc.Height();
  pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  list.SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

void ReadHeaderText(CHeaderCtrl& header, int column, char* text, int size) {
  HDITEMA item = {};
  item.mask = HDI_TEXT;
  item.pszText = text;
  item.cchTextMax = size;
  header.GetItem(column, &item);
}

void SetHeaderLayoutHeight(LPARAM layout, int height) {
  auto* hd = reinterpret_cast<HDLAYOUT*>(layout);
  // A null layout or a layout without its parts is left unchanged.
  if (!hd || !hd->pwpos || !hd->prc) return;
  hd->pwpos->cy = height;
  hd->prc->top = height;
}
