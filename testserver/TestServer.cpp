/*
 * Runs a loopback server for the frame protocol on one asio I/O thread, which owns all connection,
 * port, reaction and push state inside Impl. Public methods hand their work to that thread through
 * Run and wait for it; only the frame and event logs sit under logMutex, so that other threads can
 * copy them or wait on them. Received bytes go from Read through the FrameReader to OnBody and
 * OnRequest, which record each request, pick a reaction and build a reply envelope. Send queues
 * frames and Write sends each batch in one write. A 1 ms timer drives quote pushes to subscribed
 * codes.
 */
#include "TestServer.h"

#include <boost/asio.hpp>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <set>
#include <thread>
#include <vector>

#include "DemoAnswers.h"
#include "FrameReader.h"
#include "HostileFrames.h"
#include "Md5.h"
#include "NQR_ASK_SUBSCRIBE_STOCK.pb.h"
#include "NQR_STOCK_PANKOU.pb.h"
#include "NetEnvelope.h"

namespace asio = boost::asio;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// The message type of every reply; heartbeat answers echo the request's own message type instead.
constexpr int kReplyMsgType = 1;
// Added to the request's sequence for Reaction::UnknownSequence, so the reply matches no sequence
// the client sent.
constexpr std::uint64_t kUnknownSequenceOffset = 1000000;

// WireFrame gives an empty string when encoding fails, and Send drops empty strings.
std::string FrameOf(const NetEnvelope& envelope) { return WireFrame(envelope.SerializeAsString()); }

// Entries are keyed in the envelope's map; writing the same key twice keeps only the last pack.
void AddEntry(NetEnvelope* envelope, std::uint32_t key, const MsgBody& header, const std::string& msg) {
  NetPack pack;
  FillNetPack(&pack, header, msg);
  (*envelope->mutable_m_net_pack())[key] = pack;
}

}  // namespace

// One accepted socket. Each pending handler holds a shared pointer to it, so the connection
// outlives Drop until those handlers have run. The open flag turns false once, in Drop, and the
// handlers check it before using the socket.
struct Connection : std::enable_shared_from_this<Connection> {
  Connection(asio::io_context& io, int id, std::uint16_t port) : socket(io), id(id), port(port) {}
  tcp::socket socket;
  int id;
  std::uint16_t port;
  FrameReader reader;
  std::vector<char> buffer = std::vector<char>(64 * 1024);
  std::deque<std::string> writes;     // frames waiting for the write in flight
  std::vector<std::string> writing;  // the frames of the write in flight, all in one
  bool open = true;
  // Set when StallNextFrame cut a frame short on this connection; Send queues nothing more after
  // that.
  bool stalled = false;
  // Codes subscribed on this connection, kept sorted by the set; PushOnce rotates through them.
  std::set<std::string> codes;
};
using ConnectionPtr = std::shared_ptr<Connection>;

struct ListenPort {
  std::uint16_t port = 0;
  PortMode mode = PortMode::Normal;
  std::unique_ptr<tcp::acceptor> acceptor;
  std::unique_ptr<tcp::acceptor> holder;              // bound, not listening: Refuse
  std::vector<std::unique_ptr<tcp::socket>> fillers;  // hold a full accept queue
};

struct TestServer::Impl {
  // The thread starts last, after the demo answers are registered, so the I/O thread never sees a
  // half-filled table.
  explicit Impl(const TestServerOptions& options)
      : options(options), data(options.seed, options.stockCount), pushTimer(io), work(io.get_executor()) {
    RegisterDemoAnswers(&answers, &data);
    thread = std::thread([this] { io.run(); });
  }
  ~Impl() {
    // Cleanup runs on the I/O thread first; only then is the work guard released, the loop stopped
    // and the thread joined.
    Run([this] {
      pushRate = 0;
      pushTimer.cancel();
      for (auto& entry : ports) CloseListener(entry.second.get());
      for (auto& c : connections) Drop(c, nullptr);
    });
    work.reset();
    io.stop();
    thread.join();
  }

