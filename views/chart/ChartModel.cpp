/*
 * Holds the bars and intraday ticks behind a stock chart, plus the state for paging back through
 * older history. StartStock and StartPeriod reset the model. NextRequest builds the next page
 * request from the number of bars held, and ApplyBars or PageFailed take in the answer. MergeBars
 * orders the bars by time, removes duplicates, recomputes the moving averages and places the first
 * visible bar. ApplyQuote puts live quotes into the newest bar, a new bar or the tick line,
 * depending on the period, and uses m_nLastCumVolume to turn cumulative volume into increments.
 */
#include "ChartModel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "LocalTime.h"

namespace {

// The fields are cleared first so that a failed conversion leaves no stale values; the result is
// LocalFields' success.
bool Local(std::int64_t t, std::tm* out) {
  *out = std::tm{};
  return LocalFields(t, out);
}

// Local midnight of the date in `fields`.
std::int64_t LocalMidnight(std::tm fields) {
  fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
  // With tm_isdst set to -1, mktime decides daylight saving for that date itself, so the result is
  // not shifted by an hour.
  fields.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&fields));
}

// Bars of the replies count from here back; later ones are never taken.
std::int64_t NoLimit() {
  std::tm fields{};
  fields.tm_year = 3000 - 1900;
  fields.tm_mday = 1;
  const std::int64_t t = LocalMidnight(fields);
  // Year 3000 may not fit a 32-bit time_t. In that case mktime returns -1, and INT64_MAX takes its
  // place.
  return t > 0 ? t : INT64_MAX;
}

std::string WeekOfYear(const std::tm& fields) {
  char text[8] = {};
  // %W counts weeks from the year's first Monday as two digits, "00" to "53", so comparing the
  // strings orders them by number.
  std::strftime(text, sizeof text, "%W", &fields);
  return text;
}

KLineBar BarFromQuote(const QuoteSnapshot& q, std::int64_t time, std::int64_t volume) {
  KLineBar bar;
  bar.time = time;
  bar.open = bar.high = bar.low = bar.close = q.lastPrice;
  bar.volume = volume;
  return bar;
}

// The open is kept; high and low widen to take in the quote, close and time become the quote's,
// and volume adds the increment.
void Fold(KLineBar* bar, const QuoteSnapshot& q, std::int64_t increment) {
  const double last = q.lastPrice;  // packed record: std::max would bind a reference to it
  bar->high = std::max(bar->high, last);
  bar->low = std::min(bar->low, last);
  bar->close = last;
  bar->volume += increment;
  bar->time = q.time;
}

}  // namespace

bool InTradingDay(const std::tm& local) {
  // The trading day ends at 16:00 inclusive. 16:01 and later fall outside, while every earlier
  // hour, early morning included, counts.
  return local.tm_hour < 16 || (local.tm_hour == 16 && local.tm_min == 0);
}

void ChartModel::StartStock(const StockCode& code, int clientWidth) {
  // StartStock also resets the cumulative volume and m_tmCross, which StartPeriod keeps.
  m_nLastCumVolume = 0;
  m_stockCode = code;
  m_tmCross = 0;
  m_nFirstVisible = 0;
  m_tmAnchor = 0;
  m_bAllLoaded = false;
  m_vecBars.clear();
  ForgetPages();
  ResetZoom(clientWidth);
}

void ChartModel::StartPeriod(KLinePeriod period, int clientWidth) {
  m_vecBars.clear();
  m_nPeriod = period;
  m_nFirstVisible = 0;
  m_tmAnchor = 0;
  m_bAllLoaded = false;
  ForgetPages();
  ResetZoom(clientWidth);
}

void ChartModel::ForgetPages() {
  m_nOldestPageAnswered = 0;
  // ForgetPages also forgets the oldest page answered, which ReopenPaging alone keeps.
  ReopenPaging();
}

// The end of the history and the failed pages are judged afresh.
void ChartModel::ReopenPaging() {
  m_bNoOlderBars = false;
  m_nFullPagesOfNothingOlder = 0;
  m_nFailedPage = 0;
  m_nPageFailures = 0;
}

