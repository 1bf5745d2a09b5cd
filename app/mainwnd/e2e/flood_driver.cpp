/*
 * Finds the status strip's clock by reading its pixels, then StripWatch samples that rectangle on
 * its own thread. The watcher and the test thread share one mutex: the watcher records change
 * times and, on every fourth sample, the link colour, and it wakes any caller blocked in
 * WaitForChange. TradingPanel takes the panel's controls from the buy button's parent, and the
 * helpers drive them with real clicks and typed text. They judge the results from the frames the
 * server received. unixproc reads /proc through the Z: drive, and ServerClock maps server stamps
 * onto the steady clock.
 */
#include "flood_driver.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "DemoAnswers.h"
#include "DemoData.h"
#include "NQR_ASK_SUBSCRIBE_STOCK.pb.h"
#include "RequestBuilders.h"
#include "TradeIds.h"
#include "TradeLayout.h"
#include "TradeRowTexts.h"
#include "app_test_support.h"
#include "client_driver.h"

namespace {

// Compares only the three low bytes, one channel at a time, and ignores the top byte. For example,
// 0x00808080 and 0x00A08080 differ by 32 in one channel, so with a tolerance of 48 they count as
// the same.
bool SameChannels(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

struct Span {
  int left, right;  // columns, right exclusive
};

}  // namespace

RECT FindClockRect(HWND main) {
  const RECT strip = StatusStrip(main);
  const ScreenPixels px(main, strip);
  if (!px.bits || px.width < 400) return RECT{};
  // The band is one picture column repeated across: a column like the last one (left
  // empty by the 20 px margin) holds nothing drawn.
  const auto drawn = [&](int x) {
    // A column counts as drawn as soon as any one of its pixels differs from the pixel in the same
    // row of the last column.
    for (int y = 0; y < px.height; ++y)
      if (!SameChannels(px.bits[y * px.width + x], px.bits[y * px.width + px.width - 1], 48)) return true;
    return false;
  };
  // Groups of drawn columns from the right; a gap under 15 px (between the characters,
  // or between a text and its image) does not part them.
  constexpr int kGap = 15;
  std::vector<Span> groups;
  // Starting at kGap means the first drawn column met from the right always opens a new group.
  int blank = kGap;
  // Only the second group is used, so the scan stops once three groups are known.
  for (int x = px.width - 1; x >= 0 && groups.size() < 3; --x) {
    if (!drawn(x)) {
      ++blank;
      continue;
    }
    // A blank run of 15 or more columns opens a new group, and a shorter run widens the current
    // one. For example, drawn columns 390–399, then 10 blank columns, then drawn column 379 give
    // one group with left 379.
    if (blank >= kGap)
      groups.push_back({x, x + 1});
    else
      groups.back().left = x;
    blank = 0;
  }
  // With fewer than two groups there is no link state and clock pair to tell apart.
  if (groups.size() < 2) return RECT{};
  const Span clock = groups[1];
  // A width outside 60–260 px is not taken for the clock, so the caller gets an empty rectangle
  // and keeps waiting.
  if (clock.right - clock.left < 60 || clock.right - clock.left > 260) return RECT{};
  // A wider text moves the clock's left end (it is right-aligned): some room there.
  return RECT{strip.left + std::max(0, clock.left - 12), strip.top, strip.left + clock.right + 2, strip.bottom};
}

// m_thread is declared last, so Run starts only after the mutex, the condition variable and the
// vectors are constructed.
StripWatch::StripWatch(HWND main, const RECT& clock, DWORD periodMs)
    : m_main(main), m_clock(clock), m_periodMs(periodMs), m_start(::GetTickCount()), m_thread([this] { Run(); }) {}

StripWatch::~StripWatch() { Stop(); }

// Only the first call sets m_stoppedAt, so the destructor's Stop after an explicit one keeps the
// earlier time. The notify cuts Run's sleep short so that join returns at once.
void StripWatch::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_stop) m_stoppedAt = SinceStartMs();
    m_stop = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