  // Runs on the I/O thread and waits for it.
  template <class Fn>
  auto Run(Fn fn) -> decltype(fn()) {
    // When already on the I/O thread, posting and then waiting would block that thread on work
    // only it can run, so fn is called directly.
    if (thread.get_id() == std::this_thread::get_id()) return fn();
    std::packaged_task<decltype(fn())()> task(std::move(fn));
    auto result = task.get_future();
    // Capturing the task by reference holds because this call blocks in get() until the task has
    // run; an exception from fn is rethrown there to the caller.
    asio::post(io, [&task] { task(); });
    return result.get();
  }

  // Seconds since the server was built; this is the timestamp of every recorded frame and event.
  double Now() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

  void Record(const ServerEvent& event) {
    std::lock_guard<std::mutex> lock(logMutex);
    events.push_back(event);
    if (options.log) std::fprintf(options.log, "%s\n", EventLogLine(event).c_str()), std::fflush(options.log);
  }
  void Record(const ReceivedFrame& frame) {
    {
      std::lock_guard<std::mutex> lock(logMutex);
      frames.push_back(frame);
      if (options.log) std::fprintf(options.log, "%s\n", FrameLogLine(frame).c_str()), std::fflush(options.log);
    }
    // Wakes WaitFor. Only frames notify, so events alone never end a wait.
    logChanged.notify_all();
  }

  // ---- listening ----

  void OpenListener(ListenPort* lp) {
    const int backlog = lp->mode == PortMode::NeverAccept ? 0 : asio::socket_base::max_listen_connections;
    lp->acceptor = std::make_unique<tcp::acceptor>(io);
    tcp::endpoint endpoint(asio::ip::address_v4::loopback(), lp->port);
    lp->acceptor->open(endpoint.protocol());
    lp->acceptor->set_option(asio::socket_base::reuse_address(true));
    lp->acceptor->bind(endpoint);
    lp->acceptor->listen(backlog);
    // With port 0 the system picks a free number; reading it back lets Listen report the port and
    // key it by that number.
    lp->port = lp->acceptor->local_endpoint().port();
    if (lp->mode == PortMode::NeverAccept) {
      // One connection nobody accepts fills a queue of length 0; later SYNs are dropped.
      auto filler = std::make_unique<tcp::socket>(io);
      filler->connect(tcp::endpoint(asio::ip::address_v4::loopback(), lp->port));
      lp->fillers.push_back(std::move(filler));
      return;
    }
    Accept(lp);
  }

  void CloseListener(ListenPort* lp) {
    boost::system::error_code ignored;
    // A pending async_accept on the closed acceptor completes with an error, which ends that
    // accept loop.
    if (lp->acceptor) lp->acceptor->close(ignored);
    lp->acceptor.reset();
    if (lp->holder) lp->holder->close(ignored);
    lp->holder.reset();
    lp->fillers.clear();
  }

  // A refusing port keeps a socket bound to its number without listening: connects are
  // refused as with no socket at all, and no other program is given the number meanwhile
  // (one let go went to another test's server on a busy machine, and the client reconnected
  // there).
  void HoldRefusing(ListenPort* lp) {
    lp->holder = std::make_unique<tcp::acceptor>(io);
    lp->holder->open(tcp::v4());
    lp->holder->set_option(asio::socket_base::reuse_address(true));  // past its closed links' TIME_WAIT
    lp->holder->bind(tcp::endpoint(asio::ip::address_v4::loopback(), lp->port));
    lp->port = lp->holder->local_endpoint().port();
  }

  void Accept(ListenPort* lp) {
    // Ids count from 1 across all ports, in the order accepts are armed rather than completed.
    auto c = std::make_shared<Connection>(io, ++connectionCount, lp->port);
    tcp::acceptor* acceptor = lp->acceptor.get();
    acceptor->async_accept(c->socket, [this, lp, acceptor, c](const boost::system::error_code& error) {
      // After SetPortMode the ListenPort holds a new acceptor; comparing pointers stops an old
      // accept loop from re-arming beside the new one.
      if (error || lp->acceptor.get() != acceptor) return;  // closed or replaced
      Record(ServerEvent{Now(), c->port, c->id, "accept"});
      if (lp->mode == PortMode::ResetOnAccept) {
        // The socket was never added to connections, so Drop only resets it and records the event.
        Drop(c, "reset");
      } else {
        boost::system::error_code ignored;
        // Turns off Nagle's algorithm, so small replies and pushes leave at once.
        c->socket.set_option(tcp::no_delay(true), ignored);
        connections.push_back(c);
        Read(c);
      }
      Accept(lp);
    });
  }

