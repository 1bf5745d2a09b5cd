#pragma once
// The account detail pane's logic apart from its window: the selected record, the
// request a page's change becomes, and what an accepted reply writes into the store.
//
// A change starts from the selected user's record as the store holds it now, with the
// changes still awaiting their replies laid over it in the order they were sent: each
// settings request carries every field, so it must carry what the earlier ones will
// leave on the server, or a second quick submit would undo the first there. An accepted
// reply writes only what its request carried into the store's record as it is then, so
// the store holds what the server holds whatever the order of submits and replies.
#include <cstdint>
#include <vector>

#include "ChangeProtocol.h"
#include "UserRecord.h"

class CUserStore;

namespace accounts {

class ChangeDesk {
 public:
  explicit ChangeDesk(CUserStore* store) : store_(store) {}

  // A click on a list row. An id the store does not know selects nothing (false).
  bool Select(std::int64_t id);
  std::int64_t SelectedId() const { return selectedId_; }

  // The selected user as the store holds it with `awaited` (changes sent for it and not
  // yet answered, oldest first) laid over it. False when nothing is selected or the
  // store no longer lists it.
  bool Current(const std::vector<ChangeEffect>& awaited, UserRecord* out) const;

  // The request for a page's change (PlanChange) from the current record. False, with
  // nothing planned, when no user is selected.
  bool Plan(int code, const UserRecord* pageRecord, const char* digest, const std::vector<ChangeEffect>& awaited,
            ChangePlan* plan) const;

  // The server accepted the change: the store takes what its request carried.
  void Accepted(const ChangeEffect& effect);

 private:
  CUserStore* store_;
  std::int64_t selectedId_ = 0;
};

}  // namespace accounts
