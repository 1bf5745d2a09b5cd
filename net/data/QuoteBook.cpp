#include "QuoteBook.h"

void QuoteBook::RegisterWindow(WindowNoticePtr window) {
  if (!window) return;
  std::lock_guard<std::mutex> guard(windowsMutex_);
  windows_.push_back(std::move(window));
}

void QuoteBook::SetQuote(const QuoteSnapshot& quote) {
  {
    WriteGuard guard(&lock_);
    quote_ = quote;
  }
  std::vector<WindowNoticePtr> windows;
  {
    std::lock_guard<std::mutex> guard(windowsMutex_);
    windows = windows_;
  }
  for (const WindowNoticePtr& window : windows) window->Post();
}

void QuoteBook::GetQuote(QuoteSnapshot* out) const {
  ReadGuard guard(&lock_);
  *out = quote_;
}