  // ---- connections ----

  void Drop(const ConnectionPtr& c, const char* why) {
    // Each connection is closed and recorded at most once, whichever handler gets here first.
    if (!c->open) return;
    c->open = false;
    boost::system::error_code ignored;
    c->socket.set_option(asio::socket_base::linger(true, 0), ignored);  // a reset, not a FIN
    c->socket.close(ignored);
    connections.erase(std::remove(connections.begin(), connections.end(), c), connections.end());
    // A null reason, as from the destructor, closes the socket without recording an event.
    if (why) Record(ServerEvent{Now(), c->port, c->id, why});
  }

  void Read(const ConnectionPtr& c) {
    c->socket.async_read_some(asio::buffer(c->buffer), [this, c](const boost::system::error_code& error,
                                                                 std::size_t bytes) {
      // After Drop has closed the socket, a late completion is ignored rather than recorded a
      // second time.
      if (!c->open) return;
      if (error) {
        Drop(c, "close");
        return;
      }
      const FrameStatus status = c->reader.Feed(std::string_view(c->buffer.data(), bytes),
                                                [this, c](std::string_view body) {
                                                  OnBody(c, body);
                                                  return c->open;
                                                });
      // Any other status, DropFrame included, keeps the link and reads on.
      if (status == FrameStatus::CloseLink) {
        Drop(c, "close");
        return;
      }
      Read(c);
    });
  }

  void OnBody(const ConnectionPtr& c, std::string_view body) {
    NetEnvelope envelope;
    // A body that is not an envelope is dropped without a record.
    if (!ParseEnvelope(body.data(), body.size(), &envelope)) return;
    std::vector<std::uint32_t> keys;
    for (const auto& entry : envelope.m_net_pack()) keys.push_back(entry.first);
    // Entries are handled by ascending key, because the iteration order of a protobuf map is
    // unspecified.
    std::sort(keys.begin(), keys.end());
    for (std::uint32_t key : keys) {
      if (!c->open) return;
      const NetPack& pack = envelope.m_net_pack().at(key);
      OnRequest(c, pack.m_msgbody(), pack.m_msg());
    }
  }

