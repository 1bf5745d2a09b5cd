#pragma once
// A reply callback bound with the window's owner token, like AskCallback::Member, that
// also carries what its request was for, so that the handler can tell a reply for the
// stock or period shown from one for an earlier one.
#include <string>
#include <typeinfo>

#include "AskCallback.h"
#include "AskOwner.h"

template <class T, class Tag>
AskCallback BindTagged(const AskOwner& owner, T* object,
                       bool (T::*method)(const Tag&, const MsgBody&, const std::string&, const std::int64_t&,
                                         const std::int64_t&),
                       Tag tag) {
  std::string handler(typeid(T).name());
  handler.append(reinterpret_cast<const char*>(&method), sizeof method);
  return AskCallback::Owned(
      owner,
      [object, method, tag](const MsgBody& h, const std::string& p, const std::int64_t& a, const std::int64_t& r) {
        return (object->*method)(tag, h, p, a, r);
      },
      object, std::move(handler));
}
