#pragma once
// The quotes one window has not taken yet, oldest first, at most `capacity` of them: when
// full the oldest goes and is counted, so a window that stopped taking holds a fixed amount.
// Not thread-safe: the quote book guards it.
#include <cstddef>
#include <vector>

#include "StockRecords.h"

class QuoteQueue {
 public:
  explicit QuoteQueue(std::size_t capacity);

  // True when the queue was empty before this quote.
  bool Push(const QuoteSnapshot& quote);
  // Hands every quote to *out, oldest first; what *out held goes, its storage becomes the
  // queue's (a caller that keeps one vector allocates nothing once both have grown).
  // Returns how many quotes were dropped since the last take.
  std::size_t TakeAll(std::vector<QuoteSnapshot>* out);

 private:
  std::size_t capacity_;
  std::vector<QuoteSnapshot> items_;
  std::size_t head_ = 0;  // items_ before head_ were dropped and are compacted away in bulk
  std::size_t dropped_ = 0;
};
