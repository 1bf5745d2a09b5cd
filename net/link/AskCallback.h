#pragma once
// The reply handler of one request, and the identity the channel compares when it
// refuses a repeated read: the object the handler belongs to and which handler it is.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>

#include <google/protobuf/message_lite.h>

#include "AskOwner.h"
#include "NetEnvelope.h"

// The fourth argument of every AskCallback: what became of the request.
enum AskResult : std::int64_t {
  kAskReplied = 0,         // the payload is the server's reply
  kAskMalformedReply = 1,  // a reply came but its payload is not a well-formed message
  kAskOutcomeUnknown = 2,  // written, then the link dropped before any reply (payload empty)
  kAskNotSent = 3,         // queued, never written, and dropped when the link closed (payload empty)
};

class AskCallback {
 public:
  using Fn = std::function<bool(const MsgBody& header, const std::string& payload,
                                const std::int64_t& askType, const std::int64_t& result)>;

  AskCallback() = default;
  // `object` and `handler` name the handler for the duplicate test (e.g. this and "OnQuery").
  AskCallback(Fn fn, const void* object, std::string handler)
      : fn_(std::move(fn)), object_(object), handler_(std::move(handler)) {}

  // Binds a member function; its identity is the object and the member function.
  template <class T>
  static AskCallback Member(T* object, bool (T::*method)(const MsgBody&, const std::string&,
                                                        const std::int64_t&, const std::int64_t&)) {
    std::string handler(typeid(T).name());
    handler.append(reinterpret_cast<const char*>(&method), sizeof method);
    return AskCallback(
        [object, method](const MsgBody& h, const std::string& p, const std::int64_t& a,
                         const std::int64_t& r) { return (object->*method)(h, p, a, r); },
        object, std::move(handler));
  }

  // The same, bound with the window's owner token: once the owner is revoked the
  // callback does nothing. Windows bind their callbacks this way.
  template <class T>
  static AskCallback Member(const AskOwner& owner, T* object,
                            bool (T::*method)(const MsgBody&, const std::string&, const std::int64_t&,
                                              const std::int64_t&)) {
    AskCallback callback = Member(object, method);
    return Owned(owner, std::move(callback.fn_), object, std::move(callback.handler_));
  }

  // Any callback bound with an owner token; the owner is part of its identity, so a
  // window made later at the same address is another handler.
  static AskCallback Owned(const AskOwner& owner, Fn inner, const void* object, std::string handler) {
    std::shared_ptr<AskOwner::State> token = owner.Token();
    AskCallback callback(
        [token, inner](const MsgBody& h, const std::string& p, const std::int64_t& a, const std::int64_t& r) {
          if (!token->Enter()) return false;
          struct Leave {
            AskOwner::State* state;
            ~Leave() { state->Leave(); }
          } leave{token.get()};
          return inner(h, p, a, r);
        },
        object, std::move(handler));
    callback.owner_ = token.get();
    return callback;
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }
  bool operator()(const MsgBody& header, const std::string& payload, std::int64_t askType,
                  std::int64_t result) const {
    return fn_ ? fn_(header, payload, askType, result) : false;
  }
  // Empty callbacks count as one handler.
  bool SameHandler(const AskCallback& other) const {
    return object_ == other.object_ && owner_ == other.owner_ && handler_ == other.handler_;
  }

 private:
  Fn fn_;
  const void* object_ = nullptr;
  const void* owner_ = nullptr;  // the owner's state, alive while this callback is
  std::string handler_;
};

// How every callback reads its reply (windows must read theirs through it, never the
// payload directly): true only for a delivered reply that parses. For an order or a cancel
// whose link dropped (kAskOutcomeUnknown) or a malformed reply it is false, so neither can
// ever read as a success; `result` then tells the two apart.
inline bool ReadReply(const std::string& payload, std::int64_t result,
                      google::protobuf::MessageLite* reply) {
  return result == kAskReplied && reply->ParseFromString(payload);
}

// True when the bytes are a sequence of well-formed fields (nested messages are not
// looked into: their type is not known here).
bool IsWellFormedMessage(const std::string& bytes);
