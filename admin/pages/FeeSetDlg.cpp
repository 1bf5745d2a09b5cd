/*
 * Shows the default fee table and lets its values be edited in place. OnInitDialog builds the
 * groups, loads one icon per item and creates the hidden editor. DrawBackground paints each group
 * and, through DrawItem, records where each value was drawn. A double click uses those boxes to
 * find the value under the cursor and place the editor over it. The next single click hides the
 * editor and stores its text through StoreFeeValue. Icons are released on re-init, in OnDestroy
 * and in the destructor.
 */
#include "FeeSetDlg.h"

#include <cstring>

#include "PageSkins.h"
#include "admin_pages_ids.h"
#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CFeeSetDlg, CDlgControlItem)

BEGIN_MESSAGE_MAP(CFeeSetDlg, CDlgControlItem)
  ON_WM_SIZE()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONDOWN()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
constexpr DWORD kEditorStyle = 0x50000201;
// Invalidates, erases and paints at once, so the value boxes are current before the code that
// follows reads them.
constexpr UINT kRepaintNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
}  // namespace

CFeeSetDlg::CFeeSetDlg(CWnd* parent) : CDlgControlItem(IDD_FEE_SET, parent) {}

CFeeSetDlg::~CFeeSetDlg() { ReleaseIcons(); }

void CFeeSetDlg::ReleaseIcons() {
  for (auto& icons : m_feeIcons)
    for (SkinImage*& icon : icons) SkinRender::Instance()->ReleaseImage(icon);
  // The vector is emptied, so a second call on the same object finds nothing left to release.
  m_feeIcons.clear();
}

void CFeeSetDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BUTTON_OK, m_btnModify);
}

BOOL CFeeSetDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  m_feeGroups = admin::BuildDefaultFeeTable();
  // Icons from an earlier init are released before new ones are loaded.
  ReleaseIcons();
  for (const admin::FeeGroup& group : m_feeGroups) {
    std::array<SkinImage*, 3> icons{};
    for (int i = 0; i < 3; ++i) icons[i] = SkinRender::Instance()->GetImage(group.items[i].icon);
    m_feeIcons.push_back(icons);
  }
  // The editor window is created only once; a later init reuses it.
  if (!m_editor.m_hWnd) m_editor.Create(kEditorStyle, CRect(0, 0, 0, 0), this, IDC_FEE_EDITOR);
  admin::SkinInputBox(*this, m_editor);
  m_editor.ShowWindow(SW_HIDE);
  admin::AdoptControl(*this, m_btnModify, m_btnModify, &g_theme.m_fontNormal);
  m_btnModify.SetImages(admin::kSwitchImage, admin::kSwitchImage, admin::kSwitchImage, admin::kSubmitImage);
  m_btnModify.SetDrawStyle(BTN_PUSH);
  // The button stays disabled until a double click opens a value for editing.
  m_btnModify.SetEnabled(FALSE);
  return TRUE;
}

void CFeeSetDlg::OnDestroy() {
  ReleaseIcons();
  CDlgControlItem::OnDestroy();
}

void CFeeSetDlg::OnSize(UINT type, int cx, int cy) {
  CDlgControlItem::OnSize(type, cx, cy);
  // m_nButtonTop is set in DrawBackground, and Invalidate makes the next paint recompute it.
  admin::Place(m_btnModify, admin::FeeButtonBox(cx, m_nButtonTop));
  Invalidate();
}

