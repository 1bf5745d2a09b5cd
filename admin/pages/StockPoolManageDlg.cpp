/*
 * Stock-pool sub-page. DDX attaches the search box, label, batch combo, two buttons and list.
 * OnInitDialog skins them, fills the combo with fifty identical "Item" strings and fills the list
 * with StockPoolSample. OnSize passes LayoutStockPool the controls that have windows, so the top
 * row closes up around missing ones, and then makes the combo tall enough for its drop list.
 * OnCtlColor lets the label draw over the page's own background.
 */
#include "StockPoolManageDlg.h"

#include "PageSkins.h"
#include "admin_pages_ids.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CStockPoolManageDlg, CDlgControlItem)

BEGIN_MESSAGE_MAP(CStockPoolManageDlg, CDlgControlItem)
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CStockPoolManageDlg::CStockPoolManageDlg(CWnd* parent) : CDlgControlItem(IDD_STOCK_POOL, parent) {}

void CStockPoolManageDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SEARCH_STOCK, m_search);
  DDX_Control(pDX, IDC_BATCH_LABEL, m_batchLabel);
  DDX_Control(pDX, IDC_COMBO_BATCH, m_batch);
  DDX_Control(pDX, IDC_POOL_CONFIRM, m_btnConfirm);
  DDX_Control(pDX, IDC_POOL_EXPORT, m_btnExport);
  DDX_Control(pDX, IDC_LIST_MAIN, m_list);
}

BOOL CStockPoolManageDlg::OnInitDialog() {
  // Static, so the margin rectangles passed to the image setters outlive this call.
  static const RECT grid2 = {2, 2, 2, 2}, grid3 = {3, 3, 3, 3};
  CDlgControlItem::OnInitDialog();
  admin::SkinSearchBox(*this, m_search);
  admin::SkinPushButton(*this, m_btnConfirm, admin::kSubmitImage);
  admin::SkinPushButton(*this, m_btnExport, admin::kSubmitImage);

  admin::AdoptControl(*this, m_batch, m_batch, &g_theme.m_fontNormal);
  m_batch.SetFrameImage("Res\\ComboBox\\frameBorderEffect_normalDraw.png", &grid3);
  m_batch.SetHotFrameImage("Res\\ComboBox\\frameBorderEffect_mouseDownDraw.png", &grid3);
  m_batch.SetDropButtonImage("Res\\ComboBox\\login_inputbtn_highlight.png");
  m_batch.SetDropButtonHotImage("Res\\ComboBox\\login_inputbtn_down.png");
  m_batch.SetDropButtonPressedImage("Res\\ComboBox\\login_inputbtn_down.png");
  m_batch.SetDropWidth(23);
  m_batch.SetItemHeight(-1, 23);
  m_batch.SetReadOnly();
  m_batch.SetEditTextColor(0x000000);
  m_batch.SetListItemHeight(20);
  if (CSkinComboBox_ListBox* list = m_batch.GetListBox()) {
    list->SetHotFrameImage("Res\\Edit\\frameBorderEffect_mouseDownDraw.png", &grid3);
    list->SetSelectedItemImage("Res\\ComboBox\\listitem_select.png", &grid3);
    list->SetBorderColor(0xC08D37);
  }
  // Fifty identical entries fill the drop list.
  for (int i = 0; i < 50; ++i) m_batch.AddString("Item");

  m_batchLabel.SetFont(&g_theme.m_fontBold);
  // Header-only list skin, then only a selected-row image, so rows get no hover image.
  admin::SkinList(*this, m_list, g_theme.m_fontSmall, admin::kListHeaderOnly);
  m_list.SetSelectedItemImage("Res\\ListCtrl\\item_bg_hover - yellow.png", &grid2);
  admin::FillList(m_list, admin::StockPoolSample());
  return TRUE;
}

void CStockPoolManageDlg::OnSize(UINT type, int cx, int cy) {
  CDlgControlItem::OnSize(type, cx, cy);
  // Presence comes from whether each window exists; the layout moves the controls after a missing
  // one left.
  admin::StockPoolPresence present;
  present.search = m_search.m_hWnd != nullptr;
  present.label = m_batchLabel.m_hWnd != nullptr;
  present.combo = m_batch.m_hWnd != nullptr;
  present.confirm = m_btnConfirm.m_hWnd != nullptr;
  const admin::StockPoolLayout l = admin::LayoutStockPool(cx, cy, present);
  admin::Place(m_search, l.search);
  admin::Place(m_batchLabel, l.label);
  admin::Place(m_btnConfirm, l.confirm);
  admin::Place(m_btnExport, l.exportButton);
  admin::Place(m_list, l.list);
  // A combo box's window height includes its drop list: eight rows below
  // the 27-pixel face, or the list would open empty.
  admin::Box combo = l.combo;
  // 20 is the list item height set in OnInitDialog; if that changes, this must change with it. The
  // 27-pixel face becomes 27 + 160 = 187.
  combo.cy += 8 * 20;
  admin::Place(m_batch, combo);
}

HBRUSH CStockPoolManageDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // The base brush is computed first and passed as the fallback for every control that is not a
  // static.
  return admin::TransparentCtlColor(dc, ctlColor, CDlgControlItem::OnCtlColor(dc, wnd, ctlColor));
}
