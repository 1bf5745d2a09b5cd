/*
 * Keeps one request's state under a mutex. Asked bumps the tag and starts the wait, Answered
 * clears it only for the latest tag, and Due lets a refresh through when nothing waits or the wait
 * is stale.
 */
#include "RefreshGate.h"

bool RefreshGate::Due(bool linkUp, std::int64_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!linkUp) {
    // The request waits in the request layer and goes out again at the reconnect.
    waitingSince_ = nowMs;
    return false;
  }
  // With staleMs_ 15000 and an unanswered ask at 1000 on a steady link, the next refresh is due at
  // 16000.
  return !awaiting_ || nowMs - waitingSince_ >= staleMs_;
}

std::uint32_t RefreshGate::Asked(std::int64_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  awaiting_ = true;
  waitingSince_ = nowMs;
  return ++latest_;
}

bool RefreshGate::Answered(std::uint32_t tag) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (tag != latest_ || !awaiting_) return false;
  awaiting_ = false;
  return true;
}

bool RefreshGate::Awaiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return awaiting_;
}

void RefreshGate::SetStaleMs(std::int64_t staleMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  staleMs_ = staleMs;
}
