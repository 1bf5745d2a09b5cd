// Figures for the chart and the detail view under Wine (no pass/fail):
//   paint   one chart paint (memory DC plus the copy to the screen) with 250, 2,000 and
//           10,000 visible bars, moving averages, volume and the crosshair's info box;
//   push    quote pushes for the shown code at 10, 100 and 1,000 a second: from the push's
//           arrival at the client to the end of the detail view's repaint that shows it
//           (p50, p99), and how long a mouse move waits for the UI thread meanwhile; the
//           handlers' own cost when idle, and where the UI thread's time goes during the
//           flood. Each rate runs twice: with the day volume held (quotes only), and
//           with every push a trade (a new row in the trade list).
// Run from the top of the Windows build tree (the skin images), with the chart's trading
// hours in local time: ZQ_TZ=UTC0 wine-run.sh chart_bench.exe
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "chart_window_harness.h"

using namespace chart_test;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5))];
}

class BenchChart : public CDayLineDlg {
 public:
  using CDayLineDlg::CDayLineDlg;
  void Load(int count, int clientWidth) {
    WriteGuard guard(&m_lock);
    m_model.m_nPeriod = kPeriodDay;
    m_model.m_vecBars.clear();
    double price = 50;
    for (int i = 0; i < count; ++i) {
      KLineBar bar;
      bar.time = 1000000000LL + static_cast<std::int64_t>(i) * 86400;
      bar.open = price;
      price = std::max(1.0, price * (0.98 + 0.04 * ((i * 7919) % 101) / 100.0));
      bar.close = price;
      bar.high = std::max(bar.open, bar.close) * 1.01;
      bar.low = std::min(bar.open, bar.close) * 0.99;
      bar.volume = 100000 + (i * 104729) % 900000;
      m_model.m_vecBars.push_back(bar);
    }
    m_model.RecalcMovingAverages();
    const double step = static_cast<double>(clientWidth - ChartModel::kLeftMargin - ChartModel::kRightMargin) / count;
    m_model.m_dBarWidth = step * 0.8;
    m_model.m_dBarGap = step * 0.2;
    m_model.RecalcVisibleBars(clientWidth);
    m_model.m_nFirstVisible = 0;
    m_model.m_tmCross = m_model.m_vecBars[static_cast<std::size_t>(count / 2)].time;
    m_model.m_ptCross = ChartPoint{clientWidth / 2, 200};
  }
  int Visible() {
    ReadGuard guard(&m_lock);
    return std::min(m_model.m_nVisibleBars, static_cast<int>(m_model.m_vecBars.size()));
  }
};

void PaintBench(Harness& h) {
  const int width = 1500, height = 800;
  BenchChart chart(&h.host);
  chart.Create(CDayLineDlg::IDD, &h.host);
  ::SetWindowPos(h.host.m_hWnd, HWND_TOPMOST, 0, 0, width, height, SWP_SHOWWINDOW);
  ::SetWindowPos(chart.m_hWnd, HWND_TOP, 0, 0, width, height, SWP_SHOWWINDOW);
  Pump(200);
  for (int count : {250, 2000, 10000}) {
    chart.Load(count, width);
    std::vector<double> times;
    for (int i = 0; i < 60; ++i) {
      chart.Invalidate(FALSE);
      const Clock::time_point start = Clock::now();
      chart.UpdateWindow();
      ::GdiFlush();
      times.push_back(Ms(Clock::now() - start));
    }
    std::printf("paint %5d visible bars (of %d): p50 %.2f ms, p95 %.2f ms, max %.2f ms\n", chart.Visible(), count,
                Percentile(times, 0.5), Percentile(times, 0.95), Percentile(times, 1.0));
  }
  chart.DestroyWindow();
}

// Pushes are numbered in a field of the snapshot that the views copy and never read.
std::int64_t PushNumber(const QuoteSnapshot& q) { return q.reserved53; }

// The detail view that stamps the end of each repaint with the push it shows.
class TimedView : public ProbeView {
 public:
  using ProbeView::ProbeView;
  std::map<std::int64_t, Clock::time_point>* arrivals = nullptr;  // by push number
  std::vector<double> latencies;

