#include "trade_test_support.h"

#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <list>

#include "NQR_ASK_USATRA_LOGIN.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST.pb.h"
#include "LookupMessages.h"
#include "app/LoginResultDlg.h"
#include "app_test_support.h"
#include "modal_loops.h"
#include "UserStore.h"

namespace {
constexpr int kStocks = 400;
std::uint16_t g_port = 0;
}

TestServer& Server() {
  static TestServer* server = [] {
    TestServerOptions options;
    options.stockCount = kStocks;
    auto* s = new TestServer(options);
    g_port = s->Listen();
    g_ClientAsk.AddServer("127.0.0.1:" + std::to_string(g_port));
    return s;
  }();
  return *server;
}

std::uint16_t ServerPort() {
  Server();
  return g_port;
}

void PrepareClient() {
  ZQ::ZQ_NQR_ASK_USATRA_LOGIN_RES login;
  login.set_m_userid(kManager);
  login.set_m_userpurview(0x7F);
  login.set_m_userattribute(2);
  g_UserStore.SetLoginUser(login, "demo");
  ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES users;
  auto add = [&](int id, int group, const char* name, int kind) {
    auto* u = users.add_m_pack();
    u->set_m_userid(id);
    u->set_m_ctrlid(group);
    u->set_m_username(name);
    u->set_m_userattr(kind);
    u->set_m_userpurview(0x7B);
  };
  add(kManager, 0, "demo", 2);  // the manager heads the tree as a group of its own
  add(20001, kManager, "group1", 2);
  add(kTrader1, 20001, "trader1", 1);
  add(kTrader1 + 1, 20001, "trader2", 1);
  g_UserStore.LoadUserList(users);
  Server();
  WaitUntil([] {
    std::list<StockNameRecord> names;
    g_ClientAsk.GetAllStockNames(names);
    return names.size() >= kStocks;  // the client's first stock may come on top
  }, 20000);
}

std::size_t CountFrames(int askType, std::int64_t userId) {
  std::size_t n = 0;
  for (const ReceivedFrame& f : Server().Frames()) {
    if (f.askType != static_cast<std::uint64_t>(askType)) continue;
    if (userId >= 0 && f.requestJson.find("m_UserID: " + std::to_string(userId)) == std::string::npos) continue;
    ++n;
  }
  return n;
}

bool ServerGets(int askType, std::size_t count, int timeoutMs, std::int64_t userId) {
  return WaitUntil([&] { return CountFrames(askType, userId) >= count; }, static_cast<DWORD>(timeoutMs));
}

std::size_t Accepts() {
  std::size_t n = 0;
  for (const ServerEvent& e : Server().Events()) n += e.what == "accept";
  return n;
}

std::string LastPayload(int askType) {
  std::string payload;
  for (const ReceivedFrame& f : Server().Frames())
    if (f.askType == static_cast<std::uint64_t>(askType)) payload = f.payload;
  return payload;
}

WindowHost::WindowHost(int width, int height) {
  // The pointer rests off the host before it appears: a window shown under the pointer
  // gets a move over whatever child lies there, and the chart takes the focus from such a
  // move, at any moment after the test has put the focus elsewhere.
  ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
  m_host.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0);
}

WindowHost::~WindowHost() { m_host.DestroyWindow(); }

void WindowHost::Run(const std::function<void()>& drive) {
  const DWORD uiThread = ::GetCurrentThreadId();
  volatile bool done = false;
  std::atomic<bool> returned{false};
  std::thread driver([&] {
    drive();
    done = true;
    ::PostMessageA(m_host.m_hWnd, WM_NULL, 0, 0);
    // A box or menu a failed check left open holds the loop below in its own.
    AwaitLoopReturn(uiThread, [&] { return returned.load(); }, kLeftOpenMs);
  });
  CWnd::RunMessageLoop(m_host.m_hWnd, &done);
  returned = true;
  driver.join();
}

namespace {

// This process's visible top-level windows that `match` accepts, topmost first.
std::vector<HWND> VisibleWindowsOfThisProcess(bool (*match)(HWND)) {
  struct Search {
    bool (*match)(HWND);
    std::vector<HWND> found;
  } search{match, {}};
  ::EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(w, &pid);
        if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(w) && s->match(w)) s->found.push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool IsResultBox(HWND w) { return dynamic_cast<CLoginResultDlg*>(CWnd::FromHandlePermanent(w)) != nullptr; }

bool IsMenuWindow(HWND w) {
  char cls[16] = {};
  ::GetClassNameA(w, cls, sizeof cls);
  return std::string(cls) == "#32768";
}

}  // namespace

std::vector<HWND> VisibleResultBoxes() { return VisibleWindowsOfThisProcess(IsResultBox); }

std::vector<HWND> VisibleMenus() { return VisibleWindowsOfThisProcess(IsMenuWindow); }

