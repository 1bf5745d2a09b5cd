/*
 * Drives one TCP client connection whose handlers all run on a single strand. startconnect posts
 * the address parse and async connect; handle_connect sets socket options, arms the idle deadline,
 * starts the read loop and reports true through onConnect_. Each read feeds the FrameReader, whose
 * bodies go to onData_, and then moves the deadline. One steady_timer serves the connect, idle and
 * body deadlines, re-armed lazily through deadline_, waitEnds_ and the timerArm_ generation. Send
 * frames a body under the mutex and posts the write; handle_write frees the single write slot and
 * reports false through onConnect_. close tears down and calls onClose_, while Stop tears down
 * with no callback.
 */
#include "ClientNet.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <cstdio>

#include "SecureClear.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// One async_read_some brings at most 64 KiB, so a larger frame arrives over several reads and the
// FrameReader carries the partial frame between them.
constexpr std::size_t kReadChunk = 64 * 1024;

#ifdef _WIN32
// Wine advertises a ~1 KB window when SO_RCVBUF is 0, which throttles large replies.
bool RunningUnderWine() {
  // GetModuleHandleA takes no reference, so nothing has to be freed; only a loaded ntdll that
  // exports wine_get_version counts as Wine.
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
#endif

}  // namespace

// Members are built in declaration order, and strand_ is declared first, so the socket and both
// timers are bound to it and their completions default to the strand.
ZQ_CClientNet::ZQ_CClientNet(LinkStrand strand, std::string ip, std::uint16_t port,
                             const LinkTimers& timers, DataCallback onData,
                             ConnectCallback onConnect, CloseCallback onClose)
    : strand_(std::move(strand)),
      socket_(strand_),
      timer_(strand_),
      timers_(timers),
      ip_(std::move(ip)),
      port_(port),
      onData_(std::move(onData)),
      onConnect_(std::move(onConnect)),
      onClose_(std::move(onClose)),
      readBuffer_(kReadChunk),
      readSpacer_(strand_) {}

ZQ_CClientNet::~ZQ_CClientNet() {
  // Every handler holds a reference, so none can run any more.
  boost::system::error_code ignored;
  // The error_code overload keeps a failing close from throwing out of the destructor.
  socket_.close(ignored);
  WipeSecretBody();
}

// May be called from any thread; all real work is moved onto the strand.
void ZQ_CClientNet::startconnect() {
  std::printf("startconnect IP:%s:%d\r\n", ip_.c_str(), port_);
  // Posted, never run inline: an address that does not parse closes the link at once, and
  // its close callback must not run inside the caller (the channel holds its lock).
  asio::post(strand_, [self = shared_from_this()] {
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      // Stop may have run between the post and this handler; a closed link must not start
      // connecting.
      if (self->closed_) return;
    }
    boost::system::error_code ec;
    // Only a numeric IPv4 or IPv6 literal parses here; a host name fails with ec set and closes
    // the link, with no resolution attempted.
    const auto address = asio::ip::make_address(self->ip_, ec);
    if (ec) {
      std::printf("handle_connect IP:%s:%d error:%s\r\n", self->ip_.c_str(), self->port_,
                  ec.message().c_str());
      self->close();
      return;
    }
    // The connect deadline is armed before the connect starts, so a connect that never completes
    // is closed by the timer.
    self->SetTimeout(Deadline::Connect);
    self->socket_.async_connect(
        tcp::endpoint(address, self->port_),
        asio::bind_executor(self->strand_, [self](const boost::system::error_code& error) {
          self->handle_connect(error);
        }));
  });
}

// Moves the deadline and re-arms only when the new one is earlier than the pending wait. For
// example, with idle 18 s armed at t=0 (wait ends at 18), a frame at t=5 moves the deadline to 23
// and leaves the wait alone; at 18 the wait sees 23 ahead and waits again. A body deadline of 6 s
// set at t=5 gives 11, earlier than 18, so it re-arms at once.
void ZQ_CClientNet::SetTimeout(Deadline which) {
  std::chrono::steady_clock::duration length{};
  switch (which) {
    case Deadline::Connect: length = timers_.connect; break;
    case Deadline::Idle: length = timers_.idle; break;
    case Deadline::Body: length = timers_.body; break;
  }
  deadline_ = std::chrono::steady_clock::now() + length;
  if (waitEnds_ > deadline_) ArmWait(deadline_);
}

