#include "ReplyRelay.h"

void CReplyRelay::Attach(HWND window, UINT message) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_hWnd = window;
  m_message = message;
}

AskCallback CReplyRelay::Bind(const AskOwner& owner, std::uint64_t tag) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_slots.push_back(std::unique_ptr<Slot>(new Slot{this, tag}));
  return AskCallback::Member(owner, m_slots.back().get(), &Slot::OnReply);
}

bool CReplyRelay::Slot::OnReply(const MsgBody&, const std::string& payload, const std::int64_t& askType,
                                const std::int64_t& result) {
  return relay->Deliver(tag, payload, askType, result);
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
