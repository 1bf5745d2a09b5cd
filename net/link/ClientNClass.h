#pragma once
// The request channel between the request layer and the server link.
//
// It owns every request from SendAsk until its reply has been delivered or it is
// dropped: numbers it, builds its frame body once, writes it when the link can take
// it (otherwise queues it, first in first out), matches each reply by its ask
// sequence and runs the request's AskCallback, and hands pushes to the push callback.
// It keeps the server list, connects to the first server when it is added,
// reconnects to the next one (last entry moved to the front) a fixed delay after
// every close, heartbeats, signs in again with the stored login after every
// reconnect and re-sends the kept subscriptions.
//
// Interface used by the request layer:
//   SendAsk(callback, &payload, &askType, msgType, discard, secret) -> false only when a
//       discardable request repeats one still in flight or queued (same handler, same
//       ask type, same payload bytes). A secret request (its payload carries a password
//       or its digest) keeps no copy of it longer than it needs: every copy is wiped
//       before it is freed, its frame as soon as it is written when it will never be
//       written again (discardable or once-only), and its repeat test uses a keyed digest.
//   AddServerEntry(ip, port, tag)    servers in rotation order; the first is connected.
//       Blanks around ip are dropped; an address that does not parse (host names are
//       not resolved) is a failed connect, and the rotation goes on after the delay.
//   SetLoginAsk(callback, &payload, &askType)  kept for the re-login; sends nothing.
//   Subscribe(pushCallback, &payload, &askType) / Unsubscribe(&payload, &askType)
//   SetStateCallback(cb)             1 link up, 2 reconnect starting, 3 link closed.
//   LinkUp()                         the state now, for a window that starts after the link.
//
// Every AskCallback gets its result in the fourth argument (AskResult): a reply, a
// malformed reply, or - for a request whose ask type is once-only (orders, cancels and
// watch-list changes by default) - what became of it when no reply can come:
//   kAskOutcomeUnknown  written, then the link dropped before the reply: the server may
//                       or may not have acted on it; the user has to check.
//   kAskNotSent         never written: it was still queued when the link dropped, or it
//                       was handed over while no link was up. Told at once (on the
//                       strand, never inside the caller's SendAsk), as SendAsk returns true.
// Either way a once-only request is then gone: it is never written twice and never goes
// out by itself after a reconnect. Other requests (the login, queries) keep their course:
// queued ones wait for the next link; written, unanswered ones are written again after
// the reconnect with the same sequence and bytes, or, when discardable, dropped silently.
//
// One write at a time: the next frame goes to the link only once the channel has settled
// the previous write's completion, so each completion is credited to its own request.
//
// The heartbeat starts after every successful connect (and when the first server is
// added): first after the short delay, then at the long interval.
//
// Threads: the link's completions, the timers and every callback run on one strand
// of the given io_context; callbacks run with no lock of the channel held and may call
// back into it. The owner stops the io_context before destroying the channel.
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AskCallback.h"
#include "ClientNet.h"
#include "LinkTimers.h"
#include "NetEnvelope.h"
#include "SpinRwLock.h"

using ConnectStateCallback = std::function<void(int state)>;

namespace LinkState {
constexpr int kUp = 1;
constexpr int kReconnecting = 2;
constexpr int kClosed = 3;
}  // namespace LinkState

// The user's changes: never written twice, told when they were not sent or their outcome
// is unknown.
constexpr int kOrderAskType = 1050001;
constexpr int kCancelAskType = 1050004;
constexpr int kWatchListChangeAskType = 1060029;

struct PendingAsk {
  std::uint64_t sequence = 0;
  int askType = 0;
  std::string frameBody;   // the serialized envelope, built once
  // Equal payload bytes, equal key: the envelope of the payload alone, or for a secret
  // request a keyed digest of it.
  std::string contentKey;
  AskCallback callback;
  bool discard = false;
  bool onceOnly = false;
  bool secret = false;  // frameBody holds a password or its digest: wiped before it is freed

