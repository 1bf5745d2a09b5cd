/*
 * Keeps the trade-list rows newest first. A reply replaces them all, and each quote whose
 * cumulative volume grew adds one row for the difference. The free functions pick a row's
 * direction and format its columns.
 */
#include "TradeTickList.h"

#include <cstdio>
#include <ctime>

#include "LocalTime.h"

// Pushing each record to the front reverses the reply order: A, B, C shows as C, B, A.
void TradeTickList::Replace(const std::vector<TradeTick>& inReplyOrder) {
  ticks_.clear();
  for (const TradeTick& tick : inReplyOrder) ticks_.push_front(tick);
}

bool TradeTickList::AddFromQuote(std::int64_t previousVolume, const QuoteSnapshot& quote) {
  // A volume of 5,000 then 5,300 adds a 300-share row; an equal or smaller volume, or a previous
  // volume of 0, adds none.
  if (previousVolume <= 0 || quote.volume <= previousVolume) return false;
  TradeTick tick;
  tick.time = quote.time;
  tick.price = static_cast<float>(quote.lastPrice);
  tick.volume = static_cast<float>(quote.volume - previousVolume);
  tick.bid = static_cast<float>(quote.bid[0].price);
  tick.ask = static_cast<float>(quote.ask[0].price);
  if (ticks_.size() >= kMaxFromQuotes) ticks_.pop_back();
  ticks_.push_front(tick);
  return true;
}

bool IsDownTick(const TradeTick& tick) { return tick.bid >= tick.price; }

std::string TickTimeText(std::int64_t time) {
  std::tm fields{};
  // A time that the local-time conversion cannot split shows as dashes.
  if (!LocalFields(time, &fields)) return "--:--:--";
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", fields.tm_hour, fields.tm_min, fields.tm_sec);
  return text;
}

std::string TickPriceText(const TradeTick& tick) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(tick.price));
  return text;
}

std::string TickVolumeText(const TradeTick& tick) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(tick.volume));
  return text;
}

std::string TickCellText(const TradeTick& tick, int column) {
  switch (column) {
    case 0: return TickTimeText(tick.time);
    case 1: return TickPriceText(tick);
    case 2: return TickVolumeText(tick);
    default: return std::string();
  }
}
