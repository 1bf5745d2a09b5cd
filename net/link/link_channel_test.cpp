// Scenarios of the request channel and its link against the loopback test server,
// asserted on what the server received.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <new>

#include "HostileFrames.h"
#include "NQR_AKS_USATRA_QERY_ASSETS.pb.h"
#include "NQR_ASK_USATRA_LOGIN.pb.h"
#include "TestServer.h"
#include "link_test_support.h"

namespace {

double Seconds(SteadyClock::duration d) { return std::chrono::duration<double>(d).count(); }
double Seconds(milliseconds d) { return d.count() / 1000.0; }

std::vector<ReceivedFrame> Only(const std::vector<ReceivedFrame>& frames, std::uint64_t askType) {
  std::vector<ReceivedFrame> out;
  for (const ReceivedFrame& f : frames) {
    if (f.askType == askType) out.push_back(f);
  }
  return out;
}

std::vector<ReceivedFrame> OnPort(const std::vector<ReceivedFrame>& frames, std::uint16_t port) {
  std::vector<ReceivedFrame> out;
  for (const ReceivedFrame& f : frames) {
    if (f.port == port) out.push_back(f);
  }
  return out;
}

std::vector<ReceivedFrame> OnConnection(const std::vector<ReceivedFrame>& frames, int connection) {
  std::vector<ReceivedFrame> out;
  for (const ReceivedFrame& f : frames) {
    if (f.connection == connection) out.push_back(f);
  }
  return out;
}

// The server's accept event of the given connection number.
ServerEvent AcceptOf(const std::vector<ServerEvent>& events, int connection) {
  for (const ServerEvent& e : events) {
    if (e.what == "accept" && e.connection == connection) return e;
  }
  return ServerEvent();
}

// A span on the server's clock for a timer due after `due` seconds: not sooner but for
// the clock's stamping, and no later than a loaded machine explains.
::testing::AssertionResult TookAbout(double span, double due) {
  if (span >= due - kEarlyS && span < due + kLateS) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << span << " s where " << due << " s was due";
}

// Runs `call` on a thread of its own. A call that does not return within the time is a
// hung channel: nothing can be cleaned up after it, so the test program ends here. The
// time finds a hang, not a slow call: a busy machine took over 10 s for one under Wine.
void MustReturn(const char* what, const std::function<void()>& call, int timeoutMs = 60000) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> returned = done->get_future();
  std::thread([call, done] {
    call();
    done->set_value();
  }).detach();
  if (returned.wait_for(milliseconds(timeoutMs)) == std::future_status::ready) return;
  std::fprintf(stderr, "FAILED: %s did not return within %d ms: the channel hangs\n", what, timeoutMs);
  std::fflush(stderr);
  std::_Exit(1);
}

class LinkScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    TestServerOptions options;
    options.stockCount = 300;
    server = std::make_unique<TestServer>(options);
  }
  void TearDown() override {
    if (pool) pool->Stop();
    channel.reset();
    pool.reset();
    server.reset();
  }
  void Start(const LinkTimers& t) {
    timers = t;
    pool = std::make_unique<IoPool>(5);
    channel = std::make_unique<ZQ_CClientNClass>(pool->io(), timers);
    channel->SetStateCallback(recorder.StateCallback());
  }
  // Connects to one normal port and waits until the link is up.
  std::uint16_t StartConnected(const LinkTimers& t = ScaledTimers(20)) {
    Start(t);
    const std::uint16_t port = server->Listen();
    channel->AddServerEntry("127.0.0.1", port, "nst");
    EXPECT_TRUE(WaitUntil([&] { return recorder.StateCount(LinkState::kUp) >= 1; }, kPatienceMs));
    // The client's connect can complete before the server's accept has run: a frame the
    // server sends before then reaches no one.
    EXPECT_TRUE(WaitUntil([&] { return server->Connections() >= 1; }, kPatienceMs));
    return port;
  }
  bool Ask(int askType, const std::string& payload, bool discard, const char* handler = "OnReply",
           int msgType = MsgType::kRequest) {
    return channel->SendAsk(recorder.Callback(handler), &payload, &askType, msgType, discard);
  }
  std::vector<CallRecord> CallsOf(std::int64_t askType) {
    std::vector<CallRecord> out;
    for (const CallRecord& c : recorder.Calls()) {
      if (c.askType == askType) out.push_back(c);
    }
    return out;
  }
  bool WaitFrames(std::uint64_t askType, std::size_t count, int timeoutMs = kPatienceMs) {
    return server->WaitFor([&](const std::vector<ReceivedFrame>& f) { return Only(f, askType).size() >= count; },
                           timeoutMs);
  }

  std::unique_ptr<TestServer> server;
  std::unique_ptr<IoPool> pool;
  std::unique_ptr<ZQ_CClientNClass> channel;
  Recorder recorder;
  LinkTimers timers;
};

