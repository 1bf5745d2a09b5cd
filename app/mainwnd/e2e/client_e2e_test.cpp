// The whole client, end to end: the real Tavrin.exe from a run folder laid out like an
// install, against the test server, signed in through its login dialog as a person would,
// the main window looked at on the screen, the server's log read for what the client sent.
#include "TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "MainLayout.h"
#include "NQR_ASK_USATRA_ENTRUST.pb.h"
#include "RequestBuilders.h"
#include "app_test_support.h"
#include "client_driver.h"
#include "gdiplus_session.h"
#include "app/RememberedUser.h"
#include "app/resource.h"
#include "mainwnd_ids.h"
#include "skin/SkinRender.h"
#include "views/chart/chart_ids.h"
#include "views/lookup/LookupIds.h"
#include "views/trade/TradeIds.h"

#include <commctrl.h>  // after windows.h

namespace {

GdiplusSession g_gdiplus;

constexpr std::uint64_t kHeartbeat = 10006;

std::vector<ReceivedFrame> FramesOf(const TestServer& server, std::uint64_t askType) {
  std::vector<ReceivedFrame> out;
  for (const ReceivedFrame& f : server.Frames())
    if (f.askType == askType) out.push_back(f);
  return out;
}

std::vector<ReceivedFrame> IndexAsks(const TestServer& server) {
  std::vector<ReceivedFrame> out;
  for (const ReceivedFrame& f : FramesOf(server, Ask::kStockDetail))
    if (f.requestJson.find("USSPY") != std::string::npos && f.requestJson.find("USQQQ") != std::string::npos)
      out.push_back(f);
  return out;
}

// The share (%) of the login dialog's left half drawn in the dark blues of its background
// image; a dialog without its images is light there.
int DrawnOverTheBackImage(HWND login) {
  RECT client;
  ::GetClientRect(login, &client);
  client.right /= 2;
  ScreenPixels px(login, client);
  if (!px.bits || px.width * px.height == 0) return 0;
  int dark = 0;
  for (int i = 0; i < px.width * px.height; ++i) {
    const int r = (px.bits[i] >> 16) & 0xFF, g = (px.bits[i] >> 8) & 0xFF, b = px.bits[i] & 0xFF;
    dark += b > r + 20 && r + g + b < 360;
  }
  return dark * 100 / (px.width * px.height);
}

// The items from `first` on at its level, in a tree of another process (item handles
// are only passed back, never read).
int Siblings(HWND tree, LPARAM first) {
  int n = 0;
  for (LPARAM item = first; item; item = ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, item)) ++n;
  return n;
}

class ClientEndToEnd : public ::testing::Test {
 protected:
  // The demo as `tools/zq run` serves it: its trading moment at 15:30 in the client's
  // zone (UTC+8 here), so the intraday chart has its day, and quotes pushed.
  static void SetUpTestSuite() {
    savedDemoNow = demo::DemoData::DemoNow();
    demo::DemoData::SetDemoNow(1700206200);
  }
  static void TearDownTestSuite() { demo::DemoData::SetDemoNow(savedDemoNow); }
  static inline std::int64_t savedDemoNow = 0;

  void SetUp() override {
    SkinRender::Instance()->CreateDefaultFont("宋体", 12, FALSE, FALSE, FALSE);
    server.StartPushes(5);
    port = server.Listen();
    ASSERT_TRUE(folder.Prepare(port, 0)) << "ZQ_TAVRIN_EXE names the built program";
  }

  // Starts the client and signs the demo manager in; the main window, or null.
  HWND StartAndSignIn(ClientProcess& client) {
    if (!client.Start(folder)) {
      ADD_FAILURE() << "Tavrin.exe did not start";
      return nullptr;
    }
    HWND login = client.WaitForWindow(IsLoginDialog, 20000);
    if (!login) {
      ADD_FAILURE() << "no login dialog";
      return nullptr;
    }
    ::Sleep(500);
    RECT shown = {}, work = {};
    ::GetWindowRect(login, &shown);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_NEAR(shown.left - work.left, (work.right - work.left - (shown.right - shown.left)) / 2, 1) << "centred";
    EXPECT_NEAR(shown.top - work.top, (work.bottom - work.top - (shown.bottom - shown.top)) / 2, 1) << "centred";
    // The whole screen: a picture of the dialog's own rectangle would always put it at the corner.
    ScreenPixels(::GetDesktopWindow(), RECT{0, 0, 4000, 4000}).Save(L"client_login.png");
    HWND main = SignInToMainWindow(client, login, "demo", "demo");
    if (!main) {
      ADD_FAILURE() << "no main window after three tries";
      if (::IsWindow(login)) ScreenPixels(login, RECT{0, 0, 4000, 4000}).Save(L"client_login_after.png");
    }
    return main;
  }

