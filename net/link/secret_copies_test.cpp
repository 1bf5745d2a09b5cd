// Requests that carry a password or its digest (a new trader, a password change) leave
// no copy of it on the heap once their frame is written, and none when they are dropped
// unsent. The program replaces the global allocator so that it can look into every
// live block and every block freed; the server is a bare peer that reads into static
// memory and never answers.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/filesystem.hpp>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

#include "ClientAsk.h"
#include "IoServicePool.h"
#include "SecureClear.h"

namespace {

// ---- the heap, block by block ----

struct Block {
  Block* prev;
  Block* next;
  std::size_t size;
  std::size_t unused;  // keeps the user's bytes 16-aligned
};
static_assert(sizeof(Block) % 16 == 0, "blocks keep malloc's alignment");

std::mutex g_heapMutex;  // constant-initialised: usable before any constructor runs
Block g_live = {&g_live, &g_live, 0, 0};
std::atomic<const char*> g_secret{nullptr};
std::atomic<int> g_freedWithSecret{0};

bool Holds(const void* data, std::size_t size, const char* text) {
  const std::size_t length = std::strlen(text);
  const char* bytes = static_cast<const char*>(data);
  for (std::size_t i = 0; i + length <= size; ++i)
    if (bytes[i] == text[0] && std::memcmp(bytes + i, text, length) == 0) return true;
  return false;
}

}  // namespace

void* operator new(std::size_t size) {
  Block* block = static_cast<Block*>(std::malloc(sizeof(Block) + (size == 0 ? 1 : size)));
  if (block == nullptr) throw std::bad_alloc();
  block->size = size;
  std::lock_guard<std::mutex> lock(g_heapMutex);
  block->prev = g_live.prev;
  block->next = &g_live;
  g_live.prev->next = block;
  g_live.prev = block;
  return block + 1;
}

void operator delete(void* data) noexcept {
  if (data == nullptr) return;
  Block* block = static_cast<Block*>(data) - 1;
  {
    std::lock_guard<std::mutex> lock(g_heapMutex);
    block->prev->next = block->next;
    block->next->prev = block->prev;
  }
  const char* secret = g_secret.load();
  if (secret != nullptr && Holds(data, block->size, secret)) ++g_freedWithSecret;
  std::free(block);
}

void operator delete(void* data, std::size_t) noexcept { operator delete(data); }

namespace {

// Watches the heap for one text from construction on.
class SecretWatch {
 public:
  explicit SecretWatch(const char* secret) : secret_(secret) {
    g_freedWithSecret = 0;
    g_secret = secret;
  }
  ~SecretWatch() { g_secret = nullptr; }
  int FreedCopies() const { return g_freedWithSecret.load(); }
  int LiveCopies() const {
    std::lock_guard<std::mutex> lock(g_heapMutex);
    int copies = 0;
    for (const Block* block = g_live.next; block != &g_live; block = block->next)
      copies += Holds(block + 1, block->size, secret_);
    return copies;
  }

 private:
  const char* secret_;
};

// Accepts one connection and reads it into static memory, answering nothing.
class SilentPeer {
 public:
  SilentPeer() : acceptor_(io_, {boost::asio::ip::address_v4::loopback(), 0}), thread_([this] { Run(); }) {}
  ~SilentPeer() {
    // A connection of our own ends an accept still waiting; shutting ours ends a read.
    boost::system::error_code ignored;
    boost::asio::ip::tcp::socket poke(io_);
    poke.connect({boost::asio::ip::address_v4::loopback(), Port()}, ignored);
    poke.close(ignored);
    socket_.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    thread_.join();
  }
  std::uint16_t Port() const { return acceptor_.local_endpoint().port(); }
  int Count(const char* text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int found = 0;
    const std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i + length <= received_; ++i) found += std::memcmp(&buffer_[i], text, length) == 0;
    return found;
  }

 private:
  void Run() {
    boost::system::error_code error;
    acceptor_.accept(socket_, error);
    while (!error) {
      char chunk[4096];
      const std::size_t n = socket_.read_some(boost::asio::buffer(chunk), error);
      std::lock_guard<std::mutex> lock(mutex_);
      const std::size_t room = buffer_.size() - received_;
      std::memcpy(&buffer_[received_], chunk, n < room ? n : room);
      received_ += n < room ? n : room;
    }
  }

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::ip::tcp::socket socket_{io_};
  mutable std::mutex mutex_;
  static std::array<char, 1 << 16> buffer_;
  std::size_t received_ = 0;
  std::thread thread_;
};
std::array<char, 1 << 16> SilentPeer::buffer_;

// 32 lowercase hex digits, as the password page hands a digest over.
constexpr const char* kSecret = "5ec7e7d16e57a11ce0ff1ce5eedbeef0";

