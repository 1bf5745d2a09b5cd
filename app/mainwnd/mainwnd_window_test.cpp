// The main window, the settings dialog and the about box run modally as the client runs
// them, against the in-process test server, and driven from a second thread as a user
// would: caption buttons, tabs, link states in the status strip, the index quotes, the
// settings written to ".\config.ini" and the registry, the hot-key capture, closing.
// The request layer first: it brings in Winsock before windows.h.
#include "ClientAsk.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AppWinHelpers.h"
#include "ClientAsk.h"
#include "HostileFrames.h"
#include "HotKeyRules.h"
#include "LoginResultDlg.h"
#include "NQR_ASK_STOCK_DETAIL.pb.h"
#include "IniConfig.h"
#include "MainLayout.h"
#include "NQR_ASK_USATRA_LOGIN.pb.h"
#include "RequestBuilders.h"
#include "TavrinDlg.h"
#include "TestServer.h"
#include "UserStore.h"
#include "app_test_support.h"
#include "gdiplus_session.h"
#include "modal_loops.h"
#include "window_capture.h"
#include "mainwnd_ids.h"
#include "skin/SkinRender.h"
#include "views/trade/TradeIds.h"

namespace {

constexpr std::uint64_t kStockDetail = 1010007;

TestServer* g_server = nullptr;
std::uint16_t g_port = 0;

// Signs the demo manager in over the request layer, as the login dialog does.
class LoginSink {
 public:
  bool OnLogin(const MsgBody&, const std::string& payload, const std::int64_t&, const std::int64_t& result) {
    ZQ::ZQ_NQR_ASK_USATRA_LOGIN_RES reply;
    if (ReadReply(payload, result, &reply) && reply.m_errcode() == 0) {
      g_UserStore.SetLoginUser(reply, "demo");
      done = true;
    }
    return true;
  }
  std::atomic<bool> done{false};
  AskOwner owner;
};

class MainEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    m_gdiplus = new GdiplusSession;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&icc);
    SkinRender::Instance()->CreateDefaultFont("宋体", 12, FALSE, FALSE, FALSE);
    g_server = new TestServer;
    g_port = g_server->Listen();
    g_ClientAsk.AddServer("127.0.0.1:" + std::to_string(g_port));
    static LoginSink sink;
    g_ClientAsk.Login(AskCallback::Member(sink.owner, &sink, &LoginSink::OnLogin), "demo", "demo");
    ASSERT_TRUE(WaitUntil([] { return sink.done.load(); }, 10000)) << "the demo manager signs in";
  }

 private:
  GdiplusSession* m_gdiplus = nullptr;  // up until exit: cached pictures may outlive the tests
};
::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new MainEnvironment);

bool IsMainWindow(HWND hwnd) { return WindowText(hwnd) == "Tavrin"; }

// The first descendant of `root` with the control id, visible ones first.
HWND FindControl(HWND root, int id) {
  struct State {
    int id;
    HWND visible, any;
  } state{id, nullptr, nullptr};
  ::EnumChildWindows(
      root,
      [](HWND hwnd, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<State*>(lp);
        if (::GetDlgCtrlID(hwnd) != s->id) return TRUE;
        if (!s->any) s->any = hwnd;
        if (::IsWindowVisible(hwnd) && !s->visible) s->visible = hwnd;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&state));
  return state.visible ? state.visible : state.any;
}

std::string WindowClass(HWND hwnd) {
  char name[32] = {};
  ::GetClassNameA(hwnd, name, sizeof name);
  return name;
}