  // Opens the settings from the main window and clicks 切换账号: the client ends and a
  // second one starts; the second one's login dialog, or null.
  HWND SwitchAccount(const ClientProcess& client, HWND main) {
    PostClick(::GetDlgItem(main, IDC_CAPTION_SET));
    HWND set = nullptr;
    WaitUntil(
        [&] {
          for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(w, &pid);
            if (pid == client.Id() && w != main && ::IsWindowVisible(w)) set = w;
          }
          return set != nullptr;
        },
        5000);
    if (!set) {
      ADD_FAILURE() << "no settings dialog";
      return nullptr;
    }
    ::Sleep(300);
    PostClick(::GetDlgItem(set, IDC_SET_SWITCH));
    DWORD status = 99;
    EXPECT_TRUE(client.WaitForExit(15000, &status)) << "the running client ends";
    EXPECT_EQ(status, 0u);
    return FindOtherWindow(IsLoginDialog, client.Id(), 20000);
  }

  // Leaves the second client through its login dialog's "退出".
  void LeaveSecondClient(HWND secondLogin) {
    DWORD secondPid = 0;
    ::GetWindowThreadProcessId(secondLogin, &secondPid);
    HANDLE second = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, secondPid);
    ASSERT_TRUE(second);
    PostClick(::GetDlgItem(secondLogin, IDC_LOGIN_EXIT));
    if (::WaitForSingleObject(second, 10000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "the second client did not end from its login dialog";
      ::TerminateProcess(second, 9);
    }
    ::CloseHandle(second);
  }

  TestServer server;
  std::uint16_t port = 0;
  RunFolder folder;
};

