// The whole client under a flood of quote pushes, measured from outside as a person would
// notice it. For each rate (pushes a second in all, over a number of subscribed codes) a
// fresh client is started, signed in and left maximised with the detail view, the watch
// list and the order column showing; more stocks are chosen in turn in the trading panel
// after the one it opens on, the last one staying on show (the server pushes to every code
// a connection asked for).
// Then, while the server pushes, the window is watched for the given seconds, its tabs are
// clicked for as many more, and orders placed for half as long:
// - the answer to input: a real click (the system's input) on a tab of the trading panel
//   until the tab's list is shown (the click handled) and until it is painted. Input
//   waits behind posted messages, as a person's click does; a sent message would jump
//   that queue.
// - the longest gap between two repaints of the status strip's clock, read off the screen
//   every 50 ms, and the link state the strip shows;
// - the CPU time of the client and of the wine server, from /proc, in ms per second, while
//   the window is only watched (the clicks cost the client work of their own);
// - a real click on 买入 (a limit order) until the order frame reaches the server, and
//   until the order's result box shows.
// It prints figures (in ASCII: the console takes GBK) and judges nothing.
//
//   wine-run.sh client_flood_bench.exe [seconds per rate] [rate:codes ...]
// run in a folder holding Res and res, with ZQ_TAVRIN_EXE naming the program; by default
// 8 s (watched, tabs) for each of 0:8 100:8 1000:8 5000:8 5000:50 1000:1 5000:1 (the last two:
// every push for the stock on show, as on the client as it opens).
#include "TestServer.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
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

constexpr DWORD kDeadlineMs = 10000;  // an answer not seen by then counts as this long

struct Rate {
  double perSecond;
  int codes;
};

// Times in ms; one not seen by the deadline counts as the deadline, and as late.
struct Series {
  std::vector<double> ms;
  int late = 0;
  void Add(double taken, bool seen) {
    ms.push_back(seen ? taken : kDeadlineMs);
    late += !seen;
  }
  double Percentile(double p) const {
    if (ms.empty()) return 0;
    std::vector<double> v = ms;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
  }
};

struct Figures {
  Rate rate{};
  int codes = 0;
  double seconds = 0;
  std::uint64_t pushes = 0;
  Series tabHandled, tabPainted, orderFrame, orderBox;
  int clockChanges = 0, clockGapsOver1500 = 0;
  double clockGapMs = 0;
  int linkUp = 0, linkConnecting = 0, linkDown = 0, linkSamples = 0;
  double clientCpu = -1, serverCpu = -1, uiThreadCpu = -1;  // ms per second
};

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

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

// Polls `seen` every millisecond from `from` until the deadline; whether it held, and when.
bool SeenBy(Clock::time_point from, const std::function<bool()>& seen, double* ms) {
  while (!seen()) {
    if (Ms(from, Clock::now()) >= kDeadlineMs) return false;
    ::Sleep(1);
  }
  *ms = Ms(from, Clock::now());
  return true;
}

// Clicks the tab: until its list is shown (the click handled), and painted.
void ClickTab(const TradingPanel& panel, int tab, Figures* out) {
  const HWND list = ListOfTab(panel, tab), other = ListOfTab(panel, tab == kTabTrade ? kTabOrders : kTabTrade);
  const Clock::time_point clicked = Clock::now();
  ClickFunctionTab(panel, tab);
  double handled = 0, painted = 0;
  const bool shown = SeenBy(clicked, [&] { return ::IsWindowVisible(list) && !::IsWindowVisible(other); }, &handled);
  out->tabHandled.Add(handled, shown);
  out->tabPainted.Add(painted, shown && SeenBy(clicked, [&] { return ShownAndPainted(list); }, &painted));
}

// Clicks 买入: until the order frame reaches the server, and until its result box shows.
void ClickBuy(const ClientProcess& client, HWND main, const TradingPanel& panel, const TestServer& server,
              ServerClock* serverClock, Figures* out) {
  // Two clicks at one spot within the double-click time would be a double click, which
  // the button does not take for a click: each one lands a third further along.
  static int count = 0;
  RECT rc = {};
  ::GetClientRect(panel.buy, &rc);
  const POINT spot = {rc.right * (1 + count++ % 2) / 3, rc.bottom / 2};
  const std::size_t before = server.Frames().size();
  const Clock::time_point clicked = Clock::now();
  MouseClick(panel.buy, spot);
  double at = -1;
  server.WaitFor(
      [&](const std::vector<ReceivedFrame>& frames) {
        serverClock->Note(frames);
        for (std::size_t i = before; i < frames.size() && at < 0; ++i)
          if (frames[i].askType == static_cast<std::uint64_t>(Ask::kEntrust)) at = frames[i].time;
        return at >= 0;
      },
      kDeadlineMs);
  out->orderFrame.Add(at >= 0 ? Ms(clicked, serverClock->At(at)) : 0, at >= 0);
  if (at < 0 && out->orderFrame.late == 1) ScreenPixels(main, RECT{0, 0, 4000, 4000}).Save(L"flood_bench_order_late.png");
  double boxMs = 0;
  const bool box = at >= 0 && SeenBy(clicked, [&] { return !ClientBoxes(client.Id(), main).empty(); }, &boxMs);
  out->orderBox.Add(boxMs, box);
  // The box would hold the next click.
  CloseClientBoxes(client.Id(), main);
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
  out->codes = SubscribeCodes(panel, server, rate.codes);
  std::printf("  %d codes subscribed in %.1f s\n", out->codes, Ms(choosing, Clock::now()) / 1000);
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
  wchar_t shot[64];
  std::swprintf(shot, 64, L"flood_bench_%.0f_%d.png", rate.perSecond, out->codes);
  ScreenPixels(main, RECT{0, 0, 4000, 4000}).Save(shot);
  // Then the tabs clicked in turn.
  const Clock::time_point clicking = Clock::now();
  while (Ms(clicking, Clock::now()) < seconds * 1000) {
    for (int tab : {kTabOrders, kTabTrade}) ClickTab(panel, tab, out);
    ::Sleep(50);
  }
  // Then orders, each result box closed before the next click, for half as long. A box
  // that did not show stops them: coming later, it would take the next click.
  const Clock::time_point ordering = Clock::now();
  ServerClock serverClock;
  while (Ms(ordering, Clock::now()) < seconds * 500 && !out->orderBox.late) {
    ClickBuy(client, main, panel, server, &serverClock, out);
    ::Sleep(100);
  }
  watch.Stop();
  out->seconds = Ms(start, Clock::now()) / 1000;
  out->pushes = server.PushesSent() - pushes0;
  server.StopPushes();
  out->clockChanges = watch.Changes();
  out->clockGapMs = watch.LongestGapMs();
  out->clockGapsOver1500 = watch.GapsOver(1500);
  out->linkUp = watch.LinkSamples(kConnectedRgb);
  out->linkConnecting = watch.LinkSamples(kConnectingRgb);
  out->linkDown = watch.LinkSamples(kClosedRgb);
  out->linkSamples = watch.LinkSampleCount();
  client.End();
  return true;
}

