/*
 * Keeps each pending account request's state in a slot owned by its callback, and on reply moves
 * it into a heap PostedOutcome that is posted to the window. HeldRequest adds its tag to the
 * shared Book when built and removes it when destroyed, so Outstanding counts live states. Deliver
 * reads the window under the Book's mutex and posts outside the lock; Drain detaches the window
 * first, then frees the outcomes still queued.
 */
#include "ReplyRelay.h"

HeldRequest::HeldRequest(std::shared_ptr<Book> book, std::uint64_t tag, const accounts::ChangeEffect& effect)
    : tag(tag), effect(effect), book_(std::move(book)) {
  std::lock_guard<std::mutex> lock(book_->mutex);
  // The destructor can run on a different thread from Bind's (on the pool thread or after Take),
  // so the set is touched only under the mutex.
  book_->held.insert(tag);
}

HeldRequest::~HeldRequest() {
  std::lock_guard<std::mutex> lock(book_->mutex);
  book_->held.erase(tag);
  // After Drain has nulled the window, ends are no longer posted.
  if (book_->window && book_->endedMessage)
    ::PostMessageA(book_->window, book_->endedMessage, static_cast<WPARAM>(tag), 0);
}

// One request's state, owned by its callback until its reply takes it on. `relay` is
// only followed while the owner lets the callback run, which the relay outlives.
struct CReplyRelay::Slot {
  Slot(CReplyRelay* relay, std::unique_ptr<HeldRequest> request) : relay(relay), request(std::move(request)) {}
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

  bool OnReply(const MsgBody&, const std::string& payload, const std::int64_t& askType, const std::int64_t& result) {
    // A request has one reply; a second copy finds the state gone.
    if (!request) return true;
    // Moving the request out leaves the slot empty, so a repeated reply stops at the check above.
    return relay->Deliver(std::move(request), payload, askType, result);
  }

  CReplyRelay* relay;
  std::unique_ptr<HeldRequest> request;
};

void CReplyRelay::Attach(HWND window, UINT message, UINT endedMessage) {
  std::lock_guard<std::mutex> lock(m_book->mutex);
  m_book->window = window;
  m_book->message = message;
  m_book->endedMessage = endedMessage;
}

AskCallback CReplyRelay::Bind(const AskOwner& owner, std::uint64_t tag, const accounts::ChangeEffect& effect) {
  // The lambda below holds the slot by shared_ptr, so the request's state lives as long as any
  // copy of the callback.
  auto slot = std::make_shared<Slot>(this, std::unique_ptr<HeldRequest>(new HeldRequest(m_book, tag, effect)));
  const AskCallback guarded = AskCallback::Member(owner, slot.get(), &Slot::OnReply);
  // The slot's address names the handler: unique while the callback, which holds the
  // slot, is pending.
  return AskCallback(
      [slot, guarded](const MsgBody& header, const std::string& payload, const std::int64_t& askType,
                      const std::int64_t& result) { return guarded(header, payload, askType, result); },
      slot.get(), "CReplyRelay::Slot");
}

bool CReplyRelay::Deliver(std::unique_ptr<HeldRequest> request, const std::string& payload, std::int64_t askType,
                          std::int64_t result) {
  HWND window;
  UINT message;
  {
    std::lock_guard<std::mutex> lock(m_book->mutex);
    // Counted before reading, so replies that are rejected or fail to post still count.
    ++m_book->delivered;
    window = m_book->window;
    message = m_book->message;
  }
  std::unique_ptr<PostedOutcome> posted(new PostedOutcome);
  posted->request = std::move(request);
  // On an unknown ask type, `posted` frees the request here, which posts its ended notice.
  if (!accounts::ReadChangeReply(askType, payload, result, &posted->outcome)) return true;
  // The message takes ownership only if the post succeeds; otherwise `posted` frees it on return.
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
    std::lock_guard<std::mutex> lock(m_book->mutex);
    window = m_book->window;
    message = m_book->message;
    // Cleared before peeking, so a later Deliver finds no window and frees its outcome instead of
    // posting.
    m_book->window = nullptr;
  }
  MSG msg;
  while (window && ::PeekMessageA(&msg, window, message, message, PM_REMOVE)) Take(msg.lParam);
}

std::size_t CReplyRelay::Outstanding() const {
  std::lock_guard<std::mutex> lock(m_book->mutex);
  return m_book->held.size();
}

std::size_t CReplyRelay::Delivered() const {
  std::lock_guard<std::mutex> lock(m_book->mutex);
  return m_book->delivered;
}
