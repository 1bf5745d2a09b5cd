// The Windows build of the link and channel against a small loopback peer inside the
// test: connect, request and reply, heartbeat, and a reconnect after the peer drops.
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ClientNClass.h"
#include "FrameReader.h"

namespace asio = boost::asio;
using asio::ip::tcp;
using std::chrono::milliseconds;

namespace {

std::string WireOf(const std::string& body) {
  FrameHeader header;
  std::string wire;
  EncodeFrame(body, &header, &wire);
  return std::string(reinterpret_cast<const char*>(&header), sizeof header) + wire;
}

// Accepts connections one after another; answers every entry with its own header and
// its payload extended by one field.
class Peer {
 public:
  Peer() : acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
    thread_ = std::thread([this] { Serve(); });
  }
  ~Peer() {
    stop_ = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    thread_.join();
  }
  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
  std::atomic<int> accepts{0}, heartbeats{0}, requests{0};
  std::atomic<bool> dropNext{false};  // drop the link on the next request, once

 private:
  void Serve() {
    while (!stop_) {
      tcp::socket socket(io_);
      boost::system::error_code ec;
      acceptor_.accept(socket, ec);
      if (ec) return;
      ++accepts;
      FrameReader reader;
      std::vector<char> buffer(64 * 1024);
      bool open = true;
      while (open && !stop_) {
        const std::size_t n = socket.read_some(asio::buffer(buffer), ec);
        if (ec) break;
        reader.Feed(std::string_view(buffer.data(), n), [&](std::string_view body) {
          NetEnvelope envelope;
          if (!ParseEnvelope(body.data(), body.size(), &envelope)) return true;
          for (const auto& entry : envelope.m_net_pack()) {
            const MsgBody& header = entry.second.m_msgbody();
            if (header.m_lasktype() == AskType::kHeartbeat) {
              ++heartbeats;
            } else if (++requests, dropNext.exchange(false)) {
              open = false;
              return false;
            }
            // The payload and a field 2 after it: still a well-formed message.
            const std::string reply = BuildEnvelopeBody(header, entry.second.m_msg() + "\x12\x02ok");
            asio::write(socket, asio::buffer(WireOf(reply)), ec);
          }
          return true;
        });
      }
      socket.close(ec);
    }
  }

  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Three threads running `io` until the object goes, whichever way the test ends.
class IoThreads {
 public:
  explicit IoThreads(asio::io_context& io) : io_(io), work_(asio::make_work_guard(io)) {
    for (int i = 0; i < 3; ++i) threads_.emplace_back([this] { io_.run(); });
  }
  ~IoThreads() { Stop(); }
  void Stop() {
    work_.reset();
    io_.stop();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

 private:
  asio::io_context& io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::vector<std::thread> threads_;
};

// A deadline for what comes for sure: it costs nothing when the event comes, and a
// loaded machine may take its time.
constexpr int kPatienceMs = 60000;

bool WaitUntil(const std::function<bool()>& ready, int timeoutMs = kPatienceMs) {
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(timeoutMs);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return true;
}

TEST(LinkUnderWindows, RequestReplyHeartbeatAndReconnect) {
  Peer peer;
  asio::io_context io;
  IoThreads pool(io);

  LinkTimers timers;
  timers.heartbeatFirst = milliseconds(50);
  timers.heartbeatEvery = milliseconds(100);
  timers.reconnect = milliseconds(100);
  auto channel = std::make_unique<ZQ_CClientNClass>(io, timers);
  std::atomic<int> ups{0};
  channel->SetStateCallback([&](int state) { ups += state == LinkState::kUp; });
  std::mutex mutex;
  std::vector<std::string> replies;
  std::vector<std::int64_t> results;
  AskCallback onReply([&](const MsgBody&, const std::string& payload, const std::int64_t&,
                          const std::int64_t& result) {
    std::lock_guard<std::mutex> lock(mutex);
    replies.push_back(payload);
    results.push_back(result);
    return true;
  }, &replies, "OnReply");

  channel->AddServerEntry("127.0.0.1", peer.port(), "nst");
  const std::string payload("\x0a\x02hi", 4);  // field 1, bytes "hi"
  const int askType = 1010011;
  ASSERT_TRUE(channel->SendAsk(onReply, &payload, &askType, 0, false));
  ASSERT_TRUE(WaitUntil([&] { std::lock_guard<std::mutex> lock(mutex); return replies.size() == 1; }));
  EXPECT_EQ(replies[0], payload + "\x12\x02ok");
  EXPECT_EQ(results[0], kAskReplied);
  EXPECT_TRUE(WaitUntil([&] { return peer.heartbeats >= 2; }));

  // The peer drops the link on the next request: it is written again after the reconnect.
  peer.dropNext = true;
  ASSERT_TRUE(channel->SendAsk(onReply, &payload, &askType, 0, false));
  EXPECT_TRUE(WaitUntil([&] { std::lock_guard<std::mutex> lock(mutex); return replies.size() == 2; }));
  EXPECT_GE(peer.accepts.load(), 2) << "requests seen " << peer.requests.load();
  EXPECT_GE(ups.load(), 2);
  pool.Stop();
  channel.reset();
}

}  // namespace
