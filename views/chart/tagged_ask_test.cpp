// The tagged reply binding: the handler gets the tag its request was sent with, and a
// revoked owner's callbacks never run.
#include <gtest/gtest.h>

#include "TaggedAsk.h"

#include <new>

namespace {
struct Window {
  AskOwner owner;
  std::vector<int> seen;
  bool OnReply(const int& tag, const MsgBody&, const std::string& payload, const std::int64_t&, const std::int64_t&) {
    seen.push_back(tag);
    return payload == "ok";
  }
};
}  // namespace

TEST(TaggedAsk, EachCallbackCarriesItsOwnTagUntilTheOwnerIsRevoked) {
  Window w;
  const AskCallback first = BindTagged(w.owner, &w, &Window::OnReply, 1);
  const AskCallback second = BindTagged(w.owner, &w, &Window::OnReply, 2);
  EXPECT_TRUE(second(MsgBody(), "ok", 1010005, 0));
  EXPECT_FALSE(first(MsgBody(), "no", 1010005, 0));
  EXPECT_EQ(w.seen, (std::vector<int>{2, 1}));
  EXPECT_TRUE(first.SameHandler(second));  // one handler for the channel's duplicate test
  w.owner.Revoke();
  EXPECT_FALSE(first(MsgBody(), "ok", 1010005, 0));
  EXPECT_EQ(w.seen.size(), 2u);
}

TEST(TaggedAsk, AWindowMadeLaterAtTheSameAddressIsAnotherHandler) {
  alignas(Window) unsigned char place[sizeof(Window)];
  Window* w = new (place) Window;
  const AskCallback closed = BindTagged(w->owner, w, &Window::OnReply, 1);
  w->owner.Revoke();
  w->~Window();
  w = new (place) Window;
  const AskCallback later = BindTagged(w->owner, w, &Window::OnReply, 1);
  EXPECT_FALSE(closed.SameHandler(later)) << "a repeat of the closed window's request would be refused";
  EXPECT_TRUE(later(MsgBody(), "ok", 1010005, 0));
  w->~Window();
}
