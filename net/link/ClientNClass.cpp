#include "ClientNClass.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>
#include <random>

#include "Md5.h"
#include "SecureClear.h"

namespace asio = boost::asio;

namespace {

// Moves the once-only requests of `from` to the end of `to`, in order.
void TakeOnceOnly(std::list<std::unique_ptr<PendingAsk>>* from, std::list<std::unique_ptr<PendingAsk>>* to) {
  for (auto it = from->begin(); it != from->end();) {
    const auto next = std::next(it);
    if ((*it)->onceOnly) to->splice(to->end(), *from, it);
    it = next;
  }
}

}  // namespace

PendingAsk::~PendingAsk() {
  if (secret) SecureClear(&frameBody);
}

ZQ_CClientNClass::ZQ_CClientNClass(asio::io_context& io, const LinkTimers& timers)
    : strand_(asio::make_strand(io)), timers_(timers), heartbeatTimer_(io), restartTimer_(io) {
  std::random_device random;
  for (int i = 0; i < 16; ++i) secretKeySalt_.push_back(static_cast<char>(random()));
  // Built first, so it carries the first sequence and this moment's time for good.
  const AskPtr heartbeat =
      BuildAsk(AskCallback(), std::string(), AskType::kHeartbeat, MsgType::kHeartbeat, false, false);
  heartbeatBody_ = heartbeat->frameBody;
  heartbeatSequence_ = heartbeat->sequence;
}

ZQ_CClientNClass::~ZQ_CClientNClass() {
  WriteGuard guard(&lock_);
  if (link_) link_->Stop();
  link_.reset();
}

ZQ_CClientNClass::AskPtr ZQ_CClientNClass::BuildAsk(AskCallback callback, const std::string& payload,
                                                    int askType, int msgType, bool discard, bool secret) {
  auto ask = std::make_unique<PendingAsk>();
  ask->callback = std::move(callback);
  ask->sequence = NextSequence();
  ask->askType = askType;
  ask->secret = secret;
  MsgBody header;
  FillMsgBody(&header, msgType, askType, discard ? 1 : 0, 0, ask->sequence);
  ask->frameBody = BuildEnvelopeBody(header, payload, secret);
  ask->contentKey = ContentKey(payload, secret);
  ask->discard = discard;
  return ask;
}

std::string ZQ_CClientNClass::ContentKey(const std::string& payload, bool secret) const {
  std::string envelope = BuildEnvelopeBody(MsgBody(), payload, secret);
  if (!secret) return envelope;
  // A keyed digest: equal payloads still give equal keys, and the secret is not kept.
  std::string keyed;
  keyed.reserve(secretKeySalt_.size() + envelope.size());
  keyed.append(secretKeySalt_).append(envelope);
  SecureClear(&envelope);
  Md5 md5;
  md5.Digest(keyed.data(), static_cast<int>(std::min<std::size_t>(keyed.size(), INT_MAX)));
  SecureClear(&keyed);
  std::string key = md5.ToHexString();
  SecureClear(&md5, sizeof md5);
  return key;
}

bool ZQ_CClientNClass::SendAsk(AskCallback callback, const std::string* payload, const int* askType,
                               int msgType, bool discard, bool secret) {
  AskPtr ask = BuildAsk(std::move(callback), *payload, *askType, msgType, discard, secret);
  WriteGuard guard(&lock_);
  ask->onceOnly = onceOnlyAskTypes_.count(ask->askType) != 0;
  if (discard) {
    auto repeats = [&](const AskPtr& other) {
      return other->discard && other->askType == ask->askType &&
             other->contentKey == ask->contentKey && other->callback.SameHandler(ask->callback);
    };
    if (std::any_of(sent_.begin(), sent_.end(), repeats) ||
        std::any_of(queued_.begin(), queued_.end(), repeats))
      return false;
  }
  if (ask->onceOnly && !linkReady_) {
    // It would go out by itself at the next connect, unseen: the user asks again instead.
    // Told on the strand, not in the caller's stack, which may hold a lock of its own.
    std::shared_ptr<PendingAsk> unsent(std::move(ask));
    asio::post(strand_, [unsent] { NotifyDropped(*unsent, kAskNotSent); });
    return true;
  }
  // Straight to the link only when nothing waits before it: the queue keeps its order.
  if (linkReady_ && queued_.empty() && Write(*ask))
    sent_.push_back(std::move(ask));
  else
    queued_.push_back(std::move(ask));
  return true;
}

