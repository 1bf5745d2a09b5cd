// The account pages and popups in a host window against the loopback test server, driven
// as a user would: clicks, typed text, list and combo choices. The result boxes are read
// and closed from a second thread; the requests are checked as the server logged them.
#include "ClientAsk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "AccountControls.h"
#include "AccountDownDlg.h"
#include "AccountIds.h"
#include "AccountManageDlg.h"
#include "AccountRules.h"
#include "AddManagerDlg.h"
#include "AddUserDlg.h"
#include "ModifyGroup.h"
#include "NQR_ASK_USATRA_LOGIN.pb.h"
#include "NQR_ASK_USATRA_MODIFY_USERGROUP.pb.h"
#include "NQR_ASK_USATRA_NEW_CTRL_USER.pb.h"
#include "NQR_ASK_USATRA_NEW_TRAD_USER.pb.h"
#include "NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF.pb.h"
#include "NQR_ASK_USATRA_UPDATE_USER_INF.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL.pb.h"
#include "RequestBuilders.h"
#include "TestServer.h"
#include "UserStore.h"
#include "app/LoginResultDlg.h"
#include "skin/SkinRender.h"
#include "app_test_support.h"
#include "gdiplus_session.h"
#include "modal_loops.h"
#include "window_capture.h"

namespace {

GdiplusSession g_gdiplus;
TestServer* g_server = nullptr;
constexpr UINT kHostTemplate = 5001;

// The requests of one ask type the server received so far, decoded.
template <class Req>
std::vector<Req> Logged(int askType) {
  std::vector<Req> out;
  for (const ReceivedFrame& f : g_server->Frames()) {
    if (static_cast<int>(f.askType) != askType) continue;
    Req q;
    q.ParseFromString(f.payload);
    out.push_back(q);
  }
  return out;
}
std::size_t CountOf(int askType) {
  std::size_t n = 0;
  for (const ReceivedFrame& f : g_server->Frames()) n += static_cast<int>(f.askType) == askType;
  return n;
}

// Returns once every request handed to the link before the call has reached the server:
// one handed over after them has (the link writes its asks in order). What the server
// has not logged by then was never sent.
void SettleRequests() {
  const std::size_t before = CountOf(Ask::kQueryAssets);
  ASSERT_TRUE(g_ClientAsk.ReqQueryAssets(AskCallback(), 10001));
  ASSERT_TRUE(PumpUntil([&] { return CountOf(Ask::kQueryAssets) > before; }));
}

// Reads and closes every result box the UI thread shows, from a thread of its own.
class BoxCloser {
 public:
  explicit BoxCloser(DWORD uiThread) : ui_(uiThread), thread_([this] { Run(); }) {}
  ~BoxCloser() {
    stop_ = true;
    thread_.join();
  }
  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }
  std::size_t Count() { return Texts().size(); }
  // Boxes read and gone again.
  std::size_t Closed() const { return closed_; }
  void ScreenshotNext(const wchar_t* name) {
    std::lock_guard<std::mutex> lock(mutex_);
    shot_ = name;
  }
  // Runs `check` on this thread while the next box is up, before closing it.
  void WhileNextBoxIsUp(std::function<void()> check) {
    std::lock_guard<std::mutex> lock(mutex_);
    check_ = std::move(check);
  }

 private:
  void Run() {
    while (!stop_) {
      // A box already read that is still on its way out is not another box.
      HWND box = WaitForWindow(
          ui_,
          [this](HWND w) {
            return w != closing_ && dynamic_cast<CLoginResultDlg*>(CWnd::FromHandlePermanent(w)) != nullptr;
          },
          50);
      if (!box) continue;
      CLoginResultDlg* dlg = dynamic_cast<CLoginResultDlg*>(CWnd::FromHandlePermanent(box));
      if (!dlg) continue;
      std::wstring shot;
      std::function<void()> check;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        texts_.push_back(dlg->m_strText.GetString());
        shot.swap(shot_);
        check.swap(check_);
      }
      if (!shot.empty()) SaveScreenshot(box, shot.c_str());
      if (check) check();
      PostClick(::GetDlgItem(box, IDOK));
      const bool gone = WaitForGone(box, 60000);
      closing_ = gone ? nullptr : box;
      closed_ += gone;
    }
  }
  DWORD ui_;
  HWND closing_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> closed_{0};
  std::mutex mutex_;
  std::vector<std::string> texts_;
  std::wstring shot_;
  std::function<void()> check_;
  std::thread thread_;
};

// Signs the demo manager in as far as the pages need: the login user and the user list.
void LoadStore() {
  ZQ::ZQ_NQR_ASK_USATRA_LOGIN_RES login;
  login.set_m_userid(10001);
  login.set_m_userattribute(2);
  login.set_m_userpurview(0x7F);
  g_UserStore.SetLoginUser(login, "demo");
  std::atomic<bool> done{false};
  g_ClientAsk.ReqUserManageList(
      AskCallback(
          [&done](const MsgBody&, const std::string& payload, const std::int64_t&, const std::int64_t& result) {
            ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES list;
            if (ReadReply(payload, result, &list)) g_UserStore.LoadUserList(list);
            done = true;
            return true;
          },
          &done, "LoadStore"),
      10001);
  PumpUntil([&] { return done.load(); });
}

// Fills `store` with the users as the server now lists them, their settings merged in.
void FetchInto(CUserStore* store) {
  std::atomic<int> done{0};
  g_ClientAsk.ReqUserManageList(
      AskCallback(
          [&](const MsgBody&, const std::string& payload, const std::int64_t&, const std::int64_t& result) {
            ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES list;
            if (ReadReply(payload, result, &list)) store->LoadUserList(list);
            ++done;
            return true;
          },
          &done, "FetchList"),
      10001);
  PumpUntil([&] { return done.load() == 1; });
  g_ClientAsk.ReqUserManageListSetTotal(
      AskCallback(
          [&](const MsgBody&, const std::string& payload, const std::int64_t&, const std::int64_t& result) {
            ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_RES totals;
            if (ReadReply(payload, result, &totals)) store->UpdateUserAssets(totals);
            ++done;
            return true;
          },
          &done, "FetchTotals"),
      10001);
  PumpUntil([&] { return done.load() == 2; });
}

// Gives a user settings of its own on the server, then reloads the store.
void SetOnServer(std::int64_t id, std::int64_t mask, double fee, double feeLimit, double alert, double force) {
  UserRecord r;
  ASSERT_TRUE(g_UserStore.FindUser(id, &r));
  r.m_UserPurView = mask;
  r.m_Fee = fee;
  r.m_FeeLimit = feeLimit;
  r.m_AlertRatio = alert;
  r.m_ForceRatio = force;
  std::atomic<bool> done{false};
  g_ClientAsk.ReqUpdateUserInf(
      AskCallback([&done](const MsgBody&, const std::string&, const std::int64_t&,
                          const std::int64_t&) { return done = true; },
                  &done, "SetOnServer"),
      id, &r);
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  FetchInto(&g_UserStore);
}

class ServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    TestServerOptions options;
    options.stockCount = 50;
    server_.reset(new TestServer(options));
    g_server = server_.get();
    g_ClientAsk.AddServer("127.0.0.1:" + std::to_string(server_->Listen()));
    LoadStore();
  }
  // The server stays until the process ends: the request layer outlives the tests.
  void TearDown() override { server_.release(); }

 private:
  std::unique_ptr<TestServer> server_;
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

// Runs `drive` on a thread of its own while this one serves the windows, to its end. A
// popup or menu a failed step left open is ended, and fails the test.
void WithDriver(const std::function<void()>& drive) {
  const DWORD self = ::GetCurrentThreadId();
  std::atomic<bool> done{false}, returned{false};
  std::thread driver([&] {
    drive();
    done = true;
    AwaitLoopReturn(self, [&] { return returned.load(); }, kLeftOpenMs);
  });
  PumpUntil([&] { return done.load(); }, INFINITE);
  returned = true;
  driver.join();
}

