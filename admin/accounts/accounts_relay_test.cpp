// The reply relay of the account windows: what a request needs lives as long as its
// callback and then its posted reply, so a page left open does not pile up state click
// after click, and a reply after the window's owner is gone touches nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "NQR_ASK_USATRA_UPDATE_USER_INF.pb.h"
#include "ReplyRelay.h"
#include "RequestBuilders.h"

namespace {

constexpr UINT kReply = WM_APP + 7;

class ReplyRelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_window = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_window);
  }
  void TearDown() override { ::DestroyWindow(m_window); }

  // The tags of the replies posted to the window so far.
  std::vector<std::uint64_t> PostedTags() {
    std::vector<std::uint64_t> tags;
    MSG msg;
    while (::PeekMessageA(&msg, m_window, kReply, kReply, PM_REMOVE))
      tags.push_back(CReplyRelay::Take(msg.lParam)->request->tag);
    return tags;
  }

  HWND m_window = nullptr;
  const std::string m_accepted = ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_RES().SerializeAsString();
};

TEST_F(ReplyRelayTest, EachRequestsStateGoesWithItsCallbackAnsweredOrDropped) {
  CReplyRelay relay;
  AskOwner owner;
  relay.Attach(m_window, kReply);
  constexpr int kClicks = 2000;
  std::size_t replies = 0;
  for (int i = 0; i < kClicks; ++i) {
    accounts::ChangeEffect effect;
    effect.askType = Ask::kUpdateUserInf;
    effect.userId = 30001;
    const AskCallback callback = relay.Bind(owner, static_cast<std::uint64_t>(i), effect);
    ASSERT_EQ(relay.Outstanding(), 1u);
    callback(MsgBody(), m_accepted, Ask::kUpdateUserInf, kAskReplied);
    // The request layer lets go of a callback once it has run; the reply keeps the
    // change awaited until the window has taken it.
    ASSERT_EQ(relay.Outstanding(), 1u);
    const std::vector<std::uint64_t> tags = PostedTags();
    ASSERT_EQ(tags, std::vector<std::uint64_t>{static_cast<std::uint64_t>(i)}) << "the reply reached the window";
    replies += tags.size();
  }
  EXPECT_EQ(relay.Outstanding(), 0u);
  EXPECT_EQ(replies, static_cast<std::size_t>(kClicks));
  EXPECT_EQ(relay.Delivered(), static_cast<std::size_t>(kClicks));

  // Requests dropped at a reconnect are never answered: their callbacks are let go of.
  {
    std::vector<AskCallback> pending;
    for (int i = 0; i < 100; ++i) pending.push_back(relay.Bind(owner, static_cast<std::uint64_t>(i)));
    EXPECT_EQ(relay.Outstanding(), 100u);
    EXPECT_FALSE(pending[0].SameHandler(pending[1])) << "two submits are two requests, never a repeat";
  }
  EXPECT_EQ(relay.Outstanding(), 0u);
  EXPECT_TRUE(PostedTags().empty());

  // A reply that cannot be posted (its window is gone) takes its state with it.
  const AskCallback late = relay.Bind(owner, 1);
  ::DestroyWindow(m_window);
  late(MsgBody(), m_accepted, Ask::kUpdateUserInf, kAskReplied);
  EXPECT_EQ(relay.Outstanding(), 0u);
}

// Each request's end reaches the window once: after its reply was taken and let go of, or
// when the request layer let go of it unanswered; never after the window drained.
TEST_F(ReplyRelayTest, EachRequestsEndIsPostedOnceAnsweredOrDropped) {
  constexpr UINT kEnded = WM_APP + 8;
  auto ended = [&] {
    std::vector<std::uint64_t> tags;
    MSG msg;
    while (::PeekMessageA(&msg, m_window, kEnded, kEnded, PM_REMOVE)) tags.push_back(msg.wParam);
    return tags;
  };
  CReplyRelay relay;
  AskOwner owner;
  relay.Attach(m_window, kReply, kEnded);
  AskCallback answered = relay.Bind(owner, 1);
  AskCallback dropped = relay.Bind(owner, 2);
  answered(MsgBody(), m_accepted, Ask::kUpdateUserInf, kAskReplied);
  answered = AskCallback();
  EXPECT_TRUE(ended().empty()) << "not before the window has taken the reply";
  MSG msg;
  ASSERT_TRUE(::PeekMessageA(&msg, m_window, kReply, kReply, PM_REMOVE));
  CReplyRelay::Take(msg.lParam).reset();
  EXPECT_EQ(ended(), std::vector<std::uint64_t>{1});
  dropped = AskCallback();
  EXPECT_EQ(ended(), std::vector<std::uint64_t>{2}) << "a request dropped unanswered ends too";

  AskCallback unknown = relay.Bind(owner, 3);
  unknown(MsgBody(), std::string(), Ask::kUpdateUserInf, kAskOutcomeUnknown);
  unknown = AskCallback();
  ASSERT_TRUE(::PeekMessageA(&msg, m_window, kReply, kReply, PM_REMOVE));
  std::unique_ptr<PostedOutcome> outcome = CReplyRelay::Take(msg.lParam);
  EXPECT_FALSE(outcome->outcome.read);
  outcome.reset();
  EXPECT_EQ(ended(), std::vector<std::uint64_t>{3});

  AskCallback late = relay.Bind(owner, 4);
  late(MsgBody(), m_accepted, Ask::kUpdateUserInf, kAskReplied);
  relay.Drain();
  EXPECT_TRUE(ended().empty()) << "nothing reaches a window that drained";
}

TEST_F(ReplyRelayTest, AReplyAfterTheOwnerWentPostsNothingAndMayComeAfterTheRelay) {
  AskCallback late;
  {
    CReplyRelay relay;
    AskOwner owner;  // declared after the relay, as the windows do: revoked first
    relay.Attach(m_window, kReply);
    late = relay.Bind(owner, 1);
  }
  EXPECT_FALSE(late(MsgBody(), m_accepted, Ask::kUpdateUserInf, kAskReplied));
  EXPECT_TRUE(PostedTags().empty());
  late = AskCallback();  // the request's state goes after the relay without touching it
}

}  // namespace