ChartRequest ChartModel::NextRequest() const {
  ChartRequest request;
  // Pages are negative and count back from the newest. With no bars held and nothing answered the
  // request is page -1. If a page held 100 bars, 250 bars held would give -(2+1) = -3, and if page
  // -5 had already been answered, -6 would be requested instead.
  request.pageSize = kPageSize;
  // Past the pages the bars held fill, and past the oldest page answered: when the server
  // holds newer bars than the chart, that page lay on bars already held.
  request.page = std::min(-(static_cast<int>(m_vecBars.size()) / kPageSize + 1), m_nOldestPageAnswered - 1);
  switch (m_nPeriod) {
    case kPeriodMin1: request.kind = ChartRequest::kKLineMin; request.klineType = 1; break;
    case kPeriodMin5: request.kind = ChartRequest::kKLineMin; request.klineType = 2; break;
    case kPeriodMin30: request.kind = ChartRequest::kKLineMin; request.klineType = 4; break;
    case kPeriodDay: request.kind = ChartRequest::kKLineDay; request.klineType = 1; break;
    case kPeriodWeek: request.kind = ChartRequest::kKLineDay; request.klineType = 2; break;
    case kPeriodMonth: request.kind = ChartRequest::kKLineDay; request.klineType = 3; break;
    case kPeriodIntraday: request.kind = ChartRequest::kTick; break;
    default: request.kind = ChartRequest::kNone; break;
  }
  return request;
}

void ChartModel::ApplyBars(const std::vector<KLineBar>& bars, int page) {
  // Only bars strictly older than the oldest one held are taken, so a page that overlaps the held
  // bars adds none of them twice. When nothing is held, every bar before the year-3000 limit
  // passes.
  const std::int64_t limit = m_vecBars.empty() ? NoLimit() : m_vecBars.front().time;
  std::vector<KLineBar> older;
  for (const KLineBar& bar : bars) {
    if (bar.time < limit) older.push_back(bar);
  }
  m_vecBars.insert(m_vecBars.begin(), older.begin(), older.end());
  MergeBars(!older.empty());
  // Loading counts as complete unless exactly one page's worth of new older bars arrived.
  m_bAllLoaded = older.size() != static_cast<std::size_t>(kPageSize);
  // The min keeps the deepest page answered so far.
  m_nOldestPageAnswered = std::min(m_nOldestPageAnswered, page);
  // A short page is the end of the server's history, whatever it brought. A full one of
  // bars already held says the server gained bars since the chart counted its pages: the
  // next page is older. A server that answers past its end with a full page says the same
  // without end, so such pages in a row end paging once there are more of them than the
  // pages the bars held fill: a server that gained bars brings older ones before that
  // unless it gained about as many as the chart holds, or more.
  const bool full = bars.size() >= static_cast<std::size_t>(kPageSize);
  if (!older.empty())
    m_nFullPagesOfNothingOlder = 0;
  else if (full)
    ++m_nFullPagesOfNothingOlder;
  // For example, if the held bars fill three pages, the fourth full page in a row that brings
  // nothing older ends paging, because 4 > 3.
  m_bNoOlderBars = !full || m_nFullPagesOfNothingOlder > static_cast<int>(m_vecBars.size()) / kPageSize;
}

void ChartModel::PageFailed(int page) {
  // Counts failures of the same page in a row; a failure of a different page starts the count
  // again at 1.
  m_nPageFailures = page == m_nFailedPage ? m_nPageFailures + 1 : 1;
  m_nFailedPage = page;
}

void ChartModel::ApplyTicks(const std::vector<TickPoint>& points, double refPrice) {
  m_vecTicks.clear();
  for (const TickPoint& point : points) {
    std::tm fields;
    // Ticks whose time fails to convert, or that fall outside the trading day, are dropped.
    if (Local(point.time, &fields) && InTradingDay(fields)) m_vecTicks.push_back(point);
  }
  m_dRefPrice = refPrice;
  std::stable_sort(m_vecTicks.begin(), m_vecTicks.end(),
                   [](const TickPoint& a, const TickPoint& b) { return a.time < b.time; });
  // Turns cumulative volumes into per-tick amounts. Going from the back means each subtraction
  // still sees the previous tick's cumulative value: 100, 150, 180 become 100, 50, 30.
  for (std::size_t i = m_vecTicks.size(); i-- > 1;) m_vecTicks[i].volume -= m_vecTicks[i - 1].volume;
}