HWND FocusOf(DWORD threadId) {
  GUITHREADINFO info = {sizeof info};
  return ::GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

int ExitModeInFile() { return static_cast<int>(::GetPrivateProfileIntA("Exit", "Exit", -1, g_IniConfig.m_szPath)); }
int AutoInFile() { return static_cast<int>(::GetPrivateProfileIntA("Login", "Auto", -1, g_IniConfig.m_szPath)); }
int BuyKeyInFile() { return static_cast<int>(::GetPrivateProfileIntA("Key", "Buy", -1, g_IniConfig.m_szPath)); }

std::string FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

FILETIME LastWrite(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  ::GetFileAttributesExA(path, GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

std::vector<ReceivedFrame> FramesOf(std::uint64_t askType) {
  std::vector<ReceivedFrame> out;
  for (const ReceivedFrame& f : g_server->Frames())
    if (f.askType == askType) out.push_back(f);
  return out;
}

// The main window's index requests (the trade page asks for stock details too).
std::vector<ReceivedFrame> IndexAsks() {
  std::vector<ReceivedFrame> out;
  for (const ReceivedFrame& f : FramesOf(kStockDetail))
    if (f.requestJson.find("USSPY") != std::string::npos && f.requestJson.find("USQQQ") != std::string::npos)
      out.push_back(f);
  return out;
}

double IndexPrice(CTavrinDlg& dlg, const char* code) {
  ReadGuard guard(&dlg.m_lock);
  auto it = dlg.m_mapIndexQuote.find(StockCode(code));
  return it == dlg.m_mapIndexQuote.end() ? 0 : it->second.lastPrice;
}

// A screenshot of the part of the window on the screen: a maximised window's frame lies
// beyond the screen's edges, where nothing can be read back.
void SaveShot(HWND window, const wchar_t* fileName) {
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  ::Sleep(400);
  RECT rc, screen = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  ::GetWindowRect(window, &rc);
  ::IntersectRect(&rc, &rc, &screen);
  const Capture shot = CaptureScreen(rc);
  if (!shot.pixels.empty()) EXPECT_TRUE(shot.SavePng(ScreenshotPath(fileName)));
}

// The title band's top-left corner as the screen shows it, where Wine draws the system
// menu's mark while its loop runs.
std::vector<std::uint32_t> TitleCorner(HWND window) {
  POINT at = {0, 0};
  ::ClientToScreen(window, &at);
  return CaptureScreen({at.x, at.y, at.x + 24, at.y + 24}).pixels;
}

// Runs the main window modally on this thread while `drive` acts on it from another;
// the driver closes the window at the end. A box, dialog or menu a failed step left open
// over it is ended first, and fails the test.
template <class Drive>
INT_PTR RunMainWindow(CTavrinDlg& dlg, Drive drive) {
  // The pointer rests in the screen's corner, where the maximised window has its status
  // strip: a window laid out under the pointer gets a move over whatever child passes
  // there, and the chart takes the focus from such a move, at any moment later on.
  ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
  const DWORD self = ::GetCurrentThreadId();
  std::atomic<bool> returned{false};
  std::thread driver([&] {
    HWND main = WaitForWindow(self, IsMainWindow);
    if (main) {
      ::Sleep(300);
      drive(main, self);
    }
    if (main && ::IsWindow(main)) {
      if (const int left = EndModalLoops(self, main))
        ADD_FAILURE() << left << " box(es), dialog(s) or menu(s) were still open over the main window";
      // A menu mode a failed check left would hold the close.
      ::PostMessageA(main, WM_CANCELMODE, 0, 0);
      ::PostMessageA(main, WM_CLOSE, 0, 0);
    }
    AwaitLoopReturn(self, [&] { return returned.load(); }, kPatienceMs);
  });
  const INT_PTR result = dlg.DoModal();
  returned = true;
  driver.join();
  return result;
}

TEST(MainWindow, MaximisedWithCaptionButtonsTabsIndexQuotesAndLinkStates) {
  g_IniConfig.SetExitMode(0);
  CTavrinDlg dlg;
  RunMainWindow(dlg, [&](HWND main, DWORD self) {
    EXPECT_TRUE(::IsZoomed(main)) << "the main window comes up maximised";
    RECT rc;
    ::GetClientRect(main, &rc);
    const MainLayout l = LayoutMainWindow(rc.right, rc.bottom, dlg.m_nTitleHeight);
    EXPECT_EQ(dlg.m_nTitleHeight, 34) << "the title picture's height";
    const RECT close = ChildRect(::GetDlgItem(main, IDC_CAPTION_CLOSE));
    EXPECT_EQ(close.left, l.close.x);
    EXPECT_EQ(close.top, l.close.y);
    const RECT set = ChildRect(::GetDlgItem(main, IDC_CAPTION_SET));
    EXPECT_EQ(set.left, l.set.x);
    const RECT bar = ChildRect(dlg.m_wndVerTab.m_hWnd);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.top, l.verTab.y);
    EXPECT_EQ(bar.right - bar.left, kVerTabWidth);

    // Six tabs; only the first can be used.
    const int tabIds[6] = {IDC_TAB_TRADE, IDC_TAB_ACCOUNT, IDC_TAB_RISK, IDC_TAB_FINANCE, IDC_TAB_TD, IDC_TAB_BASIC};
    for (int i = 0; i < 6; ++i) {
      HWND tab = ::GetDlgItem(dlg.m_wndVerTab.m_hWnd, tabIds[i]);
      ASSERT_TRUE(tab) << i;
      EXPECT_EQ(::IsWindowEnabled(tab) != FALSE, i == 0) << "tab " << i;
      EXPECT_EQ(ChildRect(tab).top, 80 * i);
    }
    // A click on a disabled tab reaches the tab bar under it.
    const RECT risk = ChildRect(::GetDlgItem(dlg.m_wndVerTab.m_hWnd, IDC_TAB_RISK));
    const LPARAM riskAt = MAKELPARAM((risk.left + risk.right) / 2, (risk.top + risk.bottom) / 2);
    ::PostMessageA(dlg.m_wndVerTab.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, riskAt);
    ::PostMessageA(dlg.m_wndVerTab.m_hWnd, WM_LBUTTONUP, 0, riskAt);
    ::Sleep(300);
    EXPECT_EQ(dlg.m_nCurPage, 0) << "a disabled tab changes nothing";
    EXPECT_FALSE(dlg.m_dlgRisk.m_hWnd) << "the risk page never gets a window";

    // The index quotes: first 3 s after start, then every 10 s.
    ASSERT_TRUE(WaitUntil([&] { return IndexPrice(dlg, "USSPY") > 0 && IndexPrice(dlg, "USQQQ") > 0; }));
    SaveShot(main, L"main_window.png");
    ASSERT_TRUE(WaitUntil([] { return IndexAsks().size() >= 2; }, 15000));
    const std::vector<ReceivedFrame> asks = IndexAsks();
    EXPECT_NEAR(asks[1].time - asks[0].time, 10.0, kLateS) << "not the first 3 s, nor one skipped";

    // Link states: the server goes away, then comes back.
    EXPECT_EQ(dlg.m_nLinkState, 1);
    const std::size_t loginsBefore = FramesOf(Ask::kLogin).size();
    std::set<int> seen;
    g_server->SetPortMode(g_port, PortMode::Refuse);
    g_server->KillConnections();
    ASSERT_TRUE(WaitUntil(
        [&] {
          seen.insert(dlg.m_nLinkState.load());
          return seen.count(3) > 0;
        },
        10000));
    ::Sleep(1200);  // the strip repaints every second
    SaveShot(main, L"main_status_closed.png");
    // A server that never accepts holds the link in "connecting" up to the connect time-out.
    g_server->SetPortMode(g_port, PortMode::NeverAccept);
    EXPECT_TRUE(WaitUntil([&] { return dlg.m_nLinkState == 2; })) << "connecting";
    ::Sleep(1200);
    SaveShot(main, L"main_status_connecting.png");
    g_server->SetPortMode(g_port, PortMode::Normal);
    ASSERT_TRUE(WaitUntil([&] { return dlg.m_nLinkState == 1; }, 15000)) << "connected again";
    EXPECT_TRUE(WaitUntil([&] { return FramesOf(Ask::kLogin).size() > loginsBefore; }))
        << "the layer signed in again after the reconnect";
    ::Sleep(1200);
    SaveShot(main, L"main_status_connected.png");

    // Caption buttons: minimise, restore/maximise, and the minimum size.
    PostClick(::GetDlgItem(main, IDC_CAPTION_MIN));
    EXPECT_TRUE(WaitUntil([&] { return ::IsIconic(main) != FALSE; }));
    ::PostMessageA(main, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitUntil([&] { return ::IsZoomed(main) != FALSE; }));
    PostClick(::GetDlgItem(main, IDC_CAPTION_MAX));
    EXPECT_TRUE(WaitUntil([&] { return !::IsZoomed(main); })) << "restored";
    ::SetWindowPos(main, nullptr, 0, 0, 600, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT wr;
    ::GetWindowRect(main, &wr);
    // Asked for 600 x 400: held at the smallest size the window takes.
    EXPECT_EQ(wr.right - wr.left, 1000);
    EXPECT_EQ(wr.bottom - wr.top, 720);
    ::Sleep(300);
    SaveShot(main, L"main_window_restored.png");
    PostClick(::GetDlgItem(main, IDC_CAPTION_MAX));
    EXPECT_TRUE(WaitUntil([&] { return ::IsZoomed(main) != FALSE; })) << "maximised again";

    // With Exit 0 the close button only minimises.
    PostClick(::GetDlgItem(main, IDC_CAPTION_CLOSE));
    EXPECT_TRUE(WaitUntil([&] { return ::IsIconic(main) != FALSE; }));
    EXPECT_TRUE(::IsWindow(main));
    ::PostMessageA(main, WM_SYSCOMMAND, SC_RESTORE, 0);
    WaitUntil([&] { return !::IsIconic(main); }, 3000);
  });
  EXPECT_TRUE(dlg.m_wndVerTab.m_mapTabs.empty()) << "the tab buttons went with the tab bar";

  // The window is gone: link changes and index replies no longer reach it.
  const std::size_t asked = IndexAsks().size();
  g_server->KillConnections();
  ::Sleep(500);
  EXPECT_EQ(dlg.m_nLinkState, 1);
  EXPECT_EQ(IndexAsks().size(), asked) << "no more index requests";
}

TEST(MainWindow, IndexReplyAfterTheWindowClosedChangesNothing) {
  Reaction late;
  late.kind = Reaction::Hold;
  g_server->SetReaction(static_cast<int>(kStockDetail), late);
  const std::size_t before = IndexAsks().size();
  CTavrinDlg dlg;
  RunMainWindow(dlg, [&](HWND, DWORD) {
    ASSERT_TRUE(WaitUntil([&] { return IndexAsks().size() > before; }));
  });
  g_server->ClearReactions();
  g_server->ReleaseHeld();  // the reply comes once the window has closed, however long that took
  ::Sleep(1000);  // it has come by now
  EXPECT_EQ(IndexPrice(dlg, "USSPY"), 0) << "the late reply was not applied";
}

// Without its pictures (no "res" folder here) the window keeps the title picture's usual
// band height, lays itself out by it and leaves the pictures out.
TEST(MainWindow, WithoutPicturesTheTitleBandKeepsItsHeight) {
  char home[MAX_PATH];
  ::GetCurrentDirectoryA(MAX_PATH, home);
  ::CreateDirectoryA("bare", nullptr);
  ASSERT_TRUE(::SetCurrentDirectoryA("bare"));
  CTavrinDlg dlg;
  dlg.m_nTitleHeight = 7;  // not the fallback: the window must set it itself
  RunMainWindow(dlg, [&](HWND main, DWORD) {
    EXPECT_FALSE(dlg.m_hTitleBitmap);
    EXPECT_EQ(dlg.m_nTitleHeight, kDefaultTitleHeight);
    EXPECT_EQ(ChildRect(::GetDlgItem(main, IDC_CAPTION_CLOSE)).top, (kDefaultTitleHeight - 13) / 2);
    EXPECT_EQ(ChildRect(dlg.m_wndVerTab.m_hWnd).top, kDefaultTitleHeight);
    SaveShot(main, L"main_window_without_pictures.png");
  });
  ::SetCurrentDirectoryA(home);
}

// The settings dialog from the settings button: each page, the basic settings and the hot
// keys written through, the same key twice leaving the file alone, and the about box.
TEST(SettingsDialog, PagesWriteTheSettingsAndTheHotKeyEditTakesTheFocus) {
  g_IniConfig.SetExitMode(0);
  g_IniConfig.SetAutoStart(0);
  g_IniConfig.SetBuyKey(VK_F1);
  CTavrinDlg dlg;
  RunMainWindow(dlg, [&](HWND main, DWORD self) {
    PostClick(::GetDlgItem(main, IDC_CAPTION_SET));
    HWND set = WaitForWindow(self, [main](HWND h) { return h != main; });
    ASSERT_TRUE(set);
    ::Sleep(400);
    RECT wr;
    ::GetWindowRect(set, &wr);
    RECT work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const SetBaseSize size = SettingsDialogSize(work.right - work.left, work.bottom - work.top);
    EXPECT_EQ(wr.right - wr.left, size.width);
    EXPECT_EQ(wr.bottom - wr.top, size.height);
    SaveScreenshot(set, L"settings_basic.png");

    // Basic settings: auto-start and the close behaviour, written at once.
    HWND autoStart = FindControl(set, IDC_BASIC_AUTOSTART);
    ASSERT_TRUE(autoStart);
    PostClick(autoStart);
    // The file is written first, the Run value after it.
    EXPECT_TRUE(WaitUntil([] { return AutoInFile() == 1; }));
    const std::string quoted = "\"" + ModulePath() + "\"";
    EXPECT_TRUE(WaitUntil([&] { return ReadUserString(kAutoStartKey, kAutoStartValue) == quoted; }))
        << ReadUserString(kAutoStartKey, kAutoStartValue);
    PostClick(autoStart);
    EXPECT_TRUE(WaitUntil([] { return AutoInFile() == 0; }));
    EXPECT_TRUE(WaitUntil([] { return ReadUserString(kAutoStartKey, kAutoStartValue).empty(); }))
        << ReadUserString(kAutoStartKey, kAutoStartValue);
    PostClick(FindControl(set, IDC_BASIC_EXIT));
    EXPECT_TRUE(WaitUntil([] { return ExitModeInFile() == 1; }));
    EXPECT_EQ(g_IniConfig.GetExitMode(), 1);
    PostClick(FindControl(set, IDC_BASIC_MINIMIZE));
    EXPECT_TRUE(WaitUntil([] { return ExitModeInFile() == 0; }));

    // Hot keys: a double click on the buy row's key box, then a named key.
    PostClick(FindControl(set, IDC_SET_TAB_KEY));
    ::Sleep(400);
    HWND edit = FindControl(set, IDC_KEY_EDIT);
    ASSERT_TRUE(edit);
    HWND keyPage = ::GetParent(edit);
    EXPECT_TRUE(::IsWindowVisible(keyPage));
    SaveScreenshot(set, L"settings_keys.png");
    RECT pc;
    ::GetClientRect(keyPage, &pc);
    const LayoutBox box = KeyBox(0, pc.right, pc.bottom);
    const LPARAM at = MAKELPARAM(box.x + box.cx / 2, box.y + box.cy / 2);
    ::PostMessageA(keyPage, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(edit) != FALSE; }));
    EXPECT_EQ(WindowText(edit), "F1");
    EXPECT_EQ(FocusOf(self), edit) << "keys are captured only while the edit has the focus";
    SaveScreenshot(set, L"settings_keys_capturing.png");
    ::PostMessageA(edit, WM_KEYDOWN, 'A', 0);  // no name: swallowed, the capture goes on
    ::Sleep(200);
    EXPECT_TRUE(::IsWindowVisible(edit));
    EXPECT_EQ(BuyKeyInFile(), VK_F1);
    ::PostMessageA(edit, WM_KEYDOWN, VK_F5, 0);
    EXPECT_TRUE(WaitUntil([] { return BuyKeyInFile() == VK_F5; }));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(edit); }));
    // The ten keys are written one after another: the page's thread is through with them
    // once it answers a message sent behind them.
    ::SendMessageTimeoutA(edit, WM_NULL, 0, 0, SMTO_BLOCK, 5000, nullptr);

    // The row's own key again: the file is not written.
    const std::string bytes = FileBytes(g_IniConfig.m_szPath);
    const FILETIME written = LastWrite(g_IniConfig.m_szPath);
    ::Sleep(1100);  // a rewrite would show in the time stamp
    ::PostMessageA(keyPage, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(edit) != FALSE; }));
    ::PostMessageA(edit, WM_KEYDOWN, VK_F5, 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(edit); }));
    ::Sleep(200);
    EXPECT_EQ(FileBytes(g_IniConfig.m_szPath), bytes);
    const FILETIME after = LastWrite(g_IniConfig.m_szPath);
    EXPECT_EQ(::CompareFileTime(&written, &after), 0);

    PostClick(FindControl(set, IDC_SET_TAB_ABOUT));
    ::Sleep(400);
    SaveScreenshot(set, L"settings_about.png");

    PostClick(FindControl(set, IDC_SET_CLOSE));
    EXPECT_TRUE(WaitForGone(set));

    // The about box from the system menu.
    ::PostMessageA(main, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    HWND about = WaitForWindow(self, [](HWND h) { return WindowText(h) == "关于 Tavrin"; });
    ASSERT_TRUE(about);
    ::Sleep(300);
    SaveScreenshot(about, L"about_box.png");
    PostClick(::GetDlgItem(about, IDOK));
    EXPECT_TRUE(WaitForGone(about));
  });
  EXPECT_EQ(g_IniConfig.GetBuyKey(), VK_F5);
}

