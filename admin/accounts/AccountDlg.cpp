// The user store brings in Winsock, which must come before windows.h.
#include "UserStore.h"

#include "AccountDlg.h"

#include "AccountControls.h"
#include "AccountIds.h"
#include "AccountRows.h"
#include "ModifyGroup.h"
#include "AccountMessages.h"
#include "skin/SkinMenu.h"

using namespace accounts;

// Routes the list's click, right click and key notifications, the posted follow-highlight message,
// the store's change notice and the relay's replies to the handlers below.
BEGIN_MESSAGE_MAP(CAccountDlg, CDlgControlItem)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_NOTIFY(NM_CLICK, IDC_ACCOUNT_LIST, &CAccountDlg::OnListClick)
  ON_NOTIFY(NM_RCLICK, IDC_ACCOUNT_LIST, &CAccountDlg::OnListRClick)
  ON_NOTIFY(LVN_KEYDOWN, IDC_ACCOUNT_LIST, &CAccountDlg::OnListKeyDown)
  ON_MESSAGE(kFollowHighlight, &CAccountDlg::OnFollowHighlight)
  ON_MESSAGE(um::UM_USER_CHANGED, &CAccountDlg::OnUserChanged)
  ON_MESSAGE(um::UM_DATA_ARRIVED, &CAccountDlg::OnDataArrived)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CAccountDlg::CAccountDlg() : CDlgControlItem(IDD_ACCOUNT_LIST) {}

CAccountDlg::~CAccountDlg() {
  // Revoked before the window goes, as OnDestroy also does; DestroyWindow runs OnDestroy here
  // while the members are still whole.
  m_askOwner.Revoke();
  DestroyWindow();  // while the pane and the list are whole
}

void CAccountDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ACCOUNT_LIST, m_userList);
}

int CAccountDlg::OnCreate(LPCREATESTRUCT) {
  // Default() runs the standard creation first, and a failure ends creation with -1. The detail
  // pane is then made as a child before WM_INITDIALOG, so it exists once RefreshList and OnSize
  // reach it.
  if (Default() == -1) return -1;
  m_detailPane.Create(IDD_ACCOUNT_DOWN, this);
  return 0;
}

BOOL CAccountDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  // The relay is attached before the store learns of this window, so a group popup opened later
  // has somewhere to post its reply.
  m_replies.Attach(m_hWnd, um::UM_DATA_ARRIVED);
  InitList();
  g_UserStore.RegisterWnd(m_hWnd);
  return TRUE;
}

void CAccountDlg::OnDestroy() {
  g_UserStore.UnregisterWnd(m_hWnd);  // its handle may soon name another window
  m_askOwner.Revoke();
  // Drains the relay's posted replies while the handle still names this window.
  m_replies.Drain();
  CDlgControlItem::OnDestroy();
}

void CAccountDlg::InitList() {
  m_userList.SetParentDC(GetMemDC());
  m_userList.m_header.SetBackImage("Res\\ListCtrl\\folder_nav_item_bg_hover.png", &kGrid2);
  m_userList.m_header.SetPressedImage("Res\\ListCtrl\\folder_nav_item_bg_pressed.png", &kGrid2);
  m_userList.m_header.SetSeparatorImage("Res\\ListCtrl\\category_sep.png");
  m_userList.SetHoverItemImage("Res\\ListCtrl\\item_bg_hover.png", &kGrid2);
  m_userList.SetSelectedItemImage("Res\\ListCtrl\\item_bg_selected.png", &kGrid2);
  m_userList.SetCheckImages("Res\\TreeCtrl\\child.png", "Res\\TreeCtrl\\parent.png");
  m_userList.SetBackImage(&m_userList, "Res\\Scroll\\SKIN_SCROLL.bmp");
  static const struct {
    const char* header;
    int width;
  } kColumns[kAccountColumns] = {{"组名", 150},     {"用户名", 100},   {"用户ID", 150}, {"限制人数", 150},
                                 {"创建时间ID", 150}, {"到期时间", 150}, {"账户数", 150}, {"授信额度", 150},
                                 {"交易权限", 150},   {"状态", 150}};
  // Column i shows cells[i] of every row, and kColumns holds kAccountColumns entries, the count
  // BuildAccountRows gives each row.
  for (int i = 0; i < kAccountColumns; ++i) m_userList.InsertColumn(i, kColumns[i].header, LVCFMT_LEFT, kColumns[i].width);
  m_userList.SetItemHeight(30);
}

// Every group closed but the pane user's own, so that its row shows highlighted.
void CAccountDlg::RefreshList() {
  const std::vector<AccountGroupRows> built = BuildAccountRows(g_UserStore.GetGroupMap());
  // Zero opens no group. FindAccountRow writes only on a match: 0 when the pane's user is a group,
  // else the key of the group whose member it is. For example, pane user 1007, listed under group
  // 12, gives 12, so group 12 alone is built open and its member rows exist for the highlight.
  int openGroup = 0;
  if (m_detailPane.KeepSelection())
    FindAccountRow(built, static_cast<std::int32_t>(m_detailPane.SelectedId()), &openGroup);
  for (const AccountGroupRows& group : built) {
    SortListGroup rows;
    rows.row = SortListRow{group.group.key, openGroup != 0 && group.group.key == openGroup, group.group.cells};
    for (const AccountRow& member : group.members) rows.children.push_back(SortListRow{member.key, false, member.cells});
    m_userList.AddGroup(rows);
  }
  m_userList.RebuildRows();
  // Row indices change with a rebuild, so the remembered clicked row is dropped and
  // HighlightPaneUser searches from the top.
  m_paneRow = -1;
  HighlightPaneUser();
}