TEST_F(LinkScenario, RequestGoesOutFramedAndItsReplyReachesTheCallback) {
  StartConnected();
  ASSERT_TRUE(Ask(kLoginAsk, LoginPayload("demo", "demo"), false));
  ASSERT_TRUE(WaitUntil([&] { return CallsOf(kLoginAsk).size() == 1; }, kPatienceMs));

  const ReceivedFrame frame = Only(server->Frames(), kLoginAsk).at(0);
  EXPECT_EQ(frame.msgType, MsgType::kRequest);
  EXPECT_EQ(frame.discard, 0);
  EXPECT_EQ(frame.sendCount, 1);
  EXPECT_GT(frame.askSequence, kFirstAskSequence);  // the heartbeat holds the first number
  EXPECT_EQ(frame.payload, LoginPayload("demo", "demo"));
  EXPECT_NE(frame.requestJson.find("m_ClientType: 2"), std::string::npos) << frame.requestJson;

  const CallRecord call = CallsOf(kLoginAsk).at(0);
  EXPECT_EQ(call.result, kAskReplied);
  EXPECT_EQ(call.sequence, frame.askSequence);
  ZQ::ZQ_NQR_ASK_USATRA_LOGIN_RES reply;
  ASSERT_TRUE(ReadReply(call.payload, call.result, &reply));
  EXPECT_EQ(reply.m_errcode(), 0);
  EXPECT_EQ(reply.m_userid(), kDemoManager);
}

// What the server does with a reply, and what the callback must see.
TEST_F(LinkScenario, ScriptedReplyOutcomes) {
  struct Case {
    const char* name;
    Reaction reaction;
    std::size_t calls;
    std::int64_t result;
  };
  Reaction error;
  error.kind = Reaction::Error;
  error.errCode = 7;
  error.info = u8"资金不足";
  Reaction twice, several, unknown, malformed, delay;
  twice.kind = Reaction::Twice;
  several.kind = Reaction::Several;
  unknown.kind = Reaction::UnknownSequence;
  malformed.kind = Reaction::Malformed;
  delay.kind = Reaction::Delay;
  delay.delayMs = 150;
  const Case cases[] = {
      {"error with UTF-8 text", error, 1, kAskReplied},
      {"reply sent twice runs the callback once", twice, 1, kAskReplied},
      {"several entries in one envelope", several, 1, kAskReplied},
      {"unknown sequence is dropped", unknown, 0, kAskReplied},
      {"malformed payload is a failure", malformed, 1, kAskMalformedReply},
      {"delayed reply", delay, 1, kAskReplied},
  };
  StartConnected();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->SetReaction(kAssetQueryAsk, c.reaction);
    const std::size_t before = CallsOf(kAssetQueryAsk).size();
    const std::size_t framesBefore = Only(server->Frames(), kAssetQueryAsk).size();
    ASSERT_TRUE(Ask(kAssetQueryAsk, UserPayload(kDemoTrader), false));
    ASSERT_TRUE(WaitFrames(kAssetQueryAsk, framesBefore + 1));
    ASSERT_TRUE(WaitUntil([&] { return CallsOf(kAssetQueryAsk).size() >= before + c.calls; }, kPatienceMs));
    // A later request's reply comes after any extra copy of this one.
    const std::size_t laterBefore = CallsOf(kDealQueryAsk).size();
    ASSERT_TRUE(Ask(kDealQueryAsk, UserPayload(kDemoTrader), false));
    ASSERT_TRUE(WaitUntil([&] { return CallsOf(kDealQueryAsk).size() == laterBefore + 1; }, kPatienceMs));
    const auto calls = CallsOf(kAssetQueryAsk);
    ASSERT_EQ(calls.size(), before + c.calls);
    if (c.calls == 0) continue;
    EXPECT_EQ(calls.back().result, c.result);
    ZQ::ZQ_NQR_AKS_USATRA_QERY_ASSETS_RES reply;
    EXPECT_EQ(ReadReply(calls.back().payload, calls.back().result, &reply), c.result == kAskReplied);
    if (c.reaction.kind == Reaction::Error) {
      EXPECT_EQ(reply.m_errcode(), 7);
      EXPECT_EQ(reply.m_info(), u8"资金不足");
    }
  }
  // The dropped reply left its request waiting; nothing else is pending.
  EXPECT_EQ(channel->SentCount(), 1u);
}

TEST_F(LinkScenario, RepeatedReadsAreRefusedOnlyForTheSameHandlerAskTypeAndBytes) {
  StartConnected();
  Reaction never;
  never.kind = Reaction::Never;
  server->SetReaction(kOrderQueryAsk, never);
  server->SetReaction(kDealQueryAsk, never);
  const std::string account = UserPayload(kDemoTrader);
  EXPECT_TRUE(Ask(kOrderQueryAsk, account, true));
  // Same bytes, other ask type: the deal query must go out.
  EXPECT_TRUE(Ask(kDealQueryAsk, account, true));
  EXPECT_FALSE(Ask(kOrderQueryAsk, account, true));                 // a true repeat
  EXPECT_TRUE(Ask(kOrderQueryAsk, account, true, "OnOtherHandler"));  // another handler
  Recorder other;
  EXPECT_TRUE(channel->SendAsk(other.Callback("OnReply"), &account, &kOrderQueryAsk, 0, true));  // another object
  EXPECT_TRUE(Ask(kOrderQueryAsk, account, false));  // never refused when not discardable
  EXPECT_TRUE(Ask(kOrderQueryAsk, account, false));
  ASSERT_TRUE(WaitFrames(kOrderQueryAsk, 5));
  ASSERT_TRUE(WaitFrames(kDealQueryAsk, 1));
  const auto frames = server->Frames();
  EXPECT_EQ(Only(frames, kOrderQueryAsk).size(), 5u);
  EXPECT_EQ(Only(frames, kOrderQueryAsk).front().discard, 1);
}