void ChartModel::MergeBars(bool added) {
  if (added) {
    std::map<std::int64_t, KLineBar> byTime;
    // Keying by time removes duplicates, with the later entry at a given time winning, and walking
    // the map gives ascending times.
    for (const KLineBar& bar : m_vecBars) byTime[bar.time] = bar;
    m_vecBars.clear();
    for (const auto& entry : byTime) m_vecBars.push_back(entry.second);
    RecalcMovingAverages();
  }
  if (m_tmAnchor <= 0) {
    // Without an anchor, newly added bars scroll the view to the newest m_nVisibleBars, and a
    // negative start is left to ClampFirstVisible. When nothing was added, the view goes back to
    // the first bar.
    m_nFirstVisible = added ? static_cast<int>(m_vecBars.size()) - m_nVisibleBars : 0;
  } else {
    bool found = false;
    // With an anchor, the search runs from the newest bar to the first one in an earlier bucket
    // than the anchor. That bar becomes the first visible bar and m_tmCross, and the anchor is
    // used up. If no bar is found, the view shows from the start.
    for (std::size_t i = m_vecBars.size(); i-- > 0;) {
      if (EarlierBucket(m_vecBars[i].time, m_tmAnchor)) {
        m_tmAnchor = 0;
        m_tmCross = m_vecBars[i].time;
        m_nFirstVisible = static_cast<int>(i);
        found = true;
        break;
      }
    }
    if (!found) m_nFirstVisible = 0;
  }
  ClampFirstVisible();
}

bool ChartModel::EarlierBucket(std::int64_t a, std::int64_t b) const {
  switch (m_nPeriod) {
    // Minute periods compare bucket numbers taken from epoch seconds. For one-minute bars, 61 and
    // 119 both fall in bucket 1, so neither is earlier than the other.
    case kPeriodMin1: return a / 60 < b / 60;
    case kPeriodMin5: return a / 300 < b / 300;
    case kPeriodMin15: return a / 900 < b / 900;
    case kPeriodMin30: return a / 1800 < b / 1800;
    case kPeriodDay: return TimeToYmd(&a) < TimeToYmd(&b);
    case kPeriodWeek: {
      std::tm ta, tb;
      Local(a, &ta);
      Local(b, &tb);
      // Weeks are ordered by year first, then by the %W week number within that year.
      if (ta.tm_year != tb.tm_year) return ta.tm_year < tb.tm_year;
      return WeekOfYear(ta) < WeekOfYear(tb);
    }
    case kPeriodMonth: {
      std::tm ta, tb;
      Local(a, &ta);
      Local(b, &tb);
      // Months are ordered by year*100 plus month: January and February of one year give 12400 and
      // 12401 when tm_year is 124.
      return ta.tm_year * 100 + ta.tm_mon < tb.tm_year * 100 + tb.tm_mon;
    }
    // Every other period reports any time as earlier.
    default: return true;
  }
}

double ChartModel::MovingAverage(int index, int n) const {
  // Returns 0 when the index is out of range or fewer than n bars end at it.
  if (n <= 0 || index < 0 || index >= static_cast<int>(m_vecBars.size()) || index < n - 1) return 0;
  double sum = 0;
  for (int i = index - n + 1; i <= index; ++i) sum += m_vecBars[static_cast<std::size_t>(i)].close;
  return sum / n;
}