// A click as the user makes it, handled before it returns.
void Click(HWND control) {
  PostClick(control);
  PumpMessages(100);
}
void Type(HWND edit, const std::string& text) {
  ::SetWindowTextA(edit, "");
  TypeText(edit, text);
  PumpMessages(50);
}
void ChooseItem(CComboBox& combo, int item) {
  combo.SetCurSel(item);
  ::SendMessageA(combo.GetParent()->m_hWnd, WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo.m_hWnd));
}
int ItemWithData(const CComboBox& combo, int data) {
  for (int i = 0; i < combo.GetCount(); ++i)
    if (static_cast<int>(combo.GetItemData(i)) == data) return i;
  return -1;
}
// The list row whose item data is `key`, or -1.
int RowOf(const CListCtrl& list, int key) {
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (static_cast<int>(list.GetItemData(i)) == key) return i;
  return -1;
}
std::size_t MembersOf(int group) {
  for (const auto& entry : g_UserStore.GetGroupMap())
    if (entry.first.m_UserID == group) return entry.second.size();
  return 0;
}
// A click in the list: on the row's toggle when `toggle`, else on its text.
void ClickRow(CListCtrl& list, int row, bool toggle) {
  CRect rc;
  list.GetItemRect(row, &rc, LVIR_BOUNDS);
  const LPARAM at = MAKELPARAM(toggle ? rc.left + 12 : rc.left + 200, (rc.top + rc.bottom) / 2);
  ::PostMessageA(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageA(list.m_hWnd, WM_LBUTTONUP, 0, at);
  PumpMessages(150);
}
void RightClickAt(CListCtrl& list, POINT at) {
  ::PostMessageA(list.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
  ::PostMessageA(list.m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}
// A right click on the row's text.
void RightClickRow(CListCtrl& list, int row) {
  CRect rc;
  list.GetItemRect(row, &rc, LVIR_BOUNDS);
  RightClickAt(list, {rc.left + 200, (rc.top + rc.bottom) / 2});
}
bool IsMenuWindow(HWND w) {
  char cls[16] = {};
  ::GetClassNameA(w, cls, sizeof cls);
  return std::string(cls) == "#32768";
}
// Handles what is queued for this thread now, and what that queues in turn.
void HandleQueued() {
  QueueMark mark;
  const long n = mark.Post();
  ASSERT_TRUE(PumpUntil([&] { return mark.Handled(n); }));
}
// The tab hovered and then clicked with the real mouse, as the user points at it.
void PointAndClickTab(CSkinTabCtrl& strip, int index) {
  CRect rc;
  ASSERT_TRUE(strip.GetItemRect(index, &rc));
  ASSERT_TRUE(PointAndClick(
      strip.m_hWnd, rc.CenterPoint(), [&] { return strip.m_nHover == index; },
      [&] { return strip.GetCurSel() == index; }))
      << "tab " << index << " (hovered: " << strip.m_nHover << ")";
}

// Right-clicks the row, takes "修改分组" from its menu and closes the group popup with its
// control `closeWith` (3, the title bar's close button, or the submit button). The name
// the popup showed; empty when no menu or no popup came.
std::string ModifyGroupFromRowMenu(CListCtrl& list, int row, int closeWith) {
  const DWORD self = ::GetCurrentThreadId();
  std::string name;
  RightClickRow(list, row);
  WithDriver([&] {
    HWND menu = WaitForWindow(self, IsMenuWindow, 60000);
    if (!menu) return;
    PostKey(menu, VK_DOWN);
    PostKey(menu, VK_RETURN);
    HWND popup = WaitForWindow(
        self, [](HWND w) { return dynamic_cast<CModifyGroup*>(CWnd::FromHandlePermanent(w)) != nullptr; }, 60000);
    if (!popup) return;
    name = WindowText(::GetDlgItem(popup, IDC_MG_NAME));
    PostClick(::GetDlgItem(popup, closeWith));
    WaitForGone(popup, 60000);
  });
  return name;
}

class AccountPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_server->ClearReactions();
    host_.Create(kHostTemplate, nullptr);
    host_.SetWindowPos(nullptr, 10, 10, 1280, 760, SWP_NOZORDER | SWP_SHOWWINDOW);
    CRect rc;
    host_.GetClientRect(&rc);
    page_.reset(new CAccountManageDlg);
    page_->ShowAt(rc, &host_);
    // The page asks for the totals once it exists and lists the groups when they came:
    // the manager's own and the three under it.
    ASSERT_TRUE(PumpUntil([&] { return List().GetItemCount() == 4; }));
  }
  void TearDown() override {
    closer_.reset();
    page_.reset();
    host_.DestroyWindow();
  }
  CSkinSortListCtrl& List() { return page_->m_accountPage.m_userList; }
  CAccountDownDlg& Pane() { return page_->m_accountPage.m_detailPane; }
  void StartCloser() { closer_.reset(new BoxCloser(::GetCurrentThreadId())); }
  // Selects the record in the list as the user does: opens its group, scrolls to its row
  // and clicks it.
  void SelectRow(int groupKey, int key) {
    int row = RowOf(List(), key);
    if (row < 0) {
      ClickRow(List(), RowOf(List(), groupKey), true);
      row = RowOf(List(), key);
    }
    ASSERT_GE(row, 0) << key;
    List().EnsureVisible(row, FALSE);
    ClickRow(List(), row, false);
    ASSERT_EQ(Pane().SelectedId(), key);
  }
  void ShowTab(int index) {
    CRect rc;
    Pane().m_tabCtrl.GetItemRect(index, &rc);
    const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    ::PostMessageA(Pane().m_tabCtrl.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(Pane().m_tabCtrl.m_hWnd, WM_LBUTTONUP, 0, at);
    CDlgControlItem* pages[4] = {&Pane().m_purviewPage, &Pane().m_creditPage, &Pane().m_feePage, &Pane().m_pwdPage};
    EXPECT_TRUE(PumpUntil([&] { return pages[index]->m_hWnd && pages[index]->IsWindowVisible(); })) << index;
  }
  // A screenshot of the host taken from another thread while this one paints.
  void Shot(const wchar_t* name) {
    std::atomic<bool> saved{false};
    std::thread shooter([&] {
      SaveScreenshot(host_.m_hWnd, name);
      saved = true;
    });
    PumpUntil([&] { return saved.load(); });
    shooter.join();
  }
  // Waits until `count` boxes in all have come and gone, and returns the last text. The
  // handling that opened the last one has then run to its end.
  std::string BoxText(std::size_t count) {
    EXPECT_TRUE(PumpUntil([&] { return closer_->Closed() >= count; })) << "no box";
    const std::vector<std::string> texts = closer_->Texts();
    return texts.empty() ? std::string() : texts.back();
  }

  CDialog host_{kHostTemplate};
  std::unique_ptr<CAccountManageDlg> page_;
  std::unique_ptr<BoxCloser> closer_;
};

TEST_F(AccountPagesTest, ListShowsGroupsAndAnOpenedGroupsMembersWithThePermissionTab) {
  EXPECT_EQ(List().GetItemText(0, 0), CString("demo"));
  EXPECT_EQ(List().GetItemText(0, 6), CString("3")) << "the manager's groups";
  const int group = RowOf(List(), 20001);
  EXPECT_EQ(List().GetItemText(group, 0), CString("一组"));
  EXPECT_EQ(List().GetItemText(group, 6), CString("4"));
  ClickRow(List(), group, true);
  ASSERT_EQ(List().GetItemCount(), 8);
  const int row = RowOf(List(), 30004);
  ASSERT_GE(row, 0);
  EXPECT_EQ(List().GetItemText(row, 1), CString("trader4"));
  EXPECT_EQ(List().GetItemText(row, 9), CString("禁用"));  // only 0x8
  EXPECT_EQ(List().GetItemText(RowOf(List(), 30001), 9), CString("开启"));
  ClickRow(List(), RowOf(List(), 30001), false);
  EXPECT_EQ(Pane().SelectedId(), 30001);
  EXPECT_TRUE(Pane().m_purviewPage.m_btnEnable.IsSelected());
  Shot(L"accounts_list_permission.png");
}

TEST_F(AccountPagesTest, SubmitBeforeAnySelectionAsksForAUserAndSendsNothing) {
  StartCloser();
  const std::size_t before = CountOf(Ask::kUpdateUserInf);
  Click(Pane().m_purviewPage.m_btnPurviewSubmit.m_hWnd);
  EXPECT_EQ(BoxText(1), "请选择一个用户");
  ASSERT_NO_FATAL_FAILURE(SettleRequests());
  EXPECT_EQ(CountOf(Ask::kUpdateUserInf), before);
}

TEST_F(AccountPagesTest, SelectAThenBSubmitsBsValuesFromEveryPage) {
  // A is trader 1 (一组, mask 0x7B, fee 0.0003 / 1, alert 0.5, force 0.3). B, trader 2, gets
  // values of its own on every page, so that a copy of A's shows wherever it is sent.
  SetOnServer(30002, 0x3B, 0.05, 3, 0.7, 0.4);
  StartCloser();
  SelectRow(20001, 30001);
  for (int tab : {1, 2, 3, 0}) ShowTab(tab);  // every page has taken A
  ShowTab(2);
  SelectRow(20002, 30002);
  using Update = ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ;
  auto lastUpdate = [] { return Logged<Update>(Ask::kUpdateUserInf).back(); };
  std::size_t boxes = 0;

  // Fees: B's values; what is typed survives a look at another tab.
  CAccFeeSetDlg& fee = Pane().m_feePage;
  EXPECT_EQ(WindowText(fee.m_feeRateEdit.m_hWnd), "0.05");
  EXPECT_EQ(WindowText(fee.m_feeMinEdit.m_hWnd), "3.00");
  Type(fee.m_feeRateEdit.m_hWnd, "0.005");
  ShowTab(1);
  ShowTab(2);
  EXPECT_EQ(WindowText(fee.m_feeRateEdit.m_hWnd), "0.005");
  Shot(L"accounts_fee_tab.png");
  Click(fee.m_buttons[0].m_hWnd);
  EXPECT_EQ(BoxText(++boxes), "修改成功");
  Update sent = lastUpdate();
  EXPECT_EQ(sent.m_userid(), 30002);
  EXPECT_DOUBLE_EQ(sent.m_feeratio(), 0.005);
  EXPECT_DOUBLE_EQ(sent.m_feelimit(), 3);
  EXPECT_EQ(sent.m_userperview(), 0x3B);
  EXPECT_DOUBLE_EQ(sent.m_useralert(), 0.7);
  EXPECT_DOUBLE_EQ(sent.m_forceratio(), 0.4);

  // Credit: B's values and debt.
  ShowTab(1);
  CCreditSetDlg& credit = Pane().m_creditPage;
  EXPECT_EQ(WindowText(credit.m_alertEdit.m_hWnd), "0.70");
  EXPECT_EQ(WindowText(credit.m_forceEdit.m_hWnd), "0.40");
  EXPECT_EQ(WindowText(::GetDlgItem(credit.m_hWnd, IDC_CR_DEBT)), "10000.00");
  Type(credit.m_alertEdit.m_hWnd, "0.8");
  SYSTEMTIME march5 = {};
  march5.wYear = 2017;
  march5.wMonth = 3;
  march5.wDay = 5;
  credit.m_endDatePicker.SetTime(&march5);  // not on the wire
  Shot(L"accounts_credit_tab.png");
  Click(credit.m_btnSubmit.m_hWnd);
  EXPECT_EQ(BoxText(++boxes), "修改成功");
  sent = lastUpdate();
  EXPECT_EQ(sent.m_userid(), 30002);
  EXPECT_DOUBLE_EQ(sent.m_useralert(), 0.8);
  EXPECT_DOUBLE_EQ(sent.m_forceratio(), 0.4);
  EXPECT_DOUBLE_EQ(sent.m_feeratio(), 0.005) << "the accepted fee is not undone";
  EXPECT_EQ(sent.m_userperview(), 0x3B);

  // Permissions: B's checks (no odd lots) and group; each of the three submits.
  ShowTab(0);
  CPurviewSetDlg& purview = Pane().m_purviewPage;
  EXPECT_EQ(purview.m_chkOddLot.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(purview.m_chkLong.GetCheck(), BST_CHECKED);
  EXPECT_EQ(static_cast<int>(purview.m_groupCombo.GetItemData(purview.m_groupCombo.GetCurSel())), 20002);
  Click(purview.m_chkShort.m_hWnd);  // takes short selling away
  Click(purview.m_btnPurviewSubmit.m_hWnd);
  EXPECT_EQ(BoxText(++boxes), "修改成功");
  sent = lastUpdate();
  EXPECT_EQ(sent.m_userid(), 30002);
  EXPECT_EQ(sent.m_userperview(), 0x39);
  EXPECT_DOUBLE_EQ(sent.m_useralert(), 0.8) << "the accepted alert line is not undone";
  Click(purview.m_btnDisable.m_hWnd);
  Click(purview.m_btnStatusSubmit.m_hWnd);
  EXPECT_EQ(BoxText(++boxes), "修改成功");
  EXPECT_EQ(lastUpdate().m_userperview(), 0x28);
  ChooseItem(purview.m_groupCombo, ItemWithData(purview.m_groupCombo, 20003));
  Click(purview.m_btnGroupSubmit.m_hWnd);
  EXPECT_EQ(BoxText(++boxes), "修改成功");
  const auto move = Logged<ZQ::ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_REQ>(Ask::kModifyUserGroup).back();
  EXPECT_EQ(move.m_userid(), 30002);
  EXPECT_EQ(move.m_currctrlid(), 20002);
  EXPECT_EQ(move.m_modifyctrlid(), 20003);

  // Password: B's id.
  ShowTab(3);
  Type(Pane().m_pwdPage.m_newPwdEdit.m_hWnd, "b-pass");
  Type(Pane().m_pwdPage.m_confirmPwdEdit.m_hWnd, "b-pass");
  Click(Pane().m_pwdPage.m_btnSubmit.m_hWnd);
  EXPECT_EQ(BoxText(++boxes), "修改成功");
  EXPECT_EQ(Logged<ZQ::ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_REQ>(Ask::kUpdateUserAccountInf).back().m_userid(),
            30002);

  // The store took each accepted change, as the server holds them; the end date the
  // credit page showed was never sent, so it was not stored either.
  UserRecord b;
  ASSERT_TRUE(g_UserStore.FindUser(30002, &b));
  EXPECT_EQ(static_cast<std::int64_t>(b.m_UserPurView.bits), 0x28);
  EXPECT_EQ(b.m_CtrlID, 20003);
  EXPECT_DOUBLE_EQ(b.m_Fee, 0.005);
  EXPECT_DOUBLE_EQ(b.m_AlertRatio, 0.8);
  EXPECT_EQ(b.m_EndDate, 20991231);
  EXPECT_TRUE(List().Model().IsExpanded(20003)) << "rebuilt by the move, with the user shown under its new group";
  ASSERT_GE(RowOf(List(), 30002), 0);
  EXPECT_EQ(List().GetItemText(RowOf(List(), 30002), 5), CString("20991231"));
  ClickRow(List(), RowOf(List(), 30002), false);
  ShowTab(1);
  EXPECT_EQ(accounts::PickerDate(credit.m_endDatePicker), 20991231);
}

TEST_F(AccountPagesTest, FeeRefusesANegativeRateAndPasswordGoesOutAsItsDigest) {
  StartCloser();
  SelectRow(20003, 30003);
  ShowTab(2);
  Type(Pane().m_feePage.m_feeRateEdit.m_hWnd, "-1");
  const std::size_t sent = CountOf(Ask::kUpdateUserInf);
  Click(Pane().m_feePage.m_buttons[0].m_hWnd);
  EXPECT_EQ(BoxText(1), "请输入手续费和最低手续费");
  ASSERT_NO_FATAL_FAILURE(SettleRequests());
  EXPECT_EQ(CountOf(Ask::kUpdateUserInf), sent);

  ShowTab(3);
  Type(Pane().m_pwdPage.m_newPwdEdit.m_hWnd, "Secret");
  Type(Pane().m_pwdPage.m_confirmPwdEdit.m_hWnd, "secret");
  Shot(L"accounts_password_tab.png");
  Click(Pane().m_pwdPage.m_btnSubmit.m_hWnd);
  EXPECT_EQ(BoxText(2), "两次密码不一致");
  Type(Pane().m_pwdPage.m_confirmPwdEdit.m_hWnd, "Secret");
  Click(Pane().m_pwdPage.m_btnSubmit.m_hWnd);
  EXPECT_EQ(BoxText(3), "修改成功");
  const auto requests =
      Logged<ZQ::ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_REQ>(Ask::kUpdateUserAccountInf);
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().m_userid(), 30003);
  EXPECT_EQ(requests.back().m_userpasswd(), "1e6947ac7fb3a9529a9726eb692c8cc5");  // MD5 of "Secret"
  EXPECT_EQ(WindowText(Pane().m_pwdPage.m_newPwdEdit.m_hWnd), "Secret") << "the edits keep what was typed";
  EXPECT_EQ(WindowText(Pane().m_pwdPage.m_confirmPwdEdit.m_hWnd), "Secret");
}

TEST_F(AccountPagesTest, AcceptedGroupChangeMovesTheUserAfterTheBoxRefusedChangesNothing) {
  StartCloser();
  const std::size_t membersBefore = MembersOf(20002);
  SelectRow(20001, 30004);
  CSkinComboBox& combo = Pane().m_purviewPage.m_groupCombo;
  ChooseItem(combo, ItemWithData(combo, 20002));
  // Read from the closer's thread while the box is up; the list answers from inside
  // the box's loop.
  std::atomic<bool> rowWhileBoxUp{false}, storeUnmovedWhileBoxUp{false};
  closer_->WhileNextBoxIsUp([&] {
    rowWhileBoxUp = RowOf(List(), 30004) >= 0;
    UserRecord now;
    storeUnmovedWhileBoxUp = g_UserStore.FindUser(30004, &now) && now.m_CtrlID == 20001;
  });
  Click(Pane().m_purviewPage.m_btnGroupSubmit.m_hWnd);
  EXPECT_EQ(BoxText(1), "修改成功");
  EXPECT_TRUE(rowWhileBoxUp.load()) << "the list still shows the user under its old group while the box is up";
  EXPECT_TRUE(storeUnmovedWhileBoxUp.load());
  const auto moves = Logged<ZQ::ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_REQ>(Ask::kModifyUserGroup);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().m_userid(), 30004);
  EXPECT_EQ(moves.back().m_currctrlid(), 20001);
  EXPECT_EQ(moves.back().m_modifyctrlid(), 20002);
  // The list rebuilds with the user, still selected, under its new group.
  ASSERT_TRUE(PumpUntil([&] { return RowOf(List(), 30004) > RowOf(List(), 20002); }));

  // Refused: the server's text, and the store keeps the user where it is. Still selected,
  // the second change names the group the first one moved it to.
  Reaction refuse;
  refuse.kind = Reaction::Error;
  refuse.info = u8"分组已满";
  g_server->SetReaction(Ask::kModifyUserGroup, refuse);
  ChooseItem(combo, ItemWithData(combo, 20003));
  Click(Pane().m_purviewPage.m_btnGroupSubmit.m_hWnd);
  EXPECT_EQ(BoxText(2), "分组已满");
  EXPECT_EQ((Logged<ZQ::ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_REQ>(Ask::kModifyUserGroup).back().m_currctrlid()), 20002);
  // The new group, open, holds the user.
  EXPECT_GE(RowOf(List(), 30004), 0);
  EXPECT_EQ(List().GetItemText(RowOf(List(), 20002), 6), CString(std::to_string(membersBefore + 1).c_str()));
  UserRecord now;
  ASSERT_TRUE(g_UserStore.FindUser(30004, &now));
  EXPECT_EQ(now.m_CtrlID, 20002);
}

// The group combo shows the selected record's group, or none where it lists no such group
// (the manager's own row has none): never the group of the record shown before. With
// none chosen, 提交 asks for a group and sends nothing.
TEST_F(AccountPagesTest, TheGroupComboShowsTheSelectedRecordsGroupOrNone) {
  StartCloser();
  CPurviewSetDlg& page = Pane().m_purviewPage;
  CSkinComboBox& combo = page.m_groupCombo;
  ASSERT_GE(RowOf(List(), 10001), 0) << "the manager's own row";
  const std::size_t before = CountOf(Ask::kModifyUserGroup);
  for (int user : {30003, 30011}) {
    UserRecord record;
    ASSERT_TRUE(g_UserStore.FindUser(user, &record));
    ASSERT_NE(record.m_CtrlID, 0);
    SelectRow(record.m_CtrlID, user);
    EXPECT_EQ(accounts::SelectedItemData(combo), record.m_CtrlID) << user;
    ClickRow(List(), RowOf(List(), 10001), false);
    ASSERT_EQ(Pane().SelectedId(), 10001);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR) << "after " << user;
    EXPECT_EQ(WindowText(combo.m_hWnd), "");
  }
  Shot(L"accounts_group_none.png");
  closer_->ScreenshotNext(L"accounts_group_asked.png");
  Click(page.m_btnGroupSubmit.m_hWnd);
  EXPECT_EQ(BoxText(1), "请选择一个分组");
  ASSERT_NO_FATAL_FAILURE(SettleRequests());
  EXPECT_EQ(CountOf(Ask::kModifyUserGroup), before) << "nothing sent";
  UserRecord self;
  ASSERT_TRUE(g_UserStore.FindUser(10001, &self));
  EXPECT_EQ(self.m_CtrlID, 0);

  // A group's own row shows the group above it: the manager's.
  ClickRow(List(), RowOf(List(), 20002), false);
  EXPECT_EQ(accounts::SelectedItemData(combo), 10001);
  Shot(L"accounts_group_tab.png");
}

