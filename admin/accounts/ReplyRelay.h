#pragma once
// Carries the replies of a window's account requests from the pool thread to the window.
// Each request gets a callback of its own, bound with the window's owner token and
// tagged, so that two quick submits are two requests and each reply names the request
// it answers. The reply is read on the pool thread through the request layer's reply
// helper and posted as a PostedOutcome (lParam); the window takes it with Take.
//
// What a request needs to be answered (its tag and the effect an accepted reply has)
// lives in its callback, then in the posted reply, so it goes when the request does:
// once the window has taken its reply, or when the request layer drops it unanswered, or
// when a reply cannot be posted. The relay's book only lists the requests still held,
// for the window to see which changes are still awaited.
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "AskCallback.h"
#include "ChangeProtocol.h"

// One request in its relay's book, from Bind until its state goes.
class HeldRequest {
 public:
  struct Book {
    std::mutex mutex;
    std::map<std::uint64_t, accounts::ChangeEffect> held;  // by tag, so in the order sent
    std::size_t delivered = 0;                              // replies that reached the relay
  };

  HeldRequest(std::shared_ptr<Book> book, std::uint64_t tag, const accounts::ChangeEffect& effect);
  ~HeldRequest();
  HeldRequest(const HeldRequest&) = delete;
  HeldRequest& operator=(const HeldRequest&) = delete;

  const std::uint64_t tag;
  const accounts::ChangeEffect effect;

 private:
  std::shared_ptr<Book> book_;
};

struct PostedOutcome {
  std::unique_ptr<HeldRequest> request;
  accounts::ChangeOutcome outcome;
};

class CReplyRelay {
 public:
  CReplyRelay() = default;
  CReplyRelay(const CReplyRelay&) = delete;
  CReplyRelay& operator=(const CReplyRelay&) = delete;

  // Replies go to `window` as `message` with the ask type as wParam.
  void Attach(HWND window, UINT message);
  // The callback of one request, with what its acceptance changes. Replies stop with the
  // owner's revocation; the relay must outlive the owner's callbacks (declare it before
  // the owner, or revoke first).
  AskCallback Bind(const AskOwner& owner, std::uint64_t tag,
                   const accounts::ChangeEffect& effect = accounts::ChangeEffect());
  // The outcome a posted message carries; call once per message.
  static std::unique_ptr<PostedOutcome> Take(LPARAM lParam);
  // Frees the outcomes still queued for the window (on its destruction).
  void Drain();

  // The effects of the requests for `userId` still held (sent, or answered and not yet
  // taken by the window), oldest first.
  std::vector<accounts::ChangeEffect> Awaited(std::int64_t userId) const;
  // Requests whose state is still held.
  std::size_t Outstanding() const;
  // Replies whose callbacks ran into the relay so far (none may once the owner is revoked).
  std::size_t Delivered() const;

 private:
  struct Slot;
  bool Deliver(std::unique_ptr<HeldRequest> request, const std::string& payload, std::int64_t askType,
               std::int64_t result);

  std::mutex m_mutex;
  HWND m_hWnd = nullptr;
  UINT m_message = 0;
  // Shared with the requests, which may go after the relay.
  const std::shared_ptr<HeldRequest::Book> m_book = std::make_shared<HeldRequest::Book>();
};
