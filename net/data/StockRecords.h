#pragma once
// Fixed-layout market records the windows and the request layer pass around by value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "FixedText.h"
#include "StockCode.h"

// One entry of the stock-name table and, unchanged, one record of "stockname.data".
struct StockNameRecord {
  StockCode code;
  char name[64] = {};  // GBK

  void SetName(const std::string& gbkName) { CopyFixedText(name, gbkName); }
  std::string Name() const { return FixedTextString(name); }
};

#pragma pack(push, 1)
struct PriceLevel {
  std::int32_t volume = 0;
  double price = 0;
  std::uint8_t reserved = 0;
};

// A price from the server that is not a number is kept as no price (0, shown "--").
inline double FinitePrice(double value) { return std::isfinite(value) ? value : 0; }

// The latest quote of one stock; all zero by default, its code too. The reserved
// fields keep their places because the record is copied whole.
struct QuoteSnapshot {
  std::uint8_t reserved0 = 0;
  StockCode code;
  std::int64_t time = 0;  // seconds since 1970, UTC
  std::int32_t reserved41 = 0;
  std::int64_t volume = 0;
  std::int64_t reserved53 = 0;
  std::int32_t reserved61 = 0;
  double lastPrice = 0;
  double prevClose = 0;
  double open = 0;
  double high = 0;
  double low = 0;
  double reserved105 = 0;
  PriceLevel bid[5];
  PriceLevel ask[5];

  QuoteSnapshot() { code.Clear(); }
};
#pragma pack(pop)

struct KLineBar {
  std::int64_t time = 0;  // seconds since 1970, UTC
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  std::int64_t volume = 0;
  double amount = 0;
};

using StockQuoteMap = std::map<StockCode, QuoteSnapshot>;

static_assert(sizeof(StockNameRecord) == 96, "StockNameRecord layout");
static_assert(offsetof(StockNameRecord, name) == 32, "StockNameRecord layout");
static_assert(sizeof(PriceLevel) == 13, "PriceLevel layout");
static_assert(offsetof(PriceLevel, price) == 4 && offsetof(PriceLevel, reserved) == 12,
              "PriceLevel layout");
static_assert(sizeof(QuoteSnapshot) == 243, "QuoteSnapshot layout");
static_assert(offsetof(QuoteSnapshot, code) == 1 && offsetof(QuoteSnapshot, time) == 33 &&
                  offsetof(QuoteSnapshot, reserved41) == 41 && offsetof(QuoteSnapshot, volume) == 45 &&
                  offsetof(QuoteSnapshot, reserved53) == 53 && offsetof(QuoteSnapshot, reserved61) == 61 &&
                  offsetof(QuoteSnapshot, lastPrice) == 65 && offsetof(QuoteSnapshot, prevClose) == 73 &&
                  offsetof(QuoteSnapshot, open) == 81 && offsetof(QuoteSnapshot, high) == 89 &&
                  offsetof(QuoteSnapshot, low) == 97 && offsetof(QuoteSnapshot, reserved105) == 105 &&
                  offsetof(QuoteSnapshot, bid) == 113 && offsetof(QuoteSnapshot, ask) == 178,
              "QuoteSnapshot layout");
static_assert(sizeof(KLineBar) == 56, "KLineBar layout");
static_assert(offsetof(KLineBar, open) == 8 && offsetof(KLineBar, close) == 32 &&
                  offsetof(KLineBar, volume) == 40 && offsetof(KLineBar, amount) == 48,
              "KLineBar layout");