// On the hot-key page a key that another action of the same window has is refused, with
// a box over the settings dialog that names that action; the row keeps its key and the
// file is not written. A chart key and a panel key may still be the same.
TEST(SettingsDialog, AKeyAnotherActionHasIsRefusedWithABoxThatSaysWhich) {
  g_IniConfig.SetBuyKey(VK_F6);
  g_IniConfig.SetSellKey(VK_F7);
  g_IniConfig.SetBigKey(VK_UP);
  auto bigKeyInFile = [] { return static_cast<int>(::GetPrivateProfileIntA("Key", "Big", -1, g_IniConfig.m_szPath)); };
  CTavrinDlg dlg;
  RunMainWindow(dlg, [&](HWND main, DWORD self) {
    PostClick(::GetDlgItem(main, IDC_CAPTION_SET));
    HWND set = WaitForWindow(self, [main](HWND h) { return h != main; });
    ASSERT_TRUE(set);
    PostClick(FindControl(set, IDC_SET_TAB_KEY));
    HWND edit = nullptr;  // the page's window is made when it is first shown
    ASSERT_TRUE(WaitUntil([&] { return (edit = FindControl(set, IDC_KEY_EDIT)) != nullptr; }));
    HWND keyPage = ::GetParent(edit);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(keyPage) != FALSE; }));
    ::Sleep(400);  // painted once, so that the key boxes are where the layout puts them
    RECT pc;
    ::GetClientRect(keyPage, &pc);
    auto capture = [&](int row, UINT vk) {
      const LayoutBox box = KeyBox(row, pc.right, pc.bottom);
      ::PostMessageA(keyPage, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(box.x + box.cx / 2, box.y + box.cy / 2));
      if (!WaitUntil([&] { return ::IsWindowVisible(edit) != FALSE; })) return false;
      ::PostMessageA(edit, WM_KEYDOWN, vk, 0);
      return true;
    };

    ASSERT_TRUE(capture(kHotKeyBuy, VK_F7));  // 快买 = F7 while 快卖 is F7
    HWND box = WaitForWindow(self, [&](HWND h) {
      return h != main && h != set && ::IsWindowVisible(h) && dynamic_cast<CLoginResultDlg*>(CWnd::FromHandlePermanent(h));
    });
    ASSERT_TRUE(box);
    EXPECT_EQ(std::string(dynamic_cast<CLoginResultDlg*>(CWnd::FromHandlePermanent(box))->m_strText.GetString()),
              "F7已用于“快卖”");
    EXPECT_EQ(::GetWindow(box, GW_OWNER), set) << "over the settings dialog it disables";
    EXPECT_FALSE(::IsWindowEnabled(set));
    ::Sleep(300);
    SaveScreenshot(box, L"settings_key_taken.png");
    PostClick(::GetDlgItem(box, IDOK));
    EXPECT_TRUE(WaitForGone(box));
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(set) != FALSE; }));
    EXPECT_FALSE(::IsWindowVisible(edit));
    EXPECT_EQ(BuyKeyInFile(), VK_F6) << "the row keeps its key";
    EXPECT_EQ(g_IniConfig.GetBuyKey(), VK_F6);

    // F6 buys in the panel; the chart may zoom with it all the same, and Up again.
    ASSERT_TRUE(capture(kHotKeyBig, VK_F6));
    EXPECT_TRUE(WaitUntil([&] { return bigKeyInFile() == VK_F6; }));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(edit); }));
    ASSERT_TRUE(capture(kHotKeyBig, VK_UP));
    EXPECT_TRUE(WaitUntil([&] { return bigKeyInFile() == VK_UP; }));

    PostClick(FindControl(set, IDC_SET_CLOSE));
    EXPECT_TRUE(WaitForGone(set));
  });
  EXPECT_EQ(g_IniConfig.GetBuyKey(), VK_F6);
  EXPECT_EQ(g_IniConfig.GetSellKey(), VK_F7);
}