 protected:
  afx_msg void OnPaint() {
    CSkinDialog::OnPaint();
    if (!arrivals) return;
    const Clock::time_point now = Clock::now();
    const std::int64_t shown = PushNumber(Quote());
    // Every push up to the one shown is on the screen now, itself or by a newer quote.
    for (auto it = arrivals->begin(); it != arrivals->end() && it->first <= shown;) {
      latencies.push_back(Ms(now - it->second));
      it = arrivals->erase(it);
    }
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TimedView, ProbeView)
  ON_WM_PAINT()
END_MESSAGE_MAP()

struct Cost {
  std::size_t count = 0;
  double total = 0, max = 0;  // ms
};

struct PushQueue {
  std::mutex mutex;
  std::deque<QuoteSnapshot> quotes;
  bool trades = false;  // every push a trade of 100 shares
  std::int64_t volume = 0;  // the day volume the pushes carry
  std::size_t pushes = 0;  // numbers them
  std::map<std::int64_t, Clock::time_point> arrivals;  // by push number
};

void PushBench(Harness& h) {
  const int cx = 1100, cy = 620;
  ::SetWindowPos(h.host.m_hWnd, HWND_TOPMOST, 0, 0, cx, cy, SWP_SHOWWINDOW);
  TimedView view(&h.host);
  view.Create(CKLineDlg::IDD, &h.host);
  ::MoveWindow(view.m_hWnd, 0, 0, cx, cy, TRUE);
  view.ShowWindow(SW_SHOW);
  const std::string code = h.Code(11);
  view.SetStock(StockCode(code));
  PumpUntil([&] { return view.GetDayLineView()->Snapshot().m_vecTicks.size() > 300; }, 5000);

  // The trading panel's part: the push callback queues the quote and posts; the UI thread
  // hands it to SetQuote, which notifies the views.
  PushQueue queue;
  constexpr UINT kQuote = WM_APP + 17;
  const HWND host = h.host.m_hWnd;
  g_ClientAsk.Subscribe(
      AskCallback(
          [&queue, host](const MsgBody&, const std::string& payload, const std::int64_t&, const std::int64_t&) {
            QuoteSnapshot q;
            if (!QuoteFromPush(payload, &q)) return true;
            {
              std::lock_guard<std::mutex> lock(queue.mutex);
              const auto number = static_cast<std::int64_t>(++queue.pushes);
              q.reserved53 = number;
              // The test server repeats one day volume per code; the bench sets its own.
              if (queue.trades) queue.volume += 100;
              q.volume = queue.volume;
              queue.quotes.push_back(q);
              queue.arrivals.emplace(number, Clock::now());
            }
            ::PostMessageA(host, kQuote, 0, 0);
            return true;
          },
          nullptr, "bench push"),
      StockCode(code));
  Pump(300);
  const HWND chartWnd = view.GetDayLineView()->m_hWnd;
  {
    // The handlers' own cost, with nothing else running.
    QuoteSnapshot q;
    q.code.Assign(code);
    q.time = demo::DemoData::DemoNow();
    q.lastPrice = 10;
    q.volume = 1000;
    g_ClientAsk.SetQuote(q);
    Pump(100);
    const auto nextQuote = [&q] {
      q.time += 1;
      q.volume += 100;
      q.lastPrice += q.volume % 300 ? 0.01 : -0.02;
    };
    // A notice per quote: each window takes one quote at a time.
    Clock::duration setQuote{}, viewOne{}, chartOne{};
    for (int i = 0; i < 1000; ++i) {
      nextQuote();
      Clock::time_point t0 = Clock::now();
      g_ClientAsk.SetQuote(q);
      Clock::time_point t1 = Clock::now();
      ::SendMessageA(view.m_hWnd, WM_USER + 5, 0, 0);
      Clock::time_point t2 = Clock::now();
      ::SendMessageA(chartWnd, WM_USER + 5, 0, 0);
      setQuote += t1 - t0;
      viewOne += t2 - t1;
      chartOne += Clock::now() - t2;
    }
    Pump(300);
    // One notice for 1,000 quotes.
    for (int i = 0; i < 1000; ++i) {
      nextQuote();
      g_ClientAsk.SetQuote(q);
    }
    Clock::time_point t0 = Clock::now();
    ::SendMessageA(view.m_hWnd, WM_USER + 5, 0, 0);
    Clock::time_point t1 = Clock::now();
    ::SendMessageA(chartWnd, WM_USER + 5, 0, 0);
    Clock::time_point t2 = Clock::now();
    Pump(1500);  // and the slides of the rows they added
    // 1,000 of each: the total in ms is the mean in us.
    std::printf("idle: SetQuote %.0f us; a notice for one quote: view %.0f us, chart %.0f us (means of 1,000); "
                "for 1,000 quotes: view %.2f ms, chart %.2f ms\n",
                Ms(setQuote), Ms(viewOne), Ms(chartOne), Ms(t1 - t0), Ms(t2 - t1));
  }

  for (const auto& [rate, trades] : std::vector<std::pair<double, bool>>{
           {10, false}, {10, true}, {100, false}, {100, true}, {1000, false}, {1000, true}}) {
    {
      std::lock_guard<std::mutex> lock(queue.mutex);
      queue.trades = trades;
      queue.volume = std::max<std::int64_t>(view.Quote().volume, 100000);  // quotes only: no trade
    }
    view.latencies.clear();
    view.arrivals = &queue.arrivals;
    std::vector<double> inputWaits;
    double setQuoteMs = 0;
    std::size_t setQuotes = 0;
    std::map<std::string, Cost> costs;  // by window and message
    std::atomic<bool> running{true};
    std::atomic<std::int64_t> moveSent{0};
    // A mouse move every 50 ms through the system's input queue; its wait ends when the
    // UI thread takes it.
    std::thread mover([&] {
      int k = 0;
      while (running) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dx = (200 + (k++ % 50) * 4) * 65535 / ::GetSystemMetrics(SM_CXSCREEN);
        in.mi.dy = 300 * 65535 / ::GetSystemMetrics(SM_CYSCREEN);
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        moveSent = Clock::now().time_since_epoch().count();
        ::SendInput(1, &in, sizeof in);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
    h.server.StartPushes(rate);
    const Clock::time_point end = Clock::now() + std::chrono::seconds(4);
    while (Clock::now() < end) {
      MSG msg;
      // The deadline holds even when the messages come faster than they are handled.
      while (Clock::now() < end && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_MOUSEMOVE && moveSent) {
          const Clock::time_point sent{Clock::duration(moveSent.exchange(0))};
          inputWaits.push_back(Ms(Clock::now() - sent));
        }
        if (msg.message == kQuote && msg.hwnd == host) {
          std::deque<QuoteSnapshot> quotes;
          {
            std::lock_guard<std::mutex> lock(queue.mutex);
            quotes.swap(queue.quotes);
          }
          const Clock::time_point handed = Clock::now();
          for (const QuoteSnapshot& q : quotes) g_ClientAsk.SetQuote(q);
          setQuoteMs += Ms(Clock::now() - handed);
          setQuotes += quotes.size();
          continue;
        }
        ::TranslateMessage(&msg);
        // Arrivals are read by the paint handler on this thread; the callback adds under the lock.
        std::unique_lock<std::mutex> lock(queue.mutex, std::defer_lock);
        if (msg.message == WM_PAINT) lock.lock();
        const Clock::time_point dispatched = Clock::now();
        ::DispatchMessageA(&msg);
        const double took = Ms(Clock::now() - dispatched);
        Cost& cost = costs[std::string(msg.hwnd == view.m_hWnd                    ? "detail view"
                                       : msg.hwnd == chartWnd                     ? "chart"
                                       : msg.hwnd == view.m_listTicks.m_hWnd      ? "trade list"
                                                                                  : "other window") +
                           (msg.message == WM_PAINT        ? " paint"
                            : msg.message == WM_TIMER      ? " timer"
                            : msg.message == WM_USER + 5   ? " notice"
                                                           : " other")];
        ++cost.count;
        cost.total += took;
        cost.max = std::max(cost.max, took);
      }
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
    }
    h.server.StopPushes();
    running = false;
    mover.join();
    Pump(1500);  // the trade list's slides (a second each) end before the next run
    std::printf("push %4.0f/s, %s: %zu pushes measured, tick to pixel p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms; "
                "mouse move waited p50 %.2f ms, max %.2f ms (%zu moves)\n",
                rate, trades ? "each a trade" : "quotes only", view.latencies.size(), Percentile(view.latencies, 0.5), Percentile(view.latencies, 0.9),
                Percentile(view.latencies, 0.99),
                Percentile(view.latencies, 1.0), Percentile(inputWaits, 0.5), Percentile(inputWaits, 1.0),
                inputWaits.size());
    std::printf("           UI thread: SetQuote %zu x %.0f us", setQuotes, setQuotes ? setQuoteMs * 1000 / setQuotes : 0.0);
    for (const auto& [what, cost] : costs)
      if (cost.total >= 1) std::printf("; %s %zu x %.2f ms (max %.1f)", what.c_str(), cost.count, cost.total / cost.count, cost.max);
    std::printf("\n");
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.arrivals.clear();
  }
  g_ClientAsk.Subscribe(AskCallback(), StockCode(code));
  view.DestroyWindow();
}

}  // namespace

int main() {
  Harness h;
  if (!h.host.Create(kHostTemplate, nullptr)) return 1;
  PaintBench(h);
  PushBench(h);
  h.host.DestroyWindow();
  return 0;
}