void ZQ_CClientNClass::SetOnceOnlyAskTypes(std::set<int> askTypes) {
  WriteGuard guard(&lock_);
  onceOnlyAskTypes_ = std::move(askTypes);
}

void ZQ_CClientNClass::AddServerEntry(std::string ip, std::uint16_t port, std::string tag) {
  // Server lists are passed on as read: blanks around an address are not part of it.
  const auto first = ip.find_first_not_of(" \t\r\n");
  ip = first == std::string::npos ? std::string() : ip.substr(first, ip.find_last_not_of(" \t\r\n") - first + 1);
  WriteGuard guard(&lock_);
  servers_.push_back(ServerEntry{std::move(ip), port, std::move(tag)});
  if (servers_.size() != 1) return;
  generation_ = 1;
  asio::post(strand_, [this, first = servers_.front()] {
    {
      WriteGuard guard(&lock_);
      ConnectTo(first);
    }
    StartHeartbeat(timers_.heartbeatFirst);
  });
}

void ZQ_CClientNClass::ConnectTo(const ServerEntry& server) {
  const int generation = generation_;
  link_ = std::make_shared<ZQ_CClientNet>(
      strand_, server.ip, server.port, timers_,
      [this, generation](const char* data, std::size_t length) {
        return OnRecvData(generation, data, length);
      },
      [this, generation](bool connected) { OnConnectState(generation, connected); },
      [this, generation] { NetClose(generation); });
  linkReady_ = false;
  writing_ = 0;
  link_->startconnect();
}

bool ZQ_CClientNClass::Write(const PendingAsk& ask) { return Write(ask.frameBody, ask.secret, ask.sequence); }

bool ZQ_CClientNClass::Write(const std::string& frame, bool secret, std::uint64_t sequence) {
  // The link is free again as soon as its write has ended, but its completion may not
  // have been settled yet: a frame written in that gap would take the credit for it.
  if (writing_ != 0 || !link_ || !link_->Send(frame, secret)) return false;
  writing_ = sequence;
  return true;
}

void ZQ_CClientNClass::Written() {
  const std::uint64_t sequence = writing_;
  writing_ = 0;
  for (const AskPtr& ask : sent_) {
    if (ask->sequence != sequence) continue;
    // Dropped or reported at a reconnect, never written again: its frame has served.
    if (ask->secret && (ask->discard || ask->onceOnly)) SecureClear(&ask->frameBody);
    return;
  }
}

void ZQ_CClientNClass::SetStateCallback(ConnectStateCallback callback) {
  WriteGuard guard(&lock_);
  stateCallback_ = std::move(callback);
}

void ZQ_CClientNClass::NotifyState(int state) {
  ConnectStateCallback callback;
  {
    ReadGuard guard(&lock_);
    callback = stateCallback_;
  }
  if (callback) callback(state);
}

void ZQ_CClientNClass::Notify(const PendingAsk& ask, const MsgBody& header, const std::string& msg,
                              std::int64_t result) {
  if (ask.callback) ask.callback(header, msg, static_cast<std::int64_t>(header.m_lasktype()), result);
}

void ZQ_CClientNClass::NotifyDropped(const PendingAsk& ask, AskResult result) {
  MsgBody header;
  header.set_m_lasktype(static_cast<std::uint64_t>(ask.askType));
  header.set_m_lasksequence(ask.sequence);
  Notify(ask, header, std::string(), result);
}

// ---- receive path (on the strand) ----

bool ZQ_CClientNClass::OnRecvData(int generation, const char* data, std::size_t length) {
  NetEnvelope envelope;
  // Unroutable: without a parsed header no request can be told.
  if (!ParseEnvelope(data, length, &envelope)) return true;
  std::vector<std::uint32_t> keys;
  for (const auto& entry : envelope.m_net_pack()) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end());  // the map's own order is unspecified
  for (std::uint32_t key : keys) {
    const NetPack& pack = envelope.m_net_pack().at(key);
    DispatchPack(pack.m_msgbody(), pack.m_msg());
  }
  return true;
}

