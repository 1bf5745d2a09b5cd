/*
 * Keeps a bounded first-in first-out list of quotes in one vector whose live part starts at head_:
 * dropping the oldest only advances head_, and the dead front is erased in bulk. TakeAll compacts,
 * then swaps the vector out with the drop count.
 */
#include "QuoteQueue.h"

#include <algorithm>

QuoteQueue::QuoteQueue(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

bool QuoteQueue::Push(const QuoteSnapshot& quote) {
  const std::size_t size = items_.size() - head_;
  if (size == capacity_) {
    // With capacity 3: a full queue gets a fourth quote, head_ becomes 1 and dropped_ 1; after the
    // third such drop head_ equals 3 and the three dead items are erased together.
    ++head_;
    ++dropped_;
    // Moving the survivors down once per `capacity_` drops keeps a drop O(1) on average.
    if (head_ == capacity_) {
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
  }
  items_.push_back(quote);
  // The size is taken before the push, so true only for the first quote after a take.
  return size == 0;
}

std::size_t QuoteQueue::TakeAll(std::vector<QuoteSnapshot>* out) {
  if (head_ > 0) items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
  head_ = 0;
  out->clear();
  out->swap(items_);
  const std::size_t dropped = dropped_;
  dropped_ = 0;
  return dropped;
}
