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
// when a reply cannot be posted. When it goes, the window may be told that the request
// has ended, answered or not (Attach), so that what waited for it can go on.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "AskCallback.h"
#include "ChangeProtocol.h"

// One request in its relay's book, from Bind until its state goes.
class HeldRequest {
 public:
  struct Book {
    std::mutex mutex;
    std::set<std::uint64_t> held;  // tags
    std::size_t delivered = 0;     // replies that reached the relay
    HWND window = nullptr;         // until the window drains its replies
    UINT message = 0;
    UINT endedMessage = 0;  // 0: no notice of ended requests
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

  // Replies go to `window` as `message` with the ask type as wParam. With `endedMessage`,
  // each request's end is posted too, with its tag as wParam: after the window has taken
  // its reply and let go of it, or once the request was dropped without one.
  void Attach(HWND window, UINT message, UINT endedMessage = 0);
  // The callback of one request, with what its acceptance changes. Replies stop with the
  // owner's revocation; the relay must outlive the owner's callbacks (declare it before
  // the owner, or revoke first).
  AskCallback Bind(const AskOwner& owner, std::uint64_t tag,
                   const accounts::ChangeEffect& effect = accounts::ChangeEffect());
  // The outcome a posted message carries; call once per message.
  static std::unique_ptr<PostedOutcome> Take(LPARAM lParam);
  // Frees the outcomes still queued for the window (on its destruction); nothing is
  // posted to it afterwards.
  void Drain();

  // Requests whose state is still held.
  std::size_t Outstanding() const;
  // Replies whose callbacks ran into the relay so far (none may once the owner is revoked).
  std::size_t Delivered() const;

 private:
  struct Slot;
  bool Deliver(std::unique_ptr<HeldRequest> request, const std::string& payload, std::int64_t askType,
               std::int64_t result);

  // Shared with the requests, which may go after the relay.
  const std::shared_ptr<HeldRequest::Book> m_book = std::make_shared<HeldRequest::Book>();
};
