#pragma once
// Watching the real client from outside while quotes flood it, as a person at the screen
// would notice: whether the status strip's New York clock still repaints, whether a click
// on the trading panel shows its tab and sends its order; and what the client and the
// wine server spend on it, read from the kernel's process table.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestServer.h"

// The status strip's clock in the main window's client area, found on the screen: the
// strip is drawn from its right end leftwards, so the clock (with its image) is the
// second group of drawn columns from the right, after the link state. Empty when the
// strip does not show that shape.
RECT FindClockRect(HWND main);

// Samples the clock's pixels on a thread of its own every `periodMs`, noting when they
// change (a repaint that showed a new second), and the link state the strip shows.
class StripWatch {
 public:
  StripWatch(HWND main, const RECT& clock, DWORD periodMs = 50);
  ~StripWatch();
  StripWatch(const StripWatch&) = delete;
  StripWatch& operator=(const StripWatch&) = delete;
  void Stop();
  int Changes() const;
  // Waits until more than `seen` changes were noted; false on time-out.
  bool WaitForChange(int seen, DWORD timeoutMs) const;
  // The longest time without a change between the start and the stop (or now), in ms.
  double LongestGapMs() const;
  // How many times passed without a change between the start and the stop (or now) were
  // longer than `ms`.
  int GapsOver(double ms) const;
  // How many link-state samples showed `rgb` (kConnectedRgb, ...), and samples in all.
  int LinkSamples(std::uint32_t rgb) const;
  int LinkSampleCount() const;

 private:
  void Run();
  double SinceStartMs() const;
  std::vector<double> Gaps() const;  // between the start, each change and the stop

  const HWND m_main;
  const RECT m_clock;
  const DWORD m_periodMs;
  const DWORD m_start;
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  bool m_stop = false;
  double m_stoppedAt = -1;
  std::vector<double> m_changeTimes;  // ms since the start
  std::vector<std::uint32_t> m_links;
  std::thread m_thread;
};

// The trading panel of the main window's trade page and the parts a person touches.
struct TradingPanel {
  HWND panel = nullptr, tabs = nullptr, positions = nullptr, orders = nullptr, buy = nullptr, code = nullptr,
       price = nullptr, quantity = nullptr, priceType = nullptr;
  explicit TradingPanel(HWND main);
  bool Found() const;
};

// Tab `index` of the panel's function tabs (交易 0, 委托 1, ...) clicked with the real mouse.
void ClickFunctionTab(const TradingPanel& panel, int index);
// The list a tab shows: the positions under 交易, the orders under the others.
HWND ListOfTab(const TradingPanel& panel, int index);
// Whether the window shows: visible, and painted since (no update region left).
bool ShownAndPainted(HWND window);

// The codes the server pushes to on the newest connection: those it asked for (and did
// not give up), as the server keeps them.
int CodesAskedFor(const std::vector<ReceivedFrame>& frames);
// Chooses the demo's stocks one after the other in the panel's code edit, as a person
// does, until the server pushes to `count` codes on the client's connection (the stock
// the client opens on is the first). The panel keeps one subscription, but the server
// goes on pushing to every code a connection asked for. The number of codes reached.
int SubscribeCodes(const TradingPanel& panel, const TestServer& server, int count);
// Sets the order entry to 限价 with the price and the quantity typed; false when it did not take them.
bool PrepareLimitOrder(const TradingPanel& panel, const std::string& price, const std::string& quantity);
// The client's visible message boxes (an order's result, say): its windows with a 确定.
std::vector<HWND> ClientBoxes(DWORD clientPid, HWND main);
// Closes them, clicking their 确定; how many closed.
int CloseClientBoxes(DWORD clientPid, HWND main);

// The server stamps frames with seconds since it started; this puts them on the caller's
// steady clock: the smallest gap seen between a frame's stamp and its noticing, fed from
// inside TestServer::WaitFor's test, where each new frame is seen at once.
class ServerClock {
 public:
  using Clock = std::chrono::steady_clock;
  void Note(const std::vector<ReceivedFrame>& frames);
  Clock::time_point At(double serverSeconds) const;

 private:
  std::size_t m_seen = 0;
  double m_offset = 1e18;  // our seconds (since the epoch of Clock) less the server's
};

// CPU time of Unix processes, read from /proc through Wine's Z: drive (the wine server
// opens the files: /proc/self is its own).
namespace unixproc {
// The Unix pid of the newest running process whose name begins with `name`, whose command
// line begins with `command` (letter case aside) and whose environment holds `entry`
// (NAME=VALUE); an empty text matches anything. 0 when there is none.
int Find(const std::string& name, const std::string& command, const std::string& entry);
// User and system CPU time of the process in ms, or -1 when it cannot be read.
double CpuMs(int pid);
}  // namespace unixproc
