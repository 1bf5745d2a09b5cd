// Soak of the channel under random server kills, a steady push stream and requests
// from three threads: no request that must be answered is lost, no callback runs
// twice. Its length in seconds comes from ZQ_SOAK_SECONDS (default 10).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>

#include "TestServer.h"
#include "link_test_support.h"

namespace {

// Keeps a count per request tag and the last result seen for it. A tag answered twice ends with a
// count of 2, which the final per-tag check catches. The push counter is atomic because the push
// callback takes no lock.
struct Tally {
  std::mutex mutex;
  std::map<std::string, int> calls;  // by request tag
  std::map<std::string, std::int64_t> results;
  std::atomic<std::uint64_t> pushes{0};

  // The tag is captured by value, so the callback outlives the sender's loop variable. Each call
  // counts under the mutex and overwrites the result, so after a duplicate only the later result
  // remains.
  AskCallback For(const std::string& tag, const void* owner) {
    return AskCallback(
        [this, tag](const MsgBody&, const std::string&, const std::int64_t&, const std::int64_t& result) {
          std::lock_guard<std::mutex> lock(mutex);
          ++calls[tag];
          results[tag] = result;
          return true;
        },
        owner, tag);
  }
};

// An unset, non-numeric, zero or negative value falls back to 10. For example, "abc" gives atoi 0,
// so the soak runs 10 s, while "30" gives 30 s.
int SoakSeconds() {
  const char* text = std::getenv("ZQ_SOAK_SECONDS");
  const int seconds = text ? std::atoi(text) : 0;
  return seconds > 0 ? seconds : 10;
}

TEST(LinkSoak, KillsPushesAndThreeSendersLoseNothing) {
  TestServerOptions options;
  options.stockCount = 300;
  TestServer server(options);
  const std::uint16_t a = server.Listen();
  const std::uint16_t b = server.Listen();

  // The scaled deadlines are a twentieth of the defaults. Reconnect is then set to 100 ms, well
  // under the shortest gap between kills.
  LinkTimers timers = ScaledTimers(20);
  timers.reconnect = milliseconds(100);
  IoPool pool(5);
  auto channel = std::make_unique<ZQ_CClientNClass>(pool.io(), timers);
  Tally tally;
  const std::string login = LoginPayload("demo", "demo");
  channel->SetLoginAsk(AskCallback(), &login, &kLoginAsk);
  const std::string code = CodePayload("USAAPL");
  const int subscribe = AskType::kSubscribe;
  channel->Subscribe(AskCallback([&tally](const MsgBody&, const std::string&, const std::int64_t&,
                                          const std::int64_t&) { ++tally.pushes; return true; },
                                 &tally, "OnPush"),
                     &code, &subscribe);
  channel->AddServerEntry("127.0.0.1", a, "nst");
  channel->AddServerEntry("127.0.0.1", b, "nst");
  server.StartPushes(1000);

  const auto until = SteadyClock::now() + std::chrono::seconds(SoakSeconds());
  std::atomic<bool> stop{false};
  std::mutex tagsMutex;
  std::vector<std::string> mustAnswer;  // non-discardable tags
  std::vector<std::string> orders;
  std::vector<std::thread> senders;
  for (int s = 0; s < 3; ++s) {
    // Each sender seeds its own generator with s+1, so the mix of requests per thread is the same
    // on every run.
    senders.emplace_back([&, s] {
      std::mt19937 random(static_cast<unsigned>(s + 1));
      for (int n = 0; !stop; ++n) {
        const std::string tag = "s" + std::to_string(s) + "-" + std::to_string(n);
        // Kind 0 is a non-discardable user list that must be replied. Kind 1 is a discardable
        // order query that is not tracked. Kind 2 is an order that must hear exactly once,
        // whatever its outcome.
        const int kind = static_cast<int>(random() % 3);
        if (kind == 0) {
          const std::string payload = UserPayload(kDemoManager);
          channel->SendAsk(tally.For(tag, &tally), &payload, &kUserListAsk, 0, false);
          std::lock_guard<std::mutex> lock(tagsMutex);
          mustAnswer.push_back(tag);
        } else if (kind == 1) {
          // The queried user ids run from 30001 to 30012.
          const std::string payload = UserPayload(30001 + static_cast<int>(random() % 12));
          channel->SendAsk(tally.For(tag, &tally), &payload, &kOrderQueryAsk, 0, true);
        } else {
          const std::string payload = OrderPayload(kDemoTrader, "USAAPL", 100);
          channel->SendAsk(tally.For(tag, &tally), &payload, &kOrderAskType, 0, false);
          std::lock_guard<std::mutex> lock(tagsMutex);
          orders.push_back(tag);
        }
        // The sender pauses 2 to 6 ms between requests.
        std::this_thread::sleep_for(milliseconds(2 + random() % 5));
      }
    });
  }
  // The fixed seed makes the kill gaps reproducible, each between 200 and 999 ms.
  std::mt19937 random(7);
  int kills = 0;
  while (SteadyClock::now() < until) {
    std::this_thread::sleep_for(milliseconds(200 + random() % 800));
    server.KillConnections();
    ++kills;
  }
  // Senders see the flag on their next loop check; only after they are joined are the tag lists
  // complete.
  stop = true;
  for (std::thread& t : senders) t.join();
  server.StopPushes();

  // Every request that must be answered is answered once; every order hears once.
  const bool settled = WaitUntil([&] {
    std::lock_guard<std::mutex> lock(tally.mutex);
    // operator[] inserts a zero count for a tag never called, so such a tag also fails the final
    // per-tag check.
    for (const std::string& tag : mustAnswer) {
      if (tally.calls[tag] < 1) return false;
    }
    for (const std::string& tag : orders) {
      if (tally.calls[tag] < 1) return false;
    }
    return true;
  }, 20000);
  // The I/O threads are stopped before the channel is destroyed, so the channel goes while none of
  // them runs.
  pool.Stop();
  channel.reset();
  EXPECT_TRUE(settled);
  std::lock_guard<std::mutex> lock(tally.mutex);
  int unknownOrders = 0, unsentOrders = 0;
  // A discarded query that was never called back has no entry here, but any tag that was called
  // must have been called exactly once.
  for (const auto& entry : tally.calls) EXPECT_EQ(entry.second, 1) << entry.first;
  for (const std::string& tag : mustAnswer) EXPECT_EQ(tally.results[tag], kAskReplied) << tag;
  for (const std::string& tag : orders) {
    // Orders cut off by a kill may end with an unknown outcome or as not sent; these are counted
    // for the report, not failed.
    unknownOrders += tally.results[tag] == kAskOutcomeUnknown;
    unsentOrders += tally.results[tag] == kAskNotSent;
  }
  EXPECT_GT(tally.pushes.load(), 0u);
  std::printf("soak: %d kills, %zu answered requests, %zu orders (%d of unknown outcome, %d not sent), %llu pushes\n",
              kills, mustAnswer.size(), orders.size(), unknownOrders, unsentOrders,
              static_cast<unsigned long long>(tally.pushes.load()));
}

}  // namespace
