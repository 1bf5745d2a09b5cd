// The whole client under a flood of quote pushes, measured from outside as a person would
// notice it. For each rate (pushes a second in all, over a number of subscribed codes) a
// fresh client is started, signed in and left maximised with the detail view, the watch
// list and the order column showing; the codes are chosen in turn in the trading panel,
// the last one staying on show (the server pushes to every code a connection asked for).
// Then, while the server pushes, the window is watched for the given seconds, and for as
// many more clicked:
// - the answer to input: a real click (the system's input) on a tab of the trading panel
//   until the tab's list shows, painted. Input waits behind posted messages, as a person's
//   click does; a sent message would jump that queue.
// - the longest gap between two repaints of the status strip's clock, read off the screen
//   every 50 ms, and the link state the strip shows;
// - the CPU time of the client and of the wine server, from /proc, in ms per second, while
//   the window is only watched (the clicks cost the client work of their own);
// - a real click on 买入 (a limit order) until the order frame reaches the server.
// It prints figures (in ASCII: the console takes GBK) and judges nothing.
//
//   wine-run.sh client_flood_bench.exe [seconds per rate] [rate:codes ...]
// run in a folder holding Res and res, with ZQ_TAVRIN_EXE naming the program; by default
// twice 10 s for each of 0:8 100:8 1000:8 5000:8 5000:50.
#include "TestServer.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RequestBuilders.h"
#include "TradeRowTexts.h"
#include "app_test_support.h"
#include "client_driver.h"
#include "flood_driver.h"
#include "gdiplus_session.h"
#include "skin/SkinRender.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kDeadlineMs = 10000;  // a click not answered by then counts as this long

struct Rate {
  double perSecond;
  int codes;
};

struct Figures {
  Rate rate{};
  int codes = 0;
  double seconds = 0;
  std::uint64_t pushes = 0;
  std::vector<double> input, order;  // ms; one that timed out counts as the deadline
  int inputLate = 0, orderLate = 0;
  int clockChanges = 0;
  double clockGapMs = 0;
  int linkUp = 0, linkConnecting = 0, linkDown = 0, linkSamples = 0;
  double clientCpu = -1, serverCpu = -1, uiThreadCpu = -1;  // ms per second
};

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

double ThreadCpuMs(DWORD threadId) {
  HANDLE thread = ::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, threadId);
  FILETIME created, exited, kernel, user;
  const bool read = thread && ::GetThreadTimes(thread, &created, &exited, &kernel, &user);
  if (thread) ::CloseHandle(thread);
  if (!read) return -1;
  const auto ms = [](const FILETIME& t) {
    return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
}

std::string EnvironmentValue(const char* name) {
  char value[MAX_PATH * 2] = {};
  const DWORD n = ::GetEnvironmentVariableA(name, value, sizeof value);
  return n > 0 && n < sizeof value ? value : "";
}

// The trade page is filled once the watch list's quotes were asked for.
bool WatchListAsked(const TestServer& server, std::size_t before) {
  const std::vector<ReceivedFrame> frames = server.Frames();
  for (std::size_t i = before; i < frames.size(); ++i)
    if (frames[i].askType == static_cast<std::uint64_t>(Ask::kStockDetail) &&
        frames[i].requestJson.find("USSPY") == std::string::npos)
      return true;
  return false;
}

// Clicks the tab and waits until its list shows: the time taken, or the deadline.
double AnswerToTabClick(const TradingPanel& panel, int tab, bool* late) {
  const HWND list = ListOfTab(panel, tab), other = ListOfTab(panel, tab == kTabTrade ? kTabOrders : kTabTrade);
  const Clock::time_point clicked = Clock::now();
  ClickFunctionTab(panel, tab);
  while (!(ShownAndPainted(list) && !::IsWindowVisible(other))) {
    if (Ms(clicked, Clock::now()) >= kDeadlineMs) {
      *late = true;
      return kDeadlineMs;
    }
    ::Sleep(1);
  }
  *late = false;
  return Ms(clicked, Clock::now());
}