// The link dropped between the login and the main window: the strip starts from the
// link's state, not from "connected".
TEST(MainWindow, StartsFromTheLinksStateWhenItDroppedBeforeTheWindowCame) {
  g_server->SetPortMode(g_port, PortMode::NeverAccept);  // each try hangs up to the connect time-out
  g_server->KillConnections();
  ASSERT_TRUE(WaitUntil([] { return !g_ClientAsk.IsLinkUp(); }));
  CTavrinDlg dlg;
  int shownFirst = 0;
  RunMainWindow(dlg, [&](HWND main, DWORD) {
    shownFirst = dlg.m_nLinkState.load();
    ::Sleep(1100);  // the strip repaints every second
    SaveShot(main, L"main_window_started_while_down.png");
  });
  g_server->SetPortMode(g_port, PortMode::Normal);
  EXPECT_NE(shownFirst, 1) << "the link is down";
  EXPECT_TRUE(WaitUntil([] { return g_ClientAsk.IsLinkUp(); }, 20000));
}

// An index request left unanswered is given up and asked again; when the older one's
// reply then comes, after the newer was asked, it changes nothing.
TEST(MainWindow, AnOlderIndexRequestsLateReplyChangesNothing) {
  Reaction never;
  never.kind = Reaction::Never;
  g_server->SetReaction(static_cast<int>(kStockDetail), never);
  const std::size_t before = IndexAsks().size();
  CTavrinDlg dlg;
  dlg.m_indexRefresh.SetStaleMs(1000);  // given up at the next 10-s tick
  double spy = -1, qqq = -1;
  RunMainWindow(dlg, [&](HWND, DWORD) {
    ASSERT_TRUE(WaitUntil([&] { return IndexAsks().size() >= before + 2; }, 20000)) << "asked again";
    const std::vector<ReceivedFrame> asks = IndexAsks();
    const auto reply = [](std::uint64_t askSequence, const char* code, double price, std::uint32_t key,
                          NetEnvelope* envelope) {
      ZQ::ZQ_NQR_ASK_STOCK_DETAIL_RES res;
      auto* item = res.add_m_stockdetailay();
      item->set_m_stockid(code);
      item->set_m_close(price);
      item->set_m_lastclose(price);
      MsgBody header;
      FillMsgBody(&header, 1, static_cast<int>(kStockDetail), 0, 900000 + key, askSequence);
      PackMessage(envelope, header, res.SerializeAsString(), key);
    };
    // One frame: the older request's reply first, then the newer one's. The link hands
    // them over in that order, so once the newer one shows, the older one has been seen.
    NetEnvelope envelope;
    reply(asks[before].askSequence, "USSPY", 1.0, 0, &envelope);
    reply(asks[before + 1].askSequence, "USQQQ", 2.0, 1, &envelope);
    g_server->SendRaw(WireFrame(envelope.SerializeAsString()));
    EXPECT_TRUE(WaitUntil([&] { return IndexPrice(dlg, "USQQQ") == 2.0; })) << "the newer reply applies";
    spy = IndexPrice(dlg, "USSPY");
  });
  g_server->ClearReactions();
  EXPECT_EQ(spy, 0) << "the older request's reply was dropped";
}