TEST_F(LinkScenario, SubscriptionsAreKeptByCodeAndUnsubscribeFindsThem) {
  Start(ScaledTimers(20));  // no server: everything stays queued
  const std::string code = CodePayload("USAAPL");
  const int subscribe = AskType::kSubscribe, unsubscribe = AskType::kUnsubscribe;
  EXPECT_TRUE(channel->Subscribe(recorder.Callback("OnPush"), &code, &subscribe));
  EXPECT_FALSE(channel->Subscribe(recorder.Callback("OnPush"), &code, &subscribe));
  EXPECT_EQ(channel->KeptSubscriptionCount(), 1u);
  EXPECT_TRUE(channel->Unsubscribe(&code, &unsubscribe));
  EXPECT_EQ(channel->KeptSubscriptionCount(), 0u);
  // An unmatched unsubscribe keeps nothing, so the code can be subscribed again.
  EXPECT_FALSE(channel->Unsubscribe(&code, &unsubscribe));
  EXPECT_EQ(channel->KeptSubscriptionCount(), 0u);
  EXPECT_TRUE(channel->Subscribe(recorder.Callback("OnPush"), &code, &subscribe));
  // The second subscribe request repeats the first, still queued for want of a server.
  EXPECT_EQ(channel->QueuedCount(), 1u);
}

// A, B reset every connection; C refuses. Rotation A -> C -> B -> A, one reconnect
// delay after each close: A to B spans two delays, B to A one. The delay is twice a
// loaded machine's lateness, so one delay too many lies a whole lateness past the bound.
TEST_F(LinkScenario, RotationGoesLastToFrontOneDelayAfterEachClose) {
  LinkTimers t = ScaledTimers(20);
  t.reconnect = milliseconds(static_cast<int>(2 * kLateS * 1000));
  Start(t);
  const std::uint16_t a = server->Listen(0, PortMode::ResetOnAccept);
  const std::uint16_t b = server->Listen(0, PortMode::ResetOnAccept);
  const std::uint16_t c = server->Listen(0, PortMode::Refuse);
  channel->AddServerEntry("127.0.0.1", a, "nst");
  channel->AddServerEntry("127.0.0.1", b, "nst");
  channel->AddServerEntry("127.0.0.1", c, "nst");
  std::vector<ServerEvent> accepts;
  ASSERT_TRUE(WaitUntil([&] {
    accepts.clear();
    for (const ServerEvent& e : server->Events()) {
      if (e.what == "accept") accepts.push_back(e);
    }
    return accepts.size() >= 4;
  }, kPatienceMs));
  EXPECT_EQ(accepts[0].port, a);
  EXPECT_EQ(accepts[1].port, b);
  EXPECT_EQ(accepts[2].port, a);
  EXPECT_EQ(accepts[3].port, b);
  const double d = Seconds(t.reconnect);
  const double aToB = accepts[1].time - accepts[0].time;
  const double bToA = accepts[2].time - accepts[1].time;
  EXPECT_GE(aToB, 2 * d);
  EXPECT_LT(aToB, 2 * d + kLateS);
  EXPECT_GE(bToA, d);
  EXPECT_LT(bToA, d + kLateS);
  // Each attempt is closed once (3) and followed by the next attempt (2); an attempt whose
  // connect completed before the reset arrived also reports 1 first. Which of the two a
  // reset-on-accept port gives depends on timing, so only the pattern is checked.
  const auto states = recorder.States();
  ASSERT_GE(states.size(), 3u);
  for (std::size_t i = 0; i + 1 < states.size(); ++i) {
    const int now = states[i].first, next = states[i + 1].first;
    if (now == LinkState::kUp) {
      EXPECT_EQ(next, LinkState::kClosed) << i;
    }
    if (now == LinkState::kClosed) {
      EXPECT_EQ(next, LinkState::kReconnecting) << i;
    }
  }
}

// The connect deadline is twice a loaded machine's lateness, so one deadline too many lies
// a whole lateness past the bound.
TEST_F(LinkScenario, ConnectThatHangsTimesOutAndClosesOnce) {
  LinkTimers t = ScaledTimers(20);
  t.connect = milliseconds(static_cast<int>(2 * kLateS * 1000));
  t.idle = 4 * t.connect;  // no other deadline falls within a late or doubled connect deadline
  t.reconnect = milliseconds(2500);
  Start(t);
  const std::uint16_t port = server->Listen(0, PortMode::NeverAccept);
  const auto start = SteadyClock::now();
  channel->AddServerEntry("127.0.0.1", port, "nst");
  ASSERT_TRUE(WaitUntil([&] { return recorder.StateCount(LinkState::kClosed) >= 1; }, kPatienceMs));
  const auto states = recorder.States();
  const double waited = Seconds(states[0].second - start);
  const double due = Seconds(t.connect);
  EXPECT_EQ(states[0].first, LinkState::kClosed);
  EXPECT_GE(waited, due - 0.01);
  EXPECT_LT(waited, due + kLateS);
  // The next event is the reconnect, a delay later: the aborted connect closed nothing more.
  ASSERT_TRUE(WaitUntil([&] { return recorder.StateCount(LinkState::kReconnecting) >= 1; }, kPatienceMs));
  const auto after = recorder.States();
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after[1].first, LinkState::kReconnecting);
  EXPECT_EQ(recorder.StateCount(LinkState::kUp), 0);
}

