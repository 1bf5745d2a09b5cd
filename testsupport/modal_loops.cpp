/*
 * Ends modal loops left running on a UI thread. EndIfModal judges one window per enumeration
 * callback, EndModalWindows makes one pass over the thread's windows, and EndModalLoops repeats
 * passes until they stay quiet. AwaitLoopReturn waits for a message loop to return and falls back
 * to EndModalLoops once the grace period runs out.
 */
#include "modal_loops.h"

#include <gtest/gtest.h>

#include <string>

#include "mfc/mfc.h"

namespace {

struct Pass {
  HWND keep;
  int ended;
};

BOOL CALLBACK EndIfModal(HWND window, LPARAM param) {
  auto* pass = reinterpret_cast<Pass*>(param);
  if (window == pass->keep) return TRUE;
  char cls[16] = {};
  ::GetClassNameA(window, cls, sizeof cls);
  // Popup menus have the system class "#32768". They are not dialogs, so they get an Escape key
  // posted to them instead of EndDialog.
  if (std::string(cls) == "#32768") {
    if (::IsWindowVisible(window)) {
      ::PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
      ++pass->ended;
    }
    return TRUE;
  }
  // Only windows that have a permanent MFC object are found this way; any other window gives null
  // and is left alone.
  auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(window));
  if (dialog && dialog->InModalLoop()) {
    dialog->EndDialog(-1);
    ++pass->ended;
  }
  return TRUE;
}

}  // namespace

int EndModalWindows(DWORD uiThread, HWND keep) {
  Pass pass{keep, 0};
  ::EnumThreadWindows(uiThread, EndIfModal, reinterpret_cast<LPARAM>(&pass));
  return pass.ended;
}

int EndModalLoops(DWORD uiThread, HWND keep) {
  int ended = 0;
  const DWORD start = ::GetTickCount();
  DWORD lastSeen = start;
  for (bool first = true;; first = false) {
    const int now = EndModalWindows(uiThread, keep);
    ended += now;
    if (now) lastSeen = ::GetTickCount();
    // If the first pass ends nothing, the function returns at once. Otherwise passes repeat every
    // 100 ms until a second goes by with nothing ended, or a minute has passed since the start.
    if (first && !now) break;
    if (::GetTickCount() - lastSeen >= 1000 || ::GetTickCount() - start >= 60000) break;
    ::Sleep(100);
  }
  return ended;
}

void AwaitLoopReturn(DWORD uiThread, const std::function<bool()>& returned, DWORD graceMs) {
  for (DWORD waited = 0; !returned(); waited += 20) {
    if (waited >= graceMs) {
      if (const int ended = EndModalLoops(uiThread))
        ADD_FAILURE() << ended << " box(es), dialog(s) or menu(s) were still open after the test's steps";
      ::PostThreadMessageA(uiThread, WM_NULL, 0, 0);  // the loop looks at its flag again
      // The grace period starts over, so a loop that a newly opened box keeps busy gets another
      // full grace before the next forced pass.
      waited = 0;
    }
    ::Sleep(20);
  }
}
