#pragma once
// Which fields of a detail tab the manager has edited since they last showed the store's
// value, and when: each edit takes the next tick of the tab's own clock. A submit notes the
// clock, so that once its change has been answered the tab can tell the fields edited
// since (they keep what the manager left in them) from those it may show the store's value
// in. A field the manager is in is given the store's value only once left.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace accounts {

class EditMarks {
 public:
  explicit EditMarks(std::size_t fields) : marks_(fields, 0), dueWhenLeft_(fields, false) {}

  // Typed into, clicked or chosen by the manager.
  void Edited(std::size_t field);
  // Given the store's value: no longer edited.
  void Shown(std::size_t field);
  void ShownAll();
  bool IsEdited(std::size_t field) const;
  // The clock at the field's last edit; 0 when it shows the store's value.
  std::uint64_t EditedAt(std::size_t field) const;
  // The clock now; a submit takes it.
  std::uint64_t Clock() const { return clock_; }
  // Whether a change submitted at `clock` and answered since shows the store's value in
  // the field: one whose edit the change carried, unless it was edited after the submit;
  // one that only shows something the change set, unless the manager edited it at all.
  bool ShowsAfterChange(std::size_t field, bool carried, std::uint64_t clock) const;
  // The store's value is due in the field, which the manager is in: it is no longer
  // edited, and shows that value once the manager leaves it (Left), unless edited first.
  void ShowWhenLeft(std::size_t field);
  // The manager left the field: whether the store's value is due in it now.
  bool Left(std::size_t field);

 private:
  std::vector<std::uint64_t> marks_;  // the clock at each field's last edit; 0: not edited
  std::vector<bool> dueWhenLeft_;
  std::uint64_t clock_ = 0;
};

}  // namespace accounts
