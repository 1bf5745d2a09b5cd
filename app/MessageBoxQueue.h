#pragma once
// The message boxes of one window, one at a time. A box asked for while another of them is
// up (a reply that arrives meanwhile) waits and opens once it is closed, in the order they
// were asked for; it never opens from inside the other's modal loop, where closing the top
// box would hand the input to a window that another box still disables. Nor from inside a
// menu's loop: while a menu of the thread is open (a row's 平仓, say) boxes wait, and open
// once it is closed, after the confirmation the menu led to, if any; a box opened over an
// open menu never gets the mouse, which the menu holds.
// UI thread only.
#include <windows.h>

#include <deque>
#include <functional>
#include <string>

// Posted by the queue to the window of a box that others waited for, once it is closed;
// that window hands it to CMessageBoxQueue::ShowWaiting.
constexpr UINT UM_SHOW_WAITING_BOXES = WM_APP + 4016;

class CWnd;

class CMessageBoxQueue {
 public:
  CMessageBoxQueue() = default;
  CMessageBoxQueue(const CMessageBoxQueue&) = delete;
  CMessageBoxQueue& operator=(const CMessageBoxQueue&) = delete;
  ~CMessageBoxQueue();

  // Runs `show` (which opens its box over `from`) now, or after the boxes before it when
  // one is up, or once the menu that is open now has closed.
  void Queue(CWnd* from, std::function<void()> show);
  // A box the user waits on (a confirmation, a refused order) opens at once; boxes queued
  // meanwhile wait for it. Its DoModal result, returned as soon as it is closed, so that
  // what the user confirmed goes out then, on the link it was confirmed on; the boxes that
  // waited open after that, when `from` gets UM_SHOW_WAITING_BOXES.
  int ShowNow(CWnd* from, int mode, const std::string& text);
  // The boxes that waited, in order; none while a box is up (its end posts again) or a
  // menu is open (its end is watched for).
  void ShowWaiting();
  // Drops the boxes not shown yet: their window is going.
  void Clear();
  std::size_t Waiting() const { return m_waiting.size(); }
  bool Showing() const { return m_showing; }

 private:
  void ShowAll();
  // A menu is open: its end is looked for every few tens of milliseconds on the window's
  // timer (the menu's owner may be another window, which alone is told when it closes).
  // False when it cannot be watched: the boxes then open as before.
  bool WaitForMenu();
  void StopWaitingForMenu();
  static void CALLBACK MenuTimerProc(HWND window, UINT, UINT_PTR id, DWORD);

  std::deque<std::function<void()>> m_waiting;
  bool m_showing = false;
  bool m_showPosted = false;  // UM_SHOW_WAITING_BOXES is on its way: later boxes queue behind
  HWND m_window = nullptr;    // the window the boxes open for; it carries the menu timer
  bool m_menuTimer = false;   // waiting for a menu to close
};

// The window a box opened for `from` is to be owned by: `from`'s top-level window (the
// main window without `from`), or, while a modal window is open over that one, the modal
// window; so the box disables the window that takes the input now, stays above it and
// gives the input back to it when closed.
HWND MessageBoxOwner(CWnd* from);

// The client's message box (CLoginResultDlg) with `text`, over MessageBoxOwner(from).
int ShowMessageBox(CWnd* from, int mode, const std::string& text);