// The menu keys as a user meets them leave the buy key and its result box working:
// Alt+Space and one Escape out of the system menu, Alt+Space and a click beside the menu,
// a bare Alt pressed by mistake. After each the buy key orders, the order's result box
// opens, and no mark of the menu stays on the title band. The system menu's entries still
// act: 关于 opens the about box.
TEST(MainWindow, TheMenuKeysLeaveTheBuyKeyAndTheResultBoxWorking) {
  constexpr int kManager = 10001;  // the account the trade page starts on
  g_IniConfig.SetBuyKey(VK_F6);
  auto framesFor = [](int askType, int user) {
    std::size_t n = 0;
    const std::string id = "m_UserID: " + std::to_string(user);
    for (const ReceivedFrame& f : FramesOf(static_cast<std::uint64_t>(askType)))
      if (f.requestJson.find(id) != std::string::npos) ++n;
    return n;
  };
  const std::size_t assets = framesFor(Ask::kQueryAssets, kManager);
  CTavrinDlg dlg;
  RunMainWindow(dlg, [&](HWND main, DWORD self) {
    ASSERT_TRUE(WaitUntil([&] { return framesFor(Ask::kQueryAssets, kManager) > assets; })) << "the account's data";
    const HWND qty = FindControl(main, IDC_TRADE_QTY);
    const auto threadInfo = [&] {
      GUITHREADINFO info = {sizeof info};
      ::GetGUIThreadInfo(self, &info);
      return info;
    };
    const auto backInTheWindow = [&] {
      return WaitUntil([&] {
        const HWND focus = FocusOf(self);
        return ::GetForegroundWindow() == main && (focus == main || ::IsChild(main, focus));
      });
    };
    // Alt+Space as the user presses it; the system menu's window once it is on screen.
    // The keys are injected into Wine's queue, not pressed on the X keyboard: when a window
    // has just gone from under the pointer (the result box), X's late word on the keyboard
    // (which holds no Alt) can reach Wine between the two keys and let Alt go, and on a
    // loaded machine it does. Space then lands in the quantity as a blank: the user takes
    // it back and presses the keys again.
    const auto isMenu = [](HWND h) { return WindowClass(h) == "#32768"; };
    const auto openSystemMenu = [&] {
      constexpr int kPresses = 3;
      constexpr DWORD kRetryAfterMs = 15000;
      HWND menu = nullptr;
      for (int press = 0; press < kPresses && !menu; ++press) {
        const std::string before = WindowText(qty);
        KeyboardPress(VK_SPACE, VK_MENU);
        menu = WaitForWindow(self, isMenu, kRetryAfterMs);
        if (menu || WindowText(qty) != before + " ") break;
        if (press + 1 < kPresses)
          SayRetry("Alt+Space: no system menu within %lu s but a blank in the quantity; taking it back and "
                   "pressing again", kRetryAfterMs / 1000);
        KeyboardPress(VK_BACK);
        if (!WaitUntil([&] { return WindowText(qty) == before; })) break;
      }
      if (!menu) menu = WaitForWindow(self, isMenu);
      if (!menu) {  // what the thread was in, for the failure that follows
        const GUITHREADINFO now = threadInfo();
        std::fprintf(stderr, "no system menu: flags 0x%lx, focus %s, active %s, foreground %s, quantity '%s'\n",
                     static_cast<unsigned long>(now.flags), WindowClass(now.hwndFocus).c_str(),
                     WindowClass(now.hwndActive).c_str(), WindowClass(::GetForegroundWindow()).c_str(),
                     WindowText(qty).c_str());
      }
      return menu;
    };
    const auto closed = [](HWND menu) { return WaitUntil([&] { return !::IsWindowVisible(menu); }); };

    struct Slip {
      const char* what;
      std::function<bool()> make;  // false when the menu did not come or go
    };
    const Slip slips[] = {
        {"Alt+Space, then one Escape",
         [&] {
           const HWND menu = openSystemMenu();
           if (!menu) return false;
           KeyboardPress(VK_ESCAPE);
           return closed(menu);
         }},
        {"Alt+Space, then a click in the quantity",
         [&] {
           const HWND menu = openSystemMenu();
           if (!menu) return false;
           MouseClick(qty);
           return closed(menu);
         }},
        {"a bare Alt",
         [&] {
           KeyboardPress(VK_MENU);
           return true;
         }},
    };
    for (const Slip& slip : slips) {
      SCOPED_TRACE(slip.what);
      ASSERT_TRUE(backInTheWindow()) << "back in the window, the keys with it";
      MouseClick(qty);
      ASSERT_TRUE(WaitUntil([&] { return FocusOf(self) == qty; })) << "the user is in the quantity";
      const std::size_t orders = framesFor(Ask::kEntrust, kManager);
      const std::vector<std::uint32_t> corner = TitleCorner(main);

      ASSERT_TRUE(slip.make());
      EXPECT_TRUE(WaitUntil([&] { return FocusOf(self) == qty; })) << "the focus stays in the quantity";
      KeyboardPress(VK_F6);
      const bool ordered = WaitUntil([&] { return framesFor(Ask::kEntrust, kManager) > orders; });
      const GUITHREADINFO info = threadInfo();
      EXPECT_EQ(info.flags & (GUI_INMENUMODE | GUI_SYSTEMMENUMODE | GUI_POPUPMENUMODE), 0u) << "no menu mode";
      EXPECT_EQ(info.hwndCapture, nullptr) << "nothing holds the mouse";
      ASSERT_TRUE(ordered) << "F6 orders";
      EXPECT_TRUE(WaitUntil([&] { return TitleCorner(main) == corner; })) << "no mark of the menu stays";
      HWND box = WaitForWindow(self, [&](HWND h) {
        return h != main && dynamic_cast<CLoginResultDlg*>(CWnd::FromHandlePermanent(h)) != nullptr;
      });
      ASSERT_TRUE(box) << "the result box opens";
      // The manager's own account trades nothing at the test server: the order's reply is its refusal.
      EXPECT_EQ(std::string(dynamic_cast<CLoginResultDlg*>(CWnd::FromHandlePermanent(box))->m_strText.GetString()),
                "用户不存在");
      // Enter, as the box takes it: a click on its 确定 would leave the pointer over the
      // chart, which takes the focus from a move it is told of, at times well after the
      // pointer left, and the next slip starts from the focus in the quantity.
      KeyboardPress(VK_RETURN);
      EXPECT_TRUE(WaitForGone(box)) << "and closes";
      if (::IsWindow(box)) PostClick(::GetDlgItem(box, IDOK));
      EXPECT_EQ(framesFor(Ask::kEntrust, kManager), orders + 1) << "one order";
    }

    // 关于, taken as a user takes an entry, opens the about box, and nothing else follows;
    // the box takes the mouse.
    ASSERT_TRUE(backInTheWindow());
    MouseClick(qty);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(self) == qty; })) << "the user is in the quantity";
    const std::vector<std::uint32_t> corner = TitleCorner(main);
    const HWND menu = openSystemMenu();
    ASSERT_TRUE(menu) << "Alt+Space opens the system menu";
    const HMENU system = ::GetSystemMenu(main, FALSE);
    int about = -1;
    for (int i = 0; i < ::GetMenuItemCount(system); ++i)
      if (::GetMenuItemID(system, i) == IDM_ABOUTBOX) about = i;
    ASSERT_GE(about, 0) << "the system menu has the about entry";
    char text[64] = {};
    ::GetMenuStringA(system, about, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&About Tavrin...");
    ASSERT_TRUE(ChooseMenuItem(menu, system, about));
    const auto isAboutBox = [](HWND h) { return WindowText(h) == "关于 Tavrin"; };
    const HWND box = WaitForWindow(self, isAboutBox);
    ASSERT_TRUE(box) << "关于 opens the about box";
    EXPECT_EQ(threadInfo().flags & (GUI_INMENUMODE | GUI_SYSTEMMENUMODE | GUI_POPUPMENUMODE), 0u) << "no menu mode";
    EXPECT_TRUE(MouseClickOk(box)) << "a click on its 确定 closes the about box";
    if (::IsWindow(box)) PostClick(::GetDlgItem(box, IDOK));
    EXPECT_TRUE(backInTheWindow());
    const GUITHREADINFO after = threadInfo();
    EXPECT_EQ(after.flags & (GUI_INMENUMODE | GUI_SYSTEMMENUMODE | GUI_POPUPMENUMODE), 0u) << "no menu mode";
    EXPECT_EQ(after.hwndCapture, nullptr) << "nothing holds the mouse";
    EXPECT_FALSE(WaitForWindow(self, isAboutBox, 0)) << "one about box";
    EXPECT_TRUE(WaitUntil([&] { return TitleCorner(main) == corner; })) << "no mark of the menu stays";
  });
}