TEST_F(ClientEndToEnd, SignsInShowsTheMainWindowAndFollowsTheLink) {
  ClientProcess client;
  HWND main = StartAndSignIn(client);
  ASSERT_TRUE(main) << "the main window after the login";
  EXPECT_TRUE(WaitUntil([&] { return ::IsZoomed(main) != FALSE; })) << "maximised";

  // Start-up order in the server's log.
  ASSERT_TRUE(WaitUntil([&] { return IndexAsks(server).size() >= 2; }, 20000)) << "index quotes every 10 s";
  const std::vector<ReceivedFrame> frames = server.Frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].askType, static_cast<std::uint64_t>(Ask::kAllStockName)) << "the stock names first";
  EXPECT_EQ(frames[0].askSequence, 1001u);
  double accepted = -1;
  for (const ServerEvent& e : server.Events())
    if (e.what == "accept" && e.connection == frames[0].connection) accepted = e.time;
  const std::vector<ReceivedFrame> beats = FramesOf(server, kHeartbeat);
  ASSERT_FALSE(beats.empty());
  // The beat is due 1 s after connect and every 8 s after; a due beat is left out while two
  // asks await their replies (the start-up's, on a loaded machine), so the first one sent
  // comes on that grid.
  const double sinceConnect = beats[0].time - accepted;
  const double dueAt = 1.0 + 8.0 * std::max(0.0, std::round((sinceConnect - 1.0) / 8.0));
  EXPECT_GE(sinceConnect, dueAt - 0.5) << "the first heartbeat 1 s, 9 s, ... after connect";
  EXPECT_LT(sinceConnect, dueAt + kLateS) << "the first heartbeat 1 s, 9 s, ... after connect";
  const std::vector<ReceivedFrame> logins = FramesOf(server, Ask::kLogin);
  const std::vector<ReceivedFrame> users = FramesOf(server, Ask::kUserManageList);
  ASSERT_FALSE(logins.empty());
  ASSERT_FALSE(users.empty());
  EXPECT_LT(frames[0].time, logins[0].time);
  EXPECT_LT(logins[0].time, users[0].time) << "the user list after the login";
  const std::vector<ReceivedFrame> index = IndexAsks(server);
  EXPECT_LT(users[0].time, index[0].time);
  EXPECT_NEAR(index[1].time - index[0].time, 10.0, kLateS);

  // The main window as a person sees it: the trade page with live prices, and the user
  // tree with the demo manager over its three groups and their twelve traders.
  ::Sleep(1500);
  ScreenPixels(main, RECT{0, 0, 4000, 4000}).Save(L"client_main_window.png");
  const HWND tree = FindLowestDescendant(main, IDC_MANAGE_TREE);
  ASSERT_TRUE(tree) << "the user tree";
  EXPECT_EQ(::SendMessageA(tree, TVM_GETCOUNT, 0, 0), 16);
  const LPARAM root = ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  EXPECT_EQ(Siblings(tree, root), 1) << "one root";
  EXPECT_EQ(Siblings(tree, ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, root)), 3) << "the groups under the manager";
  EXPECT_EQ(ShownLinkColour(main), kConnectedRgb) << "已连接: " << LinkColourCounts(main);

  // The server goes away: the strip shows "closed" or "connecting"; then it comes back.
  const std::size_t loginsBefore = logins.size();
  server.SetPortMode(port, PortMode::NeverAccept);
  server.KillConnections();
  std::vector<std::uint32_t> shown;
  WaitUntil(
      [&] {
        const std::uint32_t c = ShownLinkColour(main);
        if (c && (shown.empty() || shown.back() != c)) shown.push_back(c);
        return std::find(shown.begin(), shown.end(), kConnectingRgb) != shown.end();
      },
      15000);
  EXPECT_NE(std::find(shown.begin(), shown.end(), kConnectingRgb), shown.end()) << "连接中 shown: " << LinkColourCounts(main);
  ScreenPixels(main, StatusStrip(main)).Save(L"client_status_connecting.png");
  server.SetPortMode(port, PortMode::Refuse);
  EXPECT_TRUE(WaitUntil([&] { return ShownLinkColour(main) == kClosedRgb; }, 15000)) << "已断开 shown: " << LinkColourCounts(main);
  ScreenPixels(main, StatusStrip(main)).Save(L"client_status_closed.png");
  server.SetPortMode(port, PortMode::Normal);
  EXPECT_TRUE(WaitUntil([&] { return ShownLinkColour(main) == kConnectedRgb; }, 20000)) << "已连接 again: " << LinkColourCounts(main);
  EXPECT_TRUE(WaitUntil([&] { return FramesOf(server, Ask::kLogin).size() > loginsBefore; }))
      << "signed in again after the reconnect";
  ScreenPixels(main, StatusStrip(main)).Save(L"client_status_connected.png");

  // Exit 0: the close button only minimises; the process goes on.
  PostClick(::GetDlgItem(main, IDC_CAPTION_CLOSE));
  EXPECT_TRUE(WaitUntil([&] { return ::IsIconic(main) != FALSE; }));
  EXPECT_FALSE(client.WaitForExit(500, nullptr));
  ::PostMessageA(main, WM_SYSCOMMAND, SC_RESTORE, 0);
  WaitUntil([&] { return !::IsIconic(main); }, 5000);

  // Setting "退出程序" in the settings dialog: the close button now ends the process,
  // with status 0 and no thread left to hold it.
  PostClick(::GetDlgItem(main, IDC_CAPTION_SET));
  HWND set = nullptr;
  WaitUntil(
      [&] {
        set = nullptr;
        for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
          DWORD pid = 0;
          ::GetWindowThreadProcessId(w, &pid);
          if (pid == client.Id() && w != main && ::IsWindowVisible(w)) set = w;
        }
        return set != nullptr;
      },
      5000);
  ASSERT_TRUE(set);
  ::Sleep(300);
  HWND exitChoice = nullptr;
  ::EnumChildWindows(
      set,
      [](HWND w, LPARAM lp) -> BOOL {
        if (::GetDlgCtrlID(w) != IDC_BASIC_EXIT) return TRUE;
        *reinterpret_cast<HWND*>(lp) = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&exitChoice));
  ASSERT_TRUE(exitChoice);
  PostClick(exitChoice);
  EXPECT_TRUE(WaitUntil(
      [&] { return ::GetPrivateProfileIntA("Exit", "Exit", 0, (folder.path + "\\config.ini").c_str()) == 1; }, 5000));
  PostClick(::GetDlgItem(set, IDC_SET_CLOSE));
  EXPECT_TRUE(WaitForGone(set));
  PostClick(::GetDlgItem(main, IDC_CAPTION_CLOSE));
  DWORD status = 99;
  EXPECT_TRUE(client.WaitForExit(10000, &status)) << "the process ends";
  EXPECT_EQ(status, 0u);
}

