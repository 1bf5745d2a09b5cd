// Under a flood of quote pushes for the selected stock (1,000 a second) with the assets
// refresh running: how long from the buy button's click to the order frame at the
// server, and how long the UI thread takes to answer input. Prints figures.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <list>
#include <thread>
#include <vector>

#include "TradeInfoDlg.h"
#include "app_test_support.h"
#include "gdiplus_session.h"
#include "trade_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// When the click is confirmed: a hook on the UI thread's sent messages notes the buy
// button's BN_CLICKED on its way to the panel.
std::atomic<std::int64_t> g_clickTakenNs{0};
LRESULT CALLBACK NoteClick(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->message == WM_COMMAND && LOWORD(sent->wParam) == IDC_TRADE_BUY &&
      HIWORD(sent->wParam) == BN_CLICKED)
    g_clickTakenNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

void Print(const char* what, const std::vector<double>& ms) {
  std::printf("%-44s n=%-5zu p50 %8.3f ms  p99 %8.3f ms  max %8.3f ms\n", what, ms.size(), Percentile(ms, 0.5),
              Percentile(ms, 0.99), ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()));
}

}  // namespace

int main() {
  GdiplusSession gdiplus;
  PrepareClient();
  // The server stamps frames with its own clock: the offset is taken as the smallest gap
  // between sending a small request and its arrival (a loopback hop, a tenth of a ms).
  const Clock::time_point serverStart = Clock::now();
  double offset = 1e9;
  for (int i = 0; i < 30; ++i) {
    const std::size_t before = CountFrames(Ask::kQryDeal);
    const double sentAt = std::chrono::duration<double>(Clock::now() - serverStart).count();
    g_ClientAsk.ReqQryDeal(AskCallback(), kTrader1);
    if (!ServerGets(Ask::kQryDeal, before + 1, 5000)) continue;
    double at = 0;
    for (const ReceivedFrame& f : Server().Frames())
      if (f.askType == static_cast<std::uint64_t>(Ask::kQryDeal)) at = f.time;
    offset = std::min(offset, at - sentAt);
  }
  WindowHost host(1280, 240);
  CTradeInfoDlg panel;
  panel.Create(IDD_TRADE_INFO, &host.m_host);
  panel.MoveWindow(0, 0, 1280, 240);
  panel.ShowWindow(SW_SHOW);
  panel.SelectAccount(kTrader1);

  std::vector<double> wire, sent, input;
  HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROC, NoteClick, nullptr, ::GetCurrentThreadId());
  std::uint64_t pushes = 0;
  host.Run([&] {
    // A stock of the table, so that the panel subscribes to it.
    std::list<StockNameRecord> names;
    g_ClientAsk.GetAllStockNames(names);
    const std::string ticker = names.front().code.Ticker();
    TypeText(::GetDlgItem(panel.m_hWnd, IDC_TRADE_CODE), ticker);
    PostKey(::GetDlgItem(panel.m_hWnd, IDC_TRADE_CODE), VK_RETURN);
    ::Sleep(500);
    Reaction never;  // no result boxes: only the way out is measured
    never.kind = Reaction::Never;
    Server().SetReaction(Ask::kEntrust, never);
    const std::uint64_t pushesBefore = Server().PushesSent();
    Server().StartPushes(1000);
    ::Sleep(1000);

    const HWND buy = ::GetDlgItem(panel.m_hWnd, IDC_TRADE_BUY);
    const Clock::time_point end = Clock::now() + std::chrono::seconds(12);
    int round = 0;
    while (Clock::now() < end) {
      // Input: a message the UI thread must answer.
      const Clock::time_point a = Clock::now();
      DWORD_PTR ignored = 0;
      ::SendMessageTimeoutA(panel.m_hWnd, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored);
      input.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
      if (++round % 4 == 0) {
        const std::size_t before = CountFrames(Ask::kEntrust);
        // BM_CLICK is handled (BN_CLICKED, the checks, the request) before the send returns.
        const Clock::time_point click = Clock::now();
        ::SendMessageTimeoutA(buy, BM_CLICK, 0, 0, SMTO_BLOCK, 5000, &ignored);
        if (ServerGets(Ask::kEntrust, before + 1, 5000)) {
          double at = 0;
          for (const ReceivedFrame& f : Server().Frames())
            if (f.askType == static_cast<std::uint64_t>(Ask::kEntrust)) at = f.time;
          at -= offset;
          const double clickAt = std::chrono::duration<double>(click - serverStart).count();
          const Clock::time_point taken{std::chrono::nanoseconds(g_clickTakenNs.load())};
          const double handledAt = std::chrono::duration<double>(taken - serverStart).count();
          wire.push_back((at - clickAt) * 1000.0);
          sent.push_back((at - handledAt) * 1000.0);
        }
      }
      ::Sleep(50);
    }
    Server().StopPushes();
    pushes = Server().PushesSent() - pushesBefore;
  });
  std::printf("quote pushes sent during the run: %llu (about 13 s at 1,000/s)\n",
              static_cast<unsigned long long>(pushes));
  Print("click to the UI thread, to order frame at server", wire);
  Print("BN_CLICKED (click confirmed) to order frame", sent);
  Print("UI thread answer to input (WM_NULL)", input);
  if (hook) ::UnhookWindowsHookEx(hook);
  panel.DestroyWindow();
  return 0;
}