  void OnRequest(const ConnectionPtr& c, const MsgBody& header, const std::string& payload) {
    const int askType = static_cast<int>(header.m_lasktype());
    const AnswerEntry* entry = answers.Find(askType);
    // Recorded before the silent check, so a silent server still logs every request, whether its
    // ask type is known or not.
    Record(ReceivedFrame{Now(), c->port, c->id, header.m_lasktype(), header.m_cmsgtype(),
                         header.m_lasksequence(), header.m_idiscard(), header.m_ssendcount(), payload,
                         RequestJson(entry, payload)});
    if (silent) return;
    if (askType == AskType::kHeartbeat) {
      // Heartbeats bypass reactions and the answer table: one copy with an empty message, under
      // the request's sequence and message type.
      Send(c, Envelope(header, header.m_lasksequence(), header.m_cmsgtype(), std::string(), 1));
      return;
    }
    if (askType == AskType::kSubscribe || askType == AskType::kUnsubscribe) {
      // Subscriptions are tracked before the reaction is applied, so a Never or CloseLink reaction
      // still changes the set; an unparsable payload leaves the set as it was.
      ZQ::ZQ_NQR_ASK_SUBSCRIBE_STOCK_REQ request;  // both requests carry the code in field 1
      if (request.ParseFromString(payload)) {
        const std::string code = CodeText(request.m_stockid());
        if (askType == AskType::kSubscribe) c->codes.insert(code); else c->codes.erase(code);
      }
    }
    auto found = reactions.find(askType);
    const Reaction reaction = found == reactions.end() ? Reaction() : found->second;
    if (reaction.kind == Reaction::Never) return;
    if (reaction.kind == Reaction::CloseLink) {
      Drop(c, "reset");
      return;
    }
    std::string reply;
    if (reaction.kind == Reaction::Malformed) {
      // Malformed is checked before the table entry, so it answers even ask types that have no
      // entry.
      reply.assign("\x0a\xff\xff\xff\xff", 5);  // a length that runs past the end
    } else if (!entry) {
      return;  // an operation this server does not know
    } else if (reaction.kind == Reaction::Error) {
      reply = BuildErrorReply(*entry, reaction.errCode, reaction.info);
    } else {
      reply = entry->answer(payload);
    }
    std::uint64_t sequence = header.m_lasksequence();
    if (reaction.kind == Reaction::UnknownSequence) sequence += kUnknownSequenceOffset;
    // Copies below 1 are raised to 1, so Several sends at least one entry.
    const int copies = reaction.kind == Reaction::Several ? std::max(1, reaction.copies) : 1;
    // The frame and its server sequence are built now, even when the reply is held or delayed, so
    // server sequences follow the order of requests rather than the order of sending.
    const std::string frame = Envelope(header, sequence, kReplyMsgType, reply, copies);
    if (reaction.kind == Reaction::Hold) {
      // The connection is kept with the frame; if the connection has closed by release time, Send
      // drops the frame.
      held.emplace_back(c, frame);
      return;
    }
    if (reaction.kind == Reaction::Delay || (reaction.kind == Reaction::Error && reaction.delayMs > 0)) {
      // The timer is captured in its own handler, which keeps it alive until it fires; the wait's
      // error is ignored, and Send checks whether the link is still open.
      auto timer = std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(reaction.delayMs));
      timer->async_wait([this, c, frame, timer](const boost::system::error_code&) { Send(c, frame); });
      return;
    }
    Send(c, frame);
    // Twice sends identical bytes, server sequence included.
    if (reaction.kind == Reaction::Twice) Send(c, frame);
  }

  std::string Envelope(const MsgBody& request, std::uint64_t sequence, int msgType,
                       const std::string& msg, int copies) {
    MsgBody header;
    // The reply gets a fresh header; its server sequence advances once per envelope, and every
    // copy shares it.
    FillMsgBody(&header, msgType, static_cast<int>(request.m_lasktype()), 0, ++serverSequence, sequence);
    NetEnvelope envelope;
    for (int k = 0; k < copies; ++k) AddEntry(&envelope, static_cast<std::uint32_t>(k), header, msg);
    return FrameOf(envelope);
  }

  void Send(const ConnectionPtr& c, std::string wire) {
    // A stalled connection stays silent for good, and an empty wire means encoding failed.
    if (!c->open || c->stalled || wire.empty()) return;
    // The stall hits whichever connection sends next, then clears.
    if (stallNext) {
      stallNext = false;
      c->stalled = true;
      // Keeps the header and half the body: a 40-byte body leaves the header plus 20 bytes.
      wire.resize(kFrameHeaderSize + (wire.size() - kFrameHeaderSize) / 2);
    }
    c->writes.push_back(std::move(wire));
    // A write is in flight while writing is non-empty; its completion starts the next batch.
    if (c->writing.empty()) Write(c);
  }

  // Everything queued goes out in one write: a write a frame could not keep up with a
  // flood of pushes under Wine, and a reply queued behind them came seconds late.
  void Write(const ConnectionPtr& c) {
    std::vector<asio::const_buffer> buffers;
    while (!c->writes.empty()) {
      // The strings move into writing and stay there until the write completes, because the
      // buffers point into them.
      c->writing.push_back(std::move(c->writes.front()));
      c->writes.pop_front();
    }
    for (const std::string& frame : c->writing) buffers.push_back(asio::buffer(frame));
    asio::async_write(c->socket, buffers, [this, c](const boost::system::error_code& error, std::size_t) {
      if (!c->open) return;
      if (error) {
        Drop(c, "close");
        return;
      }
      c->writing.clear();
      if (!c->writes.empty()) Write(c);
    });
  }

  // ---- pushes ----

  void SchedulePushes() {
    // A 1 ms tick; each tick works out from the time since StartPushes how many pushes are due.
    pushTimer.expires_after(std::chrono::milliseconds(1));
    pushTimer.async_wait([this](const boost::system::error_code& error) {
      if (error || pushRate <= 0) return;
      const double elapsed = std::chrono::duration<double>(Clock::now() - pushStart).count();
      auto due = static_cast<std::uint64_t>(elapsed * pushRate);
      // After a stall, catch up by at most a tenth of a second's worth.
      const auto burst = static_cast<std::uint64_t>(std::max(1.0, pushRate / 10));
      // At 500 per second and 2.0 s in, due is 1000 and the burst is 50; with 900 already planned,
      // planning jumps to 950 and 50 pushes go out.
      if (due > pushesPlanned + burst) pushesPlanned = due - burst;
      for (; pushesPlanned < due; ++pushesPlanned) PushOnce();
      SchedulePushes();
    });
  }

  void PushOnce() {
    // Each planned push sends one frame to every connection that has subscriptions, so the total
    // frame rate grows with the number of such connections.
    for (const ConnectionPtr& c : connections) {
      if (c->codes.empty()) continue;
      auto it = c->codes.begin();
      // Rotates through the sorted codes: with three codes and pushesPlanned at 7, 7 % 3 = 1 picks
      // the second code.
      std::advance(it, static_cast<long>(pushesPlanned % c->codes.size()));
      const demo::Quote q = data.QuoteOf(*it, demo::DemoData::DemoNow() + static_cast<std::int64_t>(pushesPlanned));
      ZQ::ZQ_NQR_STOCK_PANKOU push;
      push.set_m_stockid(q.code);
      push.set_m_newprice(q.price);
      push.set_m_high(q.high);
      push.set_m_low(q.low);
      push.set_m_open(q.open);
      push.set_m_close(q.price);
      push.set_m_lastclose(q.lastClose);
      push.set_m_volume(q.volume);
      push.set_m_buyprice1(q.bid);
      push.set_m_buyvolume1(300);
      push.set_m_sellprice1(q.ask);
      push.set_m_sellvolume1(500);
      push.set_m_time(q.time);
      MsgBody header;
      // pushesSent counts every push built, including any that Send then drops, and also serves as
      // the push's sequence.
      FillMsgBody(&header, MsgType::kPush, AskType::kQuotePush, 0, ++serverSequence, ++pushesSent);
      // Steady-clock nanoseconds at sending, for latency measured in the same process.
      header.set_m_lback(static_cast<std::uint64_t>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count()));
      NetEnvelope envelope;
      AddEntry(&envelope, 0, header, push.SerializeAsString());
      Send(c, FrameOf(envelope));
    }
  }

  TestServerOptions options;
  demo::DemoData data;
  AnswerTable answers;
  asio::io_context io;
  asio::steady_timer pushTimer;
  asio::executor_work_guard<asio::io_context::executor_type> work;
  std::thread thread;
  const Clock::time_point start = Clock::now();

  // I/O thread only.
  std::map<std::uint16_t, std::unique_ptr<ListenPort>> ports;
  // Open connections in accept order; Drop removes them.
  std::vector<ConnectionPtr> connections;
  std::map<int, Reaction> reactions;
  std::vector<std::pair<ConnectionPtr, std::string>> held;  // replies waiting for ReleaseHeld
  int connectionCount = 0;
  bool silent = false;
  bool stallNext = false;
  std::uint64_t serverSequence = 0;
  // Pushes per second; a value of 0 or less stops the push loop at its next tick.
  double pushRate = 0;
  Clock::time_point pushStart;
  std::uint64_t pushesPlanned = 0;
  // Atomic because PushesSent reads it without going through Run.
  std::atomic<std::uint64_t> pushesSent{0};

  // Guards frames and events, which other threads read directly; the members are mutable so const
  // readers can lock.
  mutable std::mutex logMutex;
  mutable std::condition_variable logChanged;
  std::vector<ReceivedFrame> frames;
  std::vector<ServerEvent> events;
};