// Two submits for one user, the second before the first reply: the store takes each
// accepted change in turn and ends as the server holds the user, in either order.
TEST_F(AccountPagesTest, TwoQuickSubmitsLeaveTheStoreAsTheServerHoldsTheUser) {
  StartCloser();
  Reaction slow;
  slow.kind = Reaction::Delay;
  slow.delayMs = 1000;
  g_server->SetReaction(Ask::kUpdateUserInf, slow);
  g_server->SetReaction(Ask::kModifyUserGroup, slow);
  CPurviewSetDlg& page = Pane().m_purviewPage;
  auto disable = [&] {
    Click(page.m_btnDisable.m_hWnd);
    Click(page.m_btnStatusSubmit.m_hWnd);
  };
  auto moveToGroupC = [&] {
    ChooseItem(page.m_groupCombo, ItemWithData(page.m_groupCombo, 20003));
    Click(page.m_btnGroupSubmit.m_hWnd);
  };
  const struct {
    const char* name;
    int user;
    bool statusFirst;
  } cases[] = {{"status, then group", 30007, true}, {"group, then status", 30010, false}};
  std::size_t boxes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SelectRow(20001, c.user);
    if (c.statusFirst) {
      disable();
      moveToGroupC();
    } else {
      moveToGroupC();
      disable();
    }
    EXPECT_EQ(closer_->Count(), boxes) << "both were submitted before the first reply was shown";
    boxes += 2;
    EXPECT_EQ(BoxText(boxes), "修改成功");
    EXPECT_EQ(closer_->Texts()[boxes - 2], "修改成功");
    ASSERT_TRUE(PumpUntil([&] { return Pane().PendingRequests() == 0; }));
    UserRecord ours, theirs;
    ASSERT_TRUE(g_UserStore.FindUser(c.user, &ours));
    CUserStore server;
    FetchInto(&server);
    ASSERT_TRUE(server.FindUser(c.user, &theirs));
    EXPECT_EQ(static_cast<std::int64_t>(ours.m_UserPurView.bits), static_cast<std::int64_t>(theirs.m_UserPurView.bits));
    EXPECT_EQ(ours.m_UserPurView.bits & 0x13, 0) << "disabled";
    EXPECT_EQ(ours.m_CtrlID, theirs.m_CtrlID);
    EXPECT_EQ(ours.m_CtrlID, 20003);
    // Listed under the new group, opened by the rebuild, and chosen there when selected
    // again. The list is rebuilt by the move only: after "status, then group" its row
    // shows the status too.
    ASSERT_GT(RowOf(List(), c.user), RowOf(List(), 20003));
    if (c.statusFirst) EXPECT_EQ(List().GetItemText(RowOf(List(), c.user), 9), CString("禁用"));
    ClickRow(List(), RowOf(List(), c.user), false);
    EXPECT_EQ(static_cast<int>(page.m_groupCombo.GetItemData(page.m_groupCombo.GetCurSel())), 20003);
  }
  g_server->ClearReactions();
}

