#include "ChangeDesk.h"

#include "RequestBuilders.h"
#include "UserStore.h"

namespace accounts {

bool ChangeDesk::Select(std::int64_t id) {
  UserRecord found;
  selectedId_ = id != 0 && store_->FindUser(id, &found) ? id : 0;
  return selectedId_ != 0;
}

bool ChangeDesk::Current(const std::vector<ChangeEffect>& awaited, UserRecord* out) const {
  if (selectedId_ == 0 || !store_->FindUser(selectedId_, out)) return false;
  for (const ChangeEffect& effect : awaited) ApplyEffect(effect, out);
  return true;
}

bool ChangeDesk::Plan(int code, const UserRecord* pageRecord, const char* digest,
                      const std::vector<ChangeEffect>& awaited, ChangePlan* plan) const {
  UserRecord current;
  if (!Current(awaited, &current)) return false;
  PlanChange(code, current, pageRecord, digest, plan);
  return true;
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

}  // namespace accounts
