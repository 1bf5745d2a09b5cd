/*
 * Sends account changes one at a time per user. Submit plans a change against the store's current
 * record and either sends it now or queues a copy behind the change still awaiting its reply.
 * Ended plans the next queued copy from the store as the earlier reply left it. lines_ holds, for
 * each user with a change in flight, the awaited tag and that queue, and a user's entry is erased
 * once its queue runs dry. Accepted writes an effect into the store and Refused prunes queued
 * edits the server rejected; both come before Ended, so the next plan sees their result.
 */
#include "ChangeDesk.h"

#include <cstring>
#include <string>

#include "RequestBuilders.h"
#include "SecureClear.h"
#include "UserStore.h"

namespace accounts {

struct ChangeDesk::WaitingChange {
  WaitingChange() = default;
  WaitingChange(const WaitingChange&) = delete;
  WaitingChange& operator=(const WaitingChange&) = delete;
  // A queued password change keeps its digest text here, so the text is wiped when the entry is
  // freed.
  ~WaitingChange() { SecureClear(&digest); }

  int code = 0;
  bool hasPage = false;
  PageChange page;
  std::string digest;
};

ChangeDesk::ChangeDesk(CUserStore* store) : store_(store) {}
ChangeDesk::~ChangeDesk() = default;

bool ChangeDesk::Select(std::int64_t id) {
  UserRecord found;
  // Both id 0 and an id the store does not list clear the selection.
  selectedId_ = id != 0 && store_->FindUser(id, &found) ? id : 0;
  return selectedId_ != 0;
}

bool ChangeDesk::KeepSelection() {
  UserRecord found;
  // This can only clear the selection; it never selects a user.
  if (selectedId_ != 0 && !store_->FindUser(selectedId_, &found)) selectedId_ = 0;
  return selectedId_ != 0;
}

bool ChangeDesk::Current(UserRecord* out) const { return selectedId_ != 0 && store_->FindUser(selectedId_, out); }

bool ChangeDesk::PlanFor(std::int64_t userId, int code, const PageChange* page, const char* digest,
                         OutgoingChange* out) {
  UserRecord current;
  if (!store_->FindUser(userId, &current)) return false;
  PlanChange(code, current, page, digest, &out->plan);
  // askType 0 means the change asks for nothing, and in that case no tag is used up.
  if (out->plan.askType == 0) return false;
  // Tags start at 1, so 0 stays free to mean that nothing is awaited in Line::awaited.
  out->tag = nextTag_++;
  return true;
}

ChangeDesk::Submitted ChangeDesk::Submit(int code, const PageChange* page, const char* digest,
                                         OutgoingChange* out) {
  UserRecord current;
  if (!Current(&current)) return Submitted::kNoSelection;
  if (!PlanFor(selectedId_, code, page, digest, out)) return Submitted::kNothing;
  auto line = lines_.find(selectedId_);
  // With no line for this user, nothing is awaited, so the change is sent now and its tag becomes
  // the one awaited.
  if (line == lines_.end()) {
    lines_[selectedId_].awaited = out->tag;
    return Submitted::kSend;
  }
  // Planned again once the earlier change has ended: only what the page asked for is
  // kept until then.
  SecureClear(&out->plan.passwordDigest);
  std::unique_ptr<WaitingChange> waiting(new WaitingChange);
  waiting->code = code;
  waiting->hasPage = page != nullptr;
  if (page) waiting->page = *page;
  // The digest is copied up to 127 bytes. A null digest leaves the copy empty, and PlanChange then
  // asks for nothing.
  if (digest) waiting->digest.assign(digest, strnlen(digest, 127));
  line->second.waiting.push_back(std::move(waiting));
  return Submitted::kWaiting;
}

bool ChangeDesk::Ended(std::uint64_t tag, OutgoingChange* out) {
  for (auto line = lines_.begin(); line != lines_.end(); ++line) {
    // The line is found by the tag it awaits. A tag that no line awaits returns false and changes
    // nothing.
    if (line->second.awaited != tag) continue;
    std::deque<std::unique_ptr<WaitingChange>>& waiting = line->second.waiting;
    while (!waiting.empty()) {
      const std::unique_ptr<WaitingChange> next = std::move(waiting.front());
      waiting.pop_front();
      // A waiting entry whose plan fails, because the user is gone or nothing is asked, is
      // discarded and the next one is tried.
      if (PlanFor(line->first, next->code, next->hasPage ? &next->page : nullptr, next->digest.c_str(), out)) {
        line->second.awaited = out->tag;
        return true;
      }
    }
    // Once the queue runs dry, the user's line goes, so the user's next Submit is sent at once.
    lines_.erase(line);
    return false;
  }
  return false;
}

void ChangeDesk::Accepted(const ChangeEffect& effect) {
  if (effect.askType == Ask::kModifyUserGroup) {
    UserRecord before, after;
    before.m_UserID = after.m_UserID = static_cast<std::int32_t>(effect.userId);
    before.m_CtrlID = effect.fromGroup;
    after.m_CtrlID = effect.toGroup;
    store_->MoveUserToGroup(before, after);
  } else if (effect.askType == Ask::kUpdateUserInf) {
    store_->UpdateUser(effect.userId, [&effect](UserRecord* record) { ApplyEffect(effect, record); });
  }
}

void ChangeDesk::Refused(const ChangeEffect& effect) {
  const int tab = TabOfChange(effect.code);
  const auto line = lines_.find(effect.userId);
  // A change with no tab (a password change) or a user with no line has nothing queued to prune.
  if (tab < 0 || line == lines_.end()) return;
  std::deque<std::unique_ptr<WaitingChange>>& waiting = line->second.waiting;
  for (auto next = waiting.begin(); next != waiting.end();) {
    PageChange& page = (*next)->page;
    if ((*next)->hasPage && TabOfChange((*next)->code) == tab && !page.CarriesNothing()) {
      LeaveOutRefused(effect.page, &page);
      // erase returns the iterator to the following entry, so the loop skips the increment here.
      if (page.CarriesNothing()) {
        next = waiting.erase(next);
        continue;
      }
    }
    ++next;
  }
}

std::size_t ChangeDesk::Waiting() const {
  std::size_t count = 0;
  for (const auto& line : lines_) count += line.second.waiting.size();
  return count;
}

void ChangeDesk::DropWaiting() {
  // The lines stay in place with their awaited tags, so a later Ended for those tags still finds
  // and erases them.
  for (auto& line : lines_) line.second.waiting.clear();
}

}  // namespace accounts
