// The quote book's per-window queues: every quote reaches each window once and in order,
// one notice stands for all quotes waiting, a full queue drops its oldest and says so.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "QuoteBook.h"
#include "counting_notice.h"

namespace {

// The n-th quote of a stream: its cumulative volume is n, so order and gaps show.
QuoteSnapshot Nth(std::int64_t n) {
  QuoteSnapshot q;
  q.code.Assign("USSPY");
  q.time = 1700235000 + n;
  q.volume = n;
  q.lastPrice = 400 + static_cast<double>(n % 100) / 100;
  return q;
}

// The snapshot is packed: its fields are read out by value, never bound to a reference.
std::int64_t VolumeOf(const QuoteSnapshot& q) { return q.volume; }

// A window's message queue reduced to what matters here: how many notices wait.
class SignalNotice : public WindowNotice {
 public:
  bool IsVisible() const override { return true; }
  void Post() const override {
    {
      std::lock_guard<std::mutex> guard(mutex);
      ++posted;
    }
    wake.notify_one();
  }
  mutable std::mutex mutex;
  mutable std::condition_variable wake;
  mutable long posted = 0;
};

TEST(QuoteBookQueueTest, ATakingWindowGetsEveryQuoteInOrderAndOneNoticePerBatch) {
  constexpr std::int64_t kQuotes = 100000;
  const struct {
    std::size_t cap;
    bool mayDrop;
  } cases[] = {{kQuotes, false}, {8, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cap);
    QuoteBook book(c.cap);
    auto notice = std::make_shared<SignalNotice>();
    book.RegisterWindow(7, notice);
    std::atomic<bool> produced{false};

    // The window's thread: one take per notice, as the message handler does.
    long handled = 0, takes = 0, nonEmptyTakes = 0;
    std::int64_t seen = 0, dropped = 0, last = 0;
    bool inOrder = true;
    std::thread window([&] {
      std::vector<QuoteSnapshot> batch;
      for (;;) {
        {
          std::unique_lock<std::mutex> lock(notice->mutex);
          notice->wake.wait(lock, [&] { return notice->posted > handled || produced; });
          if (notice->posted == handled) return;  // produced, and no notice left
          ++handled;
        }
        const std::size_t lost = book.TakeQuotes(7, &batch);
        ++takes;
        if (!batch.empty()) ++nonEmptyTakes;
        // The dropped quotes are the oldest ones, right after the last seen.
        std::int64_t expected = last + static_cast<std::int64_t>(lost) + 1;
        for (const QuoteSnapshot& q : batch) inOrder = inOrder && q.volume == expected++;
        if (!batch.empty()) last = batch.back().volume;
        seen += static_cast<std::int64_t>(batch.size());
        dropped += static_cast<std::int64_t>(lost);
      }
    });
    // Another reader of the newest quote only ever sees it move forward.
    std::atomic<bool> newestForward{true};
    std::thread reader([&] {
      std::int64_t previous = 0;
      while (!produced) {
        QuoteSnapshot q;
        book.GetQuote(&q);
        if (q.volume < previous) newestForward = false;
        previous = q.volume;
      }
    });
    for (std::int64_t n = 1; n <= kQuotes; ++n) book.SetQuote(Nth(n));
    {
      std::lock_guard<std::mutex> guard(notice->mutex);
      produced = true;
    }
    notice->wake.notify_one();
    window.join();
    reader.join();

    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(newestForward);
    EXPECT_EQ(last, kQuotes);
    EXPECT_EQ(seen + dropped, kQuotes);
    if (!c.mayDrop) EXPECT_EQ(dropped, 0);
    EXPECT_EQ(takes, notice->posted);
    EXPECT_LE(notice->posted, nonEmptyTakes + 1) << "a notice only when the queue was empty";
    QuoteSnapshot newest;
    book.GetQuote(&newest);
    EXPECT_EQ(VolumeOf(newest), kQuotes);
  }
}

TEST(QuoteBookQueueTest, AFullQueueKeepsTheNewestAndCountsTheRest) {
  const struct {
    std::size_t cap;
    std::int64_t pushed;
  } cases[] = {{4, 3}, {4, 4}, {4, 5}, {4, 8}, {4, 9}, {4, 13}, {QuoteBook::kMaxQueued, 3 * 4096 + 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cap << " / " << c.pushed);
    QuoteBook book(c.cap);
    auto notice = std::make_shared<CountingNotice>(false);
    book.RegisterWindow(1, notice);
    for (std::int64_t n = 1; n <= c.pushed; ++n) book.SetQuote(Nth(n));
    EXPECT_EQ(notice->posts, 1) << "a window that does not take is told once";
    std::vector<QuoteSnapshot> batch(3);  // whatever the vector held goes
    const std::int64_t kept = std::min<std::int64_t>(c.pushed, static_cast<std::int64_t>(c.cap));
    EXPECT_EQ(book.TakeQuotes(1, &batch), static_cast<std::size_t>(c.pushed - kept));
    ASSERT_EQ(batch.size(), static_cast<std::size_t>(kept));
    for (std::int64_t i = 0; i < kept; ++i) EXPECT_EQ(VolumeOf(batch[static_cast<std::size_t>(i)]), c.pushed - kept + 1 + i);
    EXPECT_EQ(book.TakeQuotes(1, &batch), 0u);
    EXPECT_TRUE(batch.empty());
    book.SetQuote(Nth(c.pushed + 1));
    EXPECT_EQ(notice->posts, 2) << "emptied, so the next quote is announced";
  }
}

TEST(QuoteBookQueueTest, AnUnregisteredWindowIsNeitherToldNorSentQuotes) {
  QuoteBook book;
  auto gone = std::make_shared<CountingNotice>(true);
  auto stays = std::make_shared<CountingNotice>(true);
  book.RegisterWindow(1, gone);
  book.RegisterWindow(2, stays);
  book.SetQuote(Nth(1));
  book.UnregisterWindow(1);
  for (std::int64_t n = 2; n <= 5; ++n) book.SetQuote(Nth(n));
  std::vector<QuoteSnapshot> batch;
  EXPECT_EQ(book.TakeQuotes(1, &batch), 0u);
  EXPECT_TRUE(batch.empty()) << "its queue went with it";
  EXPECT_EQ(gone->posts, 1);

  // A window that gets a handle still registered (its predecessor never unregistered)
  // starts empty and is told of the next quote; what waited was never announced to it.
  auto again = std::make_shared<CountingNotice>(true);
  book.RegisterWindow(2, again);
  book.SetQuote(Nth(6));
  EXPECT_EQ(again->posts, 1) << "its empty queue got a quote";
  book.TakeQuotes(2, &batch);
  ASSERT_EQ(batch.size(), 1u);
  EXPECT_EQ(VolumeOf(batch.front()), 6);
  EXPECT_EQ(stays->posts, 1);

  book.RegisterWindow(1, gone);
  book.SetQuote(Nth(7));
  EXPECT_EQ(gone->posts, 2);
  book.TakeQuotes(1, &batch);
  ASSERT_EQ(batch.size(), 1u);
  EXPECT_EQ(VolumeOf(batch.front()), 7) << "a new registration starts empty";
}

}  // namespace