TEST_F(LinkScenario, HeartbeatFirstAfterTheShortDelayThenAtTheLongIntervalUnlessBusy) {
  LinkTimers t = ScaledTimers(20);  // the first 50 ms after the connect
  // A first beat at the long interval lies well past the lateness the first one is allowed.
  t.heartbeatEvery = milliseconds(static_cast<int>(2 * kLateS * 1000));
  t.idle = milliseconds(6000);  // a beat as late as a loaded machine makes it still comes first
  const double first = Seconds(t.heartbeatFirst), every = Seconds(t.heartbeatEvery);
  const std::uint16_t port = StartConnected(t);
  ASSERT_TRUE(WaitFrames(AskType::kHeartbeat, 3, kPatienceMs));
  const auto beats = Only(server->Frames(), AskType::kHeartbeat);
  const ServerEvent accept = server->Events().at(0);
  EXPECT_EQ(accept.port, port);
  // The first at the short delay; then the long interval each time. The timer is armed
  // when a beat has gone, so a loaded machine makes a gap longer, never shorter; the
  // server's clock adds some jitter.
  EXPECT_TRUE(TookAbout(beats[0].time - accept.time, first));
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_TRUE(TookAbout(beats[i].time - beats[i - 1].time, every)) << i;
  }
  for (const ReceivedFrame& beat : beats) {
    EXPECT_EQ(beat.askSequence, kFirstAskSequence);  // one fixed body, built once
    EXPECT_EQ(beat.msgType, MsgType::kHeartbeat);
  }

  // Two requests awaiting replies: silence. One awaiting: heartbeats go on.
  Reaction never;
  never.kind = Reaction::Never;
  server->SetReaction(kUserListAsk, never);
  Ask(kUserListAsk, UserPayload(1), false);
  Ask(kUserListAsk, UserPayload(2), false);
  ASSERT_TRUE(WaitFrames(kUserListAsk, 2));
  const std::size_t beatsBefore = Only(server->Frames(), AskType::kHeartbeat).size();
  std::this_thread::sleep_for(t.heartbeatEvery + milliseconds(500));
  EXPECT_EQ(Only(server->Frames(), AskType::kHeartbeat).size(), beatsBefore);

  pool->Stop();  // a fresh channel with exactly one request awaiting
  channel.reset();
  Start(t);
  channel->AddServerEntry("127.0.0.1", port, "nst");
  ASSERT_TRUE(WaitUntil([&] { return recorder.StateCount(LinkState::kUp) >= 2; }, kPatienceMs));
  Ask(kUserListAsk, UserPayload(3), false);
  const std::size_t beatsNow = Only(server->Frames(), AskType::kHeartbeat).size();
  EXPECT_TRUE(WaitFrames(AskType::kHeartbeat, beatsNow + 2, kPatienceMs));
}

// The production deadlines, at real time: first heartbeat 1 s after the connect, the next 8 s later.
TEST_F(LinkScenario, HeartbeatAtRealTime) {
  StartConnected(LinkTimers{});
  ASSERT_TRUE(WaitFrames(AskType::kHeartbeat, 2, kPatienceMs));
  const auto beats = Only(server->Frames(), AskType::kHeartbeat);
  const ServerEvent accept = server->Events().at(0);
  EXPECT_TRUE(TookAbout(beats[0].time - accept.time, 1.0));
  EXPECT_TRUE(TookAbout(beats[1].time - beats[0].time, 8.0));
}

// After a reconnect the heartbeat starts again: 1 s (scaled) after the connect, then at
// the long interval, and a server that pushes nothing keeps the link across several idle
// deadlines.
TEST_F(LinkScenario, HeartbeatResumesAfterAReconnectAndHoldsAQuietLinkOpen) {
  LinkTimers t = ScaledTimers(20);  // the first 50 ms after the connect
  t.heartbeatEvery = milliseconds(static_cast<int>(2 * kLateS * 1000));  // as above
  t.idle = milliseconds(6000);  // a beat as late as a loaded machine makes it still comes first
  t.reconnect = milliseconds(100);
  const double first = Seconds(t.heartbeatFirst), every = Seconds(t.heartbeatEvery);
  StartConnected(t);
  ASSERT_TRUE(WaitFrames(AskType::kHeartbeat, 1));
  server->KillConnections();
  ASSERT_TRUE(WaitUntil([&] { return recorder.StateCount(LinkState::kUp) >= 2; }, kPatienceMs));
  // Five beats span 50 + 4 x 3000 ms, two idle deadlines of 6000 ms.
  const int second = 2;
  ASSERT_TRUE(server->WaitFor(
      [&](const std::vector<ReceivedFrame>& f) {
        return Only(OnConnection(f, second), AskType::kHeartbeat).size() >= 5;
      },
      kPatienceMs))
      << "no heartbeat on the new connection";
  const auto beats = Only(OnConnection(server->Frames(), second), AskType::kHeartbeat);
  EXPECT_TRUE(TookAbout(beats[0].time - AcceptOf(server->Events(), second).time, first));
  // Each next beat waits the long interval (not the first one's 50 ms again) and comes
  // before the idle deadline, as above.
  for (std::size_t i = 1; i < beats.size(); ++i) {
    EXPECT_TRUE(TookAbout(beats[i].time - beats[i - 1].time, every)) << i;
  }
  EXPECT_EQ(recorder.StateCount(LinkState::kClosed), 1) << "only the kill closed the link";
  EXPECT_EQ(AcceptOf(server->Events(), 3).what, "") << "no third connection";
}