// 禁用 + 提交, then a fee submitted before the first reply: the fee waits for that reply.
// Accepted, the fee goes out on the disabled record; refused, on the record as it was,
// so the refused 禁用 never reaches the server through it. Either way the server and the
// store end with the same record.
TEST_F(AccountPagesTest, AFeeSubmittedWhileADisableAwaitsItsReplyGoesOutOnThatReplysRecord) {
  StartCloser();
  const struct {
    const char* name;
    int group, user;
    bool refused;
    std::int64_t mask;  // what the server and the store end with
    const wchar_t* shot;
  } cases[] = {
      {"disable accepted", 20002, 30005, false, 0x68, nullptr},
      {"disable refused", 20003, 30009, true, 0x7B, L"accounts_refused_then_fee.png"},
  };
  CPurviewSetDlg& purview = Pane().m_purviewPage;
  CAccFeeSetDlg& fee = Pane().m_feePage;
  std::size_t boxes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reaction slow;
    slow.kind = c.refused ? Reaction::Error : Reaction::Delay;
    slow.info = u8"状态不可修改";
    slow.delayMs = 3000;
    g_server->SetReaction(Ask::kUpdateUserInf, slow);
    SelectRow(c.group, c.user);
    ShowTab(2);
    Type(fee.m_feeRateEdit.m_hWnd, "0.002");  // kept while the other tab is shown
    ShowTab(0);
    const std::size_t before = CountOf(Ask::kUpdateUserInf);
    Click(purview.m_btnDisable.m_hWnd);
    Click(purview.m_btnStatusSubmit.m_hWnd);
    ASSERT_TRUE(PumpUntil([&] { return CountOf(Ask::kUpdateUserInf) == before + 1; }));
    const DWORD firstSent = ::GetTickCount();
    g_server->ClearReactions();  // what comes next is answered at once
    ShowTab(2);
    Click(fee.m_buttons[0].m_hWnd);
    ASSERT_LT(::GetTickCount() - firstSent, 2500u) << "the fee was submitted well before the first reply";
    ASSERT_NO_FATAL_FAILURE(SettleRequests());
    EXPECT_EQ(CountOf(Ask::kUpdateUserInf), before + 1) << "the fee waits for the first reply";
    EXPECT_EQ(Pane().WaitingChanges(), 1u);
    if (c.shot) Shot(c.shot);

    boxes += 2;
    EXPECT_EQ(BoxText(boxes), "修改成功");
    EXPECT_EQ(closer_->Texts()[boxes - 2], c.refused ? "状态不可修改" : "修改成功");
    ASSERT_TRUE(PumpUntil([&] { return Pane().PendingRequests() == 0; }));
    const auto sent = Logged<ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ>(Ask::kUpdateUserInf);
    ASSERT_EQ(sent.size(), before + 2);
    EXPECT_EQ(sent.back().m_userid(), c.user);
    EXPECT_EQ(sent.back().m_userperview(), c.mask) << "the fee carries the record the first reply left";
    EXPECT_DOUBLE_EQ(sent.back().m_feeratio(), 0.002);

    UserRecord ours, theirs;
    ASSERT_TRUE(g_UserStore.FindUser(c.user, &ours));
    CUserStore server;
    FetchInto(&server);
    ASSERT_TRUE(server.FindUser(c.user, &theirs));
    EXPECT_EQ(static_cast<std::int64_t>(theirs.m_UserPurView.bits), c.mask);
    EXPECT_EQ(static_cast<std::int64_t>(ours.m_UserPurView.bits), c.mask);
    EXPECT_DOUBLE_EQ(theirs.m_Fee, 0.002);
    EXPECT_DOUBLE_EQ(ours.m_Fee, 0.002);
  }
}

TEST_F(AccountPagesTest, RequestsDroppedAtAServerKillLeaveNothingInThePane) {
  StartCloser();
  Reaction never;
  never.kind = Reaction::Never;
  g_server->SetReaction(Ask::kUpdateUserInf, never);
  SelectRow(20003, 30006);
  ShowTab(2);
  const std::size_t before = CountOf(Ask::kUpdateUserInf);
  for (int i = 0; i < 3; ++i) Click(Pane().m_feePage.m_buttons[0].m_hWnd);
  ASSERT_TRUE(PumpUntil([&] { return CountOf(Ask::kUpdateUserInf) > before; }));
  ASSERT_NO_FATAL_FAILURE(SettleRequests());
  EXPECT_EQ(CountOf(Ask::kUpdateUserInf), before + 1) << "one change to a user at a time";
  EXPECT_EQ(Pane().PendingRequests(), 1u);
  EXPECT_EQ(Pane().WaitingChanges(), 2u);
  // The link drops unanswered discardable requests when it reconnects: their callbacks
  // never run, and what the pane kept for them must go with them. The changes that
  // waited for the dropped one go out then, and are answered.
  g_server->ClearReactions();
  g_server->KillConnections();
  EXPECT_TRUE(PumpUntil([&] { return Pane().PendingRequests() == 0 && Pane().WaitingChanges() == 0; }))
      << Pane().PendingRequests() << " left, " << Pane().WaitingChanges() << " waiting";
  EXPECT_EQ(CountOf(Ask::kUpdateUserInf), before + 3);
  EXPECT_EQ(BoxText(2), "修改成功");
  EXPECT_EQ(closer_->Count(), 2u) << "no box for the dropped request";
  EXPECT_TRUE(PumpUntil([] { return g_ClientAsk.IsLinkUp(); }));
}

TEST_F(AccountPagesTest, TheAccountListLeavesTheStoreWhenItGoes) {
  const std::size_t registered = g_UserStore.WindowCount();
  ASSERT_GE(registered, 1u);
  page_.reset();
  EXPECT_EQ(g_UserStore.WindowCount(), registered - 1) << "no handle of a destroyed list stays registered";
}

