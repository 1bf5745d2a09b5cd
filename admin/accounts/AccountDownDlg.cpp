// Winsock before windows.h: the request layer comes first.
#include "ClientAsk.h"

#include "AccountDownDlg.h"

#include <cstring>

#include "AccountControls.h"
#include "AccountIds.h"
#include "RequestBuilders.h"
#include "SecureClear.h"
#include "AccountMessages.h"
#include "UserStore.h"

using namespace accounts;

BEGIN_MESSAGE_MAP(CAccountDownDlg, CSkinDialog)
  ON_MESSAGE(um::UM_USER_CHANGED, &CAccountDownDlg::OnUserChanged)
  ON_MESSAGE(um::UM_DATA_ARRIVED, &CAccountDownDlg::OnDataArrived)
  ON_MESSAGE(kChangeEnded, &CAccountDownDlg::OnChangeEnded)
  ON_WM_SIZE()
  ON_NOTIFY(TCN_SELCHANGE, IDC_DETAIL_TAB, &CAccountDownDlg::OnTabSelChange)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CAccountDownDlg::CAccountDownDlg() : CSkinDialog(IDD_ACCOUNT_DOWN), m_desk(&g_UserStore) {}

CAccountDownDlg::~CAccountDownDlg() {
  m_askOwner.Revoke();
  DestroyWindow();  // while the pages are whole
}

void CAccountDownDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DETAIL_TAB, m_tabCtrl);
}

BOOL CAccountDownDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  m_replies.Attach(m_hWnd, um::UM_DATA_ARRIVED, kChangeEnded);
  InitTabs();
  m_pages = {&m_purviewPage, &m_creditPage, &m_feePage, &m_pwdPage};
  SelectPage(0);
  return TRUE;
}

void CAccountDownDlg::OnDestroy() {
  m_askOwner.Revoke();
  m_replies.Drain();
  m_boxes.Clear();
  m_desk.DropWaiting();
  CSkinDialog::OnDestroy();
}

void CAccountDownDlg::InitTabs() {
  // One font for every pane of the process, made on first use.
  static CFont tabFont;
  if (!tabFont.m_hObject) tabFont.CreateFont(20, 0, 0, 0, 700, FALSE, FALSE, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "微软雅黑");
  m_tabCtrl.SetParentDC(GetMemDC());
  for (int i = 0; i < 4; ++i) m_tabCtrl.AddItem(i, 0);
  m_tabCtrl.m_clrText = 0xFFFFFF;
  m_tabCtrl.SetFont(static_cast<HFONT>(tabFont.m_hObject));
  m_tabCtrl.SetItemSize(CSize(80, 39));
  const char* const texts[4] = {"权限设置", "借款设置", "费用设置", "密码设置"};
  for (int i = 0; i < 4; ++i) m_tabCtrl.SetItemText(i, texts[i]);
  m_tabCtrl.SetTextColors(0, 0xFF0000);
  m_tabCtrl.SetItemImages("res\\TabCtrl\\normal.png", "Res\\TabCtrl\\Hoven.png", "Res\\TabCtrl\\down.png", &kGrid2);
  m_tabCtrl.SetBackImage("res\\TabCtrl\\back.png", &kGrid2);
  m_tabCtrl.SetCurSel(0);
  m_tabCtrl.Invalidate();
}

BOOL CAccountDownDlg::SelectPage(UINT16 index) {
  if (index == m_nCurPage) {
    m_pages[index]->SetFocus();
    return TRUE;
  }
  if (index >= m_pages.size()) return TRUE;
  CDlgControlItem* old = m_nCurPage < m_pages.size() ? m_pages[m_nCurPage] : nullptr;
  m_nCurPage = index;
  CRect rc;
  GetClientRect(&rc);
  rc.top += m_nTabHeight + 1;
  const bool created = m_pages[index]->m_hWnd == nullptr;
  m_pages[index]->ShowAt(rc, this);
  // A page made now takes the selected record; one that existed got it at the selection
  // and keeps what was typed into it since.
  if (created) ShowUserInPage(index);
  m_pages[index]->SetFocus();
  if (old && old->m_hWnd) old->ShowWindow(SW_HIDE);
  if (m_tabCtrl.m_hWnd && m_tabCtrl.GetCurSel() != index) m_tabCtrl.SetCurSel(index);
  return TRUE;
}

void CAccountDownDlg::OnTabSelChange(NMHDR*, LRESULT* result) {
  SelectPage(static_cast<UINT16>(m_tabCtrl.GetCurSel()));
  *result = 0;
}

