#pragma once
// The account detail pane's logic apart from its window: the selected record, the
// request a page's change becomes, and what an accepted reply writes into the store.
//
// A settings request carries every field of the record, so a change must start from
// what the server holds, with only the fields the manager edited laid over it. Changes
// to one user therefore go out one at a time: a change submitted while an earlier one to
// the same user awaits its reply waits, and is planned only once that one has ended,
// from the store as its reply left it (an accepted change written in, a refused or
// unanswered one not). A refused change thus never reaches the
// server through a later one, and the store holds what the server holds; a later change
// from the same tab submitted before the refusal came leaves out the refused edits it
// carried as well (Refused), and the tab shows the store's value in their fields.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "ChangeProtocol.h"
#include "UserRecord.h"

class CUserStore;

namespace accounts {

// A request to send now, and the tag its reply and its end come back with.
struct OutgoingChange {
  std::uint64_t tag = 0;
  ChangePlan plan;
};

class ChangeDesk {
 public:
  enum class Submitted {
    kNoSelection,  // no user selected: nothing sent
    kNothing,      // the change asks for no request
    kSend,         // `out` is to be sent now
    kWaiting,      // an earlier change to the user awaits its reply; this one follows it
  };

  explicit ChangeDesk(CUserStore* store);
  ~ChangeDesk();
  ChangeDesk(const ChangeDesk&) = delete;
  ChangeDesk& operator=(const ChangeDesk&) = delete;

  // A click on a list row. An id the store does not know selects nothing (false).
  bool Select(std::int64_t id);
  // The store has changed: a selected user it no longer lists is selected no more (false).
  bool KeepSelection();
  std::int64_t SelectedId() const { return selectedId_; }

  // The selected user as the store holds it. False when nothing is selected or the store
  // no longer lists it.
  bool Current(UserRecord* out) const;

  // A page's change for the selected user (PlanChange): `page` is what the page's submit
  // carries (codes 2 to 6), `digest` the password page's text (code 1). A waiting change
  // keeps copies of both; the user it was submitted for stays its user whatever is
  // selected later.
  Submitted Submit(int code, const PageChange* page, const char* digest, OutgoingChange* out);

  // The request `tag` has ended: its outcome shown and, when accepted, stored (Accepted),
  // or it was dropped without a reply. True with `out` when the next waiting change of
  // its user goes out now; a waiting change whose user the store no longer lists is
  // dropped.
  bool Ended(std::uint64_t tag, OutgoingChange* out);

  // The server accepted the change: the store takes what its request carried.
  void Accepted(const ChangeEffect& effect);
  // The server refused the change: the waiting changes of its user from the same tab
  // leave out the edits it carried (LeaveOutRefused); one left with nothing to carry is
  // dropped.
  void Refused(const ChangeEffect& effect);

  // Changes waiting for an earlier one to end.
  std::size_t Waiting() const;
  // Forgets every waiting change, unsent (the pane goes).
  void DropWaiting();

 private:
  struct WaitingChange;
  // One user's changes: the tag of the one awaiting its reply (0: none), then those
  // waiting for it, in the order they were submitted.
  struct Line {
    std::uint64_t awaited = 0;
    std::deque<std::unique_ptr<WaitingChange>> waiting;
  };

  // Plans `change` for `userId` from the store's record; false when it asks for nothing.
  bool PlanFor(std::int64_t userId, int code, const PageChange* page, const char* digest, OutgoingChange* out);

  CUserStore* store_;
  std::int64_t selectedId_ = 0;
  std::uint64_t nextTag_ = 1;
  std::map<std::int64_t, Line> lines_;  // by user id; only users with a change awaited
};

}  // namespace accounts
