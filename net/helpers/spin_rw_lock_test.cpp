/*
 * Stress and ordering tests for SpinRwLock through ReadGuard and WriteGuard: they check exclusion,
 * that a waiting writer holds back later readers, and that the lock word is back to 0 once every
 * guard is gone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "SpinRwLock.h"

namespace {

// Polls the raw lock word until it equals the exact value, yielding between reads, so a test can
// wait for a known lock state.
void WaitForWord(const SpinRwLock& lock, std::uint32_t word) {
  while (lock.word() != word) std::this_thread::yield();
}

// Writers keep every slot equal to one another; readers must never see them differ.
TEST(SpinRwLockTest, ReadersNeverSeeAHalfWrittenStructure) {
  SpinRwLock lock;
  std::vector<long> slots(16, 0);
  std::atomic<bool> torn{false};
  std::atomic<long> reads{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 3; ++w)
    threads.emplace_back([&] {
      for (int i = 0; i < 3000; ++i) {
        WriteGuard guard(&lock);
        for (long& slot : slots) ++slot;
      }
    });
  for (int r = 0; r < 4; ++r)
    threads.emplace_back([&] {
      for (int i = 0; i < 3000; ++i) {
        ReadGuard guard(&lock);
        for (long slot : slots)
          if (slot != slots[0]) torn = true;
        ++reads;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_FALSE(torn);
  EXPECT_EQ(reads, 12000);
  // Three writers doing 3000 increments each give 9000 per slot, and four readers doing 3000 reads
  // each give 12000 reads.
  for (long slot : slots) EXPECT_EQ(slot, 9000);
  EXPECT_EQ(lock.word(), 0u);
}

// A waiting writer keeps new readers out although it does not hold the lock yet, and
// takes the lock only once the readers inside have left.
TEST(SpinRwLockTest, WaitingWriterGoesBeforeLaterReaders) {
  SpinRwLock lock;
  std::atomic<int> order{0};
  std::atomic<int> writerTurn{0}, readerTurn{0};

  std::vector<std::thread> early;
  std::atomic<bool> leave{false};
  for (int i = 0; i < 3; ++i)
    early.emplace_back([&] {
      ReadGuard guard(&lock);
      while (!leave) std::this_thread::yield();
    });
  WaitForWord(lock, 12);

  std::thread writer([&] {
    WriteGuard guard(&lock);
    writerTurn = ++order;
  });
  // Waits until the writer shows as waiting before the later reader starts, so that reader surely
  // arrives after it.
  WaitForWord(lock, 14);

  std::thread reader([&] {
    ReadGuard guard(&lock);
    readerTurn = ++order;
  });
  // The pause gives the later reader time to slip in if the lock allowed it, yet order must still
  // be 0.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(order, 0) << "nobody gets in while the early readers stay";

  leave = true;
  for (std::thread& t : early) t.join();
  writer.join();
  reader.join();
  EXPECT_EQ(writerTurn, 1);
  EXPECT_EQ(readerTurn, 2);
  EXPECT_EQ(lock.word(), 0u);
}

TEST(SpinRwLockTest, ReleasingAWriterClearsTheWaitingBit) {
  SpinRwLock lock;
  lock.lock();
  std::atomic<bool> second{false};
  std::thread waiter([&] {
    WriteGuard guard(&lock);
    second = true;
  });
  WaitForWord(lock, 3);
  lock.unlock();
  waiter.join();
  EXPECT_TRUE(second);
  EXPECT_EQ(lock.word(), 0u);
}

}  // namespace
