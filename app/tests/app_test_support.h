#pragma once
// Driving the client's modal windows from a second thread as a user would: find the
// window, read its controls, post keys, clicks and typed text into its message loop.
#include <windows.h>

#include <functional>
#include <string>

// A deadline for what comes for sure: it costs nothing when the event comes, and a
// loaded machine may take its time.
constexpr DWORD kPatienceMs = 60000;
// How late a loaded machine may run a timer: a timing check leaves this room, and the
// wrong outcome it guards against lies further off.
constexpr double kLateS = 1.5;

// The first visible top-level window of `threadId` that `match` accepts, waiting up to
// `timeoutMs`; null when none came.
HWND WaitForWindow(DWORD threadId, const std::function<bool(HWND)>& match, DWORD timeoutMs = kPatienceMs);
// The first visible top-level window of the thread, whichever it is.
HWND WaitForDialog(DWORD threadId, DWORD timeoutMs = kPatienceMs);
// Starts the client named by ZQ_TAVRIN_EXE in the current folder; false when it did not start.
bool StartClient(PROCESS_INFORMATION* process);
// The first visible top-level window of process `pid` that holds a control `controlId`,
// waiting up to `timeoutMs`; null when none came.
HWND WaitForProcessWindow(DWORD pid, int controlId, DWORD timeoutMs);
// Waits until `window` is gone; false when it is still there after the time-out.
bool WaitForGone(HWND window, DWORD timeoutMs = kPatienceMs);
// Waits until `done` holds; false on time-out.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = kPatienceMs);
// The same on the thread that runs the windows: pumps its messages meanwhile.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = kPatienceMs);

void PostKey(HWND window, UINT vk);
void PostClick(HWND control);
// A click of the real mouse, through the system's input, at a client point of `window`
// (its centre by default): it reaches whatever holds the mouse there, as a user's would.
void MouseClick(HWND window, POINT at = {-1, -1});
// The real mouse moved there, the same way; with no window, `at` is a screen point.
void MouseMove(HWND window, POINT at = {-1, -1});
// Parks the real pointer in the screen's bottom right corner when it goes, where no test
// window lies: a pointer left over a later test's window would send it moves.
struct PointerParker {
  ~PointerParker();
};
// Says on the test's output that an action is made again and what was not seen after
// it, printf-style, on a line of its own: a retry repeats the action under test, and one
// needed often points at a fault it would otherwise hide.
void SayRetry(const char* format, ...) __attribute__((format(printf, 1, 2)));
// On the thread that runs the window: the real mouse moved to the client point, and once
// `hovered` holds, a click there until `clicked` holds (each made again, with a line said,
// when not seen within 5 s); false when either never did.
bool PointAndClick(HWND window, POINT at, const std::function<bool()>& hovered,
                   const std::function<bool()>& clicked);
// A key pressed and released on the keyboard (while `modifier` is held, when given),
// through the system's input: it reaches the focus of the foreground window, and the
// system's own handling of it (Alt's) runs.
void KeyboardPress(UINT vk, UINT modifier = 0);
// Clicks a box's 确定 with the real mouse, as a user does once the box is in front and the
// button is what lies under the pointer's place (again, with a line said, while the box
// stays up); true when the box then closed.
bool MouseClickOk(HWND box);
// Focuses the edit (on its own thread) and types `text` into it, character by character.
void TypeText(HWND edit, const std::string& text);
std::string WindowText(HWND window);
bool IsShown(HWND window);
// The control's rectangle in its parent's client coordinates.
RECT ChildRect(HWND control);
// Saves a screenshot of the window under the screenshot folder (after it has painted).
void SaveScreenshot(HWND window, const wchar_t* fileName);

// The position of the highlighted entry of a menu, or -1.
int Highlighted(HMENU menu);
// Chooses the entry at `position` of an open menu as a user does with the mouse: the
// pointer on it, then Enter once it is highlighted. Any move the menu is told of selects
// what lies under the pointer (moves of an earlier warp can be reported late, more so on
// a loaded machine), which would undo a selection made with the arrow keys. A menu that
// never highlights the entry is closed, or its loop would hold the UI thread for good.
bool ChooseMenuItem(HWND menuWnd, HMENU menu, int position);

// A window of the thread that makes it, which counts the messages posted to it: a mark
// posted behind other messages for that thread is handled after them, so its being
// handled tells that they were, whatever the machine's speed.
class QueueMark {
 public:
  QueueMark();
  ~QueueMark();
  QueueMark(const QueueMark&) = delete;
  QueueMark& operator=(const QueueMark&) = delete;
  // Posts a mark behind what is queued for the thread now; its number.
  long Post();
  // Whether the thread has handled mark `n`.
  bool Handled(long n) const;
  // From another thread: waits until what was queued for the thread before the call, and
  // what handling it queued in turn, has been handled. False on time-out or once `over`
  // holds (the thread stopped taking messages: its loop ended).
  bool Settle(const std::function<bool()>& over = nullptr, DWORD timeoutMs = 60000);

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND window_ = nullptr;
  long posted_ = 0;
  volatile long handled_ = 0;
};
