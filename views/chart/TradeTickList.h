#pragma once
// The rows of the "交易明细" list without the window: the reply's trades newest first,
// one new row per quote whose cumulative volume grew, at most 201 rows kept from quotes.
// Not thread-safe: the owner guards it (the detail view's lock).
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "StockRecords.h"

struct TradeTick {
  std::int64_t time = 0;  // seconds since 1970
  float price = 0;
  float volume = 0;
  float bid = 0;  // best bid price at the trade
  float ask = 0;  // best ask price at the trade
};
static_assert(sizeof(TradeTick) == 24, "TradeTick is 24 bytes");

class TradeTickList {
 public:
  static constexpr std::size_t kMaxFromQuotes = 201;

  // The reply's records in reply order; the last one ends up on top.
  void Replace(const std::vector<TradeTick>& inReplyOrder);
  // A quote after one whose cumulative volume was `previousVolume`: a trade of the
  // difference when the volume grew (never for the first quote, previous 0).
  bool AddFromQuote(std::int64_t previousVolume, const QuoteSnapshot& quote);
  const std::deque<TradeTick>& Ticks() const { return ticks_; }

 private:
  std::deque<TradeTick> ticks_;  // newest at the front
};

// A trade at or below the best bid counts as a sell: shown falling.
bool IsDownTick(const TradeTick& tick);
std::string TickTimeText(std::int64_t time);  // local "%02d:%02d:%02d"
std::string TickPriceText(const TradeTick& tick);
std::string TickVolumeText(const TradeTick& tick);
// The text of a trade-list column: 0 time, 1 price, 2 volume; empty for any other.
std::string TickCellText(const TradeTick& tick, int column);
