// The periodic refresh's gate: what goes out across outages, slow and lost replies, and
// which reply counts.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "RefreshGate.h"

namespace {

constexpr std::int64_t kPeriod = 10000, kStale = 30000;

// Ticks of the window's timer from `from` to `to` (ms); the requests that went out.
// `answered` says whether the server answers each request before the next tick.
int Tick(RefreshGate& gate, std::int64_t from, std::int64_t to, bool linkUp, bool answered) {
  int sent = 0;
  for (std::int64_t t = from; t < to; t += kPeriod) {
    if (!gate.Due(linkUp, t)) continue;
    const std::uint32_t tag = gate.Asked(t);
    ++sent;
    if (answered && linkUp) {
      EXPECT_TRUE(gate.Answered(tag));
    }
  }
  return sent;
}

TEST(RefreshGate, AnHourDownSendsNothingAndTheReconnectOneRefreshATick) {
  RefreshGate gate(kStale);
  EXPECT_EQ(Tick(gate, 0, 60000, true, true), 6);
  // The last request before the drop is still awaited when the link goes.
  const std::uint32_t held = gate.Asked(60000);
  EXPECT_EQ(Tick(gate, 70000, 70000 + 3600000, false, false), 0) << "no refresh while down";
  // Back up: the held request goes out again by itself; nothing more until it is answered,
  // though it was asked an hour ago.
  const std::int64_t up = 70000 + 3600000;
  EXPECT_FALSE(gate.Due(true, up));
  EXPECT_FALSE(gate.Due(true, up + kPeriod));
  EXPECT_TRUE(gate.Answered(held));
  EXPECT_TRUE(gate.Due(true, up + 2 * kPeriod));
}

TEST(RefreshGate, AnUnansweredRequestIsGivenUpAfterTheStaleTimeOfLinkTime) {
  const struct {
    const char* name;
    std::int64_t upFor;  // link time since the request, split by an outage when `outage`
    bool outage;
    bool due;
  } cases[] = {
      {"just asked", 0, false, false},
      {"one period", kPeriod, false, false},
      {"short of stale", kStale - 1, false, false},
      {"stale", kStale, false, true},
      {"stale in link time only after an outage", kStale - 1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RefreshGate gate(kStale);
    gate.Asked(1000);
    std::int64_t now = 1000;
    if (c.outage) {
      now += 5 * kStale;
      EXPECT_FALSE(gate.Due(false, now));
    }
    EXPECT_EQ(gate.Due(true, now + c.upFor), c.due);
  }
}

TEST(RefreshGate, OnlyTheLatestRequestsReplyCounts) {
  RefreshGate gate(kStale);
  const std::uint32_t first = gate.Asked(0);
  ASSERT_TRUE(gate.Due(true, kStale));  // given up
  const std::uint32_t second = gate.Asked(kStale);
  EXPECT_NE(first, second);
  EXPECT_FALSE(gate.Answered(first)) << "the late reply of the given-up request";
  EXPECT_TRUE(gate.Awaiting()) << "and it does not stand for the newer one";
  EXPECT_FALSE(gate.Due(true, kStale + kPeriod));
  EXPECT_TRUE(gate.Answered(second));
  EXPECT_FALSE(gate.Awaiting());
  EXPECT_FALSE(gate.Answered(second)) << "a second copy of the same reply changes nothing";
}

// Replies on pool threads while the window asks: one reply counts per request.
TEST(RefreshGate, RepliesFromOtherThreadsCountOncePerRequest) {
  RefreshGate gate(kStale);
  std::atomic<std::uint32_t> asked{0};
  std::atomic<bool> done{false};
  std::atomic<int> counted{0};
  std::vector<std::thread> pool;
  for (int i = 0; i < 3; ++i)
    pool.emplace_back([&] {
      while (!done) {
        const std::uint32_t tag = asked.load();
        if (tag && gate.Answered(tag)) ++counted;
      }
    });
  int sent = 0;
  for (std::int64_t t = 0; sent < 2000; ++t) {
    if (!gate.Due(true, t)) continue;
    asked = gate.Asked(t);
    ++sent;
    while (gate.Awaiting() && gate.Due(true, t) == false) std::this_thread::yield();
  }
  done = true;
  for (std::thread& t : pool) t.join();
  EXPECT_EQ(counted.load(), sent);
}

}  // namespace