double StripWatch::SinceStartMs() const { return static_cast<double>(::GetTickCount() - m_start); }

// The screen is read before the lock is held. A failed capture leaves `last` unchanged and counts
// no change, and the first good sample only sets the reference.
void StripWatch::Run() {
  std::vector<std::uint32_t> last;
  for (int sample = 0;; ++sample) {
    const ScreenPixels px(m_main, m_clock);
    std::vector<std::uint32_t> now;
    if (px.bits) now.assign(px.bits, px.bits + px.width * px.height);
    // Every fourth sample also reads the link state: its own picture of the strip.
    const std::uint32_t link = sample % 4 == 0 ? ShownLinkColour(m_main) : 0;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stop) return;
      if (!last.empty() && !now.empty() && now != last) m_changeTimes.push_back(SinceStartMs());
      if (sample % 4 == 0) m_links.push_back(link);
    }
    if (!now.empty() && now != last) m_changed.notify_all();
    if (!now.empty()) last.swap(now);
    std::unique_lock<std::mutex> lock(m_mutex);
    // The wait sleeps for one period unless Stop wakes it.
    m_changed.wait_for(lock, std::chrono::milliseconds(m_periodMs), [this] { return m_stop; });
    if (m_stop) return;
  }
}

int StripWatch::Changes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_changeTimes.size());
}

// The caller passes Changes() as read earlier. For example, with seen = 3 the call returns true as
// soon as a fourth change is recorded.
bool StripWatch::WaitForChange(int seen, DWORD timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return static_cast<int>(m_changeTimes.size()) > seen; });
}

// N changes give N + 1 gaps: from the start to the first change, between changes, and from the
// last change to the stop or now. The list is never empty, which keeps LongestGapMs' dereference
// valid. For example, changes at 900 and 1900 with a stop at 2500 give 900, 1000 and 600.
std::vector<double> StripWatch::Gaps() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<double> gaps;
  double previous = 0;
  for (double t : m_changeTimes) {
    gaps.push_back(t - previous);
    previous = t;
  }
  gaps.push_back((m_stoppedAt >= 0 ? m_stoppedAt : SinceStartMs()) - previous);
  return gaps;
}

double StripWatch::LongestGapMs() const {
  const std::vector<double> gaps = Gaps();
  return *std::max_element(gaps.begin(), gaps.end());
}

int StripWatch::GapsOver(double ms) const {
  const std::vector<double> gaps = Gaps();
  return static_cast<int>(std::count_if(gaps.begin(), gaps.end(), [&](double g) { return g > ms; }));
}

// Counts exact matches only.
int StripWatch::LinkSamples(std::uint32_t rgb) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(std::count(m_links.begin(), m_links.end(), rgb));
}

int StripWatch::LinkSampleCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_links.size());
}

// When no buy button is found, every handle stays null and Found is false.
TradingPanel::TradingPanel(HWND main) {
  // Several pages hold a control of the buy button's id: the panel's is the lowest one.
  buy = FindLowestDescendant(main, IDC_TRADE_BUY);
  panel = buy ? ::GetParent(buy) : nullptr;
  if (!panel) return;
  tabs = ::GetDlgItem(panel, IDC_TRADE_FUNCTION_TABS);
  positions = ::GetDlgItem(panel, IDC_TRADE_POSITIONS);
  orders = ::GetDlgItem(panel, IDC_TRADE_ORDERS);
  code = ::GetDlgItem(panel, IDC_TRADE_CODE);
  price = ::GetDlgItem(panel, IDC_TRADE_PRICE);
  quantity = ::GetDlgItem(panel, IDC_TRADE_QTY);
  priceType = ::GetDlgItem(panel, IDC_TRADE_PRICE_TYPE);
}

bool TradingPanel::Found() const {
  return panel && tabs && positions && orders && buy && code && price && quantity && priceType;
}

// The tab items are assumed equal in width. For example, with a width of 80, index 1 is clicked at
// x = 120, in the vertical middle.
void ClickFunctionTab(const TradingPanel& panel, int index) {
  RECT rc = {};
  ::GetClientRect(panel.tabs, &rc);
  const int item = TradePanelLayout().functionTabItemWidth;
  MouseClick(panel.tabs, POINT{item * index + item / 2, rc.bottom / 2});
}

