// Winsock before windows.h: the request layer comes first.
#include "ClientAsk.h"

#include "AccountManageDlg.h"

#include "AccountControls.h"
#include "AccountIds.h"
#include "AddManagerDlg.h"
#include "AddUserDlg.h"
#include "ModifyGroup.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL.pb.h"
#include "RequestBuilders.h"
#include "AccountMessages.h"
#include "UserStore.h"
#include "skin/UiTheme.h"

using namespace accounts;

// Routes the skinned buttons' clicks, the totals and relay messages, tab changes, size and destroy
// to the handlers below.
BEGIN_MESSAGE_MAP(CAccountManageDlg, CDlgControlItem)
  ON_MESSAGE(UM_BUTTON_CLICK, &CAccountManageDlg::OnBtnClick)
  ON_MESSAGE(um::UM_DATA_ARRIVED, &CAccountManageDlg::OnDataArrived)
  ON_NOTIFY(TCN_SELCHANGE, IDC_MANAGE_TAB, &CAccountManageDlg::OnTabSelChange)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CAccountManageDlg::CAccountManageDlg() : CDlgControlItem(IDD_ACCOUNT_MANAGE) {}

// The window goes while the members it shows are whole, so that every page's own
// destroy handler runs and gives its images back.
CAccountManageDlg::~CAccountManageDlg() {
  // Revoked first so the totals callback bound to m_askOwner is cut off before the window and
  // members go.
  m_askOwner.Revoke();
  DestroyWindow();
}

void CAccountManageDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MANAGE_TAB, m_tabCtrl);
  DDX_Control(pDX, IDC_MANAGE_ADD, m_btnAdd);
  DDX_Control(pDX, IDC_MANAGE_ADD_USER, m_btnAddUser);
}

BOOL CAccountManageDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  m_replies.Attach(m_hWnd, um::UM_DATA_ARRIVED);
  // The pages must be listed before SelectPage indexes them. m_nTabHeight sets the band that
  // SelectPage and OnSize keep above the pages.
  m_pages = {&m_accountPage, &m_managerPage};
  m_nTabHeight = 50;
  InitControls();
  SelectPage(0);
  // Asked once per creation for the login user's id. The answer arrives on a pool thread through
  // OnUserTotalsResponse.
  g_ClientAsk.ReqUserManageListSetTotal(
      AskCallback::Member(m_askOwner, this, &CAccountManageDlg::OnUserTotalsResponse),
      static_cast<std::int64_t>(g_UserStore.GetLoginUser().m_UserID));
  return TRUE;
}

void CAccountManageDlg::OnDestroy() {
  m_askOwner.Revoke();
  // Drains the relay's posted replies while the handle still names this window.
  m_replies.Drain();
  CDlgControlItem::OnDestroy();
}

void CAccountManageDlg::InitControls() {
  m_tabCtrl.SetParentDC(GetMemDC());
  m_tabCtrl.AddItem(0, 0);
  m_tabCtrl.AddItem(1, 0);
  m_tabCtrl.m_clrText = 0;
  m_tabCtrl.SetFont(static_cast<HFONT>(g_theme.m_fontNormal.m_hObject));
  m_tabCtrl.SetItemSize(CSize(116, 28));
  m_tabCtrl.SetItemText(0, "交易账户");
  m_tabCtrl.SetItemText(1, "管理账户");
  m_tabCtrl.SetItemImages("Res\\TabCtrl\\tab_end.png", "Res\\TabCtrl\\tab_end.png", "Res\\TabCtrl\\tab_before.png",
                          nullptr);
  m_tabCtrl.SetCurSel(0);

  m_searchEdit.Create(0x50000201, CRect(0, 0, 181, 29), this, IDC_MANAGE_SEARCH);
  const RECT grid9 = {9, 9, 9, 9};
  m_searchEdit.SetFrameImage("Res\\Edit\\edit_border.png", &grid9);
  m_searchEdit.SetFont(&g_theme.m_fontNormal);
  m_searchEdit.SetParentDC(GetMemDC());
  m_searchEdit.SetIcon("Res\\Edit\\serach.png", TRUE, CSkinEdit::ICON_LEFT);
  m_searchEdit.SetCueText("用户名/ID");
  m_searchEdit.ShowCueText(TRUE);

  SetupPushButton(m_btnAdd, "Res\\Button\\submit_normal.png", GetMemDC());
  SetupPushButton(m_btnAddUser, "Res\\Button\\submit_normal.png", GetMemDC());
}

