#pragma once
// Shared pieces of the link scenario tests and benchmarks: an I/O pool, scaled-down
// deadlines, a recorder of callbacks and request payloads of the demo server.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ClientNClass.h"

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The request layer's pool: one io_context run by several threads.
class IoPool {
 public:
  explicit IoPool(int threads = 5);
  ~IoPool();
  boost::asio::io_context& io() { return io_; }
  void Stop();

 private:
  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  std::vector<std::thread> threads_;
};

// The production deadlines divided by `divisor`.
LinkTimers ScaledTimers(int divisor);

// How long a test waits for something that is due before it calls it lost. The wait ends
// as soon as the thing comes, so room for a loaded machine costs an idle one nothing.
constexpr int kPatienceMs = 60000;
// How late a loaded machine may run a timer. A test of a deadline sets its timers so that
// the wrong outcome it guards against lies further off than this.
constexpr double kLateS = 1.5;
// How much earlier than the client's timer the server may stamp what that timer sent.
constexpr double kEarlyS = 0.3;

struct CallRecord {
  std::int64_t askType = 0;
  std::uint64_t sequence = 0;
  std::int64_t result = 0;
  std::string payload;
  SteadyClock::time_point when;
  std::thread::id thread;  // the thread the callback ran on
};

// Collects AskCallback calls and connection states from any thread.
class Recorder {
 public:
  AskCallback Callback(const char* handler = "OnReply");
  ConnectStateCallback StateCallback();
  std::vector<CallRecord> Calls() const;
  std::vector<std::pair<int, SteadyClock::time_point>> States() const;
  std::size_t CallCount() const;
  int StateCount(int state) const;

 private:
  mutable std::mutex mutex_;
  std::vector<CallRecord> calls_;
  std::vector<std::pair<int, SteadyClock::time_point>> states_;
};

// A server that accepts one connection and never reads from it, so that a write larger
// than the socket buffers stays in flight; Reset() then drops the connection as a
// crashed server does.
class StuckPeer {
 public:
  StuckPeer();
  ~StuckPeer();
  std::uint16_t Port() const;
  void Reset();  // once the client has connected

 private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::ip::tcp::socket socket_{io_};
  std::thread acceptorThread_;
};

// Request payloads for the demo server.
std::string LoginPayload(const std::string& user, const std::string& password);
std::string UserPayload(std::int64_t userId);  // user list, order/deal/asset queries (field 1)
std::string CodePayload(const std::string& code);  // subscribe, unsubscribe, ticks (field 1)
std::string OrderPayload(std::int64_t userId, const std::string& code, int qty);
std::string RandomBytes(std::size_t size);  // bytes that do not compress

constexpr int kLoginAsk = 1050006;
constexpr int kUserListAsk = 1050009;
constexpr int kOrderQueryAsk = 1050002;
constexpr int kDealQueryAsk = 1050003;
constexpr int kAssetQueryAsk = 1050005;
constexpr int kTickAsk = 1010011;
constexpr int kWatchChangeAsk = 1060029;
constexpr std::int64_t kDemoManager = 10001;
constexpr std::int64_t kDemoTrader = 30001;

bool WaitUntil(const std::function<bool()>& ready, int timeoutMs);