TestServer::TestServer(const TestServerOptions& options) : impl_(std::make_unique<Impl>(options)) {}
TestServer::~TestServer() = default;

std::uint16_t TestServer::Listen(std::uint16_t port, PortMode mode) {
  // A bind or listen failure throws on the I/O thread and is rethrown here through Run's future.
  return impl_->Run([&] {
    auto lp = std::make_unique<ListenPort>();
    lp->port = port;
    lp->mode = mode;
    if (mode != PortMode::Refuse)
      impl_->OpenListener(lp.get());
    else
      impl_->HoldRefusing(lp.get());
    const std::uint16_t bound = lp->port;
    // Keyed by the bound number, so a port opened with 0 is later found by the number Listen
    // returned.
    impl_->ports[bound] = std::move(lp);
    return bound;
  });
}

void TestServer::SetPortMode(std::uint16_t port, PortMode mode) {
  impl_->Run([&] {
    auto it = impl_->ports.find(port);
    if (it == impl_->ports.end()) return;
    ListenPort* lp = it->second.get();
    // Connections already accepted stay open; only the listening side changes.
    impl_->CloseListener(lp);
    lp->mode = mode;
    if (mode != PortMode::Refuse)
      impl_->OpenListener(lp);
    else
      impl_->HoldRefusing(lp);
  });
}

