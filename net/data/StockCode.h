#pragma once
// A stock code as the servers spell it ("US" + ticker), in 32 NUL-padded bytes that
// leave the process as they are (stock-name file, requests that send it whole).
#include <cstddef>
#include <string>

struct StockCode {
  static constexpr std::size_t kSize = 32;
  char text[kSize];

  // "US" with an empty ticker: no stock.
  StockCode();
  explicit StockCode(const std::string& code) { Assign(code); }

  // Takes at most 31 bytes of the text; the rest of the array is zero.
  void Assign(const std::string& code);
  void Clear();  // all 32 bytes zero

  std::string Text() const;
  // What the user sees: the text after the two-letter prefix.
  std::string Ticker() const;
  bool HasTicker() const { return Text().size() > 2; }

  // Case-insensitive on ASCII letters, like the runtime's _stricmp, so codes that
  // differ only in case are one key in every map.
  bool operator<(const StockCode& other) const;
};

static_assert(sizeof(StockCode) == 32, "StockCode is 32 bytes");

// One stock, letter case ignored (the order above).
inline bool SameCode(const StockCode& a, const StockCode& b) { return !(a < b) && !(b < a); }