bool WaitUntil(const std::function<bool()>& ready, int timeoutMs = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

char g_handlers[8];
AskCallback Callback(int handler) {
  return AskCallback([](const MsgBody&, const std::string&, const std::int64_t&, const std::int64_t&) { return true; },
                     &g_handlers[handler], "Secret");
}

ClientAskOptions Options() {
  ClientAskOptions options;
  options.readMachineIdentity = false;
  options.stockNameFile = (boost::filesystem::temp_directory_path() / "secret-copies-stockname.data").string();
  return options;
}

TEST(SecretCopiesTest, WrittenSecretsLeaveNoCopyBehind) {
  SilentPeer peer;
  CClientAsk ask(Options());
  ask.AddServer("127.0.0.1:" + std::to_string(peer.Port()));
  ASSERT_TRUE(WaitUntil([&] { return ask.IsLinkUp(); }));

  SecretWatch watch(kSecret);
  EXPECT_TRUE(ask.ReqUpdateUserAccountInf(Callback(0), 30003, kSecret));
  EXPECT_TRUE(ask.ReqNewTradUser(Callback(1), "t30", kSecret, 20001, 20301231));
  ASSERT_TRUE(WaitUntil([&] { return peer.Count(kSecret) == 2; })) << "both frames written";
  // Unanswered, both requests still wait in the channel; their frames are spent.
  EXPECT_TRUE(WaitUntil([&] { return watch.LiveCopies() == 0; })) << watch.LiveCopies() << " copies left";
  EXPECT_EQ(watch.FreedCopies(), 0) << "freed without being wiped";
}

// A password change built as the page builds it; the digest text is wiped here too.
AskRequest PasswordChange(std::int64_t userId) {
  std::string digest(kSecret);
  AskRequest request = BuildUpdateUserAccountInf(userId, digest);
  SecureClear(&digest);
  return request;
}

bool Send(ZQ_CClientNClass* channel, int handler, std::int64_t userId) {
  const AskRequest request = PasswordChange(userId);
  return channel->SendAsk(Callback(handler), &request.payload, &request.askType, request.msgType, request.discard,
                          request.sensitive);
}

// The second change is handed over in the instant the link has finished the first
// write and is free, before the channel has heard of that: the first frame must still
// be counted as written.
TEST(SecretCopiesTest, AWriteEndingAsTheNextRequestArrivesIsStillSpent) {
  SilentPeer peer;
  SecretWatch watch(kSecret);
  ZQ_CClientNClass* channel = nullptr;
  std::atomic<bool> armed{false};
  std::atomic<int> sentInGap{0};
  LinkTimers timers;
  timers.heartbeatFirst = timers.heartbeatEvery = std::chrono::hours(1);  // the only writes are the test's
  timers.writeEnded = [&] {
    if (armed.exchange(false)) sentInGap += Send(channel, 5, 30006);
  };
  CIoServicePool pool(5);
  pool.Start();
  {
    ZQ_CClientNClass client(pool.io(), timers);
    struct StopFirst {
      CIoServicePool* pool;
      ~StopFirst() { pool->Stop(); }
    } stopFirst{&pool};  // no handler may run once the channel goes
    channel = &client;
    client.AddServerEntry("127.0.0.1", peer.Port(), "nst");
    ASSERT_TRUE(WaitUntil([&] { return client.LinkUp(); }));
    armed = true;
    ASSERT_TRUE(Send(channel, 4, 30005));
    ASSERT_TRUE(WaitUntil([&] { return peer.Count(kSecret) == 2; })) << "both frames written";
    EXPECT_EQ(sentInGap.load(), 1);
    EXPECT_TRUE(WaitUntil([&] { return watch.LiveCopies() == 0; })) << watch.LiveCopies() << " copies left";
  }  // the channel frees the two unanswered requests
  EXPECT_EQ(watch.FreedCopies(), 0) << "freed without being wiped";
}

TEST(SecretCopiesTest, SecretsDroppedUnsentAreWipedAndRepeatsAreStillTold) {
  SecretWatch watch(kSecret);
  {
    CClientAsk ask(Options());  // no server: every request waits in the queue
    EXPECT_TRUE(ask.ReqUpdateUserAccountInf(Callback(2), 30003, kSecret));
    EXPECT_FALSE(ask.ReqUpdateUserAccountInf(Callback(2), 30003, kSecret)) << "the same change again is a repeat";
    EXPECT_TRUE(ask.ReqUpdateUserAccountInf(Callback(2), 30004, kSecret)) << "another user's is not";
    EXPECT_TRUE(ask.ReqNewTradUser(Callback(3), "t31", kSecret, 20001, 20301231));
    EXPECT_EQ(watch.LiveCopies(), 3) << "each waiting frame holds its secret until it is written";
  }  // the channel frees what still waits
  EXPECT_EQ(watch.LiveCopies(), 0);
  EXPECT_EQ(watch.FreedCopies(), 0) << "freed without being wiped";
}

}  // namespace
