#pragma once
// Carries the replies of a window's account requests from the pool thread to the window.
// Each request gets a callback of its own, bound with the window's owner token and
// tagged, so that two quick submits are two requests and each reply names the request
// it answers. The reply is read on the pool thread through the request layer's reply
// helper and posted as a PostedOutcome (lParam); the window takes it with Take.
//
// What a request needs to be answered lives in its callback, so it goes when the request
// layer lets go of the callback: once the reply is handed over, or the request is
// dropped without one. The relay itself keeps only a count of the requests still out.
#include <windows.h>

#include <atomic>
#include <cstdint>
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
  // Requests bound whose callbacks the request layer still holds.
  std::size_t Outstanding() const { return *m_outstanding; }

 private:
  struct Slot;
  bool Deliver(std::uint64_t tag, const std::string& payload, std::int64_t askType, std::int64_t result);

  std::mutex m_mutex;
  HWND m_hWnd = nullptr;
  UINT m_message = 0;
  // Shared with the slots, which may be let go of after the relay is gone.
  std::shared_ptr<std::atomic<std::size_t>> m_outstanding = std::make_shared<std::atomic<std::size_t>>(0);
};