// Clicks 买入 and waits for the order frame at the server: the time taken, or the deadline.
double ClickToOrderFrame(const TradingPanel& panel, const TestServer& server, ServerClock* serverClock, bool* late) {
  const std::size_t before = server.Frames().size();
  const Clock::time_point clicked = Clock::now();
  MouseClick(panel.buy);
  double at = -1;
  server.WaitFor(
      [&](const std::vector<ReceivedFrame>& frames) {
        serverClock->Note(frames);
        for (std::size_t i = before; i < frames.size() && at < 0; ++i)
          if (frames[i].askType == static_cast<std::uint64_t>(Ask::kEntrust)) at = frames[i].time;
        return at >= 0;
      },
      kDeadlineMs);
  *late = at < 0;
  return *late ? kDeadlineMs : Ms(clicked, serverClock->At(at));
}

bool Measure(TestServer& server, const RunFolder& folder, const Rate& rate, double seconds, Figures* out) {
  out->rate = rate;
  ClientProcess client;
  if (!client.Start(folder)) return false;
  HWND login = client.WaitForWindow(IsLoginDialog, 30000);
  if (!login) {
    std::fprintf(stderr, "no login dialog\n");
    return false;
  }
  const std::size_t before = server.Frames().size();
  HWND main = SignInToMainWindow(client, login, "demo", "demo");
  if (!main || !WaitUntil([&] { return ::IsZoomed(main) && WatchListAsked(server, before); }, 30000)) {
    std::fprintf(stderr, "no main window with its trade page\n");
    return false;
  }
  const TradingPanel panel(main);
  if (!panel.Found()) {
    std::fprintf(stderr, "the trading panel's controls were not found\n");
    return false;
  }
  const Clock::time_point choosing = Clock::now();
  out->codes = ChooseStocks(panel, server, DemoTickers(rate.codes));
  std::printf("  %d stocks chosen in %.1f s\n", out->codes, Ms(choosing, Clock::now()) / 1000);
  if (!PrepareLimitOrder(panel, "12.5", "100")) {
    std::fprintf(stderr, "the limit order could not be typed\n");
    return false;
  }
  RECT clock = {};
  if (!WaitUntil([&] { return !::IsRectEmpty(&(clock = FindClockRect(main))); }, 10000)) {
    std::fprintf(stderr, "the clock was not found in the status strip\n");
    ScreenPixels(main, StatusStrip(main)).Save(L"flood_bench_strip.png");
    return false;
  }
  const std::string prefix = "WINEPREFIX=" + EnvironmentValue("WINEPREFIX");
  const int clientPid = unixproc::Find("", folder.path + "\\Tavrin.exe", prefix);
  const int serverPid = unixproc::Find("wineserver", "", prefix);
  const DWORD uiThread = ::GetWindowThreadProcessId(main, nullptr);

  if (rate.perSecond > 0) server.StartPushes(rate.perSecond);
  ::Sleep(2000);  // the flood under way
  StripWatch watch(main, clock);
  // First the window only watched, as a person reads prices: the CPU it takes.
  const double client0 = unixproc::CpuMs(clientPid), server0 = unixproc::CpuMs(serverPid), ui0 = ThreadCpuMs(uiThread);
  const std::uint64_t pushes0 = server.PushesSent();
  const Clock::time_point start = Clock::now();
  ::Sleep(static_cast<DWORD>(seconds * 1000));
  const double client1 = unixproc::CpuMs(clientPid), server1 = unixproc::CpuMs(serverPid), ui1 = ThreadCpuMs(uiThread);
  const double quiet = Ms(start, Clock::now()) / 1000;
  const auto perSecond = [&](double a, double b) { return a >= 0 && b >= 0 ? (b - a) / quiet : -1; };
  out->clientCpu = perSecond(client0, client1);
  out->serverCpu = perSecond(server0, server1);
  out->uiThreadCpu = perSecond(ui0, ui1);
  // Then clicked: the tabs, and 买入.
  const Clock::time_point clicking = Clock::now();
  ServerClock serverClock;
  while (Ms(clicking, Clock::now()) < seconds * 1000) {
    for (int tab : {kTabOrders, kTabTrade}) {
      bool late = false;
      out->input.push_back(AnswerToTabClick(panel, tab, &late));
      out->inputLate += late;
    }
    bool late = false;
    out->order.push_back(ClickToOrderFrame(panel, server, &serverClock, &late));
    if (late && !out->orderLate) ScreenPixels(main, RECT{0, 0, 4000, 4000}).Save(L"flood_bench_order_late.png");
    out->orderLate += late;
    // The order's result box, which would hold the next click.
    WaitUntil([&] { return CloseClientBoxes(client.Id(), main) > 0; }, late ? 0 : kDeadlineMs);
    ::Sleep(100);
  }
  watch.Stop();
  out->seconds = Ms(start, Clock::now()) / 1000;
  out->pushes = server.PushesSent() - pushes0;
  server.StopPushes();
  out->clockChanges = watch.Changes();
  out->clockGapMs = watch.LongestGapMs();
  out->linkUp = watch.LinkSamples(kConnectedRgb);
  out->linkConnecting = watch.LinkSamples(kConnectingRgb);
  out->linkDown = watch.LinkSamples(kClosedRgb);
  out->linkSamples = watch.LinkSampleCount();
  client.End();
  return true;
}

