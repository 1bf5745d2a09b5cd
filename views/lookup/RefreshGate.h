// When a window's periodic refresh (a price request every few seconds) goes out, apart
// from the window. A refresh is skipped while the link is down or while the last one is
// still unanswered: the request layer holds such requests until the link is back, and
// they would pile up and go out ahead of everything the user asks for. A request left
// unanswered through `staleMs` of link time is given up, and another one may go out.
// Each request is tagged; only the reply of the latest one counts.
//
// Thread-safe: the window asks on its thread, replies arrive on pool threads.
#pragma once
#include <cstdint>
#include <mutex>

class RefreshGate {
 public:
  explicit RefreshGate(std::int64_t staleMs) : staleMs_(staleMs) {}

  // Whether a periodic refresh goes out now (`nowMs` any steady clock in milliseconds).
  bool Due(bool linkUp, std::int64_t nowMs);
  // A request went out (periodic or asked for by the user); its tag.
  std::uint32_t Asked(std::int64_t nowMs);
  // The reply to the request tagged `tag`; false for one that a later request overtook
  // (or a second copy), which is to be dropped.
  bool Answered(std::uint32_t tag);
  bool Awaiting() const;
  void SetStaleMs(std::int64_t staleMs);

 private:
  mutable std::mutex mutex_;
  std::int64_t staleMs_;
  std::uint32_t latest_ = 0;
  bool awaiting_ = false;
  std::int64_t waitingSince_ = 0;  // link time: restarts while the link is down
};