TEST_F(AccountPagesTest, ManagerTabListsItsSampleRowsAndItsButtonOpensTheManagerPopup) {
  CRect rc;
  page_->m_tabCtrl.GetItemRect(1, &rc);
  const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  ::PostMessageA(page_->m_tabCtrl.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageA(page_->m_tabCtrl.m_hWnd, WM_LBUTTONUP, 0, at);
  ASSERT_TRUE(PumpUntil([&] { return page_->m_managerPage.m_hWnd && page_->m_managerPage.IsWindowVisible(); }));
  EXPECT_EQ(page_->m_managerPage.m_managerList.GetItemCount(), 8);
  EXPECT_FALSE(page_->m_btnAddUser.IsWindowVisible());
  EXPECT_EQ(WindowText(page_->m_btnAdd.m_hWnd), "添加管理员");
  Shot(L"accounts_manager_tab.png");
  bool opened = false;
  const DWORD self = ::GetCurrentThreadId();
  PostClick(page_->m_btnAdd.m_hWnd);
  WithDriver([&] {
    HWND popup = WaitForWindow(
        self, [](HWND w) { return dynamic_cast<CAddManagerDlg*>(CWnd::FromHandlePermanent(w)) != nullptr; }, 60000);
    opened = popup != nullptr;
    if (popup) PostClick(::GetDlgItem(popup, 3));
    WaitForGone(popup, 60000);
  });
  EXPECT_TRUE(opened);
}

TEST_F(AccountPagesTest, GroupMenuOnlyForGroupsAndItsModifyItemOpensTheGroupPopup) {
  const DWORD self = ::GetCurrentThreadId();
  auto rightClick = [&](int row) { RightClickRow(List(), row); };
  auto isMenu = IsMenuWindow;
  // Frames other than heartbeats and the settling request.
  auto sentCount = [] {
    std::size_t n = 0;
    for (const ReceivedFrame& f : g_server->Frames())
      n += static_cast<int>(f.askType) != AskType::kHeartbeat && static_cast<int>(f.askType) != Ask::kQueryAssets;
    return n;
  };
  // A user row: no menu, once the click and what it set off have been handled (a menu
  // that opened all the same is closed again).
  SelectRow(20001, 30001);
  QueueMark mark;
  bool menuSeen = false;
  rightClick(RowOf(List(), 30001));
  WithDriver([&] {
    HWND menu = nullptr;
    mark.Settle([&] { return (menu = WaitForWindow(self, isMenu, 0)) != nullptr; });
    menuSeen = menu != nullptr;
    if (menu) PostKey(menu, VK_ESCAPE);
  });
  EXPECT_FALSE(menuSeen);

  // A group row: the menu; "删除分组" closes it and changes nothing.
  ClickRow(List(), RowOf(List(), 20003), false);
  const GroupMemberMap groupsBefore = g_UserStore.GetGroupMap();
  const std::size_t sentBefore = sentCount();
  rightClick(RowOf(List(), 20003));
  WithDriver([&] {
    HWND menu = WaitForWindow(self, isMenu, 60000);
    menuSeen = menu != nullptr;
    if (!menu) return;
    PostKey(menu, VK_DOWN);
    PostKey(menu, VK_DOWN);
    PostKey(menu, VK_RETURN);
    WaitForGone(menu, 60000);
  });
  EXPECT_TRUE(menuSeen);
  ASSERT_NO_FATAL_FAILURE(SettleRequests());
  EXPECT_EQ(g_UserStore.GetGroupMap().size(), groupsBefore.size());
  EXPECT_EQ(sentCount(), sentBefore);

  // "修改分组" opens the group popup in mode 2 with the group's name.
  EXPECT_EQ(ModifyGroupFromRowMenu(List(), RowOf(List(), 20003), 3), "Group C");
}

// A click in the empty part of the list acts on no row, not on the row clicked before;
// a right click on a group row not clicked before acts on that row.
TEST_F(AccountPagesTest, ClicksBelowTheRowsActOnNoRowAndARightClickOnTheRowUnderThePointer) {
  StartCloser();
  const DWORD self = ::GetCurrentThreadId();
  ClickRow(List(), RowOf(List(), 20001), false);  // 一组
  ASSERT_EQ(Pane().SelectedId(), 20001);
  CRect last, client;
  List().GetItemRect(List().GetItemCount() - 1, &last, LVIR_BOUNDS);
  List().GetClientRect(&client);
  const POINT below = {200, last.bottom + 40};
  ASSERT_LT(below.y, client.bottom);
  ASSERT_EQ(List().HitTest(CPoint(below)), -1);

  // A click there leaves the pane as it is, with what was typed into it.
  ShowTab(2);
  Type(Pane().m_feePage.m_feeRateEdit.m_hWnd, "0.004");
  ::PostMessageA(List().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(below.x, below.y));
  ::PostMessageA(List().m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(below.x, below.y));
  ASSERT_NO_FATAL_FAILURE(HandleQueued());
  EXPECT_EQ(Pane().SelectedId(), 20001);
  EXPECT_EQ(WindowText(Pane().m_feePage.m_feeRateEdit.m_hWnd), "0.004") << "the group was selected again";

  // A right click there opens no menu and sends nothing.
  const std::size_t groupsAsked = CountOf(Ask::kNewCtrlUser);
  QueueMark mark;
  bool menuSeen = false;
  RightClickAt(List(), below);
  WithDriver([&] {
    HWND menu = nullptr;
    mark.Settle([&] { return (menu = WaitForWindow(self, IsMenuWindow, 0)) != nullptr; });
    menuSeen = menu != nullptr;
    if (menu) PostKey(menu, VK_ESCAPE);
  });
  EXPECT_FALSE(menuSeen) << "a menu for the group clicked before";

  // A right click on Group C, never clicked: its menu, and 修改分组 sends its name. The
  // server refuses it, so no group is added.
  Reaction refuse;
  refuse.kind = Reaction::Error;
  refuse.info = u8"分组已存在";
  g_server->SetReaction(Ask::kNewCtrlUser, refuse);
  EXPECT_EQ(ModifyGroupFromRowMenu(List(), RowOf(List(), 20003), IDC_MG_SUBMIT), "Group C");
  EXPECT_EQ(BoxText(1), "分组已存在");
  const auto asked = Logged<ZQ::ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_REQ>(Ask::kNewCtrlUser);
  ASSERT_EQ(asked.size(), groupsAsked + 1);
  EXPECT_EQ(asked.back().m_username(), "Group C");
  EXPECT_EQ(Pane().SelectedId(), 20001) << "a right click selects nothing";
  g_server->ClearReactions();
}

// The commission rate shows every decimal it has, and a field left alone sends what the
// server holds: a minimum shown with two decimals too.
TEST_F(AccountPagesTest, TheFeeTabSendsTheRateAndMinimumTheServerHoldsWhereTheyWereLeftAlone) {
  StartCloser();
  CAccFeeSetDlg& fee = Pane().m_feePage;
  const struct {
    const char* name;
    double rate, minimum;  // on the server
    const char* shownRate;
    bool typeRate;  // else the minimum
    const char* typed;
    double sentRate, sentMinimum;
    const char* shownAfter[2];
    const wchar_t* shot;
  } cases[] = {
      {"only the minimum", 0.0003, 1, "0.0003", false, "2.5", 0.0003, 2.5, {"0.0003", "2.50"},
       L"accounts_fee_after_change.png"},
      {"only the rate", 0.00125, 1.005, "0.00125", true, "0.002", 0.002, 1.005, {"0.002", "1.00"}, nullptr},
  };
  std::size_t boxes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetOnServer(30011, 0x7B, c.rate, c.minimum, 0.5, 0.3));
    SelectRow(20002, 30011);
    ShowTab(2);
    EXPECT_EQ(WindowText(fee.m_feeRateEdit.m_hWnd), c.shownRate);
    EXPECT_EQ(WindowText(fee.m_feeMinEdit.m_hWnd), "1.00");
    Type((c.typeRate ? fee.m_feeRateEdit : fee.m_feeMinEdit).m_hWnd, c.typed);
    Click(fee.m_buttons[0].m_hWnd);
    EXPECT_EQ(BoxText(++boxes), "修改成功");
    const auto sent = Logged<ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ>(Ask::kUpdateUserInf).back();
    EXPECT_EQ(sent.m_userid(), 30011);
    EXPECT_EQ(sent.m_feeratio(), c.sentRate);
    EXPECT_EQ(sent.m_feelimit(), c.sentMinimum);
    // Shown again as the server now holds it.
    EXPECT_EQ(WindowText(fee.m_feeRateEdit.m_hWnd), c.shownAfter[0]);
    EXPECT_EQ(WindowText(fee.m_feeMinEdit.m_hWnd), c.shownAfter[1]);
    UserRecord held;
    ASSERT_TRUE(g_UserStore.FindUser(30011, &held));
    EXPECT_EQ(held.m_Fee, c.sentRate);
    EXPECT_EQ(held.m_FeeLimit, c.sentMinimum);
    if (c.shot) Shot(c.shot);
  }
}

// The credit tab shows the lines with two decimals; one left as shown goes out as the
// server holds it, not rounded, beside the line that was changed.
TEST_F(AccountPagesTest, TheCreditTabSendsTheLineTheServerHoldsWhereItWasLeftAlone) {
  StartCloser();
  CCreditSetDlg& credit = Pane().m_creditPage;
  ASSERT_NO_FATAL_FAILURE(SetOnServer(30011, 0x7B, 0.0003, 1, 0.755, 0.3337));
  SelectRow(20002, 30011);
  ShowTab(1);
  EXPECT_EQ(WindowText(credit.m_forceEdit.m_hWnd), "0.33");
  Type(credit.m_alertEdit.m_hWnd, "0.8");
  Click(credit.m_btnSubmit.m_hWnd);
  EXPECT_EQ(BoxText(1), "修改成功");
  const auto sent = Logged<ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ>(Ask::kUpdateUserInf).back();
  EXPECT_EQ(sent.m_userid(), 30011);
  EXPECT_EQ(sent.m_useralert(), 0.8);
  EXPECT_EQ(sent.m_forceratio(), 0.3337) << "the liquidation line left alone";
  UserRecord held;
  ASSERT_TRUE(g_UserStore.FindUser(30011, &held));
  EXPECT_EQ(held.m_ForceRatio, 0.3337);
}

// The permission tab's check boxes, in their order on the tab.
std::array<CSkinButton*, 6> CheckBoxes(CPurviewSetDlg& page) {
  return {&page.m_chkLong,     &page.m_chkShort,    &page.m_chkOpen,
          &page.m_chkTransfer, &page.m_chkExtHours, &page.m_chkOddLot};
}

// After an answered change the permission tab's status and check boxes show what the
// server holds, except a box the manager clicked that the change did not carry. A refused
// change leaves the store as the server holds it, the tab shows that again, and it goes
// out with no later change: at 0x1B, 开仓 unticked and refused, then 盘前盘后 ticked, sends
// 0x3B, not 0x33.
TEST_F(AccountPagesTest, AfterAnAnsweredChangeThePermissionTabHoldsWhatTheServerHolds) {
  StartCloser();
  CPurviewSetDlg& page = Pane().m_purviewPage;
  struct Step {
    const char* what;
    int box;  // the check box clicked, then the permission submit; -1: 开启 and the status submit
    bool refused;
    std::int64_t sent, shown, held;  // the mask sent, shown by the tab, held by the store
  };
  const struct {
    const char* name;
    int user;
    std::int64_t start;
    Step steps[2];
    const wchar_t* shot;
  } cases[] = {
      {"开启 accepted, then 盘前盘后",
       30008,
       0x8,
       {{"开启", -1, false, 0x1B, 0x1B, 0x1B}, {"盘前盘后", 4, false, 0x3B, 0x3B, 0x3B}},
       L"accounts_permission_after_change.png"},
      {"盘前盘后 refused, then 开启",
       30012,
       0x8,
       {{"盘前盘后", 4, true, 0x28, 0x8, 0x8}, {"开启", -1, false, 0x1B, 0x1B, 0x1B}},
       nullptr},
      {"开仓 refused, then 盘前盘后",
       30001,
       0x1B,
       {{"开仓", 2, true, 0x13, 0x1B, 0x1B}, {"盘前盘后", 4, false, 0x3B, 0x3B, 0x3B}},
       L"accounts_permission_after_refusal.png"},
  };
  std::size_t boxes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetOnServer(c.user, c.start, 0.0003, 1, 0.5, 0.3));
    UserRecord record;
    ASSERT_TRUE(g_UserStore.FindUser(c.user, &record));
    SelectRow(record.m_CtrlID, c.user);
    ShowTab(0);
    EXPECT_EQ(page.m_btnEnable.IsSelected() != FALSE, accounts::IsAccountEnabled(c.start));
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.what);
      Reaction refuse;
      refuse.kind = Reaction::Error;
      refuse.info = u8"权限不可修改";
      if (step.refused) g_server->SetReaction(Ask::kUpdateUserInf, refuse);
      if (step.box >= 0) {
        Click(CheckBoxes(page)[step.box]->m_hWnd);
        Click(page.m_btnPurviewSubmit.m_hWnd);
      } else {
        Click(page.m_btnEnable.m_hWnd);
        Click(page.m_btnStatusSubmit.m_hWnd);
      }
      EXPECT_EQ(BoxText(++boxes), step.refused ? "权限不可修改" : "修改成功");
      g_server->ClearReactions();
      const auto sent = Logged<ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ>(Ask::kUpdateUserInf).back();
      EXPECT_EQ(sent.m_userid(), c.user);
      EXPECT_EQ(sent.m_userperview(), step.sent);
      UserRecord held;
      ASSERT_TRUE(g_UserStore.FindUser(c.user, &held));
      EXPECT_EQ(static_cast<std::int64_t>(held.m_UserPurView.bits), step.held);
      EXPECT_EQ(page.m_btnEnable.IsSelected() != FALSE, accounts::IsAccountEnabled(step.shown));
      EXPECT_EQ(page.m_btnDisable.IsSelected() != FALSE, !accounts::IsAccountEnabled(step.shown));
      const std::array<bool, 6> checks = accounts::PermissionChecks(step.shown);
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CheckBoxes(page)[i]->GetCheck() == BST_CHECKED, checks[i]) << "check box " << i;
      if (step.refused && c.shot) Shot(c.shot);
    }
  }
}