HWND ListOfTab(const TradingPanel& panel, int index) { return index == kTabTrade ? panel.positions : panel.orders; }

// GetUpdateRect returns nonzero while an update region remains, meaning a paint is still pending.
bool ShownAndPainted(HWND window) { return ::IsWindowVisible(window) && !::GetUpdateRect(window, nullptr, FALSE); }

namespace unixproc {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ProcPath(int pid, const char* file) { return "Z:\\proc\\" + std::to_string(pid) + "\\" + file; }

// The fields after the name in /proc/<pid>/stat (state first), or none.
std::vector<std::string> StatFields(int pid) {
  // rfind finds the last ')', so a name that holds ')' or blanks does not shift the fields. Index
  // 0 is then the state, indices 11 and 12 are utime and stime, and index 19 is the start time.
  const std::string stat = ReadAll(ProcPath(pid, "stat"));
  // pid (name) state ppid ...: the name may hold blanks, so the fields are counted after it.
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return {};
  std::istringstream fields(stat.substr(nameEnd + 1));
  return {std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
}

// An empty `start` matches any text.
bool BeginsWith(const std::string& text, const std::string& start, bool anyCase) {
  if (text.size() < start.size()) return false;
  return anyCase ? ::_strnicmp(text.c_str(), start.c_str(), start.size()) == 0 : text.compare(0, start.size(), start) == 0;
}

// Splits the NUL-separated entries of environ and compares whole entries.
bool Holds(const std::string& nulSeparated, const std::string& entry) {
  std::istringstream entries(nulSeparated);
  for (std::string e; std::getline(entries, e, '\0');)
    if (e == entry) return true;
  return false;
}

}  // namespace

// Entries in Z:\proc whose names are not numbers give atoi 0 and are skipped. comm ends in a
// newline, which a prefix match tolerates. The latest start time wins, and on a tie the first
// process found is kept.
int Find(const std::string& name, const std::string& command, const std::string& entry) {
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA("Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int newest = 0;
  double newestStart = -1;
  do {
    const int pid = std::atoi(found.cFileName);
    if (pid <= 0 || !BeginsWith(ReadAll(ProcPath(pid, "comm")), name, false)) continue;
    if (!BeginsWith(ReadAll(ProcPath(pid, "cmdline")), command, true)) continue;
    if (!entry.empty() && !Holds(ReadAll(ProcPath(pid, "environ")), entry)) continue;
    const std::vector<std::string> f = StatFields(pid);
    // Field 3 the state (Z: ended, not yet reaped), field 22 the start time.
    if (f.size() < 20 || f[0] == "Z" || std::atof(f[19].c_str()) <= newestStart) continue;
    newest = pid;
    newestStart = std::atof(f[19].c_str());
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return newest;
}

// Returns -1 for a pid of 0 or less, or when stat cannot be parsed.
double CpuMs(int pid) {
  const std::vector<std::string> f = pid > 0 ? StatFields(pid) : std::vector<std::string>();
  if (f.size() < 13) return -1;
  // utime and stime, fields 14 and 15, in clock ticks of 10 ms (USER_HZ is 100 on Linux).
  return (std::atof(f[11].c_str()) + std::atof(f[12].c_str())) * 10.0;
}

}  // namespace unixproc

// Only frames on the connection of the newest frame count. Subscribes and unsubscribes are
// replayed in order into a set, so a repeated subscribe counts once. For example, subscribe A,
// subscribe B, unsubscribe A gives 1.
int CodesAskedFor(const std::vector<ReceivedFrame>& frames) {
  if (frames.empty()) return 0;
  std::set<std::string> codes;
  for (const ReceivedFrame& f : frames) {
    if (f.connection != frames.back().connection) continue;
    const bool subscribe = f.askType == static_cast<std::uint64_t>(Ask::kSubscribe);
    if (!subscribe && f.askType != static_cast<std::uint64_t>(Ask::kUnsubscribe)) continue;
    ZQ::ZQ_NQR_ASK_SUBSCRIBE_STOCK_REQ request;  // both requests carry the code in field 1
    if (!request.ParseFromString(f.payload)) continue;
    const std::string code = CodeText(request.m_stockid());
    if (subscribe)
      codes.insert(code);
    else
      codes.erase(code);
  }
  return static_cast<int>(codes.size());
}

// Each step waits up to 10 s for one more code. The result of the wait is ignored, so a stock that
// is not taken just moves on to the next, and the return value is the count actually reached.
int SubscribeCodes(const TradingPanel& panel, const TestServer& server, int count) {
  const auto reached = [&](int n) {
    return server.WaitFor([&](const std::vector<ReceivedFrame>& frames) { return CodesAskedFor(frames) >= n; }, 10000);
  };
  reached(1);  // the stock the client opens on
  const TestServerOptions options;
  const demo::DemoData data(options.seed, options.stockCount);
  for (std::size_t i = 0; i < data.generatedCount() && CodesAskedFor(server.Frames()) < count; ++i) {
    const int before = CodesAskedFor(server.Frames());
    // The first two characters of the demo code are dropped before typing.
    TypeText(panel.code, data.stocks()[i].code.substr(2));
    PostKey(panel.code, VK_RETURN);
    reached(before + 1);
  }
  return CodesAskedFor(server.Frames());
}

bool PrepareLimitOrder(const TradingPanel& panel, const std::string& price, const std::string& quantity) {
  // 市价 and 限价 share the strip's width.
  RECT rc = {};
  ::GetClientRect(panel.priceType, &rc);
  // The click lands at three quarters of the control's width, the right half, which the header
  // pairs with 限价.
  MouseClick(panel.priceType, POINT{rc.right * 3 / 4, rc.bottom / 2});
  // The price edit becoming enabled shows the price type switched.
  if (!WaitUntil([&] { return ::IsWindowEnabled(panel.price) != FALSE; }, 10000)) return false;
  TypeText(panel.price, price);
  TypeText(panel.quantity, quantity);
  // Success means both edits read back exactly the typed texts within 10 s.
  return WaitUntil([&] { return WindowText(panel.price) == price && WindowText(panel.quantity) == quantity; }, 10000);
}

// EnumWindows visits top-level windows. Those of the client's pid other than the main window,
// visible and holding an IDOK child, are kept.
std::vector<HWND> ClientBoxes(DWORD clientPid, HWND main) {
  struct Search {
    DWORD pid;
    HWND main;
    std::vector<HWND> boxes;
  } search{clientPid, main, {}};
  ::EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(w, &pid);
        if (pid == s->pid && w != s->main && ::IsWindowVisible(w) && ::GetDlgItem(w, IDOK)) s->boxes.push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.boxes;
}

int CloseClientBoxes(DWORD clientPid, HWND main) {
  int closed = 0;
  for (HWND box : ClientBoxes(clientPid, main)) {
    PostClick(::GetDlgItem(box, IDOK));
    // Only boxes that disappear within 10 s of the posted click are counted.
    closed += WaitForGone(box, 10000);
  }
  return closed;
}

// Acts only when new frames arrived since the last call. The offset is local time minus the newest
// frame's stamp, and keeping the minimum drives the estimate toward the smallest delay. For
// example, stamp 5.0 seen at 1000.2 gives 995.2; stamp 6.0 seen at 1001.1 gives 995.1, which is
// then kept.
void ServerClock::Note(const std::vector<ReceivedFrame>& frames) {
  if (frames.size() <= m_seen) return;
  m_seen = frames.size();
  const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  m_offset = std::min(m_offset, now - frames.back().time);
}

// Adds the offset to the server seconds and converts the result to a time point measured from
// Clock's epoch.
ServerClock::Clock::time_point ServerClock::At(double serverSeconds) const {
  return Clock::time_point(
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(serverSeconds + m_offset)));
}
