#include "app/MessageBoxQueue.h"

#include "app/LoginResultDlg.h"

void CMessageBoxQueue::Queue(std::function<void()> show) {
  m_waiting.push_back(std::move(show));
  if (!m_showing && !m_showPosted) ShowAll();
}

int CMessageBoxQueue::ShowNow(CWnd* from, int mode, const std::string& text) {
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
}

void CMessageBoxQueue::ShowAll() {
  m_showing = true;
  while (!m_waiting.empty()) {
    const std::function<void()> next = std::move(m_waiting.front());
    m_waiting.pop_front();
    next();
  }
  m_showing = false;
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
