#pragma once
// Carries the replies of a window's account requests from the pool thread to the window.
// Each request gets a callback of its own, bound with the window's owner token and
// tagged, so that two quick submits are two requests and each reply names the request
// it answers. The reply is read on the pool thread through the request layer's reply
// helper and posted as a PostedOutcome (lParam); the window takes it with Take.
#include <windows.h>

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include "AskCallback.h"
#include "ChangeProtocol.h"

struct PostedOutcome {
  std::uint64_t tag = 0;
  accounts::ChangeOutcome outcome;
};

class CReplyRelay {
 public:
  CReplyRelay() = default;
  CReplyRelay(const CReplyRelay&) = delete;
  CReplyRelay& operator=(const CReplyRelay&) = delete;

  // Replies go to `window` as `message` with the ask type as wParam.
  void Attach(HWND window, UINT message);
  // The callback of one request. Replies stop with the owner's revocation; the relay
  // must outlive the owner's callbacks (declare it before the owner, or revoke first).
  AskCallback Bind(const AskOwner& owner, std::uint64_t tag);
  // The outcome a posted message carries; call once per message.
  static std::unique_ptr<PostedOutcome> Take(LPARAM lParam);
  // Frees the outcomes still queued for the window (on its destruction).
  void Drain();

 private:
  struct Slot {
    CReplyRelay* relay;
    std::uint64_t tag;
    bool OnReply(const MsgBody& header, const std::string& payload, const std::int64_t& askType,
                 const std::int64_t& result);
  };
  bool Deliver(std::uint64_t tag, const std::string& payload, std::int64_t askType, std::int64_t result);

  std::mutex m_mutex;
  HWND m_hWnd = nullptr;
  UINT m_message = 0;
  std::list<std::unique_ptr<Slot>> m_slots;
};