HWND WaitForResultBox(DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil([&] {
    const std::vector<HWND> boxes = VisibleResultBoxes();
    found = boxes.empty() ? nullptr : boxes.front();
    return found != nullptr;
  }, timeoutMs);
  return found;
}

std::string ResultBoxText(HWND box) {
  auto* dialog = dynamic_cast<CLoginResultDlg*>(CWnd::FromHandlePermanent(box));
  return dialog ? std::string(dialog->m_strText.GetString()) : std::string();
}

std::vector<std::string> CloseResultBoxes(DWORD timeoutMs) {
  std::vector<std::string> texts;
  while (HWND box = WaitForResultBox(timeoutMs)) {
    texts.push_back(ResultBoxText(box));
    PostClick(::GetDlgItem(box, IDOK));
    if (!WaitForGone(box)) break;
  }
  return texts;
}

LinkCut::LinkCut() {
  Server().SetPortMode(ServerPort(), PortMode::Refuse);
  Server().KillConnections();
}

void LinkCut::Restore() {
  if (cut_) Server().SetPortMode(ServerPort(), PortMode::Normal);
  cut_ = false;
}

ReconnectNotices::ReconnectNotices(HWND window) {
  g_ClientAsk.SetConnectStateCallback([window](int state) {
    if (state == 1) ::PostMessageA(window, um::UM_RECONNECTED, 0, 0);
  });
}

ReconnectNotices::~ReconnectNotices() { g_ClientAsk.SetConnectStateCallback(ConnectStateCallback()); }

POINT RowCentre(HWND list, int index) {
  RECT row = {LVIR_BOUNDS};
  ::SendMessageA(list, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&row));
  return {(row.left + row.right) / 2, (row.top + row.bottom) / 2};
}

void RightClickInList(HWND list, POINT at, int clicked) {
  // The pointer goes where the right click is, as a user's is: the list takes a right press
  // for the start of a drag when a move it is told of meanwhile lies away from the press
  // (the report of an earlier warp, say), and then opens no menu.
  POINT screen = at;
  ::ClientToScreen(list, &screen);
  WaitUntil([&] {
    POINT now = {};
    if (::GetCursorPos(&now) && (now.x != screen.x || now.y != screen.y)) ::SetCursorPos(screen.x, screen.y);
    return now.x == screen.x && now.y == screen.y;
  });
  if (clicked >= 0) {
    const POINT row = RowCentre(list, clicked);
    ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.x, row.y));
    ::PostMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(row.x, row.y));
  }
  ::PostMessageA(list, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
  ::PostMessageA(list, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

HWND OpenRowMenu(HWND host, HWND list, int index, bool clickFirst) {
  const DWORD uiThread = ::GetWindowThreadProcessId(host, nullptr);
  // X's late word on the pointer can still come between the press and the release on a
  // loaded machine: the list takes the press for a drag and opens no menu. As a user
  // would, the row is right-clicked again when no menu has come for a good while.
  constexpr int kTries = 3;
  constexpr DWORD kRetryAfterMs = 10000;
  HWND menu = nullptr;
  for (int click = 0; click < kTries && !menu; ++click) {
    if (click)
      SayRetry("OpenRowMenu: no menu %lu s after the right click on row %d; clicking again", kRetryAfterMs / 1000,
               index);
    RightClickInList(list, RowCentre(list, index), clickFirst ? index : -1);
    menu = WaitForWindow(uiThread, IsMenuWindow, click + 1 < kTries ? kRetryAfterMs : kPatienceMs);
  }
  if (!menu) {  // what the thread was in, for the failure that follows
    GUITHREADINFO state = {sizeof state};
    ::GetGUIThreadInfo(uiThread, &state);
    char focus[64] = {}, capture[64] = {};
    ::GetClassNameA(state.hwndFocus, focus, sizeof focus);
    ::GetClassNameA(state.hwndCapture, capture, sizeof capture);
    std::fprintf(stderr, "no menu: %d rows, selection mark %d, thread flags 0x%lx, focus %s, capture %s, %zu boxes up\n",
                 ListRows(list), static_cast<int>(::SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0)),
                 static_cast<unsigned long>(state.flags), focus, capture, VisibleResultBoxes().size());
  }
  return menu;
}

bool ChooseFromRowMenu(HWND host, HWND list, int index) {
  const HWND menu = OpenRowMenu(host, list, index);
  return menu && ChooseMenuItem(menu, reinterpret_cast<HMENU>(::SendMessageA(menu, MN_GETHMENU, 0, 0)), 0);
}

HWND Item(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }

HWND Focus(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info);
  return info.hwndFocus;
}

void ClickTab(HWND tabs, int index) {
  RECT rc = {};
  ::SendMessageA(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc));
  const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  ::PostMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageA(tabs, WM_LBUTTONUP, 0, at);
}

int ListRows(HWND list) { return static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

std::string ListCell(HWND list, int row, int column) {
  char text[256] = {};
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ::SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}