void PrintSeries(const char* what, const Series& s) {
  std::printf("  %-58s n=%-4zu p50 %7.1f ms  p99 %7.1f ms  (%d not seen within %lu s)\n", what, s.ms.size(),
              s.Percentile(0.5), s.Percentile(0.99), s.late, static_cast<unsigned long>(kDeadlineMs / 1000));
}

void Print(const Figures& f) {
  std::printf("  %llu pushes in %.1f s (%.0f a second) to %d codes\n", static_cast<unsigned long long>(f.pushes),
              f.seconds, f.seconds > 0 ? f.pushes / f.seconds : 0.0, f.codes);
  PrintSeries("click on a tab until its list is shown (click handled)", f.tabHandled);
  PrintSeries("click on a tab until its list is painted", f.tabPainted);
  std::printf("  clock: %d repaints seen, longest gap %.0f ms, %d gaps over 1.5 s\n", f.clockChanges, f.clockGapMs,
              f.clockGapsOver1500);
  std::printf("  link state shown: connected %d, connecting %d, closed %d of %d samples\n", f.linkUp,
              f.linkConnecting, f.linkDown, f.linkSamples);
  std::printf("  CPU ms per second while only watched: Tavrin.exe %.0f (its UI thread %.0f), wineserver %.0f\n",
              f.clientCpu, f.uiThreadCpu, f.serverCpu);
  PrintSeries("click on the buy button until the order frame at the server", f.orderFrame);
  PrintSeries("click on the buy button until the order's result box shows", f.orderBox);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 8;
  std::vector<Rate> rates;
  for (int i = 2; i < argc; ++i) {
    Rate r{0, 8};
    if (std::sscanf(argv[i], "%lf:%d", &r.perSecond, &r.codes) >= 1) rates.push_back(r);
  }
  if (rates.empty()) rates = {{0, 8}, {100, 8}, {1000, 8}, {5000, 8}, {5000, 50}, {1000, 1}, {5000, 1}};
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
    std::printf("%.0f pushes a second over %d codes, %.0f s watched, %.0f s of tab clicks, %.0f s of orders:\n",
                rate.perSecond, rate.codes, seconds, seconds, seconds / 2);
    std::fflush(stdout);
    Figures f;
    if (!Measure(server, folder, rate, seconds, &f)) return 1;
    Print(f);
    all.push_back(f);
  }
  std::printf("\nms; tab: click until its list is shown (handled) / painted; clock: longest gap between repaints;\n"
              "CPU: ms a second while only watched; order: click until the frame at the server / the result box;\n"
              "late: answers not seen within %lu s (tab painted, order frame, result box)\n",
              static_cast<unsigned long>(kDeadlineMs / 1000));
  std::printf("%-9s %8s %8s %8s %8s %6s %7s %7s %6s %6s %7s %7s %9s\n", "push/code", "hdl p50", "hdl p99", "pnt p50",
              "pnt p99", "clock", "Tavrin", "wineSv", "ord50", "ord99", "box50", "box99", "late");
  for (const Figures& f : all) {
    char rate[32], late[32];
    std::snprintf(rate, sizeof rate, "%.0f/%d", f.rate.perSecond, f.codes);
    std::snprintf(late, sizeof late, "%d/%d/%d", f.tabPainted.late, f.orderFrame.late, f.orderBox.late);
    std::printf("%-9s %8.1f %8.1f %8.1f %8.1f %6.0f %7.0f %7.0f %6.1f %6.1f %7.1f %7.1f %9s\n", rate,
                f.tabHandled.Percentile(0.5), f.tabHandled.Percentile(0.99), f.tabPainted.Percentile(0.5),
                f.tabPainted.Percentile(0.99), f.clockGapMs, f.clientCpu, f.serverCpu, f.orderFrame.Percentile(0.5),
                f.orderFrame.Percentile(0.99), f.orderBox.Percentile(0.5), f.orderBox.Percentile(0.99), late);
  }
  return 0;
}
