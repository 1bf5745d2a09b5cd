/*
 * Implements a curve pane as a child dialog. The constructor fixes the mode, the title (收益率 for
 * the return-rate mode, 总资产 otherwise) and the sample points. After CreatePane, OnInitDialog skins
 * the period tabs, and OnSize sizes and places them. DrawBackground draws the title and the plot
 * frame. In the return-rate mode it also draws grid lines, a dotted middle line and axis labels
 * from bounds that are recomputed on every paint.
 */
#include "LineDlg.h"

#include "PageSkins.h"
#include "admin_pages_ids.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CLineDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CLineDlg, CSkinDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kFrameColor = 0xDFBA9D;
}

CLineDlg::CLineDlg(int mode, CWnd* parent)
    : CSkinDialog(IDD_LINE, parent),
      m_nMode(mode),
      m_strTitle(mode == admin::kCurveReturnRate ? "收益率" : "总资产"),
      m_points(admin::MakeCurveSamples(mode, admin::CurveSampleSource::Shared())) {}

BOOL CLineDlg::CreatePane(CWnd* parent) { return Create(IDD_LINE, parent); }

void CLineDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TAB_STRIP, m_tabs);
}

BOOL CLineDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  admin::SkinRaisedTabs(*this, m_tabs, admin::CurvePeriodTabs(), g_theme.m_fontNormal, 0x000000, 0xFF0000);
  return TRUE;
}

void CLineDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  // WM_SIZE can arrive before DoDataExchange has bound the tab control, for instance while the
  // dialog is being created, so there is nothing to place yet.
  if (!m_tabs.m_hWnd) return;
  // For example, cx 240 and cy 200 give a plot of {10, 40, 190, 131} and tab items 63 wide (190 /
  // 3). The strip is 63·3 + 3 = 192 wide at y 174.
  const admin::CurvePaneLayout l = admin::LayoutCurvePane(cx, cy, true);
  m_tabs.SetItemSize(CSize(l.tabItemWidth, l.tabItemHeight));
  admin::Place(m_tabs, l.tabs);
}

void CLineDlg::CalcBounds() { m_bounds = admin::CalcCurveBounds(m_points); }

void CLineDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  // Passes whether the tabs exist, so the paint uses the same layout that OnSize applied.
  const admin::CurvePaneLayout l = admin::LayoutCurvePane(cx, cy, m_tabs.m_hWnd != nullptr);
  pDC->SetBkMode(TRANSPARENT);
  CFont* oldFont = pDC->SelectObject(&g_theme.m_fontSmall);
  pDC->SetTextColor(0x000000);
  CRect title(l.title.x, l.title.y, l.title.Right(), l.title.Bottom());
  pDC->DrawText(m_strTitle, &title, DT_VCENTER | DT_SINGLELINE);

  const admin::Box& p = l.plot;
  CPen solid(PS_SOLID, 1, kFrameColor);
  CPen* oldPen = pDC->SelectObject(&solid);
  pDC->MoveTo(p.x, p.y);
  pDC->LineTo(p.Right(), p.y);
  pDC->LineTo(p.Right(), p.Bottom());
  pDC->LineTo(p.x, p.Bottom());
  pDC->LineTo(p.x, p.y);
  if (m_nMode == admin::kCurveReturnRate) {
    for (int x : admin::CurveGridX(p)) {
      pDC->MoveTo(x, p.y);
      pDC->LineTo(x, p.Bottom());
    }
    CPen dotted(PS_DOT, 1, kFrameColor);
    pDC->SelectObject(&dotted);
    const int middle = admin::CurveMiddleY(p);
    pDC->MoveTo(p.x, middle);
    pDC->LineTo(p.Right(), middle);
    // Selects the solid pen back before the dotted pen leaves scope, so the DC never keeps a
    // destroyed pen selected.
    pDC->SelectObject(&solid);
    // Bounds come fresh from m_points on each paint, just before the labels use them.
    CalcBounds();
    for (const admin::AxisLabel& label : admin::CurveAxisLabels(m_nMode, m_bounds, p))
      pDC->TextOut(label.x, label.y, label.text.c_str(), static_cast<int>(label.text.size()));
  }
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldFont);
}