// At 0x1B, 开仓 unticked and submitted, then 盘前盘后 ticked and submitted before the
// refusal of the first came: the second waits for it and goes out without the refused
// 开仓 edit it carried, and the tab ends showing what the server holds (0x3B).
TEST_F(AccountPagesTest, AChangeSubmittedBeforeARefusalCameLeavesTheRefusedEditOut) {
  StartCloser();
  CPurviewSetDlg& page = Pane().m_purviewPage;
  ASSERT_NO_FATAL_FAILURE(SetOnServer(30010, 0x1B, 0.0003, 1, 0.5, 0.3));
  UserRecord record;
  ASSERT_TRUE(g_UserStore.FindUser(30010, &record));
  SelectRow(record.m_CtrlID, 30010);
  ShowTab(0);
  Reaction refuse;
  refuse.kind = Reaction::Error;
  refuse.info = u8"权限不可修改";
  refuse.delayMs = 2000;
  g_server->SetReaction(Ask::kUpdateUserInf, refuse);
  const std::size_t before = CountOf(Ask::kUpdateUserInf);
  Click(page.m_chkOpen.m_hWnd);
  Click(page.m_btnPurviewSubmit.m_hWnd);
  ASSERT_TRUE(PumpUntil([&] { return CountOf(Ask::kUpdateUserInf) == before + 1; }));
  g_server->ClearReactions();  // what comes next is answered at once
  Click(page.m_chkExtHours.m_hWnd);
  Click(page.m_btnPurviewSubmit.m_hWnd);
  ASSERT_EQ(closer_->Count(), 0u) << "the second was submitted before the refusal came";
  ASSERT_EQ(Pane().WaitingChanges(), 1u);
  EXPECT_EQ(BoxText(2), "修改成功");
  EXPECT_EQ(closer_->Texts()[0], "权限不可修改");
  ASSERT_TRUE(PumpUntil([&] { return Pane().PendingRequests() == 0; }));

  const auto sent = Logged<ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ>(Ask::kUpdateUserInf);
  ASSERT_EQ(sent.size(), before + 2);
  EXPECT_EQ(sent[before].m_userperview(), 0x13);
  EXPECT_EQ(sent[before + 1].m_userperview(), 0x3B) << "盘前盘后 only";
  UserRecord held;
  ASSERT_TRUE(g_UserStore.FindUser(30010, &held));
  EXPECT_EQ(static_cast<std::int64_t>(held.m_UserPurView.bits), 0x3B);
  const std::array<bool, 6> checks = accounts::PermissionChecks(0x3B);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(CheckBoxes(page)[i]->GetCheck() == BST_CHECKED, checks[i]) << "check box " << i;
}

// A refused change of the credit or fee tab: the field it carried shows what the server
// holds again, and the next submit, of the field beside it, sends that value, not the
// refused one. A field the manager is in when the refusal comes keeps its text until
// left, and takes the server's value then.
TEST_F(AccountPagesTest, ARefusedAmountShowsTheServersValueAndGoesOutWithNoLaterChange) {
  StartCloser();
  CCreditSetDlg& credit = Pane().m_creditPage;
  CAccFeeSetDlg& fee = Pane().m_feePage;
  using Update = ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ;
  const struct {
    const char* name;
    int tab;
    CSkinEdit *refusedEdit, *nextEdit;
    CSkinButton* submit;
    const char *refusedText, *shown, *nextText;
    double (Update::*refusedOf)() const;
    double (Update::*nextOf)() const;
    double held, next;
    bool inTheField;  // the manager is back in the refused field when the refusal comes
    const wchar_t* shot;
  } cases[] = {
      {"警戒线", 1, &credit.m_alertEdit, &credit.m_forceEdit, &credit.m_btnSubmit, "0.8", "0.50", "0.25",
       &Update::m_useralert, &Update::m_forceratio, 0.5, 0.25, false, nullptr},
      {"警戒线, in it", 1, &credit.m_alertEdit, &credit.m_forceEdit, &credit.m_btnSubmit, "0.8", "0.50", "0.25",
       &Update::m_useralert, &Update::m_forceratio, 0.5, 0.25, true, nullptr},
      {"手续费", 2, &fee.m_feeRateEdit, &fee.m_feeMinEdit, &fee.m_buttons[0], "0.002", "0.0003", "5",
       &Update::m_feeratio, &Update::m_feelimit, 0.0003, 5, false, L"accounts_fee_after_refusal.png"},
      {"手续费, in it", 2, &fee.m_feeRateEdit, &fee.m_feeMinEdit, &fee.m_buttons[0], "0.002", "0.0003", "5",
       &Update::m_feeratio, &Update::m_feelimit, 0.0003, 5, true, nullptr},
  };
  std::size_t boxes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetOnServer(30011, 0x7B, 0.0003, 1, 0.5, 0.3));
    SelectRow(20002, 30011);
    ShowTab(c.tab);
    Reaction refuse;
    refuse.kind = Reaction::Error;
    refuse.info = u8"不可修改";
    refuse.delayMs = c.inTheField ? 2000 : 0;
    g_server->SetReaction(Ask::kUpdateUserInf, refuse);
    const std::size_t before = CountOf(Ask::kUpdateUserInf);
    Type(c.refusedEdit->m_hWnd, c.refusedText);
    Click(c.submit->m_hWnd);
    ASSERT_TRUE(PumpUntil([&] { return CountOf(Ask::kUpdateUserInf) == before + 1; }));
    g_server->ClearReactions();
    if (c.inTheField) {
      Click(c.refusedEdit->m_hWnd);
      ASSERT_EQ(closer_->Count(), boxes) << "back in the field before the refusal came";
    }
    EXPECT_EQ(BoxText(++boxes), "不可修改");
    ASSERT_TRUE(PumpUntil([&] { return Pane().PendingRequests() == 0; }));
    if (c.inTheField) {
      ASSERT_EQ(::GetFocus(), c.refusedEdit->m_hWnd) << "the manager is in the field again after the box";
      EXPECT_EQ(WindowText(c.refusedEdit->m_hWnd), c.refusedText) << "kept while the manager is in it";
    } else {
      EXPECT_EQ(WindowText(c.refusedEdit->m_hWnd), c.shown);
    }
    Type(c.nextEdit->m_hWnd, c.nextText);
    EXPECT_EQ(WindowText(c.refusedEdit->m_hWnd), c.shown) << "as the server holds it";
    if (c.shot) Shot(c.shot);
    Click(c.submit->m_hWnd);
    EXPECT_EQ(BoxText(++boxes), "修改成功");
    const auto sent = Logged<Update>(Ask::kUpdateUserInf);
    ASSERT_EQ(sent.size(), before + 2);
    EXPECT_EQ(sent.back().m_userid(), 30011);
    EXPECT_EQ((sent.back().*c.refusedOf)(), c.held) << "not the refused value";
    EXPECT_EQ((sent.back().*c.nextOf)(), c.next);
    EXPECT_EQ(WindowText(c.refusedEdit->m_hWnd), c.shown);
  }
}

// 开启 + 提交, then 盘前盘后 + 提交 before the first reply (held back by the server): each
// sets only its own bits over what the server holds, so the account ends enabled with
// pre- and after-hours trading (0x3B), not disabled with only the bits the tab showed.
TEST_F(AccountPagesTest, TwoPermissionSubmitsBeforeTheFirstReplyEachSetOnlyTheirOwnBits) {
  StartCloser();
  ASSERT_NO_FATAL_FAILURE(SetOnServer(30008, 0x8, 0.0003, 1, 0.5, 0.3));
  SelectRow(20002, 30008);
  ShowTab(0);
  CPurviewSetDlg& page = Pane().m_purviewPage;
  ASSERT_TRUE(page.m_btnDisable.IsSelected());
  Reaction hold;
  hold.kind = Reaction::Hold;
  g_server->SetReaction(Ask::kUpdateUserInf, hold);
  const std::size_t before = CountOf(Ask::kUpdateUserInf);
  Click(page.m_btnEnable.m_hWnd);
  Click(page.m_btnStatusSubmit.m_hWnd);
  ASSERT_TRUE(PumpUntil([&] { return CountOf(Ask::kUpdateUserInf) == before + 1; }));
  g_server->ClearReactions();  // what comes next is answered at once
  Click(page.m_chkExtHours.m_hWnd);
  Click(page.m_btnPurviewSubmit.m_hWnd);
  ASSERT_NO_FATAL_FAILURE(SettleRequests());
  EXPECT_EQ(CountOf(Ask::kUpdateUserInf), before + 1) << "the second waits for the first reply";
  EXPECT_EQ(closer_->Count(), 0u);
  g_server->ReleaseHeld();
  EXPECT_EQ(BoxText(2), "修改成功");
  EXPECT_EQ(closer_->Texts()[0], "修改成功");
  ASSERT_TRUE(PumpUntil([&] { return Pane().PendingRequests() == 0; }));

  const auto sent = Logged<ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ>(Ask::kUpdateUserInf);
  ASSERT_EQ(sent.size(), before + 2);
  EXPECT_EQ(sent[before].m_userperview(), 0x1B);
  EXPECT_EQ(sent[before + 1].m_userperview(), 0x3B);
  CUserStore server;
  FetchInto(&server);
  UserRecord ours, theirs;
  ASSERT_TRUE(server.FindUser(30008, &theirs));
  ASSERT_TRUE(g_UserStore.FindUser(30008, &ours));
  EXPECT_EQ(static_cast<std::int64_t>(theirs.m_UserPurView.bits), 0x3B) << "what the server holds";
  EXPECT_EQ(static_cast<std::int64_t>(ours.m_UserPurView.bits), 0x3B);
  EXPECT_TRUE(page.m_btnEnable.IsSelected());
  EXPECT_EQ(page.m_chkLong.GetCheck(), BST_CHECKED);
  EXPECT_EQ(page.m_chkExtHours.GetCheck(), BST_CHECKED);
}