// The same at the production deadlines: 2 s to the reconnect, the first heartbeat 1 s
// after it, the next 8 s later.
TEST_F(LinkScenario, HeartbeatAfterAReconnectAtRealTime) {
  StartConnected(LinkTimers{});
  server->KillConnections();
  const int second = 2;
  ASSERT_TRUE(server->WaitFor(
      [&](const std::vector<ReceivedFrame>& f) {
        return Only(OnConnection(f, second), AskType::kHeartbeat).size() >= 2;
      },
      kPatienceMs));
  const auto beats = Only(OnConnection(server->Frames(), second), AskType::kHeartbeat);
  EXPECT_TRUE(TookAbout(beats[0].time - AcceptOf(server->Events(), second).time, 1.0));
  EXPECT_TRUE(TookAbout(beats[1].time - beats[0].time, 8.0));
  EXPECT_EQ(recorder.StateCount(LinkState::kClosed), 1);
}

// Entries the system cannot connect to: a host name, a word, blanks around an address.
// Each that does not parse is a failed connect and the rotation goes on; no call hangs.
TEST_F(LinkScenario, AddressesThatDoNotParseAreFailedConnectsAndNoCallHangs) {
  LinkTimers t = ScaledTimers(20);
  t.reconnect = milliseconds(100);
  Start(t);
  const std::uint16_t port = server->Listen();
  // Tried in the order localhost, bad, then the blank-padded address.
  MustReturn("AddServerEntry", [&] {
    channel->AddServerEntry("localhost", port, "nst");
    channel->AddServerEntry(" 127.0.0.1 ", port, "nst");
    channel->AddServerEntry("bad", port, "nst");
  });
  std::this_thread::sleep_for(milliseconds(50));  // the first attempt runs meanwhile
  MustReturn("SendAsk", [&] { Ask(kAssetQueryAsk, UserPayload(kDemoTrader), false); });
  MustReturn("SentCount", [&] { channel->SentCount(); });
  ASSERT_TRUE(WaitUntil([&] { return CallsOf(kAssetQueryAsk).size() == 1; }, kPatienceMs));
  EXPECT_EQ(CallsOf(kAssetQueryAsk)[0].result, kAskReplied);
  EXPECT_EQ(AcceptOf(server->Events(), 2).what, "") << "one connection, on the padded address";
  const auto states = recorder.States();
  ASSERT_GE(states.size(), 5u);
  const std::vector<int> firstFive{states[0].first, states[1].first, states[2].first, states[3].first,
                                   states[4].first};
  EXPECT_EQ(firstFive, (std::vector<int>{LinkState::kClosed, LinkState::kReconnecting, LinkState::kClosed,
                                         LinkState::kReconnecting, LinkState::kUp}));
  EXPECT_GE(Seconds(states[1].second - states[0].second), 0.1) << "the usual wait before the next server";
}

// A window that asked and was closed before the reply: its callback is withdrawn with it.
class AskingWindow {
 public:
  explicit AskingWindow(std::atomic<int>* replies) : replies_(replies) {}
  ~AskingWindow() { m_askOwner.Revoke(); }
  AskCallback Callback() { return AskCallback::Member(m_askOwner, this, &AskingWindow::OnReply); }
  bool OnReply(const MsgBody&, const std::string& payload, const std::int64_t&, const std::int64_t&) {
    lastPayload_ = payload;  // touches the window: freed memory once it is gone
    ++*replies_;
    return true;
  }

 private:
  AskOwner m_askOwner;
  std::string lastPayload_;
  std::atomic<int>* replies_;
};

TEST_F(LinkScenario, AReplyAfterItsWindowIsGoneTouchesNothing) {
  StartConnected();
  Reaction slow;
  slow.kind = Reaction::Delay;
  slow.delayMs = 300;
  server->SetReaction(kAssetQueryAsk, slow);
  std::atomic<int> replies{0};
  auto window = std::make_unique<AskingWindow>(&replies);
  const std::string payload = UserPayload(kDemoTrader);
  ASSERT_TRUE(channel->SendAsk(window->Callback(), &payload, &kAssetQueryAsk, MsgType::kRequest, false));
  ASSERT_TRUE(WaitFrames(kAssetQueryAsk, 1));
  window.reset();
  // A later request answered after the delayed one.
  ASSERT_TRUE(Ask(kAssetQueryAsk, UserPayload(kDemoTrader + 1), false));
  ASSERT_TRUE(WaitUntil([&] { return CallsOf(kAssetQueryAsk).size() == 1; }, kPatienceMs));
  EXPECT_EQ(replies.load(), 0);
  EXPECT_EQ(channel->SentCount(), 0u) << "the withdrawn reply was still matched and dropped";
}

// A new window in the memory of a closed one asks the same read while the closed
// one's is still in flight: it is another handler and its request goes out.
TEST_F(LinkScenario, ANewWindowAtAClosedOnesAddressIsNotItsRepeat) {
  StartConnected();
  Reaction never;
  never.kind = Reaction::Never;
  server->SetReaction(kOrderQueryAsk, never);
  std::atomic<int> replies{0};
  alignas(AskingWindow) unsigned char storage[sizeof(AskingWindow)];
  const std::string payload = UserPayload(kDemoTrader);
  auto* first = new (storage) AskingWindow(&replies);
  ASSERT_TRUE(channel->SendAsk(first->Callback(), &payload, &kOrderQueryAsk, MsgType::kRequest, true));
  EXPECT_FALSE(channel->SendAsk(first->Callback(), &payload, &kOrderQueryAsk, MsgType::kRequest, true))
      << "a true repeat of the same window";
  first->~AskingWindow();
  auto* second = new (storage) AskingWindow(&replies);
  EXPECT_TRUE(channel->SendAsk(second->Callback(), &payload, &kOrderQueryAsk, MsgType::kRequest, true));
  EXPECT_TRUE(WaitFrames(kOrderQueryAsk, 2));
  second->~AskingWindow();
}

