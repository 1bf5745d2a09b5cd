#include "ChartAnswers.h"

#include <cmath>
#include <cstdlib>

#include "DemoAnswers.h"
#include "NQR_ASK_KLINE_DAYLINE.pb.h"
#include "NQR_ASK_KLINE_MIN.pb.h"
#include "NQR_ASK_TICK.pb.h"

using namespace ZQ;
using demo::DemoData;

namespace {

constexpr int kDayBars = 600;     // two full pages of 250 and one of 100
constexpr int kMinuteBars = 390;  // one full page and one of 140
constexpr int kDayPoints = 361;   // 9:30 to 15:30, one a minute

// Page `page` of `size` bars counted back from the newest; −1 and 1 both name the newest.
std::vector<demo::Bar> Page(const std::vector<demo::Bar>& all, int page, int size) {
  if (size < 1) return all;
  const std::size_t back = static_cast<std::size_t>(std::max(std::abs(page), 1) - 1) * static_cast<std::size_t>(size);
  if (back >= all.size()) return {};
  const std::size_t end = all.size() - back;
  const std::size_t begin = end > static_cast<std::size_t>(size) ? end - static_cast<std::size_t>(size) : 0;
  return std::vector<demo::Bar>(all.begin() + static_cast<std::ptrdiff_t>(begin),
                                all.begin() + static_cast<std::ptrdiff_t>(end));
}

// The demo walk of `count` bars up to the demo moment, then the newer bars added since,
// scaled so that the bar at the demo moment closes at the stock's previous close and the
// chart meets the quotes.
std::vector<demo::Bar> History(const DemoData& d, const std::string& code, bool days, int count, double close) {
  const int newer = d.newerBars;
  std::vector<demo::Bar> bars = days ? d.DayBars(code, count + newer) : d.MinuteBars(code, count + newer);
  // The walk is laid from its oldest bar: the newer bars extend it past the moment.
  const std::int64_t shift = static_cast<std::int64_t>(newer) * (days ? 86400 : 60);
  for (demo::Bar& b : bars) b.time += shift;
  if (count < 1 || bars[static_cast<std::size_t>(count) - 1].close <= 0) return bars;
  const double k = close / bars[static_cast<std::size_t>(count) - 1].close;
  for (demo::Bar& b : bars) {
    b.open = std::round(b.open * k * 100) / 100;
    b.high = std::round(b.high * k * 100) / 100;
    b.low = std::round(b.low * k * 100) / 100;
    b.close = std::round(b.close * k * 100) / 100;
  }
  return bars;
}

template <class Record>
void Fill(Record* r, const demo::Bar& b) {
  r->set_m_high(b.high);
  r->set_m_low(b.low);
  r->set_m_open(b.open);
  r->set_m_close(b.close);
  r->set_m_time(b.time);
  r->set_m_amount(b.amount);
  r->set_m_volume(b.volume);
}

template <class Req, class Res>
void RegisterKLine(AnswerTable* t, DemoData* d, int askType, bool days) {
  t->Register<Req, Res>(askType, [d, days](const Req& q) {
    Res r;
    const std::string code = CodeText(q.m_stockid());
    r.set_m_stockid(code);
    r.set_m_klinetype(q.m_klinetype());
    const demo::Stock* s = d->FindStock(code);
    if (!s) {
      r.set_m_errcode(1);
      r.set_m_info(u8"证券代码不存在");
      return r.SerializeAsString();
    }
    const std::vector<demo::Bar> all = History(*d, code, days, days ? kDayBars : kMinuteBars, s->lastClose);
    for (const demo::Bar& b : Page(all, q.m_page(), q.m_singlesize())) Fill(r.add_m_klineay(), b);
    return r.SerializeAsString();
  });
}

}  // namespace

void RegisterChartAnswers(AnswerTable* t, DemoData* d) {
  RegisterKLine<ZQ_NQR_ASK_KLINE_DAYLINE_REQ, ZQ_NQR_ASK_KLINE_DAYLINE_RES>(t, d, 1010003, true);
  RegisterKLine<ZQ_NQR_ASK_KLINE_MIN_REQ, ZQ_NQR_ASK_KLINE_MIN_RES>(t, d, 1010005, false);
  t->Register<ZQ_NQR_ASK_TICK_REQ, ZQ_NQR_ASK_TICK_RES>(1010011, [d](const ZQ_NQR_ASK_TICK_REQ& q) {
    ZQ_NQR_ASK_TICK_RES r;
    const std::string code = CodeText(q.m_stockid());
    const demo::Stock* s = d->FindStock(code);
    r.set_m_serverstate("1");
    if (!s) {
      r.set_m_errcode(1);
      r.set_m_info(u8"证券代码不存在");
      return r.SerializeAsString();
    }
    const demo::Quote quote = d->QuoteOf(code, DemoData::DemoNow());
    auto* p = r.add_m_spankou();
    p->set_m_stockid(code);
    p->set_m_close(quote.price);
    p->set_m_lastclose(quote.lastClose);
    p->set_m_volume(quote.volume);
    p->set_m_time(quote.time);
    p->set_m_stockname(s->name);
    // A walk from the previous close to the latest price, volumes adding up to the day's.
    const std::vector<demo::Bar> minutes = d->MinuteBars(code, kDayPoints);
    double cumulative = 0;
    for (int i = 0; i < kDayPoints; ++i) {
      const demo::Bar& b = minutes[static_cast<std::size_t>(i)];
      const double t = static_cast<double>(i) / (kDayPoints - 1);
      const double price = quote.lastClose + (b.close - minutes.front().close) * 0.3 + (quote.price - quote.lastClose) * t;
      cumulative += std::floor(quote.volume / kDayPoints * (0.5 + std::fmod(b.volume, 1000.0) / 1000.0));
      auto* rec = r.add_m_tickdataay();
      rec->set_m_price(std::round(price * 100) / 100);
      rec->set_m_time(DemoData::DemoNow() - static_cast<std::int64_t>(kDayPoints - 1 - i) * 60);
      rec->set_m_volume(cumulative);
    }
    return r.SerializeAsString();
  });
}