void CAccountDownDlg::OnSize(UINT, int cx, int cy) {
  if (m_tabCtrl.m_hWnd) m_tabCtrl.MoveWindow(0, 0, cx, m_nTabHeight);
  for (CDlgControlItem* page : m_pages)
    if (page->m_hWnd) page->MoveWindow(0, m_nTabHeight + 1, cx, cy - m_nTabHeight - 1);
}

void CAccountDownDlg::SelectUser(std::int64_t userId) {
  if (m_desk.Select(userId)) ShowUserInPages();
}

// Every page whose window exists, shown or not, takes the selected record, so none ever
// submits another user's values.
void CAccountDownDlg::ShowUserInPage(UINT16 index) {
  UserRecord user;
  if (index >= m_pages.size() || !m_pages[index]->m_hWnd) return;
  if (!m_desk.Current(&user)) return;
  if (index == 0) m_purviewPage.SetUserInfo(user);
  if (index == 1) m_creditPage.SetUserInfo(user);
  if (index == 2) m_feePage.SetUserInfo(user);
}

void CAccountDownDlg::ShowUserInPages() {
  for (UINT16 i = 0; i < m_pages.size(); ++i) ShowUserInPage(i);
}

void CAccountDownDlg::ShowChangeInPage(int tab, const PageChange& change) {
  UserRecord user;
  if (!m_desk.Current(&user)) return;
  if (tab == 0) m_purviewPage.ShowChange(user, change);
  if (tab == 1) m_creditPage.ShowChange(user, change);
  if (tab == 2) m_feePage.ShowChange(user, change);
}

LRESULT CAccountDownDlg::OnUserChanged(WPARAM wParam, LPARAM lParam) {
  const int code = static_cast<int>(wParam);
  char* digestBuffer = code == kChangePassword ? reinterpret_cast<char*>(lParam) : nullptr;
  struct WipeDigest {
    char* buffer;
    ~WipeDigest() {
      if (buffer) SecureClear(buffer, CPwdSetDlg::kDigestBufferSize);
    }
  } wipe{digestBuffer};
  const PageChange* page = code == kChangePassword ? nullptr : reinterpret_cast<const PageChange*>(lParam);
  OutgoingChange change;
  switch (m_desk.Submit(code, page, digestBuffer, &change)) {
    case ChangeDesk::Submitted::kNoSelection:
      ShowResultBox(this, "请选择一个用户");
      break;
    case ChangeDesk::Submitted::kSend:
      Send(&change);
      break;
    default:  // nothing to send, or it follows the change before it
      break;
  }
  return 0;
}

void CAccountDownDlg::Send(OutgoingChange* change) {
  SendChange(&g_ClientAsk, m_replies.Bind(m_askOwner, change->tag, change->plan.effect), &change->plan);
}

// The change's reply has been shown and, when accepted, stored; or it never came. The
// next change to the same user goes out now, planned from the store as it is.
LRESULT CAccountDownDlg::OnChangeEnded(WPARAM wParam, LPARAM) {
  OutgoingChange next;
  if (m_desk.Ended(static_cast<std::uint64_t>(wParam), &next)) Send(&next);
  return 0;
}

LRESULT CAccountDownDlg::OnDataArrived(WPARAM, LPARAM lParam) {
  const std::shared_ptr<PostedOutcome> posted = CReplyRelay::Take(lParam);
  // One box at a time, in the order the replies came: one that arrives while a box is up
  // waits for it, so accepted changes reach the store in the order the server made them.
  if (posted) m_boxes.Queue(this, [this, posted] { ShowResult(*posted); });
  return 0;
}

// The box first; an accepted change reaches the store once it is closed, and a refused
// one leaves the store as the server holds it and is left out of the changes from its tab
// that wait. Either way the tab that sent it shows what the server now holds in the
// fields the change bore on, except where the manager has edited them since, so that no
// later submit carries a refused edit. Only then does the request end, and a change to
// the same user that waited for it go out.
void CAccountDownDlg::ShowResult(const PostedOutcome& posted) {
  if (!posted.outcome.read) return;
  ShowResultBox(this, posted.outcome.text);
  const ChangeEffect& effect = posted.request->effect;
  if (posted.outcome.errCode == 0)
    m_desk.Accepted(effect);
  else
    m_desk.Refused(effect);
  const int tab = TabOfChange(effect.code);
  if (tab >= 0 && effect.userId == m_desk.SelectedId()) ShowChangeInPage(tab, effect.page);
}