void ZQ_CClientNClass::DispatchPack(const MsgBody& header, const std::string& msg) {
  const int msgType = header.m_cmsgtype();
  if (msgType == MsgType::kPush || msgType == MsgType::kPushAlt) {
    AskCallback push;
    {
      ReadGuard guard(&lock_);
      push = pushCallback_;
    }
    if (push) {
      push(header, msg, static_cast<std::int64_t>(header.m_lasktype()),
           IsWellFormedMessage(msg) ? kAskReplied : kAskMalformedReply);
    }
    return;
  }
  if (msgType == MsgType::kIgnored || header.m_lasktype() == AskType::kHeartbeat) return;
  AskPtr ask = TakePending(header.m_lasksequence());
  if (!ask) return;  // unknown or already answered
  Notify(*ask, header, msg, IsWellFormedMessage(msg) ? kAskReplied : kAskMalformedReply);
}

ZQ_CClientNClass::AskPtr ZQ_CClientNClass::TakePending(std::uint64_t sequence) {
  WriteGuard guard(&lock_);
  for (auto it = sent_.begin(); it != sent_.end(); ++it) {
    if ((*it)->sequence != sequence) continue;
    AskPtr ask = std::move(*it);
    sent_.erase(it);
    return ask;
  }
  return nullptr;
}

// ---- connection life (on the strand) ----

void ZQ_CClientNClass::OnConnectState(int generation, bool connected) {
  if (connected) {
    {
      ReadGuard guard(&lock_);
      if (generation != generation_) return;
    }
    NotifyState(LinkState::kUp);  // before anything is written on the new link
    WriteGuard guard(&lock_);
    if (generation != generation_ || !link_) return;
    linkReady_ = true;
    StartHeartbeat(timers_.heartbeatFirst);  // after every connect: the restart cancelled it
    for (const AskPtr& kept : persistent_) queued_.push_back(std::make_unique<PendingAsk>(*kept));
    if (login_) {
      // The re-login goes first, under a new sequence; the queue waits for its write.
      auto relogin = std::make_unique<PendingAsk>(*login_);
      relogin->sequence = NextSequence();
      NetEnvelope envelope;
      const bool parsed = envelope.ParseFromString(relogin->frameBody) && envelope.m_net_pack().count(0) != 0;
      if (parsed) {
        (*envelope.mutable_m_net_pack())[0].mutable_m_msgbody()->set_m_lasksequence(relogin->sequence);
        std::string body = envelope.SerializeAsString();
        SecureClear(&relogin->frameBody);
        relogin->frameBody = std::move(body);
      }
      WipeEnvelopeMessages(&envelope);
      if (parsed && Write(*relogin)) {
        sent_.push_back(std::move(relogin));
        return;
      }
    }
    DrainOne();
  } else {
    WriteGuard guard(&lock_);
    if (generation != generation_) return;
    Written();
    if (!linkReady_) return;
    DrainOne();
  }
}

void ZQ_CClientNClass::DrainOne() {
  if (queued_.empty() || !Write(*queued_.front())) return;
  sent_.push_back(std::move(queued_.front()));
  queued_.pop_front();
}

void ZQ_CClientNClass::NetClose(int generation) {
  NotifyState(LinkState::kClosed);
  std::printf("NetClose srver\r\n");
  AskList written, unsent;
  {
    WriteGuard guard(&lock_);
    if (generation != generation_) return;
    linkReady_ = false;
    TakeOnceOnly(&sent_, &written);
    TakeOnceOnly(&queued_, &unsent);
    if (!servers_.empty()) {
      std::printf("restart srver\r\n");
      ++generation_;
      restartTimer_.expires_after(timers_.reconnect);
      restartTimer_.async_wait(asio::bind_executor(
          strand_, [this](const boost::system::error_code& error) { RestartServer(error); }));
    }
  }
  // Written but unanswered: the server may or may not have acted on it.
  for (const AskPtr& ask : written) NotifyDropped(*ask, kAskOutcomeUnknown);
  // Never written, and never to be by itself after the reconnect.
  for (const AskPtr& ask : unsent) NotifyDropped(*ask, kAskNotSent);
}

