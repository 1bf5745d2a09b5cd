#pragma once
// The quotes the trading panel publishes for the chart and the stock detail view: the
// newest one for any reader, and for each registered window every quote in order, so that
// a window handling one notice for several pushes still folds in each of them.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "QuoteQueue.h"
#include "SpinRwLock.h"
#include "StockRecords.h"
#include "WindowNotice.h"

class QuoteBook {
 public:
  // Identifies a window (its handle on Windows).
  using WindowKey = std::uintptr_t;
  // About four seconds of a busy stock's pushes.
  static constexpr std::size_t kMaxQueued = 4096;

  explicit QuoteBook(std::size_t maxQueued = kMaxQueued);

  // A key registered again takes the new notice and starts with an empty queue.
  void RegisterWindow(WindowKey key, WindowNoticePtr notice);
  // The window's queue goes; later quotes are neither kept for it nor announced.
  void UnregisterWindow(WindowKey key);
  // Stores the newest quote and appends it to every registered window's queue, visible
  // or not. A window is told only when its queue was empty: one notice stands for all
  // the quotes that pile up until the window takes them.
  void SetQuote(const QuoteSnapshot& quote);
  void GetQuote(QuoteSnapshot* out) const;
  // Moves the window's queued quotes into *out, oldest first (see QuoteQueue::TakeAll);
  // returns how many were dropped for want of room. Nothing for an unknown key.
  std::size_t TakeQuotes(WindowKey key, std::vector<QuoteSnapshot>* out);

 private:
  struct Window {
    WindowKey key;
    WindowNoticePtr notice;
    QuoteQueue queue;
  };
  Window* Find(WindowKey key);

  const std::size_t maxQueued_;
  mutable SpinRwLock lock_;
  QuoteSnapshot quote_;
  std::mutex windowsMutex_;  // the windows and their queues; taken before lock_
  std::vector<Window> windows_;
};