// A field retyped as it was shown holds the manager's value: 0.33 typed over a 警戒线 of
// 0.3337 shown as 0.33 goes out as 0.33, and 1.00 typed over a 最低 of 1.005 as 1. The
// field beside it, left alone, goes out as the server holds it.
TEST_F(AccountPagesTest, AFieldRetypedAsShownSendsTheTypedValue) {
  StartCloser();
  CCreditSetDlg& credit = Pane().m_creditPage;
  CAccFeeSetDlg& fee = Pane().m_feePage;
  using Update = ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ;
  const struct {
    const char* name;
    int tab;
    CSkinEdit* edit;
    CSkinButton* submit;
    const char* typed;
    double (Update::*sentOf)() const;
    double sent;
  } cases[] = {
      {"警戒线", 1, &credit.m_alertEdit, &credit.m_btnSubmit, "0.33", &Update::m_useralert, 0.33},
      {"最低", 2, &fee.m_feeMinEdit, &fee.m_buttons[0], "1.00", &Update::m_feelimit, 1},
  };
  std::size_t boxes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetOnServer(30011, 0x7B, 0.0003, 1.005, 0.3337, 0.3));
    SelectRow(20002, 30011);
    ShowTab(c.tab);
    ASSERT_EQ(WindowText(c.edit->m_hWnd), c.typed) << "shown rounded";
    Type(c.edit->m_hWnd, c.typed);
    Click(c.submit->m_hWnd);
    EXPECT_EQ(BoxText(++boxes), "修改成功");
    const Update sent = Logged<Update>(Ask::kUpdateUserInf).back();
    EXPECT_EQ(sent.m_userid(), 30011);
    EXPECT_EQ((sent.*c.sentOf)(), c.sent);
    EXPECT_EQ(sent.m_forceratio(), 0.3) << "left alone";
    EXPECT_EQ(sent.m_feeratio(), 0.0003) << "left alone";
    EXPECT_EQ(c.tab == 1 ? sent.m_feelimit() : sent.m_useralert(), c.tab == 1 ? 1.005 : 0.3337) << "the other tab's";
    CUserStore server;
    FetchInto(&server);
    UserRecord held;
    ASSERT_TRUE(server.FindUser(30011, &held));
    EXPECT_EQ(c.tab == 1 ? held.m_AlertRatio : held.m_FeeLimit, c.sent) << "what the server holds";
    EXPECT_EQ(WindowText(c.edit->m_hWnd), c.typed);
  }
}

// With the fee change's reply held back, 5 typed into 最低 stays after 修改成功; the rate
// the change carried shows as the server holds it. A submit then sends both.
TEST_F(AccountPagesTest, WhatIsTypedWhileAChangeAwaitsItsReplyStays) {
  StartCloser();
  CAccFeeSetDlg& fee = Pane().m_feePage;
  ASSERT_NO_FATAL_FAILURE(SetOnServer(30011, 0x7B, 0.0003, 1, 0.5, 0.3));
  SelectRow(20002, 30011);
  ShowTab(2);
  Reaction hold;
  hold.kind = Reaction::Hold;
  g_server->SetReaction(Ask::kUpdateUserInf, hold);
  const std::size_t before = CountOf(Ask::kUpdateUserInf);
  Type(fee.m_feeRateEdit.m_hWnd, "0.0020");
  Click(fee.m_buttons[0].m_hWnd);
  ASSERT_TRUE(PumpUntil([&] { return CountOf(Ask::kUpdateUserInf) == before + 1; }));
  g_server->ClearReactions();
  Type(fee.m_feeMinEdit.m_hWnd, "5");
  Shot(L"accounts_fee_typed_while_held.png");
  g_server->ReleaseHeld();
  EXPECT_EQ(BoxText(1), "修改成功");
  ASSERT_TRUE(PumpUntil([&] { return Pane().PendingRequests() == 0; }));
  EXPECT_EQ(WindowText(fee.m_feeMinEdit.m_hWnd), "5") << "typed while the reply was held back";
  EXPECT_EQ(WindowText(fee.m_feeRateEdit.m_hWnd), "0.002") << "the rate as the server holds it";
  Shot(L"accounts_fee_after_held_reply.png");

  Click(fee.m_buttons[0].m_hWnd);
  EXPECT_EQ(BoxText(2), "修改成功");
  const auto sent = Logged<ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ>(Ask::kUpdateUserInf);
  ASSERT_EQ(sent.size(), before + 2);
  EXPECT_EQ(sent.back().m_feeratio(), 0.002);
  EXPECT_EQ(sent.back().m_feelimit(), 5);
}

// The keys of the highlighted rows.
std::vector<int> HighlightedKeys(const CListCtrl& list) {
  std::vector<int> keys;
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (list.GetItemState(i, LVIS_SELECTED)) keys.push_back(static_cast<int>(list.GetItemData(i)));
  return keys;
}

// The list and the pane name the same user: the list rebuilt after an accepted group
// change keeps the user highlighted under its new group; a click below the rows and a
// right click on a group, once its menu has closed, leave the highlight there; and a
// change then goes to that user.
TEST_F(AccountPagesTest, TheListKeepsThePanesUserHighlighted) {
  StartCloser();
  const DWORD self = ::GetCurrentThreadId();
  const std::vector<int> user = {30006};
  UserRecord record;
  ASSERT_TRUE(g_UserStore.FindUser(30006, &record));
  const int from = record.m_CtrlID, to = from == 20003 ? 20002 : 20003;
  SelectRow(from, 30006);
  CSkinComboBox& combo = Pane().m_purviewPage.m_groupCombo;
  ChooseItem(combo, ItemWithData(combo, to));
  Click(Pane().m_purviewPage.m_btnGroupSubmit.m_hWnd);
  EXPECT_EQ(BoxText(1), "修改成功");
  ASSERT_TRUE(PumpUntil([&] { return g_UserStore.FindUser(30006, &record) && record.m_CtrlID == to; }));
  HandleQueued();  // the list's rebuild
  EXPECT_EQ(HighlightedKeys(List()), user) << "rebuilt";
  const int row = RowOf(List(), 30006);
  ASSERT_GE(row, 0);
  EXPECT_GT(row, RowOf(List(), to)) << "under its new group";
  Shot(L"accounts_list_rebuilt_highlight.png");

  CRect last, client;
  List().GetItemRect(List().GetItemCount() - 1, &last, LVIR_BOUNDS);
  List().GetClientRect(&client);
  const POINT below = {200, last.bottom + 20};
  ASSERT_LT(below.y, client.bottom);
  ::PostMessageA(List().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(below.x, below.y));
  ::PostMessageA(List().m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(below.x, below.y));
  ASSERT_NO_FATAL_FAILURE(HandleQueued());
  EXPECT_EQ(HighlightedKeys(List()), user) << "a click below the rows";

  bool menuSeen = false;
  RightClickRow(List(), RowOf(List(), 20001));
  WithDriver([&] {
    HWND menu = WaitForWindow(self, IsMenuWindow, 60000);
    menuSeen = menu != nullptr;
    if (!menu) return;
    PostKey(menu, VK_ESCAPE);
    WaitForGone(menu, 60000);
  });
  ASSERT_NO_FATAL_FAILURE(HandleQueued());
  EXPECT_TRUE(menuSeen);
  EXPECT_EQ(HighlightedKeys(List()), user) << "a right click on a group";
  EXPECT_EQ(Pane().SelectedId(), 30006);

  ShowTab(1);
  Type(Pane().m_creditPage.m_forceEdit.m_hWnd, "0.25");
  Click(Pane().m_creditPage.m_btnSubmit.m_hWnd);
  EXPECT_EQ(BoxText(2), "修改成功");
  const auto sent = Logged<ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ>(Ask::kUpdateUserInf).back();
  EXPECT_EQ(sent.m_userid(), 30006);
  EXPECT_EQ(sent.m_forceratio(), 0.25);

  // A key that moves the highlight takes the pane with it.
  const int above = RowOf(List(), 30006) - 1;
  ASSERT_GE(above, 0);
  const std::vector<int> aboveKey = {static_cast<int>(List().GetItemData(above))};
  PostKey(List().m_hWnd, VK_UP);
  ASSERT_NO_FATAL_FAILURE(HandleQueued());
  EXPECT_EQ(HighlightedKeys(List()), aboveKey) << "the key moved the highlight";
  EXPECT_EQ(Pane().SelectedId(), aboveKey[0]) << "and the pane followed it";
}

// Every tab as drawn takes the real mouse, hover and click, also past the system tab
// control's own items: the detail pane's four (密码设置 then sends its change) and the
// account management page's two.
TEST_F(AccountPagesTest, EveryTabTakesTheRealMouse) {
  StartCloser();
  PointerParker parker;
  SelectRow(20002, 30011);
  CDlgControlItem* panePages[4] = {&Pane().m_purviewPage, &Pane().m_creditPage, &Pane().m_feePage, &Pane().m_pwdPage};
  for (int tab : {1, 2, 3, 0, 3}) {
    ASSERT_NO_FATAL_FAILURE(PointAndClickTab(Pane().m_tabCtrl, tab));
    EXPECT_TRUE(PumpUntil([&] { return panePages[tab]->m_hWnd && panePages[tab]->IsWindowVisible(); })) << tab;
  }
  Type(Pane().m_pwdPage.m_newPwdEdit.m_hWnd, "by-mouse");
  Type(Pane().m_pwdPage.m_confirmPwdEdit.m_hWnd, "by-mouse");
  Click(Pane().m_pwdPage.m_btnSubmit.m_hWnd);
  EXPECT_EQ(BoxText(1), "修改成功");
  const auto asked =
      Logged<ZQ::ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_REQ>(Ask::kUpdateUserAccountInf);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().m_userid(), 30011);
  EXPECT_EQ(asked.back().m_userpasswd(), accounts::PasswordDigest("by-mouse"));

  CDlgControlItem* pages[2] = {&page_->m_accountPage, &page_->m_managerPage};
  for (int tab : {1, 0}) {
    ASSERT_NO_FATAL_FAILURE(PointAndClickTab(page_->m_tabCtrl, tab));
    EXPECT_TRUE(PumpUntil([&] { return pages[tab]->m_hWnd && pages[tab]->IsWindowVisible(); })) << tab;
  }
}