// The visible descendant of `root` showing `text` (control ids repeat across the pages).
HWND FindByText(HWND root, const std::string& text) {
  struct State {
    const std::string* text;
    HWND found;
  } state{&text, nullptr};
  ::EnumChildWindows(
      root,
      [](HWND w, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<State*>(lp);
        if (!::IsWindowVisible(w) || WindowText(w) != *s->text) return TRUE;
        s->found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&state));
  return state.found;
}

int Red(std::uint32_t rgb) { return (rgb >> 16) & 0xFF; }
int Green(std::uint32_t rgb) { return (rgb >> 8) & 0xFF; }
int Blue(std::uint32_t rgb) { return rgb & 0xFF; }
bool Dark(std::uint32_t rgb) { return Red(rgb) < 40 && Green(rgb) < 40 && Blue(rgb) < 40; }
bool DarkText(std::uint32_t rgb) { return Red(rgb) < 90 && Green(rgb) < 90 && Blue(rgb) < 90; }
bool White(std::uint32_t rgb) { return Red(rgb) >= 245 && Green(rgb) >= 245 && Blue(rgb) >= 245; }
bool LightText(std::uint32_t rgb) { return Red(rgb) >= 220 && Green(rgb) >= 220 && Blue(rgb) >= 220; }
bool BlueButton(std::uint32_t rgb) { return Blue(rgb) - Red(rgb) > 60; }
bool GreenButton(std::uint32_t rgb) { return Green(rgb) - Red(rgb) > 80 && Green(rgb) - Blue(rgb) > 40; }
bool RedButton(std::uint32_t rgb) { return Red(rgb) - Green(rgb) > 100 && Red(rgb) - Blue(rgb) > 100; }
bool BlueGreyGlyph(std::uint32_t rgb) { return Blue(rgb) - Red(rgb) >= 25; }

// One part of the trade page as the screen shows it: in its client area less the insets
// (only `height` rows from the top when not 0), at least the share `least` of the pixels
// is what `match` accepts. A part left unpainted shows its parent's plain ground there.
struct DrawnPart {
  const char* what;
  HWND window;
  RECT inset;  // left, top, right, bottom
  int height;
  bool (*match)(std::uint32_t rgb);
  double least;
};

double DrawnShare(const DrawnPart& part) {
  RECT rc;
  ::GetClientRect(part.window, &rc);
  rc.left += part.inset.left;
  rc.top += part.inset.top;
  rc.right -= part.inset.right;
  rc.bottom -= part.inset.bottom;
  if (part.height > 0) rc.bottom = std::min<LONG>(rc.bottom, rc.top + part.height);
  ScreenPixels px(part.window, rc);
  const int total = px.bits ? px.width * px.height : 0;
  int n = 0;
  for (int i = 0; i < total; ++i) n += part.match(px.bits[i]);
  return total > 0 ? static_cast<double>(n) / total : 0.0;
}

// The parts the screen does not show drawn, each with its share; empty when all are.
std::string Undrawn(const std::vector<DrawnPart>& parts) {
  std::string out;
  for (const DrawnPart& part : parts) {
    const double share = DrawnShare(part);
    if (share >= part.least) continue;
    char line[160];
    std::snprintf(line, sizeof line, "%s%s (%.3f)", out.empty() ? "" : "; ", part.what, share);
    out += line;
  }
  return out;
}

