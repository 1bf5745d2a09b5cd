// Figures of the whole client under Wine, measured from outside as a person would see
// them: from process start to the login dialog on the screen, from the login click to the
// main window with the trade page filled (p50 over several runs), and the client's working
// set while the server pushes quotes (first minute against the end of the soak). Before
// the soak, the maximised main window's paint work on its UI thread: the status strip
// repainted on demand (the ticker and the clock invalidate it about ten times a second)
// and the thread's CPU time while the window only ticks.
//
//   wine-run.sh client_bench.exe [runs] [soak minutes] [pushes per second]
// run in a folder holding Res and res, with ZQ_TAVRIN_EXE naming the program.
#include "TestServer.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "RequestBuilders.h"
#include "TradeIds.h"
#include "app_test_support.h"
#include "client_driver.h"
#include "gdiplus_session.h"
#include "skin/SkinRender.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The trade page is filled once the watch list's quotes were asked for and answered, and
// the main window's thread has handled what arrived before.
bool TradePageAsked(const TestServer& server, std::size_t before) {
  const std::vector<ReceivedFrame> frames = server.Frames();
  for (std::size_t i = before; i < frames.size(); ++i) {
    const ReceivedFrame& f = frames[i];
    if (f.askType == static_cast<std::uint64_t>(Ask::kStockDetail) && f.requestJson.find("USSPY") == std::string::npos)
      return true;
  }
  return false;
}

double ThreadCpuMs(HANDLE thread) {
  FILETIME created, exited, kernel, user;
  if (!::GetThreadTimes(thread, &created, &exited, &kernel, &user)) return -1;
  const auto ms = [](const FILETIME& t) {
    return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
}

// The main window's paint figures: the status strip invalidated and painted at once
// (a paint the UI thread handles while the call waits), p50 of `count`; and the UI
// thread's CPU time per second over `idleMs` of ticking.
void MeasurePaint(HWND main, int count, DWORD idleMs) {
  RECT strip = StatusStrip(main);
  std::vector<double> trips;  // the cross-process round trip alone, to subtract
  for (int i = 0; i < count; ++i) {
    const Clock::time_point t0 = Clock::now();
    ::SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_BLOCK, 5000, nullptr);
    trips.push_back(Ms(t0, Clock::now()));
  }
  std::vector<double> paints;
  for (int i = 0; i < count; ++i) {
    const Clock::time_point t0 = Clock::now();
    ::RedrawWindow(main, &strip, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ::SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_BLOCK, 5000, nullptr);
    paints.push_back(Ms(t0, Clock::now()));
  }
  RECT all;
  ::GetClientRect(main, &all);
  std::vector<double> whole;
  for (int i = 0; i < count / 4; ++i) {
    const Clock::time_point t0 = Clock::now();
    ::RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ::SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_BLOCK, 5000, nullptr);
    whole.push_back(Ms(t0, Clock::now()));
  }
  std::printf("status strip repainted (%ld x %ld px of %ld x %ld): p50 %.2f ms; the window alone repainted whole: "
              "p50 %.2f ms; a bare round trip to its thread: p50 %.2f ms\n",
              strip.right - strip.left, strip.bottom - strip.top, all.right, all.bottom, Median(paints), Median(whole),
              Median(trips));
  const DWORD threadId = ::GetWindowThreadProcessId(main, nullptr);
  HANDLE thread = ::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, threadId);
  const double before = thread ? ThreadCpuMs(thread) : -1;
  ::Sleep(idleMs);
  const double after = thread ? ThreadCpuMs(thread) : -1;
  if (before >= 0 && after >= 0)
    std::printf("UI thread CPU while the window ticks: %.1f ms per second over %lu s\n",
                (after - before) * 1000.0 / idleMs, static_cast<unsigned long>(idleMs / 1000));
  else
    std::printf("UI thread CPU: not readable here\n");
  if (thread) ::CloseHandle(thread);
  std::fflush(stdout);
}

