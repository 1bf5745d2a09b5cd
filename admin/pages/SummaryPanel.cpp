/*
 * Paints the finance summary panel directly onto a device context. Positions come from
 * LayoutSummaryPanel, given the height of the normal font. It fills a block, draws border lines
 * and a divider, writes the total centred in red and the other figures in blue (COLORREF is
 * 0x00BBGGRR), and then restores the DC's previous pen and font.
 */
#include "SummaryPanel.h"

#include <cstring>

#include "PageLayout.h"
#include "skin/UiTheme.h"

void DrawFinanceSummary(CDC* pDC, int cy) {
  using namespace admin;
  CFont* oldFont = pDC->SelectObject(&g_theme.m_fontNormal);
  // The text measured is two bytes long, with the normal font already selected, so the line
  // spacing follows that font; a height of 15 puts the lines at 47, 69 and 91.
  const SummaryPanelLayout l = LayoutSummaryPanel(pDC->GetTextExtent("几", 2).cy);
  pDC->FillSolidRect(l.fill.x, l.fill.y, l.fill.cx, l.fill.cy, 0xF8DDC8);

  CPen pen(PS_SOLID, 1, 0xDFBA9D);
  CPen* oldPen = pDC->SelectObject(&pen);
  // Horizontal lines at y 40 and at the panel's last row span the panel plus one pixel. The
  // vertical edge line runs the full page height `cy`.
  for (int y : {40, kSummaryHeight - 1}) {
    pDC->MoveTo(0, y);
    pDC->LineTo(kSummaryWidth + 1, y);
  }
  pDC->MoveTo(kSummaryWidth + 1, 0);
  pDC->LineTo(kSummaryWidth + 1, cy);

  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(0x0000FF);
  CRect total(l.total.x, l.total.y, l.total.Right(), l.total.Bottom());
  pDC->DrawText("总资产:10000", -1, &total, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

  pDC->SetTextColor(0xFF0000);
  pDC->MoveTo(l.dividerX, 50);
  pDC->LineTo(l.dividerX, 80);
  static const char* const left[3] = {"市    值：10000", "净    值：1", "担保比例：30%"};
  static const char* const right[2] = {"可用资金:10000", "授权额度:10000"};
  for (int i = 0; i < 3; ++i) pDC->TextOut(15, l.leftY[i], left[i], static_cast<int>(strlen(left[i])));
  for (int i = 0; i < 2; ++i) pDC->TextOut(l.rightX, l.rightY[i], right[i], static_cast<int>(strlen(right[i])));
  // The local pen is destroyed on return, so it is deselected first, and the font is restored with
  // it.
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldFont);
}