// The children of the trade page that stayed blank, or were caught blank, after a size
// change: the views in windows of their own and the skinned controls that copy their
// ground from their parent's memory picture.
std::vector<DrawnPart> TradePageParts(HWND main) {
  const HWND watchRows = FindLeftmostDescendant(main, IDC_STOCK_LIST);
  const HWND positions = FindLowestDescendant(main, IDC_TRADE_POSITIONS);
  const HWND header = positions ? reinterpret_cast<HWND>(::SendMessageA(positions, LVM_GETHEADER, 0, 0)) : nullptr;
  const int titleHeight = watchRows ? ChildRect(watchRows).top : 0;  // the band above the rows
  return {
      {"the tick list's black rows", FindLowestDescendant(main, IDC_KLINE_TICK_LIST), {0, 40, 20, 20}, 0, Dark, 0.5},
      {"the 加自选 button's blue", FindByText(main, "加自选"), {}, 0, BlueButton, 0.3},
      {"the watch list's title 自选股", watchRows ? ::GetParent(watchRows) : nullptr, {}, titleHeight, DarkText, 0.03},
      {"the watch list's black rows", watchRows, {0, 40, 0, 0}, 0, Dark, 0.5},
      {"the quantity edit's white", FindLowestDescendant(main, IDC_TRADE_QTY), {}, 0, White, 0.5},
      {"the buy button's green", FindLowestDescendant(main, IDC_TRADE_BUY), {}, 0, GreenButton, 0.3},
      {"the sell button's red", FindLowestDescendant(main, IDC_TRADE_SELL), {}, 0, RedButton, 0.3},
      {"the positions header's text", header, {}, 0, LightText, 0.02},
      // Id 3 is also the caption's close button, at the top.
      {"the trading panel's close X", FindLowestDescendant(main, IDC_TRADE_CLOSE), {}, 0, BlueGreyGlyph, 0.1},
  };
}

// Waits until the main window and every visible window in it have been seen with no update
// region since the size change (which invalidates them all), that is have painted since:
// before its parent painted over it, a part could pass on what the screen still showed
// from before the change, and the picture would catch the parent's ground.
bool WaitUntilPaintedSince(HWND main, DWORD timeoutMs) {
  std::set<HWND> waiting = {main};
  ::EnumChildWindows(
      main,
      [](HWND w, LPARAM lp) -> BOOL {
        if (::IsWindowVisible(w)) reinterpret_cast<std::set<HWND>*>(lp)->insert(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&waiting));
  return WaitUntil(
      [&] {
        for (auto it = waiting.begin(); it != waiting.end();)
          it = ::GetUpdateRect(*it, nullptr, FALSE) ? std::next(it) : waiting.erase(it);
        return waiting.empty();
      },
      timeoutMs);
}

void ExpectEveryPartDrawn(HWND main, const std::vector<DrawnPart>& parts, const char* after) {
  ::SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_BLOCK, 5000, nullptr);  // through with the size change
  EXPECT_TRUE(WaitUntilPaintedSince(main, 10000)) << after << ": not painted since";
  EXPECT_TRUE(WaitUntil([&] { return Undrawn(parts).empty(); }, 10000)) << after << ", blank: " << Undrawn(parts);
}