std::size_t WorkingSetKb(HANDLE process) {
  PROCESS_MEMORY_COUNTERS pmc = {sizeof pmc};
  return ::GetProcessMemoryInfo(process, &pmc, sizeof pmc) ? pmc.WorkingSetSize / 1024 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const double soakMinutes = argc > 2 ? std::atof(argv[2]) : 10;
  const double pushRate = argc > 3 ? std::atof(argv[3]) : 100;
  GdiplusSession gdiplus;
  SkinRender::Instance()->CreateDefaultFont("宋体", 12, FALSE, FALSE, FALSE);
  TestServer server;
  const std::uint16_t port = server.Listen();
  RunFolder folder;
  if (!folder.Prepare(port, 1)) {
    std::fprintf(stderr, "client_bench: ZQ_TAVRIN_EXE must name Tavrin.exe\n");
    return 2;
  }

  std::vector<double> toLogin, toMain, toFilled;
  for (int run = 0; run <= runs; ++run) {
    ClientProcess client;
    const Clock::time_point start = Clock::now();
    if (!client.Start(folder)) return 1;
    HWND login = client.WaitForWindow(IsLoginDialog, 30000);
    if (!login) {
      std::fprintf(stderr, "run %d: no login dialog\n", run);
      return 1;
    }
    ::SendMessageTimeoutA(login, WM_NULL, 0, 0, SMTO_BLOCK, 5000, nullptr);  // painted and idle
    const Clock::time_point loginShown = Clock::now();
    const std::size_t before = server.Frames().size();
    const Clock::time_point clicked = Clock::now();  // reading the captcha is the person's time, a few ms
    HWND main = SignInToMainWindow(client, login, "demo", "demo");
    if (!main) {
      std::fprintf(stderr, "run %d: no main window\n", run);
      return 1;
    }
    const Clock::time_point mainShown = Clock::now();
    WaitUntil([&] { return TradePageAsked(server, before); }, 30000);
    ::SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_BLOCK, 5000, nullptr);
    const Clock::time_point filled = Clock::now();
    // The first run warms the wine server and the disk cache; it is not counted.
    if (run > 0) {
      toLogin.push_back(Ms(start, loginShown));
      toMain.push_back(Ms(clicked, mainShown));
      toFilled.push_back(Ms(clicked, filled));
    }
    std::printf("run %d: start->login %.0f ms, login click->main window %.0f ms, ->trade page filled %.0f ms\n", run,
                Ms(start, loginShown), Ms(clicked, mainShown), Ms(clicked, filled));
    std::fflush(stdout);
    if (run < runs) {
      PostClick(::GetDlgItem(main, 3));  // Exit is 1: the close button ends the client
      if (!client.WaitForExit(10000, nullptr)) std::printf("run %d: the client did not end\n", run);
      continue;
    }

    MeasurePaint(main, 200, 10000);

    // The soak: a stock typed into the trading panel, whose quotes the server pushes at
    // the given rate.
    const std::size_t subscribed = server.Frames().size();
    HWND code = FindLowestDescendant(main, IDC_TRADE_CODE);
    if (code) {
      TypeText(code, "AT");
      PostKey(code, VK_RETURN);
    }
    const bool asked = WaitUntil(
        [&] {
          const std::vector<ReceivedFrame> frames = server.Frames();
          for (std::size_t i = subscribed; i < frames.size(); ++i)
            if (frames[i].askType == static_cast<std::uint64_t>(Ask::kSubscribe)) return true;
          return false;
        },
        10000);
    std::printf("subscription %s\n", asked ? "sent" : "NOT sent: the soak pushes nothing");
    server.StartPushes(pushRate);
    const Clock::time_point soakStart = Clock::now();
    std::size_t atMinute = 0, last = 0;
    for (int s = 10; Ms(soakStart, Clock::now()) < soakMinutes * 60000; s += 10) {
      ::Sleep(static_cast<DWORD>(std::max(0.0, s * 1000 - Ms(soakStart, Clock::now()))));
      last = WorkingSetKb(client.Handle());
      if (s == 60) atMinute = last;
      if (s % 60 == 0) {
        std::printf("soak %d s: working set %zu KB, pushes sent %llu\n", s, last,
                    static_cast<unsigned long long>(server.PushesSent()));
        std::fflush(stdout);
      }
    }
    server.StopPushes();
    std::printf("working set after 1 min %zu KB, at the end %zu KB (%+.2f %%); %llu pushes sent in %.0f s\n",
                atMinute, last, atMinute ? (static_cast<double>(last) - atMinute) * 100.0 / atMinute : 0.0,
                static_cast<unsigned long long>(server.PushesSent()), Ms(soakStart, Clock::now()) / 1000);
    PostClick(::GetDlgItem(main, 3));
    client.WaitForExit(10000, nullptr);
  }
  std::printf("p50 over %d runs: start->login dialog %.0f ms, login click->main window %.0f ms, "
              "login click->trade page filled %.0f ms\n",
              runs, Median(toLogin), Median(toMain), Median(toFilled));
  return 0;
}