void ChartModel::RecalcMovingAverages() {
  std::vector<double>* const lines[] = {&m_vecMA5, &m_vecMA10, &m_vecMA20, &m_vecMA60};
  const int lengths[] = {5, 10, 20, 60};
  double* const legend[] = {&m_dMA5, &m_dMA10, &m_dMA20, &m_dMA60};
  for (int k = 0; k < 4; ++k) {
    std::vector<double>& line = *lines[k];
    line.clear();
    line.reserve(m_vecBars.size());
    // A running sum: the same means as MovingAverage, in one pass.
    double sum = 0;
    const int n = lengths[k];
    for (std::size_t i = 0; i < m_vecBars.size(); ++i) {
      sum += m_vecBars[i].close;
      // With n = 5, at i = 5 the sum adds close[5] and drops close[0], leaving closes 1 to 5.
      // Entries before the n-th bar are 0, as MovingAverage would give.
      if (i >= static_cast<std::size_t>(n)) sum -= m_vecBars[i - n].close;
      line.push_back(i + 1 >= static_cast<std::size_t>(n) ? sum / n : 0);
    }
    // The legend shows the newest bar's averages. An empty bar list leaves the legend values from
    // before.
    if (!line.empty()) *legend[k] = line.back();
  }
}

void ChartModel::AppendBar(const KLineBar& bar) {
  // AppendBar does not move the view; the callers that need to do so adjust m_nFirstVisible
  // themselves.
  m_vecBars.push_back(bar);
  ReopenPaging();  // the server's pages moved with it
  RecalcMovingAverages();
}

bool ChartModel::ApplyQuote(const QuoteSnapshot& q) {
  if (!SameCode(q.code, m_stockCode)) return false;
  std::tm qt;
  // Quotes for another stock, quotes whose time fails to convert, and quotes outside local hours 9
  // to 17 are ignored.
  if (!Local(q.time, &qt) || qt.tm_hour < 9 || qt.tm_hour > 17) return false;
  bool changed = false;
  if (m_nPeriod == kPeriodDay) {
    bool stop = false;
    ApplyDayQuote(q, qt, &stop);
    // The day bar is updated first. A stop means the quote is earlier than the bar already held
    // for that day, and the whole quote is then rejected.
    if (stop) return false;
    changed = true;
  }

  std::int64_t increment = 0;
  const std::int64_t cumulative = q.volume;
  if (!m_vecBars.empty()) {
    // The quote record is packed: its time is copied out before its address is taken.
    const std::int64_t lastBarTime = m_vecBars.back().time, quoteTime = q.time;
    if (IsSameDay(&lastBarTime, &quoteTime)) {
      if (m_nLastCumVolume <= 0) {
        m_nLastCumVolume = cumulative;
        // The first quote on the same day after a reset only records the baseline; there is no
        // earlier total to take an increment from.
        return changed;
      }
      increment = cumulative - m_nLastCumVolume;
    } else {
      // On a new day the total starts over, so all of it counts as the increment. When no bars are
      // held, the increment stays 0.
      increment = cumulative;
    }
  }
  m_nLastCumVolume = cumulative;
  // A falling total, such as 500 after 800, becomes the new baseline but adds nothing.
  if (increment < 0) return changed;

  switch (m_nPeriod) {
    case kPeriodMin1: ApplyMinuteQuote(q, qt, increment); return true;
    case kPeriodIntraday: ApplyIntradayQuote(q, qt); return true;
    case kPeriodMin5: ApplyFiveMinuteQuote(q, qt, increment); return true;
    // Every other period takes no live bars here, and only a change to the day bar is reported.
    default: return changed;
  }
}

void ChartModel::ApplyDayQuote(const QuoteSnapshot& q, const std::tm& qt, bool* stop) {
  KLineBar bar;
  bar.open = q.open;
  bar.high = q.high;
  bar.low = q.low;
  bar.close = q.lastPrice;
  bar.volume = q.volume;
  if (m_vecBars.empty()) {
    // The first day bar is stamped at local midnight; later ones take the quote's time.
    bar.time = LocalMidnight(qt);
    AppendBar(bar);
    return;
  }
  std::tm last;
  Local(m_vecBars.back().time, &last);
  bar.time = q.time;
  if (last.tm_year == qt.tm_year && last.tm_mon == qt.tm_mon && last.tm_mday == qt.tm_mday) {
    // A held bar with a later hour than the quote means the quote arrived out of order.
    if (last.tm_hour > qt.tm_hour) {
      *stop = true;
      return;
    }
    // Day quotes carry the day's open, high, low and volume, so the bar is replaced as a whole
    // rather than folded.
    m_vecBars.back() = bar;
    return;
  }
  AppendBar(bar);
}

