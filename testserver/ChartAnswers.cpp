#include "ChartAnswers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DemoAnswers.h"
#include "NQR_ASK_KLINE_DAYLINE.pb.h"
#include "NQR_ASK_KLINE_MIN.pb.h"
#include "NQR_ASK_TICK.pb.h"

using namespace ZQ;
using demo::DemoData;

namespace {

constexpr int kDayPoints = 361;  // 9:30 to 15:30, one a minute

// The period a request asks for, by its ask type and m_KlineType; false for a type the
// chart never sends.
bool PeriodOf(bool days, int klineType, demo::BarPeriod* period) {
  using demo::BarPeriod;
  const BarPeriod minutes[] = {BarPeriod::kMinute1, BarPeriod::kMinute5, BarPeriod::kMinute30};
  const BarPeriod longer[] = {BarPeriod::kDay, BarPeriod::kWeek, BarPeriod::kMonth};
  const int minuteTypes[] = {1, 2, 4}, dayTypes[] = {1, 2, 3};
  for (int i = 0; i < 3; ++i) {
    if (klineType == (days ? dayTypes : minuteTypes)[i]) {
      *period = (days ? longer : minutes)[i];
      return true;
    }
  }
  return false;
}

// Bars of each period up to the demo moment: full pages of 250 and a short one, except the
// months (one short page).
int HistoryLength(demo::BarPeriod period) {
  switch (period) {
    case demo::BarPeriod::kDay: return 600;   // two full pages and one of 100
    case demo::BarPeriod::kWeek: return 260;  // one full page and one of 10
    case demo::BarPeriod::kMonth: return 120;
    default: return 390;  // one full page and one of 140
  }
}

// Page `page` of `size` bars counted back from the newest (−1 and 1 both name the newest),
// as `paging` answers it; false for a page answered with an error.
bool Page(const std::vector<demo::Bar>& all, int page, int size, demo::KLinePaging paging,
          std::vector<demo::Bar>* out) {
  using demo::KLinePaging;
  out->clear();
  if (size < 1) {
    *out = all;
    return true;
  }
  const std::int64_t number = std::max<std::int64_t>(std::llabs(page), 1);  // in 64 bits: INT_MIN too
  if (paging == KLinePaging::kOlderPagesFail && number > 1) return false;
  std::size_t back = static_cast<std::size_t>(number - 1) * static_cast<std::size_t>(size);
  if (paging == KLinePaging::kNewestPageAlways) back = 0;
  const std::size_t count = static_cast<std::size_t>(size);
  std::size_t begin = 0, end = 0;
  if (back < all.size()) {
    end = all.size() - back;
    begin = end > count ? end - count : 0;
  } else if (paging == KLinePaging::kOldestPagePastEnd) {
    end = std::min(count, all.size());
  }
  out->assign(all.begin() + static_cast<std::ptrdiff_t>(begin), all.begin() + static_cast<std::ptrdiff_t>(end));
  return true;
}

// The period's walk of `count` bars up to the demo moment, then the newer bars added since,
// scaled so that the bar at the demo moment closes at the stock's previous close and the
// chart meets the quotes.
std::vector<demo::Bar> History(const DemoData& d, const std::string& code, demo::BarPeriod period, double close) {
  const int count = HistoryLength(period);
  std::vector<demo::Bar> bars = d.PeriodBars(code, period, count, d.newerBars);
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
    demo::BarPeriod period;
    std::vector<demo::Bar> page;
    if (!s) {
      r.set_m_errcode(1);
      r.set_m_info(u8"证券代码不存在");
    } else if (!PeriodOf(days, q.m_klinetype(), &period)) {
      r.set_m_errcode(1);
      r.set_m_info(u8"K线类型不支持");
    } else if (!Page(History(*d, code, period, s->lastClose), q.m_page(), q.m_singlesize(), d->klinePaging, &page)) {
      r.set_m_errcode(2);
      r.set_m_info(u8"K线数据暂不可用");
    } else {
      for (const demo::Bar& b : page) Fill(r.add_m_klineay(), b);
    }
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