TEST_F(AccountPagesTest, AddGroupReplyIsShownByThePageAfterThePopupClosed) {
  StartCloser();
  const DWORD self = ::GetCurrentThreadId();
  const std::size_t before = CountOf(Ask::kNewCtrlUser);
  bool closedBeforeReply = false;
  std::thread driver([&] {
    HWND popup = WaitForWindow(
        self, [](HWND w) { return dynamic_cast<CModifyGroup*>(CWnd::FromHandlePermanent(w)) != nullptr; }, 60000);
    if (!popup) return;
    TypeText(::GetDlgItem(popup, IDC_MG_NAME), "GroupD");
    PostClick(::GetDlgItem(popup, IDC_MG_SUBMIT));
    closedBeforeReply = WaitForGone(popup, 60000);
    if (!closedBeforeReply) EndModalLoops(self);
  });
  Reaction slow;
  slow.kind = Reaction::Delay;
  slow.delayMs = 300;
  g_server->SetReaction(Ask::kNewCtrlUser, slow);
  Click(page_->m_btnAdd.m_hWnd);  // "添加分组" on the first tab
  EXPECT_EQ(BoxText(1), "添加成功");
  driver.join();
  EXPECT_TRUE(closedBeforeReply);
  const auto requests = Logged<ZQ::ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_REQ>(Ask::kNewCtrlUser);
  ASSERT_EQ(requests.size(), before + 1);
  EXPECT_EQ(requests.back().m_username(), "GroupD");
}

TEST_F(AccountPagesTest, PagesGiveTheirImagesBack) {
  ShowTab(3);
  EXPECT_GT(SkinRender::Instance()->GetRefCount("res\\newpwd.png"), 0);
  page_.reset();
  EXPECT_EQ(SkinRender::Instance()->GetRefCount("res\\newpwd.png"), 0);
  EXPECT_EQ(SkinRender::Instance()->GetRefCount("res\\TabCtrl\\back.png"), 0);
}

// Popups run modally on this thread; `drive` acts on them from another.
void RunModal(CDialog& popup, const std::function<void(HWND)>& drive) {
  const DWORD self = ::GetCurrentThreadId();
  std::thread driver([&] {
    HWND dlg = WaitForWindow(self, [&](HWND w) { return w == popup.m_hWnd; }, 60000);
    if (dlg) drive(dlg);
    if (::IsWindow(dlg)) PostClick(::GetDlgItem(dlg, 3));  // the title bar's close button
    // One that a failed step left open (or that never showed) is ended, with any box
    // open over it: DoModal would never return.
    if (!dlg || !WaitForGone(dlg, 60000)) {
      ADD_FAILURE() << "the popup did not close";
      EndModalLoops(self);
    }
  });
  popup.DoModal();
  driver.join();
}

CLoginResultDlg* BoxOf(HWND w) { return dynamic_cast<CLoginResultDlg*>(CWnd::FromHandlePermanent(w)); }

// Waits until `count` result boxes are open on the thread and returns their texts in the
// order they came; then closes them all (a box that came while another was open runs
// inside that one's loop, so the outer one ends only after it).
std::vector<std::string> CloseBoxes(DWORD uiThread, std::size_t count, const wchar_t* screenshot = nullptr) {
  std::vector<HWND> boxes;
  std::vector<std::string> texts;
  while (boxes.size() < count) {
    HWND box = WaitForWindow(
        uiThread,
        [&](HWND w) { return BoxOf(w) != nullptr && std::find(boxes.begin(), boxes.end(), w) == boxes.end(); },
        60000);
    if (!box) break;
    boxes.push_back(box);
    texts.push_back(BoxOf(box)->m_strText.GetString());

  }
  if (screenshot && !boxes.empty()) SaveScreenshot(boxes.back(), screenshot);
  for (HWND box : boxes) PostClick(::GetDlgItem(box, IDOK));
  for (HWND box : boxes) WaitForGone(box, 60000);
  return texts;
}

TEST(AccountPopupsTest, AddUserPromptsForAPasswordThenAddsTwiceForTwoClicks) {
  g_server->ClearReactions();
  const DWORD self = ::GetCurrentThreadId();
  CAddUserDlg popup;
  std::vector<std::string> boxes;
  const std::size_t before = CountOf(Ask::kNewTradUser);
  std::size_t afterPrompt = 0;
  RunModal(popup, [&](HWND dlg) {
    TypeText(::GetDlgItem(dlg, IDC_AU_NAME), "t20");
    SaveScreenshot(dlg, L"accounts_add_user.png");
    PostClick(::GetDlgItem(dlg, IDC_AU_SUBMIT));
    boxes = CloseBoxes(self, 1);
    SettleRequests();
    afterPrompt = CountOf(Ask::kNewTradUser);
    TypeText(::GetDlgItem(dlg, IDC_AU_PASSWORD), "pw20");
    Reaction slow;
    slow.kind = Reaction::Delay;
    slow.delayMs = 300;
    g_server->SetReaction(Ask::kNewTradUser, slow);
    PostClick(::GetDlgItem(dlg, IDC_AU_SUBMIT));
    PostClick(::GetDlgItem(dlg, IDC_AU_SUBMIT));
    for (const std::string& text : CloseBoxes(self, 2, L"accounts_result_box.png")) boxes.push_back(text);
  });
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], "请输入用户名和密码");
  EXPECT_EQ(afterPrompt, before) << "nothing sent without a password";
  EXPECT_EQ(boxes[1], "添加成功");
  EXPECT_EQ(boxes[2], "添加成功");
  const auto requests = Logged<ZQ::ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_REQ>(Ask::kNewTradUser);
  ASSERT_EQ(requests.size(), before + 2);
  EXPECT_EQ(requests.back().m_username(), "t20");
  EXPECT_EQ(requests.back().m_userpassword(), "pw20") << "the password goes out as typed";
  EXPECT_EQ(requests.back().m_ctrlid(), 10001) << "the first group listed: the manager's own";
  g_server->ClearReactions();
}

// The add-user popup with its replies in view.
class WatchedAddUserDlg : public CAddUserDlg {
 public:
  const CReplyRelay& Replies() const { return m_replies; }
};

TEST(AccountPopupsTest, ReplyAfterThePopupClosedDoesNothing) {
  Reaction slow;
  slow.kind = Reaction::Delay;
  slow.delayMs = 800;
  g_server->SetReaction(Ask::kNewTradUser, slow);
  const std::size_t before = CountOf(Ask::kNewTradUser);
  // Closed, but the object lives on while the reply comes: a reply that reached it
  // would show in its relay.
  WatchedAddUserDlg popup;
  RunModal(popup, [&](HWND dlg) {
    TypeText(::GetDlgItem(dlg, IDC_AU_NAME), "late");
    TypeText(::GetDlgItem(dlg, IDC_AU_PASSWORD), "pw");
    PostClick(::GetDlgItem(dlg, IDC_AU_SUBMIT));
    WaitUntil([&] { return CountOf(Ask::kNewTradUser) > before; }, 60000);
  });
  EXPECT_EQ(popup.m_hWnd, nullptr) << "closed";
  EXPECT_EQ(popup.Replies().Outstanding(), 1u) << "the reply is still to come";
  // The request goes once its reply has come; its callback must not have run.
  ASSERT_TRUE(PumpUntil([&] { return popup.Replies().Outstanding() == 0; }));
  EXPECT_EQ(popup.Replies().Delivered(), 0u) << "the late reply reached the closed popup";
  HWND box = WaitForWindow(::GetCurrentThreadId(), [](HWND w) { return BoxOf(w) != nullptr; }, 200);
  EXPECT_EQ(box, nullptr);
  g_server->ClearReactions();
}

TEST(AccountPopupsTest, GroupPopupInModeTwoSendsANewGroupWithTheExistingName) {
  g_server->ClearReactions();
  UserRecord group;
  ASSERT_TRUE(g_UserStore.FindUser(20002, &group));
  group.m_EndDate = 20301231;
  CModifyGroup popup(CModifyGroup::MODE_MODIFY, nullptr);
  popup.SetUserInfo(group);
  std::atomic<int> replies{0};
  popup.SetReplyCallback(AskCallback(
      [&replies](const MsgBody&, const std::string&, const std::int64_t&, const std::int64_t&) {
        ++replies;
        return true;
      },
      &replies, "GroupReply"));
  bool nameDisabled = false;
  std::string name;
  bool closedOnSubmit = false;
  const std::size_t before = CountOf(Ask::kNewCtrlUser);
  const DWORD self = ::GetCurrentThreadId();
  std::thread driver([&] {
    HWND dlg = WaitForWindow(self, [&](HWND w) { return w == popup.m_hWnd; }, 60000);
    if (!dlg) return popup.EndDialog(-1);
    HWND edit = ::GetDlgItem(dlg, IDC_MG_NAME);
    nameDisabled = !::IsWindowEnabled(edit);
    name = WindowText(edit);
    SaveScreenshot(dlg, L"accounts_modify_group.png");
    PostClick(::GetDlgItem(dlg, IDC_MG_SUBMIT));
    closedOnSubmit = WaitForGone(dlg, 60000);
    if (!closedOnSubmit) EndModalLoops(self);
  });
  popup.DoModal();
  driver.join();
  EXPECT_TRUE(nameDisabled);
  EXPECT_EQ(name, group.UserName());
  EXPECT_TRUE(closedOnSubmit);
  ASSERT_TRUE(PumpUntil([&] { return replies.load() == 1; }));
  const auto requests = Logged<ZQ::ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_REQ>(Ask::kNewCtrlUser);
  ASSERT_EQ(requests.size(), before + 1);
  EXPECT_EQ(requests.back().m_username(), group.UserName());
  EXPECT_EQ(requests.back().m_userpasswd(), "");
  EXPECT_EQ(requests.back().m_enddate(), 20301231);
}

TEST(AccountPopupsTest, AddManagerIsAFormThatOnlyTheCloseButtonEnds) {
  CAddManagerDlg popup;
  QueueMark mark;
  bool openAfterButtons = false;
  RunModal(popup, [&](HWND dlg) {
    SaveScreenshot(dlg, L"accounts_add_manager.png");
    PostClick(::GetDlgItem(dlg, IDC_AM_OK));
    PostClick(::GetDlgItem(dlg, IDC_AM_CANCEL));
    openAfterButtons = mark.Settle([dlg] { return !::IsWindow(dlg); }) && ::IsWindow(dlg) && IsShown(dlg);
  });
  EXPECT_TRUE(openAfterButtons);
  for (const char* icon : {"res\\addmanager\\username.png", "res\\addmanager\\group1.png"})
    EXPECT_EQ(SkinRender::Instance()->GetRefCount(icon), 0) << icon;
  EXPECT_EQ(popup.m_roleCombo.m_hWnd, nullptr) << "closed";
}

}  // namespace
