/*
 * Helpers shared by the link tests. IoPool runs one io_context on several threads, with a work
 * guard so run() keeps waiting while the queue is empty. Recorder stores callback calls and
 * connection states under one mutex and hands out copies. StuckPeer accepts a single connection on
 * a background thread and never reads from it; Reset() must come after the client has connected,
 * because it joins that thread. The payload builders serialize protobuf requests to strings.
 */
#include "link_test_support.h"

#include <random>

#include "Md5.h"
#include "NQR_AKS_USATRA_QERY_ASSETS.pb.h"
#include "NQR_ASK_SUBSCRIBE_STOCK.pb.h"
#include "NQR_ASK_USATRA_ENTRUST.pb.h"
#include "NQR_ASK_USATRA_LOGIN.pb.h"

// The work guard is built in the initializer list, before any thread calls run(), so no thread
// returns early on an empty queue.
IoPool::IoPool(int threads) : work_(io_.get_executor()) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { io_.run(); });
}

IoPool::~IoPool() { Stop(); }

// Resetting the guard lets run() return once idle, and stop() makes it return at once, leaving
// queued handlers unrun. The joinable check makes the destructor's second call harmless after an
// explicit Stop().
void IoPool::Stop() {
  work_.reset();
  io_.stop();
  for (std::thread& t : threads_) {
    if (t.joinable()) t.join();
  }
}

// Chrono division truncates. For example, a 5000 ms deadline divided by 20 becomes 250 ms.
LinkTimers ScaledTimers(int divisor) {
  LinkTimers t;
  t.connect /= divisor;
  t.idle /= divisor;
  t.body /= divisor;
  t.heartbeatFirst /= divisor;
  t.heartbeatEvery /= divisor;
  t.reconnect /= divisor;
  return t;
}

// Each call stores the ask type, the header's sequence, the result, a copy of the payload, the
// time and the calling thread, and returns true.
AskCallback Recorder::Callback(const char* handler) {
  return AskCallback(
      [this](const MsgBody& header, const std::string& payload, const std::int64_t& askType,
             const std::int64_t& result) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(CallRecord{askType, header.m_lasksequence(), result, payload, SteadyClock::now(),
                                    std::this_thread::get_id()});
        return true;
      },
      this, handler);
}

ConnectStateCallback Recorder::StateCallback() {
  return [this](int state) {
    std::lock_guard<std::mutex> lock(mutex_);
    states_.emplace_back(state, SteadyClock::now());
  };
}

// The copy is taken under the lock, so callers read it while callbacks keep appending.
std::vector<CallRecord> Recorder::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::vector<std::pair<int, SteadyClock::time_point>> Recorder::States() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return states_;
}

std::size_t Recorder::CallCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_.size();
}

int Recorder::StateCount(int state) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (const auto& s : states_) n += s.first == state;
  return n;
}

// Binding to port 0 lets the system pick a free loopback port. The thread is the last member, so
// socket_ already exists when it blocks in accept.
StuckPeer::StuckPeer()
    : acceptor_(io_, {boost::asio::ip::address_v4::loopback(), 0}), acceptorThread_([this] {
        boost::system::error_code ignored;
        acceptor_.accept(socket_, ignored);
      }) {}

// If the accept still waits, connecting to our own port ends it; after Reset() the thread is
// already joined, so this step is skipped.
StuckPeer::~StuckPeer() {
  boost::system::error_code ignored;
  if (acceptorThread_.joinable()) {
    // A connection of our own ends an accept still waiting.
    boost::asio::ip::tcp::socket poke(io_);
    poke.connect({boost::asio::ip::address_v4::loopback(), Port()}, ignored);
    acceptorThread_.join();
  }
  socket_.close(ignored);
}

std::uint16_t StuckPeer::Port() const { return acceptor_.local_endpoint().port(); }

// This blocks until a client has connected. Linger with a zero timeout makes close send a reset
// instead of an orderly shutdown.
void StuckPeer::Reset() {
  acceptorThread_.join();
  boost::system::error_code ignored;
  socket_.set_option(boost::asio::socket_base::linger(true, 0), ignored);
  socket_.close(ignored);
}

// The wait polls every 2 ms. If ready() is true on the first check, it returns true even when the
// timeout is zero.
bool WaitUntil(const std::function<bool()>& ready, int timeoutMs) {
  const auto deadline = SteadyClock::now() + milliseconds(timeoutMs);
  while (!ready()) {
    if (SteadyClock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(2));
  }
  return true;
}

std::string LoginPayload(const std::string& user, const std::string& password) {
  ZQ::ZQ_NQR_ASK_USATRA_LOGIN_REQ request;
  Md5 md5;
  // The password goes out as the hex text of its MD5 digest, never in clear.
  md5.Digest(password.data(), static_cast<int>(password.size()));
  request.set_m_username(user);
  request.set_m_password(md5.ToHexString());
  request.set_m_mac("0A1B2C3D4E5F");
  request.set_m_clienttype(2);
  return request.SerializeAsString();
}

std::string UserPayload(std::int64_t userId) {
  ZQ::ZQ_NQR_AKS_USATRA_QERY_ASSETS_REQ request;
  request.set_m_userid(userId);
  return request.SerializeAsString();
}

std::string CodePayload(const std::string& code) {
  ZQ::ZQ_NQR_ASK_SUBSCRIBE_STOCK_REQ request;
  request.set_m_stockid(code);
  return request.SerializeAsString();
}

std::string OrderPayload(std::int64_t userId, const std::string& code, int qty) {
  ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_REQ request;
  request.set_m_userid(userId);
  request.set_m_stockid(code);
  request.set_m_entrustnum(qty);
  request.set_m_sides(1);
  request.set_m_ordertype(2);
  request.set_m_entrustprice(10.5);
  return request.SerializeAsString();
}

std::string RandomBytes(std::size_t size) {
  // The fixed seed gives the same bytes on every call; a size of zero gives an empty string.
  std::mt19937 random(11);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}