void ZQ_CClientNet::ArmWait(std::chrono::steady_clock::time_point when) {
  // Each arm gets a new generation, so any older completion still queued is ignored.
  const std::uint64_t arm = ++timerArm_;
  waitEnds_ = when;
  // expires_at cancels the pending wait, whose handler then runs with operation_aborted and
  // returns.
  timer_.expires_at(when);
  timer_.async_wait(asio::bind_executor(
      strand_, [self = shared_from_this(), arm](const boost::system::error_code& error) {
        // A replaced or cancelled wait may still be queued: only the latest counts.
        if (error || arm != self->timerArm_) return;
        // No wait is pending now, so the next SetTimeout re-arms whatever deadline it sets.
        self->waitEnds_ = std::chrono::steady_clock::time_point::max();
        if (std::chrono::steady_clock::now() < self->deadline_) {
          self->ArmWait(self->deadline_);  // the deadline moved on meanwhile
          return;
        }
        std::printf("ZQ_CClientNet::TimeOut ip=%s,port=%d\r\n", self->ip_.c_str(), self->port_);
        self->close();
      }));
}

void ZQ_CClientNet::handle_connect(const boost::system::error_code& error) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // close or Stop may already have run while the connect was in flight.
    if (closed_) return;
  }
  if (error) {
    std::printf("handle_connect IP:%s:%d error:%s\r\n", ip_.c_str(), port_,
                error.message().c_str());
    close();
    return;
  }
  std::printf("handle_connect success IP:%s:%d\r\n", ip_.c_str(), port_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set before onConnect_ runs, so a Send made from inside that callback is accepted.
    connected_ = true;
  }
  SetSocketOptions();
  // Replaces the connect deadline; because it is usually later, the pending connect wait is kept
  // and, when it fires, waits again until the idle deadline.
  SetTimeout(Deadline::Idle);
  StartRead();
  if (onConnect_) onConnect_(true);
}

void ZQ_CClientNet::SetSocketOptions() {
  boost::system::error_code ignored;
  socket_.set_option(asio::socket_base::keep_alive(true), ignored);
  socket_.set_option(tcp::no_delay(true), ignored);
  // Linger on with a zero timeout makes close drop unsent data and reset the connection instead of
  // lingering.
  socket_.set_option(asio::socket_base::linger(true, 0), ignored);
#ifdef _WIN32
  // On Windows a zero buffer lets overlapped reads take data straight from the stack.
  // Elsewhere (Linux, Wine) it shrinks the receive window instead, so it is left alone.
  if (!RunningUnderWine()) socket_.set_option(asio::socket_base::receive_buffer_size(0), ignored);
#endif
}

void ZQ_CClientNet::StartRead() {
  // Recorded so ReadNext can space this read from the next one.
  readStarted_ = std::chrono::steady_clock::now();
  socket_.async_read_some(
      asio::buffer(readBuffer_),
      asio::bind_executor(strand_, [self = shared_from_this()](
                                       const boost::system::error_code& error, std::size_t bytes) {
        self->handle_read(error, bytes);
      }));
}

void ZQ_CClientNet::handle_read(const boost::system::error_code& error, std::size_t bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
  }
  if (error) {
    close();
    return;
  }
  // These snapshots, compared after Feed, tell whether a new frame began during this chunk.
  const bool wasMidFrame = reader_.MidFrame();
  const std::size_t framesBefore = framesRead_ + reader_.DroppedFrames();
  const FrameStatus status =
      reader_.Feed(std::string_view(readBuffer_.data(), bytes), [this](std::string_view body) {
        ++framesRead_;
        // With no data callback every body is taken as accepted.
        return onData_ ? onData_(body.data(), body.size()) : true;
      });
  if (timers_.readEnded) timers_.readEnded();
  if (status == FrameStatus::CloseLink) {
    close();
    return;
  }
  // Three cases. With no partial frame left, the idle deadline applies. If a frame was not in
  // progress before but is now, or the frame count changed while one is still partial (one
  // finished and another began in the same chunk), the body deadline starts. If the same frame
  // simply continues, the deadline is left unchanged, so trickling bytes cannot extend it.
  if (!reader_.MidFrame()) {
    SetTimeout(Deadline::Idle);
  } else if (!wasMidFrame || framesBefore != framesRead_ + reader_.DroppedFrames()) {
    // A new frame began: its body must be complete within the body deadline, however
    // slowly its bytes trickle in.
    SetTimeout(Deadline::Body);
  }
  ReadNext();
}

