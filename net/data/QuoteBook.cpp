#include "QuoteBook.h"

#include <algorithm>

QuoteBook::QuoteBook(std::size_t maxQueued) : maxQueued_(maxQueued) {}

QuoteBook::Window* QuoteBook::Find(WindowKey key) {
  for (Window& window : windows_)
    if (window.key == key) return &window;
  return nullptr;
}

void QuoteBook::RegisterWindow(WindowKey key, WindowNoticePtr notice) {
  if (!notice) return;
  std::lock_guard<std::mutex> guard(windowsMutex_);
  // A handle registered again may be another window's that got the same value: what
  // waited was the old window's, and its notice went with it, so the queue starts over.
  if (Window* window = Find(key))
    *window = Window{key, std::move(notice), QuoteQueue(maxQueued_)};
  else
    windows_.push_back(Window{key, std::move(notice), QuoteQueue(maxQueued_)});
}

void QuoteBook::UnregisterWindow(WindowKey key) {
  std::lock_guard<std::mutex> guard(windowsMutex_);
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [key](const Window& w) { return w.key == key; }),
                 windows_.end());
}

void QuoteBook::SetQuote(const QuoteSnapshot& quote) {
  // One lock around the newest quote and the queues: of two callers at once, the one
  // whose quote is newest is also last in every queue.
  std::lock_guard<std::mutex> guard(windowsMutex_);
  {
    WriteGuard write(&lock_);
    quote_ = quote;
  }
  // Posting only queues a message; doing it here spares a copy of the windows per quote.
  for (Window& window : windows_)
    if (window.queue.Push(quote)) window.notice->Post();
}

void QuoteBook::GetQuote(QuoteSnapshot* out) const {
  ReadGuard guard(&lock_);
  *out = quote_;
}

std::size_t QuoteBook::TakeQuotes(WindowKey key, std::vector<QuoteSnapshot>* out) {
  std::lock_guard<std::mutex> guard(windowsMutex_);
  Window* window = Find(key);
  if (!window) {
    out->clear();
    return 0;
  }
  return window->queue.TakeAll(out);
}
