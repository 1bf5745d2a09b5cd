/*
 * Runs the in-process test server on a loopback port that g_ClientAsk uses, and hosts the detail
 * view in a Host dialog that resizes it. Synthetic input is posted to the window and then run by a
 * pump that offers each message to PreTranslateMessage from its window up through its parents
 * before dispatching it.
 */
#include "chart_window_harness.h"

#include "NQR_STOCK_PANKOU.pb.h"
#include "mfc/temp_objects.h"

namespace chart_test {

BEGIN_MESSAGE_MAP(Host, CSkinDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

void Host::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  // The view is moved to the whole client at every size, including zero while minimised; before
  // Open sets content, sizing leaves it alone.
  if (content && content->m_hWnd) ::MoveWindow(content->m_hWnd, 0, 0, cx, cy, TRUE);
}

Harness::Harness() {
  const std::uint16_t port = server.Listen();
  g_ClientAsk.AddServer("127.0.0.1:" + std::to_string(port));
  server.WaitFor([](const std::vector<ReceivedFrame>&) { return true; }, 100);
}

// The view is a child of the host, so its window is destroyed first.
Harness::~Harness() {
  if (view && view->m_hWnd) view->DestroyWindow();
  if (host.m_hWnd) host.DestroyWindow();
}

bool Harness::Open(int cx, int cy) {
  if (!host.Create(kHostTemplate, nullptr)) return false;
  ::SetWindowPos(host.m_hWnd, HWND_TOPMOST, 0, 0, cx, cy, SWP_SHOWWINDOW);
  view = std::make_unique<ProbeView>(&host);
  if (!view->Create(CKLineDlg::IDD, &host)) return false;
  // The SetWindowPos above ran OnSize before content was set, so the next line sizes the view once
  // by hand.
  host.content = view.get();
  ::MoveWindow(view->m_hWnd, 0, 0, cx, cy, TRUE);
  view->ShowWindow(SW_SHOW);
  Pump(100);
  return true;
}

void Pump(int ms) {
  PumpUntil([] { return false; }, ms);
}

bool PumpUntil(const std::function<bool()>& ready, int ms) {
  // The deadline may wrap; the signed difference below still ends the loop. With ms 0 there is one
  // pass, and its result is ready().
  const DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
  for (;;) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      zq::mfc::DispatchScope scope;
      bool handled = false;
      // FromHandlePermanent finds only windows MFC owns, so other windows in the chain are
      // skipped; the first handler stops the walk.
      for (HWND hwnd = msg.hwnd; hwnd && !handled; hwnd = ::GetParent(hwnd)) {
        CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
        handled = wnd && wnd->PreTranslateMessage(&msg);
      }
      if (!handled) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
      }
    }
    if (ready()) return true;
    if (static_cast<int>(end - ::GetTickCount()) <= 0) return false;
    ::Sleep(5);
  }
}

bool QuoteFromPush(const std::string& payload, QuoteSnapshot* out) {
  ZQ::ZQ_NQR_STOCK_PANKOU push;
  if (!push.ParseFromString(payload)) return false;
  QuoteSnapshot& q = *out;
  // Reset so fields the push lacks keep their defaults; only the first bid and ask level are
  // filled.
  q = QuoteSnapshot();
  q.code.Assign(push.m_stockid());
  q.time = push.m_time();
  q.lastPrice = push.m_close();
  q.prevClose = push.m_lastclose();
  q.open = push.m_open();
  q.high = push.m_high();
  q.low = push.m_low();
  q.volume = static_cast<std::int64_t>(push.m_volume());
  q.bid[0].price = push.m_buyprice1();
  q.bid[0].volume = push.m_buyvolume1();
  q.ask[0].price = push.m_sellprice1();
  q.ask[0].volume = push.m_sellvolume1();
  return true;
}

// Posted rather than sent, so nothing happens until the pump runs the queue.
void ClickAt(HWND window, int x, int y) {
  ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  ::PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  Pump(50);
}

void MoveMouse(HWND window, int x, int y) {
  ::PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  Pump(50);
}

void PressKey(HWND window, UINT key) {
  ::SetFocus(window);
  ::PostMessageA(window, WM_KEYDOWN, key, 1);
  ::PostMessageA(window, WM_KEYUP, key, 0xC0000001);
  Pump(20);
}

}  // namespace chart_test