void Print(const Figures& f) {
  std::printf("  %.0f pushes a second over %d codes: %llu pushes in %.1f s (%.0f a second)\n", f.rate.perSecond, f.codes,
              static_cast<unsigned long long>(f.pushes), f.seconds, f.seconds > 0 ? f.pushes / f.seconds : 0.0);
  std::printf("  input (click on a tab until its list shows): n=%zu p50 %.1f ms p99 %.1f ms max %.1f ms, %d not shown "
              "within %lu s\n",
              f.input.size(), Percentile(f.input, 0.5), Percentile(f.input, 0.99),
              f.input.empty() ? 0.0 : *std::max_element(f.input.begin(), f.input.end()), f.inputLate,
              static_cast<unsigned long>(kDeadlineMs / 1000));
  std::printf("  clock: %d repaints seen, longest gap %.0f ms\n", f.clockChanges, f.clockGapMs);
  std::printf("  link state shown: connected %d, connecting %d, closed %d of %d samples\n", f.linkUp, f.linkConnecting, f.linkDown,
              f.linkSamples);
  std::printf("  CPU ms per second while only watched: Tavrin.exe %.0f (its UI thread %.0f), wineserver %.0f\n", f.clientCpu, f.uiThreadCpu,
              f.serverCpu);
  std::printf("  click on the buy button -> order frame at the server: n=%zu p50 %.1f ms p99 %.1f ms, %d not sent within %lu s\n",
              f.order.size(), Percentile(f.order, 0.5), Percentile(f.order, 0.99), f.orderLate,
              static_cast<unsigned long>(kDeadlineMs / 1000));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  std::vector<Rate> rates;
  for (int i = 2; i < argc; ++i) {
    Rate r{0, 8};
    if (std::sscanf(argv[i], "%lf:%d", &r.perSecond, &r.codes) >= 1) rates.push_back(r);
  }
  if (rates.empty()) rates = {{0, 8}, {100, 8}, {1000, 8}, {5000, 8}, {5000, 50}};
  GdiplusSession gdiplus;
  SkinRender::Instance()->CreateDefaultFont("宋体", 12, FALSE, FALSE, FALSE);
  // The demo as `tools/zq run` serves it in this zone: the intraday chart has its day.
  demo::DemoData::SetDemoNow(1700206200);
  TestServer server;
  const std::uint16_t port = server.Listen();
  RunFolder folder;
  if (!folder.Prepare(port, 1)) {
    std::fprintf(stderr, "client_flood_bench: ZQ_TAVRIN_EXE must name Tavrin.exe\n");
    return 2;
  }
  std::vector<Figures> all;
  for (const Rate& rate : rates) {
    std::printf("%.0f pushes a second over %d codes, %.0f s watched and %.0f s clicked:\n", rate.perSecond, rate.codes,
                seconds, seconds);
    std::fflush(stdout);
    Figures f;
    if (!Measure(server, folder, rate, seconds, &f)) return 1;
    Print(f);
    all.push_back(f);
  }
  std::printf("\n%-14s %9s %9s %10s %12s %12s %9s %9s %9s\n", "pushes/codes", "input p50", "input p99",
              "clock gap", "Tavrin ms/s", "wineserver", "order p50", "order p99", "late");
  for (const Figures& f : all) {
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.0f/%d", f.rate.perSecond, f.codes);
    std::printf("%-14s %9.1f %9.1f %10.0f %12.0f %12.0f %9.1f %9.1f %4d/%-4d\n", rate, Percentile(f.input, 0.5),
                Percentile(f.input, 0.99), f.clockGapMs, f.clientCpu, f.serverCpu, Percentile(f.order, 0.5),
                Percentile(f.order, 0.99), f.inputLate, f.orderLate);
  }
  return 0;
}
