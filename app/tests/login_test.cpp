// The login dialog against the in-process test server, driven from a second thread as a
// user would: typing into the edits, clicking the buttons and the captcha, pressing Enter.
// The request layer brings in Winsock, which must come before windows.h.
#include "ClientAsk.h"
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "Md5.h"
#include "NQR_ASK_USATRA_LOGIN.pb.h"
#include "PostedText.h"
#include "TestServer.h"
#include "TextCodec.h"
#include "UserStore.h"
#include "app/LoginDlg.h"
#include "app/LoginResultDlg.h"
#include "app/RememberedUser.h"
#include "app_test_support.h"
#include "gdiplus_session.h"
#include "modal_loops.h"

namespace {

constexpr std::uint64_t kAskLogin = 1050006, kAskUserList = 1050009, kAskAssets = 1050005;

GdiplusSession g_gdiplus;

std::uint16_t g_port = 0;

TestServer& Server() {
  static TestServer* server = [] {
    TestServerOptions options;
    options.stockCount = 50;
    auto* s = new TestServer(options);
    g_port = s->Listen();
    g_ClientAsk.AddServer("127.0.0.1:" + std::to_string(g_port));
    return s;
  }();
  return *server;
}

std::string Md5Hex(const std::string& text) {
  Md5 md5;
  md5.Digest(text.data(), static_cast<int>(text.size()));
  return md5.ToHexString();
}

int CountFrames(std::uint64_t askType) {
  int n = 0;
  for (const ReceivedFrame& f : Server().Frames()) n += f.askType == askType;
  return n;
}

std::vector<ReceivedFrame> FramesOf(std::uint64_t askType) {
  std::vector<ReceivedFrame> out;
  for (const ReceivedFrame& f : Server().Frames())
    if (f.askType == askType) out.push_back(f);
  return out;
}

// Returns once every request handed to the link before the call has reached the server:
// one handed over after them has (the link writes its asks in order). What the server
// has not logged by then was never sent.
void SettleRequests() {
  const int before = CountFrames(kAskAssets);
  ASSERT_TRUE(g_ClientAsk.ReqQueryAssets(AskCallback(), 10001));
  ASSERT_TRUE(WaitUntil([&] { return CountFrames(kAskAssets) > before; }, kPatienceMs));
}

// The user's hands: the dialog's controls seen from the driver thread.
struct LoginHands {
  CLoginDlg* dlg;
  HWND wnd;
  HWND Item(int id) const { return ::GetDlgItem(wnd, id); }
  std::string Captcha() const { return CaptchaText(dlg->m_nCaptchaCode); }
  void Fill(const std::string& user, const std::string& password, const std::string& captcha) const {
    ::SendMessageA(Item(IDC_LOGIN_USER), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    ::SendMessageA(Item(IDC_LOGIN_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    ::SendMessageA(Item(IDC_LOGIN_CAPTCHA), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    TypeText(Item(IDC_LOGIN_USER), user);
    TypeText(Item(IDC_LOGIN_PASSWORD), password);
    TypeText(Item(IDC_LOGIN_CAPTCHA), captcha);
  }
  void ClickLogin() const { PostClick(Item(IDC_LOGIN_LOGIN)); }
  // The message box the dialog opened (on its own thread), or null.
  CLoginResultDlg* WaitForBox(DWORD timeoutMs = kPatienceMs) const {
    HWND box = WaitForWindow(::GetWindowThreadProcessId(wnd, nullptr), [this](HWND w) { return w != wnd; },
                             timeoutMs);
    return box ? dynamic_cast<CLoginResultDlg*>(CWnd::FromHandlePermanent(box)) : nullptr;
  }
  void CloseBox(CLoginResultDlg* box) const {
    HWND h = box->m_hWnd;
    PostClick(::GetDlgItem(h, 3));
    WaitForGone(h, kPatienceMs);
  }
};

// Whether the focus is in `wnd`, as the thread showing it holds it: keys typed go there.
bool FocusIn(HWND wnd) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  return ::GetGUIThreadInfo(::GetWindowThreadProcessId(wnd, nullptr), &info) && info.hwndFocus &&
         (info.hwndFocus == wnd || ::IsChild(wnd, info.hwndFocus));
}

// Runs a login dialog modally on this thread while `drive` acts on it; returns DoModal's result.
INT_PTR RunLogin(const std::function<void(const LoginHands&)>& drive, CLoginDlg* dlg = nullptr) {
  CLoginDlg own;
  CLoginDlg& d = dlg ? *dlg : own;
  const DWORD self = ::GetCurrentThreadId();
  std::thread driver([&] {
    HWND wnd = WaitForDialog(self, kPatienceMs);
    if (wnd) {
      EXPECT_TRUE(WaitUntil([&] { return FocusIn(wnd); }, kPatienceMs)) << "the dialog never took the keys";
      drive(LoginHands{&d, wnd});
    }
    // A dialog that a failed step left open (or that never showed) is ended, with any box
    // open over it: DoModal would never return, and the tests after it would wait for the
    // time-out.
    if (!wnd || !WaitForGone(wnd, kPatienceMs)) {
      ADD_FAILURE() << "the login dialog stayed open";
      EndModalLoops(self);
    }
  });
  const INT_PTR result = d.DoModal();
  driver.join();
  return result;
}

void RemoveRemembered() {
  ::DeleteFileA(kUserDatFile);
  ::DeleteFileA(kUserKeyFile);
}

class Login : public ::testing::Test {
 protected:
  void SetUp() override {
    Server().ClearReactions();
    Server().SetPassword("demo");
    RemoveRemembered();
  }
};

TEST_F(Login, SignsInAsTypedAsksForTheUserListAndEndsWithOk) {
  const int before = CountFrames(kAskLogin);
  const INT_PTR result = RunLogin([](const LoginHands& h) {
    h.Fill("demo", "demo", h.Captcha());
    SaveScreenshot(h.wnd, L"app_login_dialog.png");
    h.ClickLogin();
  });
  EXPECT_EQ(result, IDOK);
  const std::vector<ReceivedFrame> logins = FramesOf(kAskLogin);
  ASSERT_EQ(static_cast<int>(logins.size()), before + 1);
  ZQ::ZQ_NQR_ASK_USATRA_LOGIN_REQ request;
  ASSERT_TRUE(request.ParseFromString(logins.back().payload));
  EXPECT_EQ(request.m_username(), "demo");
  EXPECT_EQ(request.m_password(), Md5Hex("demo"));
  EXPECT_EQ(request.m_mac(), g_ClientAsk.Identity().mac);
  EXPECT_EQ(request.m_clienttype(), 2);
  EXPECT_GE(CountFrames(kAskUserList), 1);
  EXPECT_NE(g_UserStore.GetLoginUser().m_UserID, 0);
  EXPECT_FALSE(g_UserStore.GetGroupMap().empty());
}

TEST_F(Login, SendsTheNameInUtf8AndALongPasswordCutTo62AndShowsTheQrBoxForError8) {
  const std::string name = "管理员";  // GBK in the program
  const std::string longPassword(70, 'x');
  int mode = 0;
  std::string text;
  const INT_PTR result = RunLogin([&](const LoginHands& h) {
    h.Fill(name, longPassword, h.Captcha());
    h.ClickLogin();
    if (CLoginResultDlg* box = h.WaitForBox()) {
      mode = box->m_nMode;
      text = box->m_strText.GetString();
      h.CloseBox(box);
    }
    PostClick(h.Item(IDC_LOGIN_EXIT));
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(mode, CLoginResultDlg::MODE_QRCODE);
  EXPECT_EQ(text, Utf8ToGbk(u8"用户不存在"));
  ZQ::ZQ_NQR_ASK_USATRA_LOGIN_REQ request;
  ASSERT_TRUE(request.ParseFromString(FramesOf(kAskLogin).back().payload));
  EXPECT_EQ(request.m_username(), GbkToUtf8(name));
  EXPECT_EQ(request.m_password(), Md5Hex(std::string(62, 'x')));
}

TEST_F(Login, ARefusalShowsTheServersTextAndTheDialogStaysUsable) {
  Reaction refuse;
  refuse.kind = Reaction::Error;
  refuse.errCode = 3;
  refuse.info = u8"账户已冻结";
  Server().SetReaction(kAskLogin, refuse);
  int mode = 0;
  std::string text;
  const INT_PTR result = RunLogin([&](const LoginHands& h) {
    h.Fill("demo", "demo", h.Captcha());
    h.ClickLogin();
    if (CLoginResultDlg* box = h.WaitForBox()) {
      mode = box->m_nMode;
      text = box->m_strText.GetString();
      h.CloseBox(box);
    }
    Server().ClearReactions();
    WaitUntil([&] { return !h.dlg->IsLoginPending(); });
    h.Fill("demo", "demo", h.Captcha());
    PostKey(h.Item(IDC_LOGIN_CAPTCHA), VK_RETURN);  // Enter signs in too
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(mode, CLoginResultDlg::MODE_NOTICE);
  EXPECT_EQ(text, Utf8ToGbk(u8"账户已冻结"));
}

TEST_F(Login, ARefusedUserListShowsItsTextAndKeepsTheSignedInUser) {
  Reaction refuse;
  refuse.kind = Reaction::Error;
  refuse.errCode = 5;
  refuse.info = u8"无权查看用户列表";
  Server().SetReaction(kAskUserList, refuse);
  std::string text;
  bool pendingAfter = true;
  const INT_PTR result = RunLogin([&](const LoginHands& h) {
    h.Fill("demo", "demo", h.Captcha());
    h.ClickLogin();
    if (CLoginResultDlg* box = h.WaitForBox()) {
      text = box->m_strText.GetString();
      h.CloseBox(box);
    }
    pendingAfter = h.dlg->IsLoginPending();
    PostClick(h.Item(IDC_LOGIN_EXIT));
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(text, Utf8ToGbk(u8"无权查看用户列表"));
  EXPECT_FALSE(pendingAfter);  // the user may sign in again
  EXPECT_EQ(g_UserStore.GetLoginUser().m_UserID, 10001) << "the signed-in user stays";
}

TEST_F(Login, AWrongCaptchaSendsNothingAndDrawsANewOneAndCaseIsIgnored) {
  const int before = CountFrames(kAskLogin);
  std::string boxText, shownBefore, clickedBefore;
  bool redrawnAfterTheBox = false, redrawnByTheClick = false;
  const INT_PTR result = RunLogin([&](const LoginHands& h) {
    shownBefore = h.Captcha();
    std::string wrong = shownBefore;
    wrong[0] = wrong[0] == 'z' ? 'y' : 'z';
    h.Fill("demo", "demo", wrong);
    h.ClickLogin();
    if (CLoginResultDlg* box = h.WaitForBox()) {
      boxText = box->m_strText.GetString();
      h.CloseBox(box);
    }
    // A new captcha after the box (a repeat of the old one by chance is 1 in 36^4).
    redrawnAfterTheBox = WaitUntil([&] { return h.Captcha() != shownBefore; }, kPatienceMs);
    // A click on the glyphs draws another one.
    clickedBefore = h.Captcha();
    ::Sleep(50);  // a new captcha takes a new tick count
    const RECT rc = h.dlg->m_rcCaptcha;
    // Sent, not posted: a message sent from another thread is handled before those posted,
    // so the codes could be read while a posted click still waits in the queue.
    for (const UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP})
      ::SendMessageTimeoutA(h.wnd, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                            MAKELPARAM(rc.left + 3, rc.top + 3), SMTO_BLOCK, 5000, nullptr);
    const std::string clickedAfter = h.Captcha();
    redrawnByTheClick = clickedAfter != clickedBefore;
    std::string upper = clickedAfter;
    for (char& c : upper) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    h.Fill("demo", "demo", upper);
    h.ClickLogin();
  });
  EXPECT_EQ(boxText, "验证码不正确");
  EXPECT_TRUE(redrawnAfterTheBox) << "a wrong captcha draws a new one";
  EXPECT_TRUE(redrawnByTheClick) << "a click on the captcha draws a new one";
  EXPECT_EQ(result, IDOK);
  ASSERT_NO_FATAL_FAILURE(SettleRequests());
  EXPECT_EQ(CountFrames(kAskLogin), before + 1);  // only the good captcha's login went out
}

bool SettleBehindTheHeldBackReply(int delayMs);

// A login that gets no answer ends with the network notice and the user may sign in again;
// its reply, should one come later, is dropped.
TEST_F(Login, APendingLoginWithoutAnAnswerEndsWithTheNetworkNoticeAndTheUserTriesAgain) {
  enum Fault { kNeverAnswers, kAnswersTooLate, kNoServer };
  const struct {
    const char* name;
    Fault fault;
    DWORD noticeWithinMs;
  } cases[] = {
      // The deadline ends a login the link's next close has not (on a loaded machine the
      // notice may come a while after either).
      {"a server that never answers", kNeverAnswers, CLoginDlg::kReplyDeadlineMs + 20000},
      {"a reply after the deadline", kAnswersTooLate, CLoginDlg::kReplyDeadlineMs + 20000},
      {"no server at all", kNoServer, CLoginDlg::kReplyDeadlineMs + 20000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reaction slow;
    slow.kind = c.fault == kNeverAnswers ? Reaction::Never : Reaction::Delay;
    slow.delayMs = static_cast<int>(CLoginDlg::kReplyDeadlineMs) + 2000;
    if (c.fault == kNoServer) {
      Server().SetPortMode(g_port, PortMode::Refuse);
      Server().KillConnections();
      ASSERT_TRUE(WaitUntil([] { return !g_ClientAsk.IsLinkUp(); }, kPatienceMs));
    } else {
      Server().SetReaction(kAskLogin, slow);
    }
    const int logins = CountFrames(kAskLogin), lists = CountFrames(kAskUserList);
    std::string text;
    int mode = 0;
    bool pendingAfter = true, lateReplyIn = true;
    const INT_PTR result = RunLogin([&](const LoginHands& h) {
      h.Fill("demo", "demo", h.Captcha());
      h.ClickLogin();
      CLoginResultDlg* box = h.WaitForBox(c.noticeWithinMs);
      if (!box) return PostClick(h.Item(IDC_LOGIN_EXIT));
      mode = box->m_nMode;
      text = box->m_strText.GetString();
      h.CloseBox(box);
      pendingAfter = h.dlg->IsLoginPending();
      if (c.fault == kAnswersTooLate) lateReplyIn = SettleBehindTheHeldBackReply(slow.delayMs);
      if (c.fault == kNoServer) Server().SetPortMode(g_port, PortMode::Normal);
      Server().ClearReactions();
      WaitUntil([] { return g_ClientAsk.IsLinkUp(); }, kPatienceMs);
      h.Fill("demo", "demo", h.Captcha());
      h.ClickLogin();
    });
    Server().SetPortMode(g_port, PortMode::Normal);
    Server().ClearReactions();
    EXPECT_EQ(mode, CLoginResultDlg::MODE_NOTICE);
    EXPECT_EQ(text, "网络连接失败?");
    EXPECT_FALSE(pendingAfter) << "the login is over";
    EXPECT_TRUE(lateReplyIn);
    EXPECT_EQ(result, IDOK) << "the second try signs in";
    EXPECT_GE(CountFrames(kAskLogin), logins + 1);
    EXPECT_EQ(CountFrames(kAskUserList), lists + 1) << "only the second login asked for the user list";
  }
}

TEST_F(Login, EmptyEntriesAskForNameAndPassword) {
  const int before = CountFrames(kAskLogin);
  std::string boxText;
  RunLogin([&](const LoginHands& h) {
    h.Fill("demo", "", h.Captcha());
    h.ClickLogin();
    if (CLoginResultDlg* box = h.WaitForBox()) {
      boxText = box->m_strText.GetString();
      h.CloseBox(box);
    }
    PostClick(h.Item(IDC_LOGIN_EXIT));
  });
  EXPECT_EQ(boxText, "请输入用户名或者密码");
  ASSERT_NO_FATAL_FAILURE(SettleRequests());
  EXPECT_EQ(CountFrames(kAskLogin), before);
}

TEST_F(Login, ASecondClickWhilePendingSendsNothing) {
  Reaction slow;
  slow.kind = Reaction::Delay;
  slow.delayMs = 1500;
  Server().SetReaction(kAskLogin, slow);
  const int before = CountFrames(kAskLogin);
  const INT_PTR result = RunLogin([&](const LoginHands& h) {
    h.Fill("demo", "demo", h.Captcha());
    // Each handled after the one before, all while the first login waits for its reply.
    h.ClickLogin();
    h.ClickLogin();
    PostKey(h.Item(IDC_LOGIN_PASSWORD), VK_RETURN);
  });
  EXPECT_EQ(result, IDOK);
  ASSERT_NO_FATAL_FAILURE(SettleRequests());
  EXPECT_EQ(CountFrames(kAskLogin), before + 1);
}

// Asks behind a reply the server still holds back and returns once whatever handling that
// reply set off has reached the server: an asset query held back as long (the link hands
// replies over one at a time, in order), then, once its reply is in, a second one that
// the server must log (the link writes its asks in order). False on time-out.
bool SettleBehindTheHeldBackReply(int delayMs) {
  Reaction slow;
  slow.kind = Reaction::Delay;
  slow.delayMs = delayMs;
  Server().SetReaction(kAskAssets, slow);
  auto replied = std::make_shared<std::atomic<bool>>(false);
  g_ClientAsk.ReqQueryAssets(
      AskCallback([replied](const MsgBody&, const std::string&, const std::int64_t&,
                            const std::int64_t&) { return *replied = true; },
                  replied.get(), "held back"),
      10001);
  if (!WaitUntil([&] { return replied->load(); }, delayMs + kPatienceMs)) return false;
  Server().ClearReactions();
  const int assets = CountFrames(kAskAssets);
  g_ClientAsk.ReqQueryAssets(AskCallback(), 10001);
  return WaitUntil([&] { return CountFrames(kAskAssets) > assets; }, kPatienceMs);
}

TEST_F(Login, AReplyAfterTheDialogEndedTouchesNothing) {
  constexpr int kHeldBackMs = 800;
  Reaction slow;
  slow.kind = Reaction::Delay;
  slow.delayMs = kHeldBackMs;
  Server().SetReaction(kAskLogin, slow);
  const int lists = CountFrames(kAskUserList);
  const int logins = CountFrames(kAskLogin);
  const int texts = PostedTextsInFlight();
  {
    CLoginDlg dlg;
    const INT_PTR result = RunLogin(
        [&](const LoginHands& h) {
          h.Fill("demo", "demo", h.Captcha());
          h.ClickLogin();
          WaitUntil([&] { return CountFrames(kAskLogin) > logins; }, kPatienceMs);
          PostClick(h.Item(IDC_LOGIN_EXIT));
        },
        &dlg);
    EXPECT_EQ(result, IDCANCEL);
    // The reply arrives while the object still lives, its window gone.
    ASSERT_TRUE(SettleBehindTheHeldBackReply(kHeldBackMs));
  }
  EXPECT_EQ(CountFrames(kAskLogin), logins + 1);
  EXPECT_EQ(CountFrames(kAskUserList), lists) << "the late reply asked for nothing";
  EXPECT_EQ(PostedTextsInFlight(), texts) << "nor was it posted to anyone";
}

// "退出" and a login reply behind it, both posted by the dialog's own thread in one go:
// posted from another thread, a loaded machine could handle 退出 and take the window
// away between the two.
std::string g_queuedReply;
bool g_replyPosted = false;
WNDPROC g_dialogProc = nullptr;
constexpr UINT kPostExitAndReply = WM_APP + 0x3F0;
LRESULT CALLBACK PostsExitAndReply(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kPostExitAndReply) return ::CallWindowProcA(g_dialogProc, wnd, message, wParam, lParam);
  const HWND exit = ::GetDlgItem(wnd, IDC_LOGIN_EXIT);
  ::PostMessageA(wnd, WM_COMMAND, MAKEWPARAM(IDC_LOGIN_EXIT, BN_CLICKED), reinterpret_cast<LPARAM>(exit));
  g_replyPosted = PostTextToWindow(wnd, CLoginDlg::kReplyArrived, kAskLogin, g_queuedReply);
  return 0;
}

TEST_F(Login, AReplyQueuedAsTheDialogClosesIsFreedWithIt) {
  const int before = PostedTextsInFlight();
  ZQ::ZQ_NQR_ASK_USATRA_LOGIN_RES reply;
  reply.set_m_info(u8"登录成功");
  g_queuedReply = reply.SerializeAsString();
  g_replyPosted = false;
  const INT_PTR result = RunLogin([&](const LoginHands& h) {
    // "退出" is handled first and ends the loop; the reply behind it is never pumped.
    g_dialogProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(h.wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PostsExitAndReply)));
    ::SendMessageA(h.wnd, kPostExitAndReply, 0, 0);
  });
  EXPECT_TRUE(g_replyPosted);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(PostedTextsInFlight(), before) << "the queued reply's copy went with the window";
}

TEST_F(Login, OpensCentredInTheWorkAreaAtItsComputedSizeWithEveryControlInItsBox) {
  const struct {
    int id;
    RECT LoginLayout::*box;
  } controls[] = {
      {IDC_LOGIN_USER_LABEL, &LoginLayout::userLabel},
      {IDC_LOGIN_USER, &LoginLayout::user},
      {IDC_LOGIN_PASSWORD_LABEL, &LoginLayout::passwordLabel},
      {IDC_LOGIN_PASSWORD, &LoginLayout::password},
      {IDC_LOGIN_CAPTCHA_LABEL, &LoginLayout::captchaLabel},
      {IDC_LOGIN_CAPTCHA, &LoginLayout::captcha},
      {IDC_LOGIN_HINT, &LoginLayout::hint},
      {IDC_LOGIN_REMEMBER, &LoginLayout::remember},
      {IDC_LOGIN_EXIT, &LoginLayout::exit},
      {IDC_LOGIN_LOGIN, &LoginLayout::login},
  };
  RECT shown = {}, glyphs = {};
  RECT placed[std::size(controls)] = {};
  RunLogin([&](const LoginHands& h) {
    ::GetWindowRect(h.wnd, &shown);
    glyphs = h.dlg->m_rcCaptcha;
    for (std::size_t i = 0; i < std::size(controls); ++i) placed[i] = ChildRect(h.Item(controls[i].id));
    PostClick(h.Item(IDC_LOGIN_EXIT));
  });
  RECT work = {};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const SIZE size = LoginDialogSize(work);
  EXPECT_EQ(shown.right - shown.left, size.cx);
  EXPECT_EQ(shown.bottom - shown.top, size.cy);
  // The template puts it at 0, 0; the framework centres it.
  EXPECT_NEAR(shown.left - work.left, (work.right - work.left - size.cx) / 2, 1);
  EXPECT_NEAR(shown.top - work.top, (work.bottom - work.top - size.cy) / 2, 1);
  const LoginLayout layout = ComputeLoginLayout(size.cx, size.cy);
  const auto text = [](const RECT& r) {
    return testing::Message() << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
  };
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    const RECT& box = layout.*controls[i].box;
    EXPECT_TRUE(::EqualRect(&placed[i], &box))
        << "control " << controls[i].id << " at " << text(placed[i]) << ", not " << text(box);
  }
  EXPECT_TRUE(::EqualRect(&glyphs, &layout.captchaGlyphs))
      << "glyphs at " << text(glyphs) << ", not " << text(layout.captchaGlyphs);
}

std::string ReadFile(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool AnyFileHolds(const std::string& needle) {
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA("*", &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool hit = false;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        ReadFile(found.cFileName).find(needle) != std::string::npos)
      hit = true;
  } while (!hit && ::FindNextFileA(find, &found));
  ::FindClose(find);
  return hit;
}

TEST_F(Login, ARememberedLoginKeepsNoPasswordInTheClearAndTheNextStartFillsBothEdits) {
  const std::string password = "Pw-7Kq!mZ";
  Server().SetPassword(password);
  ASSERT_EQ(RunLogin([&](const LoginHands& h) {
              h.Fill("demo", password, h.Captcha());
              h.ClickLogin();
            }),
            IDOK);
  const std::string record = ReadFile(kUserDatFile);
  ASSERT_EQ(record.size(), 128u);
  EXPECT_EQ(record.substr(0, 5), std::string("demo\0", 5));
  EXPECT_EQ(record.substr(64), std::string(64, '\0'));
  EXPECT_FALSE(AnyFileHolds(password));
  EXPECT_FALSE(AnyFileHolds(Md5Hex(password)));

  std::string user, typed;
  bool cueShown = true;
  RunLogin([&](const LoginHands& h) {
    user = WindowText(h.Item(IDC_LOGIN_USER));
    typed = WindowText(h.Item(IDC_LOGIN_PASSWORD));
    cueShown = h.dlg->m_editUser.IsCueShown();
    PostClick(h.Item(IDC_LOGIN_EXIT));
  });
  EXPECT_EQ(user, "demo");
  EXPECT_EQ(typed, password);
  EXPECT_FALSE(cueShown);
}

TEST_F(Login, WithTheBoxClearedTheOlderRememberedUserStays) {
  ASSERT_TRUE(SaveRememberedUser("older", "older-pw"));
  const std::string before = ReadFile(kUserDatFile) + ReadFile(kUserKeyFile);
  ASSERT_EQ(RunLogin([&](const LoginHands& h) {
              PostClick(h.Item(IDC_LOGIN_REMEMBER));
              h.Fill("demo", "demo", h.Captcha());
              h.ClickLogin();
            }),
            IDOK);
  EXPECT_EQ(ReadFile(kUserDatFile) + ReadFile(kUserKeyFile), before);
}

TEST_F(Login, TheRememberedUserRoundTripsAndTheKeyIsNoPasswordInTheClear) {
  ASSERT_TRUE(SaveRememberedUser("demo", "s3cret"));
  const RememberedUser got = LoadRememberedUser();
  EXPECT_EQ(got.name, "demo");
  EXPECT_EQ(got.password, "s3cret");
  EXPECT_EQ(ReadFile(kUserKeyFile).find("s3cret"), std::string::npos);
  RemoveRemembered();
}

// A "user.dat" of the older layout, the password in clear in its second field: the first
// read takes the password into the protected key and writes the record again without it.
TEST_F(Login, AnOlderRecordLosesItsClearPasswordAtTheFirstStartAndTheLoginStillFillsIt) {
  std::string older = EncodeUserRecord("demo");
  older.replace(64, 7, std::string("oldpw9\0", 7));
  { std::ofstream(kUserDatFile, std::ios::binary) << older; }
  std::string typed;
  RunLogin([&](const LoginHands& h) {
    typed = WindowText(h.Item(IDC_LOGIN_PASSWORD));
    PostClick(h.Item(IDC_LOGIN_EXIT));
  });
  EXPECT_EQ(typed, "oldpw9");
  EXPECT_EQ(ReadFile(kUserDatFile), EncodeUserRecord("demo")) << "the record holds the name alone";
  EXPECT_FALSE(AnyFileHolds("oldpw9"));
  const RememberedUser again = LoadRememberedUser();
  EXPECT_EQ(again.name, "demo");
  EXPECT_EQ(again.password, "oldpw9") << "kept in the protected key";

  // A key saved for the name already holds the newer password: the record is only cleaned.
  ASSERT_TRUE(SaveRememberedUser("demo", "newer-pw"));
  { std::ofstream(kUserDatFile, std::ios::binary) << older; }
  EXPECT_EQ(LoadRememberedUser().password, "newer-pw");
  EXPECT_EQ(ReadFile(kUserDatFile), EncodeUserRecord("demo"));
  // Leftovers after the field's NUL are a password's too.
  std::string leftover = EncodeUserRecord("demo");
  leftover.replace(64, 8, std::string("\0ldpw9x\0", 8));
  { std::ofstream(kUserDatFile, std::ios::binary) << leftover; }
  EXPECT_EQ(LoadRememberedUser().password, "newer-pw");
  EXPECT_EQ(ReadFile(kUserDatFile), EncodeUserRecord("demo"));
  RemoveRemembered();
}

TEST_F(Login, DamagedOrForeignFilesAreIgnored) {
  const struct {
    const char* name;
    std::string dat, key;
    const char* user, *password;
  } cases[] = {
      {"short record", std::string("demo\0", 5), "", "", ""},
      {"no NUL in the name", std::string(128, 'A'), "", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", ""},
      {"garbage key", EncodeUserRecord("demo"), std::string(200, '\x5a'), "demo", ""},
      {"key of another name", EncodeUserRecord("demo"), ProtectPassword(std::string("other\0secret", 12)), "demo",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveRemembered();
    { std::ofstream(kUserDatFile, std::ios::binary) << c.dat; }
    if (!c.key.empty()) std::ofstream(kUserKeyFile, std::ios::binary) << c.key;
    const RememberedUser got = LoadRememberedUser();
    EXPECT_EQ(got.name, c.user);
    EXPECT_EQ(got.password, c.password);
  }
  RemoveRemembered();
}

}  // namespace