TEST_F(LinkScenario, SilentServerIsLeftAfterTheIdleDeadlineAndHeartbeatsHoldTheLinkOpen) {
  LinkTimers t = ScaledTimers(20);
  t.heartbeatEvery = milliseconds(1000);
  t.idle = milliseconds(3000);  // a beat as late as a loaded machine makes it still comes first
  const double idle = Seconds(t.idle), every = Seconds(t.heartbeatEvery);
  StartConnected(t);
  std::this_thread::sleep_for(t.idle + t.heartbeatEvery);  // heartbeat answers hold it open
  EXPECT_EQ(recorder.StateCount(LinkState::kClosed), 0);

  server->SetSilent(true);
  const auto silentFrom = SteadyClock::now();
  ASSERT_TRUE(WaitUntil([&] { return recorder.StateCount(LinkState::kClosed) >= 1; }, kPatienceMs));
  const double waited = Seconds(recorder.States().back().second - silentFrom);
  EXPECT_GE(waited, idle - every - kLateS);  // the last answer came at most one late beat before
  EXPECT_LT(waited, idle + kLateS);
}

// The body deadline is twice a loaded machine's lateness, as the connect deadline above.
TEST_F(LinkScenario, BodyThatStallsClosesAfterTheBodyDeadline) {
  LinkTimers t = ScaledTimers(20);
  t.body = milliseconds(static_cast<int>(2 * kLateS * 1000));
  t.idle = 4 * t.body;  // the idle deadline lies past a late or doubled body deadline
  StartConnected(t);
  server->StallNextFrame();
  const auto asked = SteadyClock::now();
  Ask(kAssetQueryAsk, UserPayload(kDemoTrader), false);
  ASSERT_TRUE(WaitUntil([&] { return recorder.StateCount(LinkState::kClosed) >= 1; }, kPatienceMs));
  const double waited = Seconds(recorder.States().back().second - asked);
  const double due = Seconds(t.body);
  EXPECT_GE(waited, due);
  EXPECT_LT(waited, due + kLateS) << "the body deadline, not the idle one";
}

// The server dies with work in flight: the next server gets the re-login first, then
// the requests made while down, then the re-sent ones with their own sequence and
// bytes, then the kept subscription. Reads in flight are dropped; the order in flight
// is reported with an unknown outcome and not sent again.
TEST_F(LinkScenario, KilledServerReconnectReplaysInOrder) {
  LinkTimers t = ScaledTimers(20);
  t.reconnect = milliseconds(2000);  // a second delay lies beyond a loaded machine's lateness
  Start(t);
  const std::uint16_t a = server->Listen();
  const std::uint16_t b = server->Listen();
  channel->AddServerEntry("127.0.0.1", a, "nst");
  channel->AddServerEntry("127.0.0.1", b, "nst");
  ASSERT_TRUE(WaitUntil([&] { return recorder.StateCount(LinkState::kUp) >= 1; }, kPatienceMs));

  const std::string login = LoginPayload("demo", "demo");
  channel->SetLoginAsk(AskCallback(), &login, &kLoginAsk);
  ASSERT_TRUE(Ask(kLoginAsk, login, false));
  const std::string code = CodePayload("USAAPL");
  const int subscribe = AskType::kSubscribe;
  channel->Subscribe(recorder.Callback("OnPush"), &code, &subscribe);
  ASSERT_TRUE(WaitFrames(AskType::kSubscribe, 1));

  Reaction never;
  never.kind = Reaction::Never;
  for (int askType : {kUserListAsk, kOrderQueryAsk, kOrderAskType}) server->SetReaction(askType, never);
  Ask(kUserListAsk, UserPayload(kDemoManager), false);
  Ask(kOrderQueryAsk, UserPayload(kDemoTrader), true);
  Ask(kOrderAskType, OrderPayload(kDemoTrader, "USAAPL", 100), false);
  ASSERT_TRUE(WaitFrames(kOrderAskType, 1));
  ASSERT_TRUE(WaitFrames(kUserListAsk, 1));
  ASSERT_TRUE(WaitFrames(kOrderQueryAsk, 1));
  server->ClearReactions();
  server->SetPortMode(a, PortMode::Refuse);

  server->KillConnections();
  ASSERT_TRUE(WaitUntil([&] { return recorder.StateCount(LinkState::kClosed) >= 1; }, kPatienceMs));
  const ReceivedFrame listOnA = Only(server->Frames(), kUserListAsk).at(0);
  Ask(kAssetQueryAsk, UserPayload(kDemoTrader), false);  // made while down

  ASSERT_TRUE(WaitUntil([&] { return OnPort(server->Frames(), b).size() >= 4; }, kPatienceMs));
  const auto accepts = server->Events();
  const auto onB = OnPort(server->Frames(), b);
  ASSERT_GE(onB.size(), 4u);
  EXPECT_EQ(onB[0].askType, static_cast<std::uint64_t>(kLoginAsk));
  EXPECT_EQ(onB[0].payload, login);
  EXPECT_EQ(onB[1].askType, static_cast<std::uint64_t>(kAssetQueryAsk));
  EXPECT_EQ(onB[2].askType, static_cast<std::uint64_t>(kUserListAsk));
  EXPECT_EQ(onB[2].askSequence, listOnA.askSequence);
  EXPECT_EQ(onB[2].payload, listOnA.payload);
  EXPECT_EQ(onB[3].askType, static_cast<std::uint64_t>(AskType::kSubscribe));
  EXPECT_EQ(onB[3].payload, code);
  for (const ReceivedFrame& f : onB) {
    EXPECT_NE(f.askType, static_cast<std::uint64_t>(kOrderQueryAsk));
    EXPECT_NE(f.askType, static_cast<std::uint64_t>(kOrderAskType));
  }
  // The next server is tried one reconnect delay after the reset.
  double resetAt = -1, acceptedAt = -1;
  for (const ServerEvent& e : accepts) {
    if (e.what == "reset" && e.port == a && resetAt < 0) resetAt = e.time;
    if (e.what == "accept" && e.port == b) acceptedAt = e.time;
  }
  EXPECT_GE(acceptedAt - resetAt, Seconds(t.reconnect));
  EXPECT_LT(acceptedAt - resetAt, Seconds(t.reconnect) + kLateS);
  const auto orders = CallsOf(kOrderAskType);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].result, kAskOutcomeUnknown);
  EXPECT_TRUE(WaitUntil([&] { return CallsOf(kUserListAsk).size() == 1; }, kPatienceMs));
  EXPECT_TRUE(CallsOf(kOrderQueryAsk).empty());
}

