/*
 * Builds the manager list: skinned header, rows and scroll bar, ten columns, and eight identical
 * unchecked sample rows from fixed text. OnSize stretches the list over the whole client area.
 */
#include "AccManaManaDlg.h"

#include "AccountControls.h"
#include "AccountIds.h"

using namespace accounts;

BEGIN_MESSAGE_MAP(CAccManaManaDlg, CDlgControlItem)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CAccManaManaDlg::CAccManaManaDlg() : CDlgControlItem(IDD_ACC_MANA_MANA) {}

void CAccManaManaDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ACCOUNT_LIST, m_managerList);
}

BOOL CAccManaManaDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  InitList();
  return TRUE;
}

void CAccManaManaDlg::InitList() {
  m_managerList.SetParentDC(GetMemDC());
  m_managerList.m_header.SetBackImage("Res\\ListCtrl\\folder_nav_item_bg_hover.png", &kGrid2);
  m_managerList.m_header.SetPressedImage("Res\\ListCtrl\\folder_nav_item_bg_pressed.png", &kGrid2);
  m_managerList.m_header.SetSeparatorImage("Res\\ListCtrl\\category_sep.png");
  m_managerList.SetHoverItemImage("Res\\ListCtrl\\item_bg_hover.png", &kGrid2);
  m_managerList.SetSelectedItemImage("Res\\ListCtrl\\item_bg_selected.png", &kGrid2);
  m_managerList.SetCheckImages("Res\\ListCtrl\\check.png", "Res\\ListCtrl\\uncheck.png");
  m_managerList.SetBackImage(&m_managerList, "Res\\Scroll\\SKIN_SCROLL.bmp");
  const char* const headers[10] = {"交易名", "角色", "组名", "创建时间", "到期时间",
                                   "状态",   "限制人数", "账户数", "授信额度", "操作"};
  // Column 1 is 100 wide and the rest are 150.
  for (int i = 0; i < 10; ++i) m_managerList.InsertColumn(i, headers[i], LVCFMT_LEFT, i == 1 ? 100 : 150);
  const char* const cells[10] = {"默认组", "李明", "1234", "10", "2013-10-17 18:13", "1000", "1000", "1000", "1000", "开启"};
  // All eight rows repeat the same ten cells, with their check boxes cleared.
  for (int row = 0; row < 8; ++row) {
    m_managerList.InsertRow(row, cells[0]);
    for (int col = 1; col < 10; ++col) m_managerList.SetItemText(row, col, cells[col]);
    m_managerList.SetCheck(row, FALSE);
  }
}

void CAccManaManaDlg::OnSize(UINT, int cx, int cy) {
  // Sizing can come before the list control exists, so it is skipped until then.
  if (m_managerList.m_hWnd) m_managerList.MoveWindow(0, 0, cx, cy);
}
