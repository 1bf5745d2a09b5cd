// The owner token of reply callbacks, without a server: what runs after a revoke, what
// Revoke waits for, and a callback that revokes its own owner.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include "AskCallback.h"

namespace {

using std::chrono::milliseconds;

// The test handler: the owner token is a member, calls counts how often OnReply ran, and during
// runs inside the callback.
struct Handler {
  AskOwner owner;
  std::atomic<int> calls{0};
  std::function<void()> during;
  bool OnReply(const MsgBody&, const std::string&, const std::int64_t&, const std::int64_t&) {
    ++calls;
    if (during) during();
    return true;
  }
  AskCallback Callback() { return AskCallback::Member(owner, this, &Handler::OnReply); }
};

// Calls with an empty body, request 1 and kAskReplied, and returns the callback's own result.
bool Call(const AskCallback& callback) { return callback(MsgBody(), std::string(), 1, kAskReplied); }

TEST(AskOwner, ARevokedOwnersCallbacksDoNothing) {
  Handler handler;
  const AskCallback callback = handler.Callback();
  EXPECT_TRUE(Call(callback));
  handler.owner.Revoke();
  EXPECT_FALSE(handler.owner.Alive());
  // After Revoke the call returns false without reaching OnReply, so calls stays 1.
  EXPECT_FALSE(Call(callback));
  EXPECT_EQ(handler.calls.load(), 1);
}

TEST(AskOwner, RevokeWaitsForACallbackRunningOnAnotherThread) {
  Handler handler;
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> finished{false};
  handler.during = [&] {
    entered.set_value();
    released.wait();
    // The 50 ms sleep after release makes a Revoke that returned early observe finished still
    // false.
    std::this_thread::sleep_for(milliseconds(50));
    finished = true;
  };
  const AskCallback callback = handler.Callback();
  std::thread pool([&] { Call(callback); });
  entered.get_future().wait();
  release.set_value();
  handler.owner.Revoke();
  EXPECT_TRUE(finished.load()) << "Revoke returned while the callback still ran";
  pool.join();
}

TEST(AskOwner, ACallbackMayRevokeItsOwnOwner) {
  Handler handler;
  handler.during = [&] { handler.owner.Revoke(); };
  const AskCallback callback = handler.Callback();
  auto done = std::make_shared<std::promise<bool>>();
  std::future<bool> result = done->get_future();
  // Runs detached so a deadlock cannot hang the test: after 5 s the process exits, because a hung
  // thread could not be joined.
  std::thread([callback, done] { done->set_value(Call(callback)); }).detach();
  if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    std::fprintf(stderr, "FAILED: a callback revoking its own owner never returned\n");
    std::_Exit(1);
  }
  // The run that revoked its own owner still returns OnReply's true.
  EXPECT_TRUE(result.get());
  EXPECT_FALSE(Call(callback));
  EXPECT_EQ(handler.calls.load(), 1);
}

TEST(AskOwner, EachOwnerIsItsOwnHandlerForTheDuplicateTest) {
  Handler handler;
  const AskCallback first = handler.Callback();
  EXPECT_TRUE(first.SameHandler(handler.Callback()));
  AskOwner other;
  // Same object and method but another owner counts as a different handler, and so does a binding
  // made with no owner.
  EXPECT_FALSE(first.SameHandler(AskCallback::Member(other, &handler, &Handler::OnReply)));
  EXPECT_FALSE(first.SameHandler(AskCallback::Member(&handler, &Handler::OnReply)));
}

}  // namespace