// The changes a user makes: never written twice, never written by themselves later.
const int kChangeAsks[] = {kOrderAskType, kCancelAskType, kWatchChangeAsk};

// A write that cannot end holds every later request in the queue. When that link drops,
// each change still queued is told it was not sent and never goes out; the reads that
// were queued go to the next server, the read in flight is dropped.
TEST_F(LinkScenario, ChangesQueuedAtADropAreToldNotSentAndNeverGoOutLater) {
  LinkTimers t = ScaledTimers(20);
  t.idle = milliseconds(20000);  // the stuck server sends nothing: only its reset drops the link
  t.reconnect = milliseconds(100);
  Start(t);
  StuckPeer stuck;
  const std::uint16_t next = server->Listen();
  channel->AddServerEntry("127.0.0.1", stuck.Port(), "nst");
  channel->AddServerEntry("127.0.0.1", next, "nst");
  ASSERT_TRUE(WaitUntil([&] { return recorder.StateCount(LinkState::kUp) >= 1; }, kPatienceMs));
  // Far more than the socket buffers hold, and the peer reads nothing.
  ASSERT_TRUE(Ask(kTickAsk, RandomBytes(16 << 20), true, "OnStuck"));
  ASSERT_TRUE(WaitUntil([&] { return channel->SentCount() == 1 && channel->QueuedCount() == 0; }, kPatienceMs));

  for (int askType : kChangeAsks) ASSERT_TRUE(Ask(askType, OrderPayload(kDemoTrader, "USAAPL", 100), true));
  ASSERT_TRUE(Ask(kUserListAsk, UserPayload(kDemoManager), false));
  ASSERT_TRUE(Ask(kOrderQueryAsk, UserPayload(kDemoTrader), true));
  EXPECT_EQ(channel->QueuedCount(), 5u) << "the first write has not ended";
  stuck.Reset();

  ASSERT_TRUE(WaitUntil([&] { return CallsOf(kUserListAsk).size() == 1 && CallsOf(kOrderQueryAsk).size() == 1; },
                        kPatienceMs));
  EXPECT_EQ(CallsOf(kUserListAsk)[0].result, kAskReplied);
  EXPECT_EQ(CallsOf(kOrderQueryAsk)[0].result, kAskReplied);
  EXPECT_TRUE(CallsOf(kTickAsk).empty());
  for (int askType : kChangeAsks) {
    SCOPED_TRACE(askType);
    const auto calls = CallsOf(askType);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].result, kAskNotSent);
    EXPECT_TRUE(calls[0].payload.empty());
    EXPECT_TRUE(Only(server->Frames(), askType).empty()) << "sent after the reconnect";
  }
  EXPECT_EQ(channel->QueuedCount() + channel->SentCount(), 0u);
}

// A change handed over while no link is up - before the first connect, or between a drop
// and the reconnect - is told at once that it was not sent (on a pool thread, after
// SendAsk has returned) and does not go out when a link comes up. A read waits as before.
TEST_F(LinkScenario, AChangeMadeWhileNoLinkIsUpIsToldAtOnceAndNeverSent) {
  LinkTimers t = ScaledTimers(20);
  t.reconnect = milliseconds(100);
  Start(t);
  const auto askAll = [&](std::size_t told) {
    for (int askType : kChangeAsks) ASSERT_TRUE(Ask(askType, OrderPayload(kDemoTrader, "USAAPL", 100), true));
    ASSERT_TRUE(WaitUntil([&] { return recorder.CallCount() == told; }, kPatienceMs));
  };
  askAll(3);  // no server yet
  ASSERT_TRUE(Ask(kUserListAsk, UserPayload(kDemoManager), false));
  const std::uint16_t port = server->Listen();
  channel->AddServerEntry("127.0.0.1", port, "nst");
  ASSERT_TRUE(WaitUntil([&] { return CallsOf(kUserListAsk).size() == 1; }, kPatienceMs));

  server->SetPortMode(port, PortMode::Refuse);
  server->KillConnections();
  ASSERT_TRUE(WaitUntil([&] { return recorder.StateCount(LinkState::kReconnecting) >= 1; }, kPatienceMs));
  askAll(7);  // the link is down
  server->SetPortMode(port, PortMode::Normal);
  ASSERT_TRUE(WaitUntil([&] { return recorder.StateCount(LinkState::kUp) >= 2; }, kPatienceMs));
  ASSERT_TRUE(Ask(kAssetQueryAsk, UserPayload(kDemoTrader), false));
  ASSERT_TRUE(WaitUntil([&] { return CallsOf(kAssetQueryAsk).size() == 1; }, kPatienceMs));

  for (int askType : kChangeAsks) {
    SCOPED_TRACE(askType);
    const auto calls = CallsOf(askType);
    ASSERT_EQ(calls.size(), 2u);
    for (const CallRecord& call : calls) {
      EXPECT_EQ(call.result, kAskNotSent);
      EXPECT_NE(call.thread, std::this_thread::get_id()) << "told inside the caller's SendAsk";
    }
    EXPECT_TRUE(Only(server->Frames(), askType).empty());
  }
}

