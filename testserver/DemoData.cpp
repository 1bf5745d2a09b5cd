/*
 * Builds a seeded demo market and brokerage whose prices come from hashes, not stored state. The
 * constructor draws unique tickers and names, adds the client's opening stock, then lays out a
 * manager, three groups and twelve traders with cash, positions and orders drawn from generated
 * stocks only. Quotes, bar walks and ticks are recomputed on each call from the code's hash, the
 * demo moment and an index, so repeated calls agree. The demo moment is one process-wide value
 * shared by every instance.
 */
#include "DemoData.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Md5.h"

namespace demo {
namespace {

std::uint64_t Mix(std::uint64_t x) {  // splitmix64
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A 64-bit hash of the text's bytes, one xor and multiply per byte; it seeds each code's quote,
// walk and tick draws.
std::uint64_t HashText(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// A number in [0, 1) fixed by its inputs.
double Unit(std::uint64_t a, std::uint64_t b) {
  // The shift keeps the mixed value's top 53 bits and the divisor is 2^53, so every result is
  // exact in a double and below 1.
  return static_cast<double>(Mix(a * 31 + Mix(b)) >> 11) / 9007199254740992.0;
}

double Round2(double v) { return std::round(v * 100) / 100; }

const char* const kWords[] = {"Atlas", "Beacon", "Cedar", "Delta", "Ember", "Falcon", "Granite",
                              "Harbor", "Iris", "Juniper", "Keystone", "Lumen", "Meridian",
                              "Nova", "Orchid", "Pioneer", "Quarry", "Ridge", "Summit", "Tidal"};
const char* const kKinds[] = {"Holdings", "Systems", "Energy", "Bancorp", "Therapeutics",
                              "Networks", "Foods", "Motors", "Realty", "Semiconductor"};

}  // namespace

namespace {
// A weekday, 15:30 when read in UTC (the zone the chart tests read times in).
std::int64_t g_demoNow = 1700235000;
}  // namespace

std::int64_t DemoData::DemoNow() { return g_demoNow; }
void DemoData::SetDemoNow(std::int64_t moment) { g_demoNow = moment; }

DemoData::DemoData(std::uint32_t seed, int stockCount) : seed_(seed) {
  std::set<std::string> used;
  // Draws candidate tickers until stockCount distinct ones are kept; a repeat is skipped and the
  // next index tried, so the list depends only on the seed.
  for (std::uint64_t i = 0; static_cast<int>(stocks_.size()) < stockCount; ++i) {
    const std::uint64_t r = Mix(seed_ ^ (i * 7919));
    // r % 4 picks the length; letter k reads r from bit 8 + 5k up, mod 26, so the letters of one
    // ticker draw on different bits.
    const int length = 1 + static_cast<int>(r % 4);
    std::string ticker;
    for (int k = 0; k < length; ++k) ticker += static_cast<char>('A' + (r >> (8 + 5 * k)) % 26);
    if (!used.insert(ticker).second) continue;
    Stock stock;
    stock.code = "US" + ticker;
    const std::size_t n = stocks_.size();
    // Names go through the 20 words, then the 10 kinds: stock n = 23 is "Delta Systems", and the
    // word pair repeats every 200 stocks.
    stock.name = std::string(kWords[n % 20]) + " " + kKinds[(n / 20) % 10];
    if (n % 7 == 0) stock.name += u8" 演示";
    stock.lastClose = Round2(2 + Unit(seed_, HashText(stock.code)) * 400);
    byCode_[stock.code] = stocks_.size();
    stocks_.push_back(stock);
  }

  generated_ = stocks_.size();
  // The trading panel opens on USBABA: the demo lists it, so that the first view has data.
  if (!byCode_.count("USBABA")) {
    // Priced by the same rule as a generated stock; if the draw already produced USBABA, it stays
    // generated and is not added again.
    Stock stock{"USBABA", u8"阿里巴巴", Round2(2 + Unit(seed_, HashText("USBABA")) * 400)};
    byCode_[stock.code] = stocks_.size();
    stocks_.push_back(stock);
  }

  manager_ = User{10001, 0, 2, "demo", 0x7F, 20991231};
  Md5 md5;
  md5.Digest("demo", 4);
  passwordDigest = md5.ToHexString();
  const std::int64_t groupIds[] = {20001, 20002, 20003};
  const char* const groupNames[] = {u8"一组", u8"二组", "Group C"};
  for (int g = 0; g < 3; ++g) users_.push_back(User{groupIds[g], manager_.id, 2, groupNames[g], 0x7B, 20991231});
  int nextOrder = 1;
  for (int u = 0; u < 12; ++u) {
    // Traders 30001 to 30012 go round the three groups by u % 3; u = 3, 7 and 11 get purview 0x8
    // instead of 0x7B.
    User user{30001 + u, groupIds[u % 3], 1, "trader" + std::to_string(u + 1),
              (u % 4 == 3) ? 0x8 : 0x7B, 20991231};
    users_.push_back(user);
    // Cash rises 25000 per trader: the last (u = 11) starts with 375000.
    funds_[user.id] = Fund{100000.0 + 25000.0 * u};
    // The generated_ check keeps the modulo from running on zero when no stock was generated.
    for (int p = 0; p < 3 && generated_ > 0; ++p) {
      const Stock& s = stocks_[(u * 37 + p * 101) % generated_];
      // Keyed by code, so two draws on one stock leave the later; quantity is 100 times (p + 1 + u
      // % 3), cost 97% of the previous close.
      positions_[user.id][s.code] = Position{s.code, 100 * (p + 1 + u % 3), Round2(s.lastClose * 0.97)};
    }
    for (int o = 0; o < 4 && generated_ > 0; ++o) {
      const Stock& s = stocks_[(u * 13 + o * 29) % generated_];
      // Ids run D1 to D48 across traders; sides alternate buy and sell, o = 0 and 3 are filled,
      // and times step a minute from an hour before the demo moment, hence SetDemoNow first.
      Order order{"D" + std::to_string(nextOrder++), user.id, s.code, 1 + o % 2, 100 * (o + 1),
                  Round2(s.lastClose), o % 3 == 0 ? 2 : 0, DemoNow() - 3600 + o * 60};
      orders_.push_back(order);
    }
  }
}

const Stock* DemoData::FindStock(const std::string& code) const {
  auto it = byCode_.find(code);
  return it == byCode_.end() ? nullptr : &stocks_[it->second];
}

Quote DemoData::QuoteOf(const std::string& code, std::int64_t now) const {
  Quote q;
  q.code = code;
  const Stock* s = FindStock(code);
  // An unknown code still gets a quote, around a previous close of 10.
  q.lastClose = s ? s->lastClose : 10.0;
  const std::uint64_t h = HashText(code);
  q.open = Round2(q.lastClose * (0.98 + 0.04 * Unit(h, 1)));
  // Only the price draws on now, within ±5% of the previous close; open, high, low and volume
  // depend on the code alone.
  q.price = Round2(q.lastClose * (0.95 + 0.10 * Unit(h, static_cast<std::uint64_t>(now))));
  // High and low take in the open and price, so the range always holds both.
  q.high = std::max({q.open, q.price, Round2(q.lastClose * (1.0 + 0.05 * Unit(h, 2)))});
  q.low = std::min({q.open, q.price, Round2(q.lastClose * (1.0 - 0.05 * Unit(h, 3)))});
  q.volume = std::floor(1e5 + 1e7 * Unit(h, 4));
  q.bid = Round2(q.price - 0.01);
  q.ask = Round2(q.price + 0.01);
  q.time = now;
  return q;
}

namespace {
// A price walk of `count` bars from `start`, its bars fixed by their index from the oldest.
std::vector<Bar> Walk(std::uint64_t h, double start, int count) {
  std::vector<Bar> bars(static_cast<std::size_t>(std::max(0, count)));
  double price = start;
  for (int i = 0; i < count; ++i) {
    Bar& b = bars[static_cast<std::size_t>(i)];
    b.open = Round2(price);
    // The running price stays unrounded and is floored at 0.5; bar i uses draw indexes 4i to 4i +
    // 3, so no two bars or fields share a draw.
    price = std::max(0.5, price * (0.97 + 0.06 * Unit(h, static_cast<std::uint64_t>(i) * 4)));
    b.close = Round2(price);
    b.high = Round2(std::max(b.open, b.close) * (1 + 0.01 * Unit(h, i * 4 + 1)));
    b.low = Round2(std::min(b.open, b.close) * (1 - 0.01 * Unit(h, i * 4 + 2)));
    b.volume = std::floor(1e4 + 1e6 * Unit(h, i * 4 + 3));
    b.amount = Round2(b.volume * (b.open + b.close) / 2);
  }
  return bars;
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Counting years from March puts the leap day at a year's end; the epoch's first day traces to
  // era 4, doe 135080 and 584388 + 135080 − 719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t* y, int* m) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = yoe + era * 400 + (*m <= 2);
}

// The first day of the month `months` after the month of `t`, at t's time of day (UTC).
std::int64_t MonthStart(std::int64_t t, std::int64_t months) {
  // Floor division, so a negative t still falls on the day it lies in.
  const std::int64_t days = (t >= 0 ? t : t - 86399) / 86400;
  std::int64_t y = 0;
  int m = 1;
  CivilFromDays(days, &y, &m);
  const std::int64_t index = y * 12 + (m - 1) + months;
  // From March of year Y, months = −3 gives index Y·12 − 1, which floors to year Y − 1, month 12.
  const std::int64_t year = (index >= 0 ? index : index - 11) / 12;
  // Adds back t's time of day, so a monthly bar keeps the opening time.
  return DaysFromCivil(year, static_cast<int>(index - year * 12) + 1, 1) * 86400 + (t - days * 86400);
}

// The time of the bar `offset` periods after the one at the demo moment.
std::int64_t BarTime(BarPeriod period, std::int64_t offset) {
  // Intraday bars step from the close at now; day, week and month bars sit at the opening, months
  // stepping by calendar month.
  const std::int64_t now = DemoData::DemoNow(), opening = now - 6 * 3600;  // 15:30 and 9:30
  switch (period) {
    case BarPeriod::kMinute1: return now + offset * 60;
    case BarPeriod::kMinute5: return now + offset * 300;
    case BarPeriod::kMinute30: return now + offset * 1800;
    case BarPeriod::kDay: return opening + offset * 86400;
    case BarPeriod::kWeek: return opening + offset * 7 * 86400;
    case BarPeriod::kMonth: return MonthStart(opening, offset);
  }
  return now;
}

// Each period's walk of its own.
std::uint64_t WalkSalt(BarPeriod period) {
  // Distinct per period and xored into the code's hash, so each period walks its own prices.
  switch (period) {
    case BarPeriod::kMinute1: return 0x31;
    case BarPeriod::kMinute5: return 0x35;
    case BarPeriod::kMinute30: return 0x1E;
    case BarPeriod::kDay: return 0xDA;
    case BarPeriod::kWeek: return 0x57;
    case BarPeriod::kMonth: return 0x3D;
  }
  return 0;
}

}  // namespace

std::vector<Bar> DemoData::PeriodBars(const std::string& code, BarPeriod period, int count, int newer) const {
  const Stock* s = FindStock(code);
  count = std::max(0, count);
  // The walk starts from the previous close at its oldest bar, not at the demo moment.
  std::vector<Bar> bars = Walk(HashText(code) ^ WalkSalt(period), s ? s->lastClose : 10.0, count + std::max(0, newer));
  for (std::size_t i = 0; i < bars.size(); ++i)
    bars[i].time = BarTime(period, static_cast<std::int64_t>(i) - (count - 1));
  return bars;
}

std::vector<Tick> DemoData::Ticks(const std::string& code, int count) const {
  std::vector<Tick> ticks;
  const Quote q = QuoteOf(code, DemoNow());
  const std::uint64_t h = HashText(code) ^ 0x7C;
  for (int i = 0; i < count; ++i) {
    // Three seconds apart, the last at the demo moment; prices within ±0.5% of the quote's price,
    // volumes in [100, 5100).
    ticks.push_back(Tick{DemoNow() - (count - 1 - i) * 3,
                         Round2(q.price * (0.995 + 0.01 * Unit(h, i))),
                         std::floor(100 + 5000 * Unit(h, i + 100000))});
  }
  return ticks;
}

const User* DemoData::FindUserByName(const std::string& name) const {
  // The manager is checked before the users, and the first user with the name wins.
  if (name == manager_.name) return &manager_;
  for (const User& u : users_) {
    if (u.name == name) return &u;
  }
  return nullptr;
}

std::vector<Order> DemoData::OrdersOf(std::int64_t userId) const {
  std::vector<Order> out;
  for (const Order& o : orders_) {
    if (o.userId == userId) out.push_back(o);
  }
  return out;
}

std::vector<Position> DemoData::PositionsOf(std::int64_t userId) const {
  std::vector<Position> out;
  auto it = positions_.find(userId);
  if (it == positions_.end()) return out;
  // Returned in code order, as the inner map keeps them.
  for (const auto& entry : it->second) out.push_back(entry.second);
  return out;
}

Fund DemoData::FundOf(std::int64_t userId) const {
  auto it = funds_.find(userId);
  // An unknown user gets zero cash.
  return it == funds_.end() ? Fund{} : it->second;
}

}  // namespace demo
