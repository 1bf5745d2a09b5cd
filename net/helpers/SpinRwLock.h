#pragma once
// Busy-waiting reader/writer lock on one word, with writer preference. For short holds
// on data shared between the I/O pool and the UI thread. Not re-entrant in either mode.
#include <atomic>
#include <cstdint>

class SpinBackoff {
 public:
  // Spins 1, 2, 4, 8, 16 times on successive calls, then yields the time slice.
  void pause();
  void reset() { steps_ = 1; }

 private:
  std::uint32_t steps_ = 1;
};

class SpinRwLock {
 public:
  static constexpr std::uint32_t kWriter = 1;
  static constexpr std::uint32_t kWriterWaiting = 2;
  static constexpr std::uint32_t kReader = 4;

  void lock();
  void unlock() { word_.fetch_and(~(kWriter | kWriterWaiting)); }
  void lock_shared();
  void unlock_shared() { word_.fetch_sub(kReader); }

  // The raw word (writer bit, waiting bit, readers × 4), for diagnostics and tests.
  std::uint32_t word() const { return word_.load(); }

 private:
  std::atomic<std::uint32_t> word_{0};
};

class ReadGuard {
 public:
  explicit ReadGuard(SpinRwLock* lock) : lock_(lock) { lock_->lock_shared(); }
  ~ReadGuard() { lock_->unlock_shared(); }
  ReadGuard(const ReadGuard&) = delete;
  ReadGuard& operator=(const ReadGuard&) = delete;

 private:
  SpinRwLock* lock_;
};

class WriteGuard {
 public:
  explicit WriteGuard(SpinRwLock* lock) : lock_(lock) { lock_->lock(); }
  ~WriteGuard() { lock_->unlock(); }
  WriteGuard(const WriteGuard&) = delete;
  WriteGuard& operator=(const WriteGuard&) = delete;

 private:
  SpinRwLock* lock_;
};