// Restored, sized to about 1026 x 770, maximised again: every child is drawn anew without
// the pointer passing over it, and the picture is taken once all of them are.
TEST_F(ClientEndToEnd, AfterARestoreAResizeAndAMaximiseEveryChildIsDrawn) {
  ClientProcess client;
  HWND main = StartAndSignIn(client);
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitUntil([&] { return ::IsZoomed(main) != FALSE; }));
  const std::vector<DrawnPart> parts = TradePageParts(main);
  for (const DrawnPart& part : parts) ASSERT_TRUE(part.window) << part.what;
  // The index quotes asked for, so that the ticker shows prices in the picture.
  ASSERT_TRUE(WaitUntil([&] { return !IndexAsks(server).empty(); }, 20000));
  ExpectEveryPartDrawn(main, parts, "at the start");

  PostClick(::GetDlgItem(main, IDC_CAPTION_MAX));
  ASSERT_TRUE(WaitUntil([&] { return !::IsZoomed(main); })) << "restored";
  ExpectEveryPartDrawn(main, parts, "restored");

  ::SetWindowPos(main, nullptr, 0, 0, 1026, 770, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  ExpectEveryPartDrawn(main, parts, "sized to 1026 x 770");

  PostClick(::GetDlgItem(main, IDC_CAPTION_MAX));
  const auto fullWidth = [&] {
    RECT rc;
    ::GetClientRect(main, &rc);
    return ::IsZoomed(main) && rc.right >= ::GetSystemMetrics(SM_CXSCREEN);
  };
  ASSERT_TRUE(WaitUntil(fullWidth, 5000)) << "maximised again";
  ExpectEveryPartDrawn(main, parts, "maximised again");
  ScreenPixels(main, RECT{0, 0, 4000, 4000}).Save(L"client_maximised_again.png");
}

// An outage of the server leaves at most one periodic price request per window waiting:
// after the reconnect the user's next request goes out behind at most one index request
// and one watch-list request.
TEST_F(ClientEndToEnd, AnOutageLeavesAtMostOneRefreshPerWindowAheadOfTheUsersNextRequest) {
  ClientProcess client;
  HWND main = StartAndSignIn(client);
  ASSERT_TRUE(main);
  const auto isWatchAsk = [](const ReceivedFrame& f) {
    return f.askType == static_cast<std::uint64_t>(Ask::kStockDetail) && f.requestJson.find("USSPY") == std::string::npos;
  };
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::vector<ReceivedFrame> frames = server.Frames();
        return std::any_of(frames.begin(), frames.end(), isWatchAsk) && IndexAsks(server).size() >= 1;
      },
      20000))
      << "the watch list and the index quotes asked for";
  // Down for a little over two index periods and four watch-list periods.
  const std::size_t logins = FramesOf(server, Ask::kLogin).size();
  server.SetPortMode(port, PortMode::Refuse);
  server.KillConnections();
  ::Sleep(22000);
  server.SetPortMode(port, PortMode::Normal);
  ASSERT_TRUE(WaitUntil([&] { return FramesOf(server, Ask::kLogin).size() > logins; }, 20000)) << "signed in again";
  // The user's next request: a stock typed into the trading panel.
  HWND code = FindLowestDescendant(main, IDC_TRADE_CODE);
  ASSERT_TRUE(code);
  TypeText(code, "HIV");
  PostKey(code, VK_RETURN);
  std::size_t userAt = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::vector<ReceivedFrame> frames = server.Frames();
        for (std::size_t i = 0; i < frames.size(); ++i)
          if (frames[i].askType == static_cast<std::uint64_t>(Ask::kSubscribe) &&
              frames[i].requestJson.find("HIV") != std::string::npos)
            return (userAt = i) > 0;
        return false;
      },
      15000))
      << "the typed stock was asked for";
  const std::vector<ReceivedFrame> frames = server.Frames();
  std::size_t reloginAt = 0;
  for (std::size_t i = 0, seen = 0; i < frames.size(); ++i)
    if (frames[i].askType == static_cast<std::uint64_t>(Ask::kLogin) && ++seen == logins + 1) reloginAt = i;
  int index = 0, watchList = 0;
  for (std::size_t i = reloginAt; i < userAt; ++i) {
    if (isWatchAsk(frames[i])) ++watchList;
    if (frames[i].askType == static_cast<std::uint64_t>(Ask::kStockDetail) &&
        frames[i].requestJson.find("USSPY") != std::string::npos)
      ++index;
  }
  EXPECT_LE(index, 1) << "index requests between the reconnect and the user's request";
  EXPECT_LE(watchList, 1) << "watch-list requests between the reconnect and the user's request";
}

