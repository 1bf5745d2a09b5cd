/*
 * Builds the PageChange for each of the permission tab's three submits from the current choices
 * and the tab's EditMarks. It also decides, once a change is answered, which fields take the
 * store's value again. Every change records marks.Clock() as its submit clock.
 */
#include "PermissionEdits.h"

#include "AccountRules.h"

namespace accounts {

// The status is carried even when the choice is not stamped; EditedAt then returns 0.
PageChange StatusChange(bool enable, const EditMarks& marks) {
  PageChange change;
  change.Carry(kCarriesStatus, marks.EditedAt(kStatusChoice));
  change.bits = kStatusBits;
  change.values.m_UserPurView = ApplyStatus(0, enable);
  change.editClock = marks.Clock();
  return change;
}

PageChange CheckBoxesChange(const std::array<bool, 6>& checked, const EditMarks& marks) {
  PageChange change;
  for (std::size_t i = 0; i < kPermissionBits.size(); ++i)
    if (marks.IsEdited(i)) change.CarryBit(kPermissionBits[i], marks.EditedAt(i));
  // Starting from 0 and masking with the carried bits leaves only the clicked boxes' bits in the
  // value.
  change.values.m_UserPurView = ApplyPermissionChecks(0, checked) & change.bits;
  change.editClock = marks.Clock();
  return change;
}

PageChange GroupChange(int group, const EditMarks& marks) {
  PageChange change;
  change.editClock = marks.Clock();
  // With no group chosen, the change carries nothing but the clock.
  if (group < 0) return change;
  change.Carry(kCarriesGroup, marks.EditedAt(kGroupChoice));
  change.values.m_CtrlID = group;
  return change;
}

std::array<bool, kPermissionFields> FieldsToShowAfter(const PageChange& change, const EditMarks& marks) {
  std::array<bool, kPermissionFields> show{};
  const bool status = (change.fields & kCarriesStatus) != 0;
  for (std::size_t i = 0; i < kPermissionBits.size(); ++i)
    if (change.bits & kPermissionBits[i]) show[i] = marks.ShowsAfterChange(i, !status, change.editClock);
  if (status || (change.bits & kStatusBits))
    show[kStatusChoice] = marks.ShowsAfterChange(kStatusChoice, status, change.editClock);
  if (change.fields & kCarriesGroup) show[kGroupChoice] = marks.ShowsAfterChange(kGroupChoice, true, change.editClock);
  return show;
}

}  // namespace accounts