// With readSpacing 8 ms and a read started at t=0, a handler at t=3 waits until t=8, while a
// handler at t=10 reads at once.
void ZQ_CClientNet::ReadNext() {
  const auto due = readStarted_ + timers_.readSpacing;
  if (std::chrono::steady_clock::now() >= due) {
    StartRead();
    return;
  }
  readSpacer_.expires_at(due);
  readSpacer_.async_wait(asio::bind_executor(
      strand_, [self = shared_from_this()](const boost::system::error_code& error) {
        // CloseSocket cancels this timer, giving operation_aborted here.
        if (error) return;
        {
          std::lock_guard<std::mutex> lock(self->mutex_);
          // Stop sets closed_ before its CloseSocket reaches the strand, so this check catches a
          // wait that ended in between.
          if (self->closed_) return;
        }
        self->StartRead();
      }));
}

bool ZQ_CClientNet::Send(const std::string& body, bool secret) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!connected_) {
      std::printf("m_bconnect buflenth=%d,port=%d\r\n", static_cast<int>(body.size()), port_);
      return false;
    }
    // The write slot is taken under the same lock as the check, so two threads cannot both get
    // true.
    if (writing_) return false;  // one write at a time: the channel queues the rest
    if (closed_ || body.empty()) {
      std::printf("isRun \r\n");
      return false;
    }
    // The frame is encoded into member buffers, which stay untouched while writing_ is true
    // because every other Send is refused until handle_write frees the slot.
    if (!EncodeFrame(body, &sendHeader_, &sendBody_, secret)) {
      if (secret) SecureClear(&sendBody_);
      return false;
    }
    sendSecret_ = secret;
    writing_ = true;
  }
  // The write itself starts on the strand, since socket operations are never issued from the
  // caller's thread.
  asio::post(strand_, [self = shared_from_this()] { self->StartWrite(); });
  return true;
}

void ZQ_CClientNet::StartWrite() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) {
      // Whoever closed the link already cleared writing_; only the secret copy is left to wipe.
      WipeSecretBody();
      return;
    }
  }
  // The header's raw bytes and the body go out as one gathered write; async_write finishes only
  // when both are fully sent or an error occurs.
  const std::vector<asio::const_buffer> buffers{asio::buffer(&sendHeader_, sizeof sendHeader_),
                                                asio::buffer(sendBody_)};
  asio::async_write(socket_, buffers,
                    asio::bind_executor(strand_, [self = shared_from_this()](
                                                     const boost::system::error_code& error,
                                                     std::size_t) { self->handle_write(error); }));
}

void ZQ_CClientNet::WipeSecretBody() {
  // Non-secret bodies are kept until the next Send overwrites them.
  if (!sendSecret_) return;
  SecureClear(&sendBody_);
  sendSecret_ = false;
}

void ZQ_CClientNet::handle_write(const boost::system::error_code& error) {
  {
    // The write is over, done or not: its buffer is ours again.
    std::lock_guard<std::mutex> lock(mutex_);
    WipeSecretBody();
  }
  if (error) {
    close();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // After a close, writing_ stays as close left it and neither hook runs.
    if (closed_) return;
    // The slot is freed before writeEnded and onConnect_(false), so a Send made from either one is
    // accepted.
    writing_ = false;
  }
  if (timers_.writeEnded) timers_.writeEnded();
  if (onConnect_) onConnect_(false);
}

void ZQ_CClientNet::close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Runs at most once, whether reached from a read, a write or the timer; later calls return
    // here.
    if (closed_) return;
    closed_ = true;
    connected_ = false;
    writing_ = false;
  }
  std::printf("ZQ_CClientNet::close() ip=%s,port=%d\r\n", ip_.c_str(), port_);
  CloseSocket();
  // Called after the lock is released, so the owner may call back into this link.
  if (onClose_) onClose_();
}

void ZQ_CClientNet::CloseSocket() {
  // Bumping the generation disarms a timer completion already queued without an error.
  ++timerArm_;
  waitEnds_ = std::chrono::steady_clock::time_point::max();
  timer_.cancel();
  readSpacer_.cancel();
  boost::system::error_code ignored;
  socket_.shutdown(tcp::socket::shutdown_both, ignored);
  // Closing cancels the pending read and write; their handlers get an error and find closed_ set.
  socket_.close(ignored);
}

void ZQ_CClientNet::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    closed_ = true;
    connected_ = false;
    writing_ = false;
  }
  // dispatch runs the teardown inline when the caller is already on the strand and queues it
  // otherwise; onClose_ is not called on this path.
  asio::dispatch(strand_, [self = shared_from_this()] { self->CloseSocket(); });
}

bool ZQ_CClientNet::IsConnected() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connected_;
}
