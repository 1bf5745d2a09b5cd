#include "app_test_support.h"

#include "window_capture.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
struct FindState {
  const std::function<bool(HWND)>* match;
  HWND found;
};

BOOL CALLBACK FindProc(HWND window, LPARAM param) {
  auto* state = reinterpret_cast<FindState*>(param);
  if (::IsWindowVisible(window) && (*state->match)(window)) {
    state->found = window;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

HWND WaitForWindow(DWORD threadId, const std::function<bool(HWND)>& match, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  do {
    FindState state{&match, nullptr};
    ::EnumThreadWindows(threadId, FindProc, reinterpret_cast<LPARAM>(&state));
    if (state.found) return state.found;
    ::Sleep(20);
  } while (::GetTickCount() - start < timeoutMs);
  return nullptr;
}

HWND WaitForDialog(DWORD threadId, DWORD timeoutMs) {
  return WaitForWindow(threadId, [](HWND) { return true; }, timeoutMs);
}

bool StartClient(PROCESS_INFORMATION* process) {
  const char* exe = std::getenv("ZQ_TAVRIN_EXE");
  if (exe == nullptr) return false;
  std::string commandLine = std::string("\"") + exe + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  *process = PROCESS_INFORMATION();
  return ::CreateProcessA(exe, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          process) != FALSE;
}

HWND WaitForProcessWindow(DWORD pid, int controlId, DWORD timeoutMs) {
  struct Search {
    DWORD pid;
    int controlId;
    HWND found;
  } search{pid, controlId, nullptr};
  WaitUntil(
      [&] {
        ::EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
              auto* s = reinterpret_cast<Search*>(param);
              DWORD owner = 0;
              ::GetWindowThreadProcessId(window, &owner);
              if (owner != s->pid || !::IsWindowVisible(window) || !::GetDlgItem(window, s->controlId)) return TRUE;
              s->found = window;
              return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeoutMs);
  return search.found;
}

bool WaitForGone(HWND window, DWORD timeoutMs) {
  return WaitUntil([window] { return !::IsWindow(window); }, timeoutMs);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > timeoutMs) return false;
    PumpMessages(20);
  }
  return true;
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start >= timeoutMs) return false;
    ::Sleep(20);
  }
  return true;
}

void PostKey(HWND window, UINT vk) {
  ::PostMessageA(window, WM_KEYDOWN, vk, 1);
  ::PostMessageA(window, WM_KEYUP, vk, 0xC0000001);
}

void PostClick(HWND control) {
  const LPARAM at = MAKELPARAM(4, 4);
  ::PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageA(control, WM_LBUTTONUP, 0, at);
}

namespace {

// Mouse events of the system's input at a client point of `window` (its centre by
// default), each with its own place: a press sent right after SetCursorPos can reach
// Wine's input queue still at the pointer's old place.
void SendMouse(HWND window, POINT at, std::initializer_list<DWORD> buttons) {
  if (at.x < 0) {
    RECT rc = {};
    ::GetClientRect(window, &rc);
    at = {rc.right / 2, rc.bottom / 2};
  }
  if (window) ::ClientToScreen(window, &at);
  const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
  std::vector<INPUT> events;
  for (DWORD button : buttons) {
    INPUT event = {};
    event.type = INPUT_MOUSE;
    event.mi.dx = static_cast<LONG>((at.x * 65536LL + width - 1) / width);
    event.mi.dy = static_cast<LONG>((at.y * 65536LL + height - 1) / height);
    event.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | button;
    events.push_back(event);
  }
  ::SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
}

}  // namespace

void MouseClick(HWND window, POINT at) { SendMouse(window, at, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}); }

void MouseMove(HWND window, POINT at) { SendMouse(window, at, {0}); }

// The click is injected into Wine's queue while X still reports the pointer where it was:
// on a loaded machine X's late word on it can come between the press and the release, and
// the button, pressed and left, takes no click. A box still up after that is clicked again,
// as a user would, each time once it is in front under the pointer.
bool MouseClickOk(HWND box) {
  const HWND ok = ::GetDlgItem(box, IDOK);
  RECT rc = {};
  ::GetWindowRect(ok, &rc);
  const POINT centre = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  constexpr int kTries = 3;
  constexpr DWORD kRetryAfterMs = 15000;
  for (int click = 0; click < kTries; ++click) {
    if (!WaitUntil([&] { return !::IsWindow(box) || (::GetForegroundWindow() == box && ::WindowFromPoint(centre) == ok); }))
      return false;
    if (!::IsWindow(box)) return true;
    MouseClick(ok);
    if (WaitForGone(box, kRetryAfterMs)) return true;
    if (click + 1 < kTries)
      SayRetry("MouseClickOk: the box was still up %lu s after the click on its OK; clicking again",
               kRetryAfterMs / 1000);
  }
  return WaitForGone(box);
}

PointerParker::~PointerParker() {
  MouseMove(nullptr, {::GetSystemMetrics(SM_CXSCREEN) - 2, ::GetSystemMetrics(SM_CYSCREEN) - 2});
}

