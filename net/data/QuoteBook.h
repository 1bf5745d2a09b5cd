#pragma once
// The latest quote the trading panel publishes for the chart and the stock detail view.
#include <mutex>
#include <vector>

#include "SpinRwLock.h"
#include "StockRecords.h"
#include "WindowNotice.h"

class QuoteBook {
 public:
  // A window registered twice is told twice; nothing unregisters.
  void RegisterWindow(WindowNoticePtr window);
  // Stores the quote, then tells every registered window, visible or not.
  void SetQuote(const QuoteSnapshot& quote);
  void GetQuote(QuoteSnapshot* out) const;

 private:
  mutable SpinRwLock lock_;
  QuoteSnapshot quote_;
  std::mutex windowsMutex_;
  std::vector<WindowNoticePtr> windows_;
};
