/*
 * Implements the backoff and the two acquire loops of the one-word lock; each release is a single
 * atomic operation in the header.
 */
#include "SpinRwLock.h"

#include <immintrin.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

void SpinBackoff::pause() {
  // Spins steps_ times, then doubles it. After the 16-pause round steps_ is 32, so every later
  // call yields until reset.
  if (steps_ <= 16) {
    for (std::uint32_t i = 0; i < steps_; ++i) _mm_pause();
    steps_ *= 2;
    return;
  }
#ifdef _WIN32
  SwitchToThread();
#else
  sched_yield();
#endif
}

void SpinRwLock::lock() {
  SpinBackoff backoff;
  for (;;) {
    std::uint32_t seen = word_.load();
    // A writer takes the lock only when there are no readers and no writer. Otherwise it sets the
    // waiting bit, which turns new readers away in lock_shared.
    if (seen == 0 || seen == kWriterWaiting) {
      // Taking it also clears the waiting bit; another waiting writer sets it again.
      if (word_.compare_exchange_strong(seen, kWriter)) return;
      backoff.reset();
    } else if ((seen & kWriterWaiting) == 0) {
      word_.fetch_or(kWriterWaiting);
    }
    backoff.pause();
  }
}

void SpinRwLock::lock_shared() {
  SpinBackoff backoff;
  for (;;) {
    if ((word_.load() & (kWriter | kWriterWaiting)) != 0) {
      backoff.pause();
      continue;
    }
    // Adding and testing the writer bit happen in one step. If a writer got in after the load, the
    // reader's count is taken back out.
    if ((word_.fetch_add(kReader) & kWriter) == 0) return;
    word_.fetch_sub(kReader);  // a writer got in between
    backoff.pause();
  }
}