// Clicks tab `index` of the trading panel's two price types (市价, 限价), which share the
// strip's width.
void ClickPriceType(HWND types, int index) {
  RECT rc;
  ::GetClientRect(types, &rc);
  const LPARAM at = MAKELPARAM(rc.right * (2 * index + 1) / 4, rc.bottom / 2);
  ::PostMessageA(types, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageA(types, WM_LBUTTONUP, 0, at);
}

// Closes the first box of the client's that shows (the order's result); false when none came.
bool CloseClientBox(const ClientProcess& client, HWND main) {
  const HWND box = client.WaitForWindow([&](HWND w) { return w != main && ::GetDlgItem(w, IDOK); }, 20000);
  if (!box) return false;
  PostClick(::GetDlgItem(box, IDOK));
  return WaitForGone(box, 10000);
}

// The real client orders at the limit price the user typed, whatever pushes come after it:
// a stock chosen in 市价 with its live price showing, then 限价 and a price typed; and a
// stock chosen in 限价 with a price typed before its first push. 卖出 after the pushes.
TEST_F(ClientEndToEnd, TheSellOrderCarriesTheTypedLimitPriceAfterThePushes) {
  ClientProcess client;
  HWND main = StartAndSignIn(client);
  ASSERT_TRUE(main);
  const HWND code = FindLowestDescendant(main, IDC_TRADE_CODE), price = FindLowestDescendant(main, IDC_TRADE_PRICE),
             types = FindLowestDescendant(main, IDC_TRADE_PRICE_TYPE), sell = FindLowestDescendant(main, IDC_TRADE_SELL);
  ASSERT_TRUE(code && price && types && sell);
  const struct Path {
    const char* name;
    const char* ticker;
    bool chosenInMarket;
    const char* typed;
  } paths[] = {{"chosen in 市价, then 限价, then typed", "HIV", true, "4321.5"},
               {"chosen in 限价, typed before its first push", "LUJY", false, "188"}};
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    ClickPriceType(types, path.chosenInMarket ? 0 : 1);
    ASSERT_TRUE(WaitUntil([&] { return (::IsWindowEnabled(price) != FALSE) != path.chosenInMarket; }, 10000));
    if (!path.chosenInMarket) server.StopPushes();
    const std::size_t subscribes = FramesOf(server, Ask::kSubscribe).size();
    TypeText(code, path.ticker);
    PostKey(code, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] {
      const std::vector<ReceivedFrame> asked = FramesOf(server, Ask::kSubscribe);
      return asked.size() > subscribes && asked.back().requestJson.find(path.ticker) != std::string::npos;
    })) << "the stock is chosen and subscribed";
    if (path.chosenInMarket) {
      const std::string first = WindowText(price);
      EXPECT_TRUE(WaitUntil([&] { return WindowText(price) != first && atof(WindowText(price).c_str()) > 0; }, 15000))
          << "市价 shows the stock's pushed price: " << WindowText(price);
      ClickPriceType(types, 1);
      ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(price) != FALSE; }, 10000)) << "限价 opens the price";
    } else {
      EXPECT_EQ(WindowText(price), "请输入价格") << "the new stock has no price yet";
    }
    TypeText(price, path.typed);
    ASSERT_TRUE(WaitUntil([&] { return WindowText(price) == path.typed; }, 10000)) << WindowText(price);
    if (!path.chosenInMarket) server.StartPushes(5);
    const std::uint64_t pushes = server.PushesSent();
    ASSERT_TRUE(WaitUntil([&] { return server.PushesSent() >= pushes + 10; }, 30000)) << "the stock's pushes";
    EXPECT_EQ(WindowText(price), path.typed) << "no push writes over the typed price";
    const std::size_t orders = FramesOf(server, Ask::kEntrust).size();
    PostClick(sell);
    ASSERT_TRUE(WaitUntil([&] { return FramesOf(server, Ask::kEntrust).size() > orders; })) << "卖出 sends the order";
    ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_REQ sent;
    ASSERT_TRUE(sent.ParseFromString(FramesOf(server, Ask::kEntrust).back().payload));
    EXPECT_EQ(std::string(sent.m_stockid().c_str()), std::string("US") + path.ticker);
    EXPECT_EQ(sent.m_sides(), 2);
    EXPECT_EQ(sent.m_ordertype(), 2);
    EXPECT_DOUBLE_EQ(sent.m_entrustprice(), atof(path.typed)) << "the price typed, not a pushed one";
    EXPECT_TRUE(CloseClientBox(client, main)) << "the order's result box";
  }
  ScreenPixels(main, RECT{0, 0, 4000, 4000}).Save(L"client_limit_order.png");
}

