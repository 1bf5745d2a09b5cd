#pragma once
// A reply callback that carries what its request was asked for (account, list context,
// stock), bound with the window's owner token like AskCallback::Member: once the owner
// is revoked the handler no longer runs.
#include <cstdint>
#include <memory>
#include <string>

#include "AskCallback.h"
#include "AskOwner.h"

template <class T, class Tag>
AskCallback BindTagged(const AskOwner& owner, T* object,
                       bool (T::*method)(const Tag&, const MsgBody&, const std::string&, std::int64_t,
                                         std::int64_t),
                       Tag tag, const char* handler) {
  std::shared_ptr<AskOwner::State> token = owner.Token();
  return AskCallback(
      [token, object, method, tag](const MsgBody& h, const std::string& p, const std::int64_t& askType,
                                   const std::int64_t& result) {
        if (!token->Enter()) return false;
        struct Leave {
          AskOwner::State* state;
          ~Leave() { state->Leave(); }
        } leave{token.get()};
        return (object->*method)(tag, h, p, askType, result);
      },
      object, handler);
}