void CAccountDlg::HighlightPaneUser() {
  const std::int64_t user = m_detailPane.SelectedId();
  // A row names the pane's user when its item data, cut to 32 bits, equals it; a user of 0 names
  // no row.
  auto names = [&](int row) { return user != 0 && static_cast<std::int32_t>(m_userList.GetItemData(row)) == user; };
  // The clicked row is tried first because one id can show on more than one row; the scan from the
  // top runs only when that row no longer names the user.
  int row = m_paneRow >= 0 && m_paneRow < m_userList.GetItemCount() && names(m_paneRow) ? m_paneRow : -1;
  for (int i = 0; row < 0 && i < m_userList.GetItemCount(); ++i)
    if (names(i)) row = i;
  // Item -1 clears the selection on every row, so at most one row ends up highlighted.
  m_userList.SetItemState(-1, 0, LVIS_SELECTED);
  m_userList.Invalidate(FALSE);
  if (row < 0) return;
  m_userList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_userList.SetSelectionMark(row);
  m_userList.EnsureVisible(row, FALSE);
}

void CAccountDlg::OnSize(UINT, int cx, int cy) {
  // The pane takes 35% of the height, but never less than 280. For example, cy 1000 gives a pane
  // of 350 and a list of 650, and cy 600 gives 280 and 320.
  int h = static_cast<int>(cy * 0.35);
  if (h < 280) h = 280;
  if (m_userList.m_hWnd) m_userList.MoveWindow(0, 0, cx, cy - h);
  if (m_detailPane.m_hWnd) m_detailPane.MoveWindow(0, cy - h, cx, h);
}

// Both clicks act on the row under the pointer, or on none: the selection mark stays on
// the row clicked before when a click on no row clears the highlight. Either way the
// highlight ends on the pane's user.
void CAccountDlg::OnListClick(NMHDR* nm, LRESULT* result) {
  *result = 0;
  // -1 when the click hit no row. The pane then keeps its user and only the highlight is put back.
  const int row = m_userList.ClickedItem(nm);
  if (row >= 0) {
    m_detailPane.SelectUser(static_cast<std::int32_t>(m_userList.GetItemData(row)));
    m_paneRow = row;
  }
  HighlightPaneUser();
}

// The list moves its highlight after telling of the key: the pane follows once it has.
void CAccountDlg::OnListKeyDown(NMHDR*, LRESULT* result) {
  *result = 0;
  PostMessage(kFollowHighlight);
}

LRESULT CAccountDlg::OnFollowHighlight(WPARAM, LPARAM) {
  const int row = m_userList.GetNextItem(-1, LVNI_SELECTED);
  // The pane is reselected only when the highlight reaches another user, so a key that leaves it
  // on the pane's user does not reload the pages.
  if (row >= 0 && static_cast<std::int32_t>(m_userList.GetItemData(row)) != m_detailPane.SelectedId()) {
    m_detailPane.SelectUser(static_cast<std::int32_t>(m_userList.GetItemData(row)));
    m_paneRow = row;
  }
  HighlightPaneUser();
  return 0;
}

void CAccountDlg::OnListRClick(NMHDR* nm, LRESULT* result) {
  *result = 0;
  const int row = m_userList.ClickedItem(nm);
  UserRecord group;
  // A menu is offered only for a row whose record the store finds with m_UserAttr 2, the records
  // handled here as groups.
  const bool isGroup = row >= 0 &&
                       g_UserStore.FindUser(static_cast<std::int32_t>(m_userList.GetItemData(row)), &group) &&
                       group.m_UserAttr == 2;
  if (isGroup) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, IDM_MODIFY_GROUP, "修改分组");
    menu.AppendMenu(MF_STRING, IDM_DELETE_GROUP, "删除分组");
    POINT cursor;
    ::GetCursorPos(&cursor);
    // With TPM_RETURNCMD the chosen id comes back as the result, 0 when the menu is dismissed,
    // instead of being sent as WM_COMMAND.
    const int choice = menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, cursor.x, cursor.y, this);
    menu.DestroyMenu();
    if (choice == IDM_MODIFY_GROUP) ModifyGroup(group);
  }
  // The list moved the highlight to the row under the pointer, where it marks the row the
  // menu is for; the pane kept its user.
  HighlightPaneUser();
}

void CAccountDlg::ModifyGroup(const UserRecord& group) {
  CModifyGroup popup(2, nullptr);
  popup.SetUserInfo(group);
  // Each popup gets the next tag. Its reply goes through m_replies and arrives here as
  // UM_DATA_ARRIVED.
  popup.SetReplyCallback(m_replies.Bind(m_askOwner, m_nextTag++));
  popup.DoModal();
}

LRESULT CAccountDlg::OnUserChanged(WPARAM, LPARAM) {
  RefreshList();
  return 0;
}

LRESULT CAccountDlg::OnDataArrived(WPARAM, LPARAM lParam) {
  // Take hands over the posted outcome. Null and unread outcomes show nothing.
  std::unique_ptr<PostedOutcome> posted = CReplyRelay::Take(lParam);
  if (posted && posted->outcome.read) ShowResultBox(this, posted->outcome.text);
  return 0;
}