// The close button with Exit not 0 ends the window's modal loop, so that start-up unwinds
// as after the login's 退出 (windows destroyed, reply tokens revoked); the process goes
// on here until the test ends it. Exit 2 counts as "exit" for the close button, while the
// basic settings page shows the minimise choice, the only value it takes as "exit" being 1.
// Runs the main window with the Exit setting, looks at the basic settings page and clicks
// the close button; 7 when the modal loop ended with IDCANCEL, the window gone and the
// page showing the right choice.
int CloseWithExitMode(int mode) {
  g_IniConfig.SetExitMode(mode);
  CTavrinDlg dlg;
  bool gone = false, minimiseShown = false, exitShown = true;
  const INT_PTR result = RunMainWindow(dlg, [&](HWND main, DWORD self) {
    PostClick(::GetDlgItem(main, IDC_CAPTION_SET));
    HWND set = WaitForWindow(self, [main](HWND h) { return h != main; });
    if (set) {
      ::Sleep(400);
      minimiseShown = ::SendMessageA(FindControl(set, IDC_BASIC_MINIMIZE), BM_GETCHECK, 0, 0) == BST_CHECKED;
      exitShown = ::SendMessageA(FindControl(set, IDC_BASIC_EXIT), BM_GETCHECK, 0, 0) == BST_CHECKED;
      SaveScreenshot(set, mode == 2 ? L"settings_basic_exit2.png" : L"settings_basic_exit1.png");
      PostClick(FindControl(set, IDC_SET_CLOSE));
      WaitForGone(set, 5000);
    }
    PostClick(::GetDlgItem(main, IDC_CAPTION_CLOSE));
    gone = WaitForGone(main, 5000);
  });
  const bool pageRight = mode == 2 ? minimiseShown && !exitShown : exitShown && !minimiseShown;
  std::fprintf(stderr, "result %d gone %d page %d\n", static_cast<int>(result), gone, pageRight);
  return result == IDCANCEL && gone && !dlg.m_hWnd && pageRight ? 7 : 8;
}

TEST(MainWindowDeathTest, CloseWithExitSetEndsTheModalLoop) {
  for (const int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    EXPECT_EXIT(std::_Exit(CloseWithExitMode(mode)), ::testing::ExitedWithCode(7), "");
  }
  g_IniConfig.SetExitMode(0);
}

}  // namespace