void CFeeSetDlg::DrawBackground(CDC* pDC, int cx, int) {
  const admin::FeeTableGeometry table = admin::LayoutFeeTable(cx);
  CFont* oldFont = pDC->SelectObject(&g_theme.m_fontNormal);
  pDC->SetBkMode(TRANSPARENT);
  CPen pen(PS_SOLID, 1, 0xDFBA9D);
  CPen* oldPen = pDC->SelectObject(&pen);
  for (size_t g = 0; g < m_feeGroups.size(); ++g) {
    admin::FeeGroup& group = m_feeGroups[g];
    const admin::Box t = admin::FeeTitleBox(table, static_cast<int>(g));
    const admin::Box r = admin::FeeRowBox(table, static_cast<int>(g));
    pDC->FillSolidRect(t.x, t.y, t.cx, t.cy, 0xF8DDC8);
    pDC->FillSolidRect(r.x, r.y, r.cx, r.cy, 0xFBF4EB);
    pDC->SetTextColor(group.titleColor);
    CRect title(t.x + 20, t.y, t.Right(), t.Bottom());
    pDC->DrawText(group.title, -1, &title, DT_VCENTER | DT_SINGLELINE);
    for (int i = 0; i < 3; ++i)
      DrawItem(pDC, admin::FeeItemCell(table, static_cast<int>(g), i), group.items[i],
               g < m_feeIcons.size() ? m_feeIcons[g][i] : nullptr);
    // One outline runs around the title and row together: along the top edge, down to the row's
    // bottom right, across, and back up.
    pDC->MoveTo(t.x, t.y);
    pDC->LineTo(t.Right(), t.y);
    pDC->LineTo(r.Right(), r.Bottom());
    pDC->LineTo(r.x, r.Bottom());
    pDC->LineTo(t.x, t.y);
  }
  // The button's top follows the number of groups: with 5 groups it is 120 plus five title-and-row
  // heights.
  m_nButtonTop = admin::FeeButtonTop(static_cast<int>(m_feeGroups.size()));
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldFont);
}

void CFeeSetDlg::DrawItem(CDC* pDC, const admin::Box& cell, admin::FeeItem& item, SkinImage* icon) {
  // An item whose icon is not usable is not drawn, and its valueBox keeps its old value, so
  // FeeCellAt may not find it.
  if (!IsUsable(icon)) return;
  const int labelWidth = pDC->GetTextExtent(item.label, static_cast<int>(std::strlen(item.label))).cx;
  const admin::FeeItemPaint p = admin::LayoutFeeItem(cell, icon->GetWidth(), icon->GetHeight(), labelWidth);
  if (!icon->Draw(pDC, p.iconX, p.iconY)) return;
  pDC->SetTextColor(item.textColor);
  CRect label(p.label.x, p.label.y, p.label.Right(), p.label.Bottom());
  pDC->DrawText(item.label, -1, &label, DT_VCENTER | DT_SINGLELINE);
  // The box drawn here is the one FeeCellAt hit-tests later.
  item.valueBox = p.value;
  CRect value(p.value.x, p.value.y, p.value.Right(), p.value.Bottom());
  pDC->DrawText(item.value, -1, &value, DT_VCENTER | DT_SINGLELINE);
}

void CFeeSetDlg::OnLButtonDblClk(UINT, CPoint point) {
  // Repaints first so that each valueBox matches the current size before the hit test.
  RedrawWindow(nullptr, nullptr, kRepaintNow);
  const int cell = admin::FeeCellAt(m_feeGroups, point.x, point.y);
  if (admin::FeeItem* item = admin::FindFeeItem(m_feeGroups, cell)) {
    const admin::Box& b = item->valueBox;
    // The editor starts 2 pixels left of the value and is 2 pixels wider than it.
    m_editor.MoveWindow(b.x - 2, b.y, b.cx + 2, b.cy);
    m_editor.SetWindowText(item->value);
    m_editor.ShowWindow(SW_SHOW);
    // The cell is kept so that the next click stores the text into the same item.
    m_nEditCell = cell;
    m_btnModify.SetEnabled(TRUE);
  }
  Default();
}

void CFeeSetDlg::OnLButtonDown(UINT, CPoint) {
  if (m_editor.m_hWnd && m_editor.IsWindowVisible()) {
    m_editor.ShowWindow(SW_HIDE);
    // Text beyond 511 bytes is cut off.
    char text[512] = {};
    m_editor.GetWindowText(text, sizeof text);
    // Redraws only when StoreFeeValue reports a real change.
    if (admin::StoreFeeValue(m_feeGroups, m_nEditCell, text)) RedrawWindow(nullptr, nullptr, kRepaintNow);
  }
  Default();
}
