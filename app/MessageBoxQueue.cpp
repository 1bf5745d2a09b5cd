#include "app/MessageBoxQueue.h"

#include "app/LoginResultDlg.h"

namespace {

// How often the end of a menu is looked for while boxes wait for it.
constexpr UINT kMenuPollMs = 40;

// Is a menu of the calling thread open (a popup menu, the menu bar or a system menu)?
bool MenuOpenOnThisThread() {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  return ::GetGUIThreadInfo(::GetCurrentThreadId(), &info) &&
         (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE)) != 0;
}

}  // namespace

CMessageBoxQueue::~CMessageBoxQueue() { StopWaitingForMenu(); }

void CMessageBoxQueue::Queue(CWnd* from, std::function<void()> show) {
  if (from) m_window = from->m_hWnd;
  m_waiting.push_back(std::move(show));
  if (!m_showing && !m_showPosted && !m_menuTimer) ShowAll();
}

int CMessageBoxQueue::ShowNow(CWnd* from, int mode, const std::string& text) {
  if (from) m_window = from->m_hWnd;
  const bool outer = !m_showing;
  m_showing = true;
  const int result = ShowMessageBox(from, mode, text);
  if (!outer) return result;
  m_showing = false;
  // Not shown here: the caller acts on the answer before any box that waited opens.
  if (!m_waiting.empty() && !m_showPosted)
    m_showPosted = ::PostMessageA(from->m_hWnd, UM_SHOW_WAITING_BOXES, 0, 0) != FALSE;
  return result;
}

void CMessageBoxQueue::ShowWaiting() {
  m_showPosted = false;
  if (!m_showing) ShowAll();
}

void CMessageBoxQueue::Clear() {
  m_waiting.clear();
  m_showPosted = false;
  StopWaitingForMenu();
}

void CMessageBoxQueue::ShowAll() {
  if (m_waiting.empty()) return;
  if (MenuOpenOnThisThread() && WaitForMenu()) return;
  m_showing = true;
  while (!m_waiting.empty()) {
    const std::function<void()> next = std::move(m_waiting.front());
    m_waiting.pop_front();
    next();
  }
  m_showing = false;
}

bool CMessageBoxQueue::WaitForMenu() {
  if (!m_menuTimer && ::IsWindow(m_window))
    m_menuTimer = ::SetTimer(m_window, reinterpret_cast<UINT_PTR>(this), kMenuPollMs, &MenuTimerProc) != 0;
  return m_menuTimer;
}

void CMessageBoxQueue::StopWaitingForMenu() {
  if (m_menuTimer && ::IsWindow(m_window)) ::KillTimer(m_window, reinterpret_cast<UINT_PTR>(this));
  m_menuTimer = false;
}

// The timer's id is the queue, which stops it before it goes.
void CALLBACK CMessageBoxQueue::MenuTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  if (MenuOpenOnThisThread()) return;
  auto* queue = reinterpret_cast<CMessageBoxQueue*>(id);
  queue->StopWaitingForMenu();
  // Closed with a choice that opened a confirmation: this runs inside its modal loop, so
  // nothing opens now; the confirmation's end posts UM_SHOW_WAITING_BOXES.
  if (!queue->m_showing && !queue->m_showPosted) queue->ShowAll();
}

namespace {

HWND TopLevel(HWND hwnd) {
  while (hwnd && (::GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = ::GetParent(hwnd);
  return hwnd;
}

bool OwnedBy(HWND window, HWND owner) {
  for (HWND o = ::GetWindow(window, GW_OWNER); o; o = ::GetWindow(o, GW_OWNER))
    if (o == owner) return true;
  return false;
}

}  // namespace

HWND MessageBoxOwner(CWnd* from) {
  HWND top = TopLevel(from ? from->m_hWnd : nullptr);
  if (!top) {
    CWnd* main = AfxGetMainWnd();
    top = main && ::IsWindow(main->m_hWnd) ? main->m_hWnd : nullptr;
  }
  if (!top || ::IsWindowEnabled(top)) return top;
  // Disabled: a modal window is open over it. The topmost enabled window it owns, in the
  // z-order the thread's windows are listed in, is that window.
  struct Search {
    HWND top;
    HWND found;
  } search = {top, nullptr};
  ::EnumThreadWindows(
      ::GetWindowThreadProcessId(top, nullptr),
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (!::IsWindowVisible(w) || !::IsWindowEnabled(w) || !OwnedBy(w, s->top)) return TRUE;
        s->found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found ? search.found : top;
}

int ShowMessageBox(CWnd* from, int mode, const std::string& text) {
  CLoginResultDlg box(mode, CWnd::FromHandle(MessageBoxOwner(from)));
  box.SetText(text.c_str());
  return static_cast<int>(box.DoModal());
}