TEST_F(ClientEndToEnd, SwitchAccountStartsASecondClientAtItsLogin) {
  ClientProcess client;
  HWND main = StartAndSignIn(client);
  ASSERT_TRUE(main);
  HWND secondLogin = SwitchAccount(client, main);
  ASSERT_TRUE(secondLogin) << "a second client shows its login dialog";
  ::Sleep(500);
  // The whole screen, as for the first login: the second client's dialog where it stands.
  ScreenPixels(::GetDesktopWindow(), RECT{0, 0, 4000, 4000}).Save(L"client_second_login.png");
  LeaveSecondClient(secondLogin);
}

// At log-on Windows starts the Run key's entry in a folder of its own choosing. Started in
// the system folder, the client draws its images and captcha, fills in the user its own
// folder remembers, signs in to the server its own Tavrin.XML names, and 切换账号 starts
// it anew in that folder.
TEST_F(ClientEndToEnd, StartedInAnotherFolderItTakesItsFilesFromItsOwn) {
  ASSERT_TRUE(SaveRememberedUser("demo", "demo")) << "the run folder's user, as an earlier sign-in left it";
  char system[MAX_PATH] = {};
  ASSERT_NE(::GetSystemDirectoryA(system, MAX_PATH), 0u);
  ASSERT_EQ(::GetFileAttributesA((std::string(system) + "\\Res").c_str()), INVALID_FILE_ATTRIBUTES);
  ClientProcess client;
  ASSERT_TRUE(client.Start(folder, system));
  HWND login = client.WaitForWindow(IsLoginDialog, 20000);
  ASSERT_TRUE(login) << "no login dialog";
  EXPECT_TRUE(WaitUntil([&] { return DrawnOverTheBackImage(login) >= 50; }, 10000))
      << "the background image: " << DrawnOverTheBackImage(login) << " % of the left half";
  // The name edit in its light frame, and the login button, the last control drawn, in its blue.
  HWND user = ::GetDlgItem(login, IDC_LOGIN_USER);
  const auto controlsDrawn = [&] {
    const ScreenPixels edit(login, ChildRect(user));
    const ScreenPixels button(login, ChildRect(::GetDlgItem(login, IDC_LOGIN_LOGIN)));
    int blue = 0;
    for (int i = 0; button.bits && i < button.width * button.height; ++i)
      blue += (button.bits[i] & 0xFF) > ((button.bits[i] >> 16) & 0xFF) + 60;
    return edit.width * edit.height > 0 && edit.CountNear(0xFFFFFF, 40) * 2 > edit.width * edit.height &&
           button.width * button.height > 0 && blue * 2 > button.width * button.height;
  };
  EXPECT_TRUE(WaitUntil(controlsDrawn, 10000)) << "the name edit and the login button drawn from their images";
  ScreenPixels(::GetDesktopWindow(), RECT{0, 0, 4000, 4000}).Save(L"client_login_other_folder.png");
  EXPECT_EQ(WindowText(user), "demo") << "the remembered user";

  // The captcha is read off the screen: a sign-in needs it drawn, and a server to reach.
  HWND main = SignInToMainWindow(client, login, "demo", "demo");
  ASSERT_TRUE(main) << "the main window after the login";
  const std::vector<ReceivedFrame> logins = FramesOf(server, Ask::kLogin);
  ASSERT_FALSE(logins.empty()) << "the login reached the server of the run folder's Tavrin.XML";
  EXPECT_NE(logins[0].requestJson.find("m_Username: \\\"demo\\\""), std::string::npos) << logins[0].requestJson;

  HWND secondLogin = SwitchAccount(client, main);
  ASSERT_TRUE(secondLogin) << "a second client shows its login dialog";
  EXPECT_EQ(WindowText(::GetDlgItem(secondLogin, IDC_LOGIN_USER)), "demo") << "the second client in the same folder";
  EXPECT_TRUE(WaitUntil([&] { return DrawnOverTheBackImage(secondLogin) >= 50; }, 10000));
  LeaveSecondClient(secondLogin);
}

}  // namespace