// As with the click above, X's late word on the pointer can take a move back before the
// window hears of it. A move not heard within a few seconds is made again, by way of the
// pixel beside (a move to where the pointer already is reports nothing), and so is a
// click; both are what a user does when the first one is not taken.
bool PointAndClick(HWND window, POINT at, const std::function<bool()>& hovered,
                   const std::function<bool()>& clicked) {
  constexpr int kTries = 4;
  constexpr DWORD kRetryAfterMs = 5000;
  bool heard = false;
  for (int move = 0; move < kTries && !heard; ++move) {
    if (move) {
      SayRetry("PointAndClick: the window heard no move to (%ld, %ld) within %lu s; moving again", at.x, at.y,
               kRetryAfterMs / 1000);
      MouseMove(window, {at.x + 1, at.y});
    }
    MouseMove(window, at);
    heard = PumpUntil(hovered, move + 1 < kTries ? kRetryAfterMs : kPatienceMs);
  }
  if (!heard) return false;
  for (int click = 0; click < kTries; ++click) {
    if (click)
      SayRetry("PointAndClick: the window took no click at (%ld, %ld) within %lu s; clicking again", at.x, at.y,
               kRetryAfterMs / 1000);
    MouseClick(window, at);
    if (PumpUntil(clicked, click + 1 < kTries ? kRetryAfterMs : kPatienceMs)) return true;
  }
  return false;
}

void SayRetry(const char* format, ...) {
  // Standard output, flushed at once: the line lands between the test's own lines.
  std::fputs("retry: ", stdout);
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void KeyboardPress(UINT vk, UINT modifier) {
  std::vector<INPUT> keys;
  auto add = [&](UINT key, DWORD flags) {
    INPUT event = {};
    event.type = INPUT_KEYBOARD;
    event.ki.wVk = static_cast<WORD>(key);
    event.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    event.ki.dwFlags = flags;
    keys.push_back(event);
  };
  if (modifier) add(modifier, 0);
  add(vk, 0);
  add(vk, KEYEVENTF_KEYUP);
  if (modifier) add(modifier, KEYEVENTF_KEYUP);
  ::SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

void TypeText(HWND edit, const std::string& text) {
  ::PostMessageA(::GetParent(edit), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
  // ASCII as the keyboard types it, one character at a time; other text as an input
  // method commits it, as a whole.
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  if (ascii) {
    for (unsigned char c : text) ::PostMessageA(edit, WM_CHAR, c, 1);
  } else {
    ::SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // Posted messages come after sent ones: wait until the edit has taken them all (or as
  // many as it accepts).
  WaitUntil([&] { return WindowText(edit).size() >= text.size(); }, 1000);
}

std::string WindowText(HWND window) {
  char text[512] = {};
  ::SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000,
                        nullptr);
  return text;
}

bool IsShown(HWND window) { return window && (::GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0; }

RECT ChildRect(HWND control) {
  RECT rc = {};
  ::GetWindowRect(control, &rc);
  ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

void SaveScreenshot(HWND window, const wchar_t* fileName) {
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  ::Sleep(400);
  CaptureWindow(window).SavePng(ScreenshotPath(fileName));
}

namespace {
constexpr UINT kMarkMessage = WM_APP + 0x3A7;
const char kMarkClass[] = "ZqQueueMark";
}  // namespace

QueueMark::QueueMark() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = Proc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = kMarkClass;
  ::RegisterClassA(&wc);  // fails harmlessly when a mark made it before
  window_ = ::CreateWindowExA(0, kMarkClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  ::SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

QueueMark::~QueueMark() { ::DestroyWindow(window_); }

long QueueMark::Post() {
  const long n = ::InterlockedIncrement(&posted_);
  ::PostMessageA(window_, kMarkMessage, static_cast<WPARAM>(n), 0);
  return n;
}

bool QueueMark::Handled(long n) const { return handled_ >= n; }

bool QueueMark::Settle(const std::function<bool()>& over, DWORD timeoutMs) {
  for (int round = 0; round < 2; ++round) {
    const long n = Post();
    if (!WaitUntil([&] { return Handled(n) || (over && over()); }, timeoutMs) || !Handled(n)) return false;
  }
  return true;
}

LRESULT CALLBACK QueueMark::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMarkMessage) {
    if (auto* mark = reinterpret_cast<QueueMark*>(::GetWindowLongPtrA(window, GWLP_USERDATA)))
      ::InterlockedExchange(&mark->handled_, static_cast<long>(wParam));
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

int Highlighted(HMENU menu) {
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
    if (::GetMenuState(menu, i, MF_BYPOSITION) & MF_HILITE) return i;
  return -1;
}

bool ChooseMenuItem(HWND menuWnd, HMENU menu, int position) {
  RECT item = {};
  const bool chosen = ::GetMenuItemRect(nullptr, menu, position, &item) && [&] {
    const POINT at = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    return WaitUntil(
        [&] {
          POINT now = {};
          if (::GetCursorPos(&now) && (now.x != at.x || now.y != at.y)) ::SetCursorPos(at.x, at.y);
          return Highlighted(menu) == position;
        },
        kPatienceMs);
  }();
  ::PostMessageA(menuWnd, WM_KEYDOWN, chosen ? VK_RETURN : VK_ESCAPE, 0);
  return chosen;
}