void ChartModel::ApplyMinuteQuote(const QuoteSnapshot& q, const std::tm& qt, std::int64_t increment) {
  if (m_vecBars.empty()) {
    AppendBar(BarFromQuote(q, q.time, increment));
    // When the first bar arrives, the view starts at it.
    m_nFirstVisible = 0;
    return;
  }
  std::tm last;
  Local(m_vecBars.back().time, &last);
  if (last.tm_hour == qt.tm_hour && last.tm_min == qt.tm_min) {
    Fold(&m_vecBars.back(), q, increment);
    return;
  }
  // If the view ends at the newest bar, it scrolls by one so the new bar shows; otherwise it stays
  // where it is.
  if (m_nFirstVisible + m_nVisibleBars == static_cast<int>(m_vecBars.size())) ++m_nFirstVisible;
  AppendBar(BarFromQuote(q, q.time, increment));
}

void ChartModel::ApplyFiveMinuteQuote(const QuoteSnapshot& q, const std::tm& qt, std::int64_t increment) {
  if (m_vecBars.empty()) {
    AppendBar(BarFromQuote(q, q.time, increment));
    return;
  }
  KLineBar& back = m_vecBars.back();
  std::tm last;
  Local(back.time, &last);
  // Same hour and same five-minute slot: for example 10:07 and 10:09 both fall in slot 1.
  const bool sameBucket = last.tm_hour == qt.tm_hour && last.tm_min / 5 == qt.tm_min / 5;
  // A 9:35 quote still folds into the 9:30 bar, so the opening bar runs from 9:30 to 9:35.
  const bool openingBar = last.tm_hour == 9 && qt.tm_hour == 9 && last.tm_min == 30 && qt.tm_min == 35;
  if (sameBucket || openingBar) {
    Fold(&back, q, increment);
    return;
  }
  // The bar closes at its bucket's end.
  if (last.tm_min % 5 != 0) back.time += static_cast<std::int64_t>(5 - last.tm_min % 5) * 60;
  AppendBar(BarFromQuote(q, q.time, increment));
}

void ChartModel::ApplyIntradayQuote(const QuoteSnapshot& q, const std::tm& qt) {
  TickPoint point{q.lastPrice, q.time, 0};
  const std::int64_t cumulative = q.volume;
  if (m_vecTicks.empty()) {
    // The first tick's volume is the whole cumulative total.
    point.volume = cumulative;
    if (InTradingDay(qt)) m_vecTicks.push_back(point);
    return;
  }
  std::tm last;
  Local(m_vecTicks.back().time, &last);
  if (last.tm_mday != qt.tm_mday) {
    // After a day change, only a quote from 9:30 to 9:59 starts the new day's line; earlier ones
    // are dropped.
    if (qt.tm_hour == 9 && qt.tm_min >= 30) {
      m_vecTicks.clear();
      point.volume = cumulative;
      m_vecTicks.push_back(point);
    }
    return;
  }
  // The blink flag is raised when the price moves by more than 0.001 from the last tick.
  if (std::fabs(q.lastPrice - m_vecTicks.back().price) > 0.001) m_bBlink = 1;
  std::int64_t earlier = 0;
  // Adds up the per-tick volumes of every tick except the last.
  for (std::size_t i = 0; i + 1 < m_vecTicks.size(); ++i) earlier += m_vecTicks[i].volume;
  if (last.tm_hour == qt.tm_hour && last.tm_min == qt.tm_min) {
    // Within the same minute the last tick is replaced, and its volume is the total minus the
    // earlier ticks, clamped at 0.
    point.volume = std::max<std::int64_t>(0, cumulative - earlier);
    m_vecTicks.back() = point;
    return;
  }
  // A new minute's tick gets whatever the total adds beyond all the ticks held, clamped at 0.
  point.volume = std::max<std::int64_t>(0, cumulative - earlier - m_vecTicks.back().volume);
  if (InTradingDay(qt)) m_vecTicks.push_back(point);
}