void TestServer::SetReaction(int askType, const Reaction& reaction) {
  impl_->Run([&] { impl_->reactions[askType] = reaction; });
}

void TestServer::ClearReactions() {
  impl_->Run([&] { impl_->reactions.clear(); });
}

void TestServer::ReleaseHeld() {
  impl_->Run([&] {
    // The held replies are moved out before sending; clear() then puts the moved-from vector,
    // whose contents are unspecified, back into a known empty state.
    const auto replies = std::move(impl_->held);
    impl_->held.clear();
    for (const auto& reply : replies) impl_->Send(reply.first, reply.second);
  });
}

void TestServer::SetSilent(bool silent) {
  impl_->Run([&] { impl_->silent = silent; });
}

void TestServer::StallNextFrame() {
  impl_->Run([&] { impl_->stallNext = true; });
}

void TestServer::KillConnections() {
  impl_->Run([&] {
    // Iterates over a copy, because Drop erases from connections while the loop runs.
    const auto all = impl_->connections;
    for (const ConnectionPtr& c : all) impl_->Drop(c, "reset");
  });
}

void TestServer::SendRaw(const std::string& wire) {
  impl_->Run([&] {
    // Goes through Send, so a pending stall and stalled connections apply, and an empty string
    // sends nothing.
    for (const ConnectionPtr& c : impl_->connections) impl_->Send(c, wire);
  });
}

void TestServer::StartPushes(double perSecond) {
  impl_->Run([&] {
    // Restarting resets the count and the start time; a new timer loop is armed only when none was
    // running, so the loops do not multiply.
    const bool running = impl_->pushRate > 0;
    impl_->pushRate = perSecond;
    impl_->pushStart = Clock::now();
    impl_->pushesPlanned = 0;
    if (!running && perSecond > 0) impl_->SchedulePushes();
  });
}

void TestServer::StopPushes() {
  impl_->Run([&] {
    impl_->pushRate = 0;
    // The pending wait ends with an error, so the handler returns without pushing.
    impl_->pushTimer.cancel();
  });
}

std::uint64_t TestServer::PushesSent() const { return impl_->pushesSent.load(); }

// Copies under the lock without using Run, so it can be called from any thread, the I/O thread
// included.
std::vector<ReceivedFrame> TestServer::Frames() const {
  std::lock_guard<std::mutex> lock(impl_->logMutex);
  return impl_->frames;
}

std::vector<ServerEvent> TestServer::Events() const {
  std::lock_guard<std::mutex> lock(impl_->logMutex);
  return impl_->events;
}

int TestServer::Connections() const {
  return impl_->Run([&] { return static_cast<int>(impl_->connections.size()); });
}

bool TestServer::WaitFor(const std::function<bool(const std::vector<ReceivedFrame>&)>& ready,
                         int timeoutMs) const {
  std::unique_lock<std::mutex> lock(impl_->logMutex);
  // ready runs with logMutex held, so it must not call Frames, Events or anything else that takes
  // that lock.
  return impl_->logChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return ready(impl_->frames); });
}

void TestServer::SetNewerBars(int count) {
  // Negative counts are clamped to 0.
  impl_->Run([&] { impl_->data.newerBars = std::max(0, count); });
}

void TestServer::SetKLinePaging(demo::KLinePaging paging) {
  impl_->Run([&] { impl_->data.klinePaging = paging; });
}

void TestServer::SetPassword(const std::string& password) {
  impl_->Run([&] {
    Md5 md5;
    md5.Digest(password.data(), static_cast<int>(password.size()));
    // Only the hex MD5 digest of the password is kept.
    impl_->data.passwordDigest = md5.ToHexString();
  });
}