void ZQ_CClientNClass::RestartServer(const boost::system::error_code& error) {
  NotifyState(LinkState::kReconnecting);
  if (error) {
    std::printf("RestartServer error:%s,errorID:%d\r\n", error.message().c_str(), error.value());
    return;
  }
  std::printf("restart on\r\n");
  WriteGuard guard(&lock_);
  if (link_) link_->Stop();
  heartbeatTimer_.cancel();
  // The last entry moves to the front and is tried: A, then C, B, A, ... for A, B, C.
  ServerEntry next;
  for (int tries = 0; tries < 5 && !servers_.empty(); ++tries) {
    std::rotate(servers_.rbegin(), servers_.rbegin() + 1, servers_.rend());
    next = servers_.front();
    if (!next.ip.empty()) break;
  }
  std::printf("IP:%s port:%d\r\n", next.ip.c_str(), next.port);
  ConnectTo(next);
  for (AskPtr& ask : sent_) {
    if (!ask->discard) queued_.push_back(std::move(ask));
  }
  sent_.clear();
}

void ZQ_CClientNClass::StartHeartbeat(std::chrono::milliseconds delay) {
  heartbeatTimer_.expires_after(delay);
  heartbeatTimer_.async_wait(asio::bind_executor(
      strand_, [this](const boost::system::error_code& error) { OnHeartbeat(error); }));
}

void ZQ_CClientNClass::OnHeartbeat(const boost::system::error_code& error) {
  if (error) return;  // cancelled at a reconnect: the next connect starts it again
  {
    WriteGuard guard(&lock_);
    if (queued_.empty() && sent_.size() < 2 && linkReady_ && link_->IsConnected())
      Write(heartbeatBody_, false, heartbeatSequence_);
  }
  StartHeartbeat(timers_.heartbeatEvery);
}

// ---- login and subscriptions ----

bool ZQ_CClientNClass::SetLoginAsk(AskCallback callback, const std::string* payload, const int* askType) {
  // The login carries the password's digest.
  AskPtr login = BuildAsk(std::move(callback), *payload, *askType, MsgType::kRequest, false, true);
  WriteGuard guard(&lock_);
  login_ = std::move(login);
  return true;
}

bool ZQ_CClientNClass::Subscribe(AskCallback pushCallback, const std::string* payload, const int* askType) {
  AskPtr kept = BuildAsk(AskCallback(), *payload, *askType, MsgType::kSubscription, true, false);
  {
    WriteGuard guard(&lock_);
    pushCallback_ = std::move(pushCallback);
    for (const AskPtr& other : persistent_) {
      if (other->askType == kept->askType && other->contentKey == kept->contentKey) return false;
    }
    persistent_.push_back(std::move(kept));
  }
  SendAsk(AskCallback(), payload, askType, MsgType::kSubscription, true);
  return true;
}

bool ZQ_CClientNClass::Unsubscribe(const std::string* payload, const int* /*askType*/) {
  // The unsubscribe request of a code carries the same bytes as its subscription.
  const std::string key = BuildEnvelopeBody(MsgBody(), *payload);
  WriteGuard guard(&lock_);
  for (auto it = persistent_.begin(); it != persistent_.end(); ++it) {
    if ((*it)->contentKey != key) continue;
    persistent_.erase(it);
    return true;
  }
  return false;
}

bool ZQ_CClientNClass::LinkUp() {
  ReadGuard guard(&lock_);
  return linkReady_;
}

std::size_t ZQ_CClientNClass::SentCount() {
  ReadGuard guard(&lock_);
  return sent_.size();
}

std::size_t ZQ_CClientNClass::QueuedCount() {
  ReadGuard guard(&lock_);
  return queued_.size();
}

std::size_t ZQ_CClientNClass::KeptSubscriptionCount() {
  ReadGuard guard(&lock_);
  return persistent_.size();
}