// Each crafted frame gets its outcome over a live link, and the link recovers.
TEST_F(LinkScenario, HostileFramesCloseOrAreSkippedAndTheLinkRecovers) {
  LinkTimers t = ScaledTimers(20);
  t.reconnect = milliseconds(50);
  StartConnected(t);
  for (const HostileFrame& hostile : HostileFrameTable()) {
    SCOPED_TRACE(hostile.name);
    const int closesBefore = recorder.StateCount(LinkState::kClosed);
    const int upsBefore = recorder.StateCount(LinkState::kUp);
    server->SendRaw(hostile.wire);
    if (hostile.expected == FrameStatus::CloseLink) {
      ASSERT_TRUE(WaitUntil([&] { return recorder.StateCount(LinkState::kClosed) > closesBefore; }, kPatienceMs));
      ASSERT_TRUE(WaitUntil([&] { return recorder.StateCount(LinkState::kUp) > upsBefore; }, kPatienceMs));
    }
    // Either way the next request is answered; a skipped frame, read before that reply,
    // closed nothing.
    const std::size_t answered = CallsOf(kAssetQueryAsk).size();
    Ask(kAssetQueryAsk, UserPayload(kDemoTrader), false);
    ASSERT_TRUE(WaitUntil([&] { return CallsOf(kAssetQueryAsk).size() == answered + 1; }, kPatienceMs));
    if (hostile.expected != FrameStatus::CloseLink) {
      EXPECT_EQ(recorder.StateCount(LinkState::kClosed), closesBefore);
    }
  }
}

TEST_F(LinkScenario, PushesReachThePushCallback) {
  StartConnected();
  const std::string code = CodePayload("USAAPL");
  const int subscribe = AskType::kSubscribe;
  ASSERT_TRUE(channel->Subscribe(recorder.Callback("OnPush"), &code, &subscribe));
  ASSERT_TRUE(WaitFrames(AskType::kSubscribe, 1));
  server->StartPushes(200);
  EXPECT_TRUE(WaitUntil([&] { return CallsOf(AskType::kQuotePush).size() >= 20; }, kPatienceMs));
  server->StopPushes();
  for (const CallRecord& c : CallsOf(AskType::kQuotePush)) EXPECT_EQ(c.result, kAskReplied);
}

// Under a flood of pushes the frames wait in the socket for the read spacing and come many
// to a read (each read costs the same whatever it brings); every push still arrives.
TEST_F(LinkScenario, AFloodIsReadManyFramesToARead) {
  LinkTimers t = ScaledTimers(20);
  t.readSpacing = milliseconds(50);
  std::atomic<int> reads{0};
  t.readEnded = [&] { ++reads; };
  StartConnected(t);
  const std::string code = CodePayload("USAAPL");
  const int subscribe = AskType::kSubscribe;
  ASSERT_TRUE(channel->Subscribe(recorder.Callback("OnPush"), &code, &subscribe));
  ASSERT_TRUE(WaitFrames(AskType::kSubscribe, 1));
  const int readsBefore = reads.load();
  server->StartPushes(1000);
  ASSERT_TRUE(WaitUntil([&] { return CallsOf(AskType::kQuotePush).size() >= 1000; }, kPatienceMs));
  server->StopPushes();
  const std::size_t pushes = CallsOf(AskType::kQuotePush).size();
  const int floodReads = std::max(1, reads.load() - readsBefore);
  EXPECT_GE(pushes / static_cast<std::size_t>(floodReads), 10u)
      << pushes << " pushes in " << floodReads << " reads: about 50 to a read at 50 ms apart, 1 without spacing";
  ASSERT_TRUE(WaitUntil([&] { return server->PushesSent() == CallsOf(AskType::kQuotePush).size(); }, kPatienceMs))
      << "sent " << server->PushesSent() << ", arrived " << CallsOf(AskType::kQuotePush).size();
}

// A link that has been quiet for longer than the spacing reads at once: a reply is not
// held back for it.
TEST_F(LinkScenario, AQuietLinkReadsAReplyAtOnce) {
  LinkTimers t = ScaledTimers(20);
  t.readSpacing = milliseconds(2000);
  t.heartbeatFirst = t.heartbeatEvery = milliseconds(60000);
  t.idle = milliseconds(60000);
  StartConnected(t);
  std::this_thread::sleep_for(t.readSpacing + milliseconds(200));  // the last read began longer ago
  const auto asked = SteadyClock::now();
  ASSERT_TRUE(Ask(kAssetQueryAsk, UserPayload(kDemoTrader), false));
  ASSERT_TRUE(WaitUntil([&] { return CallsOf(kAssetQueryAsk).size() >= 1; }, kPatienceMs));
  EXPECT_LT(Seconds(CallsOf(kAssetQueryAsk).front().when - asked), 1.0) << "the reply waited for the read spacing";
  EXPECT_EQ(recorder.StateCount(LinkState::kClosed), 0);
}

}  // namespace
