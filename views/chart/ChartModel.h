#pragma once
// The chart's data without a window: which period is shown, how bars are paged in and
// merged, the moving averages, the intraday points and how every live quote is folded
// into the last bar or point, plus the zoom, scroll and crosshair state the keys move.
// Not thread-safe: the owner guards it (the chart's lock).
#include <cstdint>
#include <ctime>
#include <vector>

#include "ChartTypes.h"
#include "StockCode.h"
#include "StockRecords.h"

// What the current period asks the server for.
struct ChartRequest {
  enum Kind { kNone, kKLineMin, kKLineDay, kTick };
  Kind kind = kNone;
  int klineType = 0;
  int pageSize = 0;
  int page = 0;
};

// What a key or a zoom step asks of the window.
enum class ChartAction {
  kNone,          // not a chart key, or no bars held
  kConsumed,      // handled; nothing to redraw
  kRepaint,
  kRequestOlder,  // ask for the next older page; the reply repaints
};

class ChartModel {
 public:
  static constexpr int kPageSize = 250;
  static constexpr int kPageTries = 2;  // a page that failed is asked once more
  static constexpr int kLeftMargin = 70;
  static constexpr int kRightMargin = 60;
  static constexpr double kMaxZoom = 100.0;
  static constexpr double kMinBarWidth = 1.0;  // zooming out stops at one pixel a bar

  // A new stock: the view starts over (the points stay until their reply replaces them).
  void StartStock(const StockCode& code, int clientWidth);
  // A new period: the bars go, the crosshair time and the volume memory stay.
  void StartPeriod(KLinePeriod period, int clientWidth);
  // A K-line page is always older than every page answered and than the bars held: the
  // server counts its pages back from its newest bar, which may be one the chart never saw.
  ChartRequest NextRequest() const;
  // False once the server's history has ended or an older page failed twice, until the
  // stock, the period or the bars held change.
  bool OlderBarsCanCome() const { return !m_bNoOlderBars && m_nPageFailures < kPageTries; }

  // The reply to K-line page `page`, its bars in any order: only those older than the
  // oldest held are taken.
  void ApplyBars(const std::vector<KLineBar>& bars, int page);
  // K-line page `page` came back as an error, or not at all.
  void PageFailed(int page);
  // An intraday reply: points with cumulative volumes, and its reference price.
  void ApplyTicks(const std::vector<TickPoint>& points, double refPrice);
  void MergeBars(bool added);
  bool EarlierBucket(std::int64_t a, std::int64_t b) const;
  double MovingAverage(int index, int n) const;
  void RecalcMovingAverages();
  // A live quote; true when the chart changed and needs a repaint.
  bool ApplyQuote(const QuoteSnapshot& quote);

  // Zoom and the visible window of bars, for a client `clientWidth` pixels wide; a client
  // without room for bars (a minimised window) keeps the layout of the last one that had.
  void ResetZoom(int clientWidth);
  void RecalcVisibleBars(int clientWidth);
  // A new client width: a view that showed the newest bar still ends on it.
  void Resize(int clientWidth);
  void ClampFirstVisible();
  int EndIndex() const;  // one past the last bar drawn

  // Keys (the hot keys' meanings) and the mouse.
  ChartAction ZoomOut(int clientWidth);
  ChartAction ZoomIn(int clientWidth);
  ChartAction KeyLeft();
  ChartAction KeyRight();
  void UpdateCrossFromMouse(ChartPoint cursor);
  int CrossBarIndex() const;  // index of the bar at m_tmCross from m_nFirstVisible on, or -1
  void MoveCrossLeft();
  void MoveCrossRight();

  StockCode m_stockCode;  // quotes of any other code are not folded in
  KLinePeriod m_nPeriod = kPeriodIntraday;
  std::vector<KLineBar> m_vecBars;
  std::vector<TickPoint> m_vecTicks;
  std::vector<double> m_vecMA5, m_vecMA10, m_vecMA20, m_vecMA60;
  double m_dMA5 = 0, m_dMA10 = 0, m_dMA20 = 0, m_dMA60 = 0;
  std::int64_t m_nLastCumVolume = 0;
  int m_nFirstVisible = 0;
  std::int64_t m_tmAnchor = 0;
  std::int64_t m_tmCross = 0;
  bool m_bAllLoaded = false;
  int m_nOldestPageAnswered = 0;  // the oldest K-line page applied (-1, -2, ...; 0: none)
  bool m_bNoOlderBars = false;
  int m_nFullPagesOfNothingOlder = 0;  // in a row, since older bars last came
  int m_nFailedPage = 0;               // the page that failed last, and how often
  int m_nPageFailures = 0;
  int m_nVisibleBars = 0;
  int m_nLayoutWidth = 0;  // the last client width with room for bars
  double m_dBarWidth = 6.0;
  double m_dBarGap = 1.0;
  double m_dRefPrice = 0;
  int m_bBlink = 0;
  ChartPoint m_ptCross;
  ChartRect m_rcPrice, m_rcVolume;  // set while drawing

 private:
  void AppendBar(const KLineBar& bar);
  void ForgetPages();
  void ReopenPaging();
  void ApplyDayQuote(const QuoteSnapshot& q, const std::tm& qt, bool* stop);
  void ApplyMinuteQuote(const QuoteSnapshot& q, const std::tm& qt, std::int64_t increment);
  void ApplyFiveMinuteQuote(const QuoteSnapshot& q, const std::tm& qt, std::int64_t increment);
  void ApplyIntradayQuote(const QuoteSnapshot& q, const std::tm& qt);
};

// Points at 16:01 and later are not part of the trading day.
bool InTradingDay(const std::tm& local);
