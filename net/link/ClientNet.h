#pragma once
// One TCP connection to one server: connects once, reads frames for as long as it lives,
// writes one frame at a time, watches its deadlines and closes itself on the first
// failure. A new object is made for every connection attempt.
//
// Every completion, every deadline and the close run on the strand given at
// construction, so no handler overlaps another or the close. Send may be called from
// any thread. The callbacks run on the strand with no lock of the link held.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <boost/asio/strand.hpp>
#include <boost/asio/io_context.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FrameHeader.h"
#include "FrameReader.h"
#include "LinkTimers.h"

using LinkStrand = boost::asio::strand<boost::asio::io_context::executor_type>;

class ZQ_CClientNet : public std::enable_shared_from_this<ZQ_CClientNet> {
 public:
  // Gets each received body; false asks the link to close.
  using DataCallback = std::function<bool(const char* data, std::size_t length)>;
  // true once the connection is up; false each time a write has finished.
  using ConnectCallback = std::function<void(bool connected)>;
  // Called once, when the link closes itself (never after Stop).
  using CloseCallback = std::function<void()>;

  ZQ_CClientNet(LinkStrand strand, std::string ip, std::uint16_t port, const LinkTimers& timers,
                DataCallback onData, ConnectCallback onConnect, CloseCallback onClose);
  virtual ~ZQ_CClientNet();
  ZQ_CClientNet(const ZQ_CClientNet&) = delete;
  ZQ_CClientNet& operator=(const ZQ_CClientNet&) = delete;

  void startconnect();
  // Frames and writes one body. False when not connected, a write is in flight, or the
  // body cannot be framed; the caller keeps what is refused. The framed copy of a
  // `secret` body is wiped once its write has ended.
  bool Send(const std::string& body, bool secret = false);
  // The owner's close: no callback runs for this link afterwards.
  void Stop();
  bool IsConnected() const;

  const std::string& ip() const { return ip_; }
  std::uint16_t port() const { return port_; }

 private:
  enum class Deadline { Connect, Idle, Body };
  void SetTimeout(Deadline which);
  void ArmWait(std::chrono::steady_clock::time_point when);
  void handle_connect(const boost::system::error_code& error);
  void StartRead();
  void ReadNext();
  void handle_read(const boost::system::error_code& error, std::size_t bytes);
  void StartWrite();
  void handle_write(const boost::system::error_code& error);
  void WipeSecretBody();  // under the mutex
  void close();          // on the strand, after a failure: tells the owner
  void CloseSocket();    // on the strand
  void SetSocketOptions();

  LinkStrand strand_;
  boost::asio::ip::tcp::socket socket_;
  // The deadline in force, and the timer's wait, which may end before it. A deadline
  // moved later (each frame read moves the idle one) leaves the wait as it is; the wait
  // that ends early waits again for the rest. Re-arming the timer for every frame cost a
  // cancelled wait's completion and a new wait, under a flood of quote pushes the link's
  // largest share of its threads' time.
  std::chrono::steady_clock::time_point deadline_;
  std::chrono::steady_clock::time_point waitEnds_ = std::chrono::steady_clock::time_point::max();
  boost::asio::steady_timer timer_;
  std::uint64_t timerArm_ = 0;  // only the latest wait may fire
  LinkTimers timers_;
  std::string ip_;
  std::uint16_t port_;
  DataCallback onData_;
  ConnectCallback onConnect_;
  CloseCallback onClose_;

  FrameReader reader_;
  std::vector<char> readBuffer_;
  std::chrono::steady_clock::time_point readStarted_;
  boost::asio::steady_timer readSpacer_;
  std::size_t framesRead_ = 0;  // good and dropped frames, to see a new frame start

  mutable std::mutex mutex_;  // the three flags and the send buffers
  bool writing_ = false;
  bool connected_ = false;
  bool closed_ = false;
  FrameHeader sendHeader_{};
  std::string sendBody_;
  bool sendSecret_ = false;  // sendBody_ holds a secret body
};
