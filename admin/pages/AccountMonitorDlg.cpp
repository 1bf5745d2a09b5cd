/*
 * Builds the risk-control account monitor page. OnInitDialog skins four push buttons and three
 * lists, and fills the account list and both lower lists from fixed sample rows. OnSize asks
 * LayoutAccountMonitor for boxes and places every control in them. A right click on the account
 * list pops up a skinned menu built from RiskMenuEntries; the message map routes only the
 * trade-purview command, which opens CTradePurviewSetDlg modally.
 */
#include "AccountMonitorDlg.h"

#include "PageSkins.h"
#include "TradePurviewSetDlg.h"
#include "admin_pages_ids.h"
#include "skin/SkinMenu.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CAccountMonitorDlg, CDlgControlItem)

BEGIN_MESSAGE_MAP(CAccountMonitorDlg, CDlgControlItem)
  ON_WM_SIZE()
  ON_NOTIFY(NM_RCLICK, IDC_LIST_MAIN, &CAccountMonitorDlg::OnAccountsRClick)
  ON_COMMAND(admin::kCmdTradePurview, &CAccountMonitorDlg::OnTradePurview)
END_MESSAGE_MAP()

CAccountMonitorDlg::CAccountMonitorDlg(CWnd* parent) : CDlgControlItem(IDD_ACCOUNT_MONITOR, parent) {}

void CAccountMonitorDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SORT_EXPIRY, m_btnExpiry);
  DDX_Control(pDX, IDC_SORT_GUARANTEE, m_btnGuarantee);
  DDX_Control(pDX, IDC_SORT_NET, m_btnNet);
  DDX_Control(pDX, IDC_SORT_ASSETS, m_btnAssets);
  DDX_Control(pDX, IDC_LIST_MAIN, m_accounts);
  DDX_Control(pDX, IDC_LIST_LEFT, m_lowerLeft);
  DDX_Control(pDX, IDC_LIST_RIGHT, m_lowerRight);
}

BOOL CAccountMonitorDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  // All four sort buttons share one image; they are listed in the same order as in OnSize.
  for (CSkinButton* button : {&m_btnExpiry, &m_btnGuarantee, &m_btnNet, &m_btnAssets})
    admin::SkinPushButton(*this, *button, admin::kSubmitImage);
  admin::SkinList(*this, m_accounts, g_theme.m_fontSmall, admin::kListRowImages);
  admin::FillList(m_accounts, admin::AccountMonitorAccounts());
  // Both lower lists get the same holdings sample.
  for (CSkinListCtrl* list : {&m_lowerLeft, &m_lowerRight}) {
    admin::SkinList(*this, *list, g_theme.m_fontSmall, admin::kListRowImages);
    admin::FillList(*list, admin::AccountMonitorHoldings());
  }
  return TRUE;
}

void CAccountMonitorDlg::OnSize(UINT type, int cx, int cy) {
  CDlgControlItem::OnSize(type, cx, cy);
  const admin::AccountMonitorLayout l = admin::LayoutAccountMonitor(cx, cy);
  // The order must match the layout's buttons array: index 0 is the expiry button and index 3 the
  // assets button.
  CSkinButton* buttons[4] = {&m_btnExpiry, &m_btnGuarantee, &m_btnNet, &m_btnAssets};
  for (int i = 0; i < 4; ++i) admin::Place(*buttons[i], l.buttons[i]);
  admin::Place(m_accounts, l.accounts);
  admin::Place(m_lowerLeft, l.lowerLeft);
  admin::Place(m_lowerRight, l.lowerRight);
}

void CAccountMonitorDlg::OnAccountsRClick(NMHDR*, LRESULT* result) {
  static const RECT grid = {2, 2, 2, 2};
  CSkinMenu menu;
  menu.CreatePopupMenu();
  // An entry with command 0 becomes a separator; any other entry becomes an item with its text and
  // icon.
  for (const admin::MenuEntry& entry : admin::RiskMenuEntries()) {
    if (entry.command == 0)
      menu.AppendSeparator();
    else
      menu.AppendMenu(entry.command, entry.text, entry.icon);
  }
  // All three images take the same 2-pixel grid.
  menu.SetItemBackImage("Res\\Menu\\menu_right_bg.png", &grid);
  menu.SetSelectedImage("Res\\Menu\\menu_selected.png", &grid);
  menu.SetSeparatorImage("Res\\Menu\\menu_separtor.png", &grid);
  // The chosen command comes back through the message map, and only kCmdTradePurview has a handler
  // here.
  menu.TrackAtCursor(this);
  // The menu is destroyed as soon as tracking returns, so each right click builds a fresh one.
  menu.DestroyMenu();
  *result = 0;
}

// The other entries have no handler: choosing them does nothing.
void CAccountMonitorDlg::OnTradePurview() {
  CTradePurviewSetDlg popup;
  popup.DoModal();
}
