#include "ReplyRelay.h"

// One request's state, owned by its callback. `relay` is only followed while the owner
// lets the callback run, which the relay outlives.
struct CReplyRelay::Slot {
  Slot(CReplyRelay* relay, std::uint64_t tag) : relay(relay), tag(tag), outstanding(relay->m_outstanding) {
    ++*outstanding;
  }
  ~Slot() { --*outstanding; }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

  bool OnReply(const MsgBody&, const std::string& payload, const std::int64_t& askType, const std::int64_t& result) {
    return relay->Deliver(tag, payload, askType, result);
  }

  CReplyRelay* relay;
  std::uint64_t tag;
  std::shared_ptr<std::atomic<std::size_t>> outstanding;
};

void CReplyRelay::Attach(HWND window, UINT message) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_hWnd = window;
  m_message = message;
}

AskCallback CReplyRelay::Bind(const AskOwner& owner, std::uint64_t tag) {
  auto slot = std::make_shared<Slot>(this, tag);
  const AskCallback guarded = AskCallback::Member(owner, slot.get(), &Slot::OnReply);
  // The slot's address names the handler: unique while the callback, which holds the
  // slot, is pending.
  return AskCallback(
      [slot, guarded](const MsgBody& header, const std::string& payload, const std::int64_t& askType,
                      const std::int64_t& result) { return guarded(header, payload, askType, result); },
      slot.get(), "CReplyRelay::Slot");
}

bool CReplyRelay::Deliver(std::uint64_t tag, const std::string& payload, std::int64_t askType, std::int64_t result) {
  std::unique_ptr<PostedOutcome> posted(new PostedOutcome);
  posted->tag = tag;
  if (!accounts::ReadChangeReply(askType, payload, result, &posted->outcome)) return true;
  HWND window;
  UINT message;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    window = m_hWnd;
    message = m_message;
  }
  if (window && ::PostMessageA(window, message, static_cast<WPARAM>(askType),
                               reinterpret_cast<LPARAM>(posted.get())))
    posted.release();
  return true;
}

std::unique_ptr<PostedOutcome> CReplyRelay::Take(LPARAM lParam) {
  return std::unique_ptr<PostedOutcome>(reinterpret_cast<PostedOutcome*>(lParam));
}

void CReplyRelay::Drain() {
  HWND window;
  UINT message;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    window = m_hWnd;
    message = m_message;
    m_hWnd = nullptr;
  }
  MSG msg;
  while (window && ::PeekMessageA(&msg, window, message, message, PM_REMOVE)) Take(msg.lParam);
}