  PendingAsk() = default;
  PendingAsk(const PendingAsk&) = default;
  PendingAsk& operator=(const PendingAsk&) = delete;
  ~PendingAsk();
};

struct ServerEntry {
  std::string ip;
  std::uint16_t port = 0;
  std::string tag;
};

class ZQ_CClientNClass {
 public:
  explicit ZQ_CClientNClass(boost::asio::io_context& io, const LinkTimers& timers = LinkTimers());
  ~ZQ_CClientNClass();
  ZQ_CClientNClass(const ZQ_CClientNClass&) = delete;
  ZQ_CClientNClass& operator=(const ZQ_CClientNClass&) = delete;

  bool SendAsk(AskCallback callback, const std::string* payload, const int* askType, int msgType,
               bool discard, bool secret = false);
  void AddServerEntry(std::string ip, std::uint16_t port, std::string tag);
  void SetStateCallback(ConnectStateCallback callback);
  bool SetLoginAsk(AskCallback callback, const std::string* payload, const int* askType);
  bool Subscribe(AskCallback pushCallback, const std::string* payload, const int* askType);
  bool Unsubscribe(const std::string* payload, const int* askType);
  // Ask types written at most once (default: order, cancel, watch-list change).
  void SetOnceOnlyAskTypes(std::set<int> askTypes);

  // The current link is connected and the re-login handed to it.
  bool LinkUp();

  // Counts for diagnostics and tests.
  std::size_t SentCount();
  std::size_t QueuedCount();
  std::size_t KeptSubscriptionCount();

 private:
  using AskPtr = std::unique_ptr<PendingAsk>;
  using AskList = std::list<AskPtr>;

  std::uint64_t NextSequence() { return sequence_.fetch_add(1); }
  AskPtr BuildAsk(AskCallback callback, const std::string& payload, int askType, int msgType,
                  bool discard, bool secret);
  std::string ContentKey(const std::string& payload, bool secret) const;
  void ConnectTo(const ServerEntry& server);  // on the strand, under the lock
  bool Write(const PendingAsk& ask);  // under the lock
  bool Write(const std::string& frame, bool secret, std::uint64_t sequence);
  void Written();  // under the lock, when the link has finished a write
  bool OnRecvData(int generation, const char* data, std::size_t length);
  void DispatchPack(const MsgBody& header, const std::string& msg);
  AskPtr TakePending(std::uint64_t sequence);
  void OnConnectState(int generation, bool connected);
  void DrainOne();  // under the lock
  void NetClose(int generation);
  void RestartServer(const boost::system::error_code& error);
  void StartHeartbeat(std::chrono::milliseconds delay);
  void OnHeartbeat(const boost::system::error_code& error);
  void NotifyState(int state);
  static void Notify(const PendingAsk& ask, const MsgBody& header, const std::string& msg,
                     std::int64_t result);
  static void NotifyDropped(const PendingAsk& ask, AskResult result);

  LinkStrand strand_;
  LinkTimers timers_;
  boost::asio::steady_timer heartbeatTimer_;
  boost::asio::steady_timer restartTimer_;
  std::atomic<std::uint64_t> sequence_{kFirstAskSequence};
  std::string heartbeatBody_;
  std::uint64_t heartbeatSequence_ = 0;
  std::string secretKeySalt_;  // random, for the keyed digests of secret payloads

  SpinRwLock lock_;  // everything below
  std::shared_ptr<ZQ_CClientNet> link_;
  bool linkReady_ = false;  // the current link is up and the re-login has been handed to it
  // The sequence of the frame the link is writing (the heartbeat's included), 0 for none.
  // Cleared only once that write's completion has been settled.
  std::uint64_t writing_ = 0;
  int generation_ = 1;
  std::vector<ServerEntry> servers_;
  AskPtr login_;
  AskCallback pushCallback_;
  ConnectStateCallback stateCallback_;
  std::set<int> onceOnlyAskTypes_{kOrderAskType, kCancelAskType, kWatchListChangeAskType};
  AskList sent_;
  AskList queued_;
  AskList persistent_;
};