BOOL CAccountManageDlg::SelectPage(UINT16 index) {
  if (static_cast<int>(index) == m_nCurPage) {
    m_pages[index]->SetFocus();
    return TRUE;
  }
  if (index >= m_pages.size()) return TRUE;
  // m_nCurPage is -1 until the first call, so that call has no old page to hide.
  CDlgControlItem* old = m_nCurPage >= 0 ? m_pages[m_nCurPage] : nullptr;
  m_nCurPage = index;
  CRect rc;
  GetClientRect(&rc);
  rc.top += m_nTabHeight;
  m_pages[index]->ShowAt(rc, this);
  m_pages[index]->SetFocus();
  if (old && old->m_hWnd) old->ShowWindow(SW_HIDE);
  // Page 0 shows the add-user button and uses the shared add button for groups. Page 1 hides
  // add-user and uses it for managers.
  if (index == 0) {
    m_btnAddUser.ShowWindow(SW_SHOW);
    m_btnAdd.SetWindowText("添加分组");
  } else {
    m_btnAddUser.ShowWindow(SW_HIDE);
    m_btnAdd.SetWindowText("添加管理员");
  }
  // RDW_UPDATENOW repaints the skinned button at once, so its new text shows before the next
  // message.
  m_btnAdd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
  // Set only when it differs, since OnTabSelChange reaches here after the tab has already moved.
  if (m_tabCtrl.GetCurSel() != index) m_tabCtrl.SetCurSel(index);
  return TRUE;
}

void CAccountManageDlg::OnTabSelChange(NMHDR*, LRESULT* result) {
  SelectPage(static_cast<UINT16>(m_tabCtrl.GetCurSel()));
  *result = 0;
}

void CAccountManageDlg::OnSize(UINT, int cx, int cy) {
  if (m_tabCtrl.m_hWnd) m_tabCtrl.MoveWindow(30, 20, 240, 28);
  // The search box is centred, and the buttons sit in the tab band from the right. For example, cx
  // 1200 with a band of 50 puts the box at (509, 10), add at x 1072 and add-user at x 959, both at
  // y 12.
  if (m_searchEdit.m_hWnd) m_searchEdit.MoveWindow((cx - 181) / 2, (m_nTabHeight - 29) / 2, 181, 29);
  if (m_btnAdd.m_hWnd) {
    const int y = (m_nTabHeight - 25) / 2;
    m_btnAdd.MoveWindow(cx - 128, y, 98, 25);
    m_btnAddUser.MoveWindow(cx - 241, y, 98, 25);
  }
  for (CDlgControlItem* page : m_pages)
    if (page->m_hWnd) page->MoveWindow(0, m_nTabHeight, cx, cy - m_nTabHeight);
}

LRESULT CAccountManageDlg::OnBtnClick(WPARAM wParam, LPARAM) {
  // m_nCurPage chooses what the shared add button opens: 0 a group popup, 1 a manager popup.
  if (wParam == IDC_MANAGE_ADD && m_nCurPage == 0) OpenAddGroup();
  else if (wParam == IDC_MANAGE_ADD && m_nCurPage == 1) OpenAddManager();
  else if (wParam == IDC_MANAGE_ADD_USER) OpenAddUser();
  return 0;
}

void CAccountManageDlg::OpenAddGroup() {
  CModifyGroup popup(CModifyGroup::MODE_ADD, nullptr);
  // Each add-group popup gets a fresh tag, and its reply is shown by OnDataArrived.
  popup.SetReplyCallback(m_replies.Bind(m_askOwner, m_nextTag++));
  popup.DoModal();
}

void CAccountManageDlg::OpenAddManager() {
  CAddManagerDlg popup(nullptr);
  popup.DoModal();
}

void CAccountManageDlg::OpenAddUser() {
  CAddUserDlg popup(nullptr);
  popup.DoModal();
}

// Pool thread: the store takes its own lock for the merge; the list is rebuilt on the
// page's thread.
bool CAccountManageDlg::OnUserTotalsResponse(const MsgBody&, const std::string& payload, const std::int64_t& askType,
                                             const std::int64_t& result) {
  // Every path returns true. Other ask types, a reply that fails to read and a nonzero error code
  // all leave the store untouched and post nothing.
  if (askType != Ask::kUserManageListSetTotal) return true;
  ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_RES reply;
  if (!ReadReply(payload, result, &reply) || reply.m_errcode() != 0) return true;
  g_UserStore.UpdateUserAssets(reply);
  // Posted because this runs on a pool thread. wParam carries the ask type and lParam 0, so
  // OnDataArrived can tell it apart from a relay post.
  PostMessage(um::UM_DATA_ARRIVED, Ask::kUserManageListSetTotal, 0);
  return true;
}

LRESULT CAccountManageDlg::OnDataArrived(WPARAM wParam, LPARAM lParam) {
  // Checked before Take, because this post has no relay outcome in lParam. The list is rebuilt
  // only once its window exists.
  if (wParam == static_cast<WPARAM>(Ask::kUserManageListSetTotal)) {
    if (m_accountPage.m_hWnd) m_accountPage.RefreshList();
    return 0;
  }
  // Any other wParam is a relay post whose lParam Take hands over. Null or unread outcomes show
  // nothing.
  std::unique_ptr<PostedOutcome> posted = CReplyRelay::Take(lParam);
  if (posted && posted->outcome.read) ShowResultBox(this, posted->outcome.text);
  return 0;
}
