#pragma once
// Which fields of a detail tab the manager has edited since they last showed the store's
// value, and when: each edit takes the next tick of the tab's own clock. A submit notes the
// clock, so that once its change is accepted the tab can tell the fields edited since
// (they keep what the manager left in them) from those it may show the store's value in.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace accounts {

class EditMarks {
 public:
  explicit EditMarks(std::size_t fields) : marks_(fields, 0) {}

  // Typed into, clicked or chosen by the manager.
  void Edited(std::size_t field);
  // Given the store's value: no longer edited.
  void Shown(std::size_t field);
  void ShownAll();
  bool IsEdited(std::size_t field) const;
  // The clock now; a submit takes it.
  std::uint64_t Clock() const { return clock_; }
  // Whether a change submitted at `clock` and accepted since shows the store's value in
  // the field: one whose edit the change carried, unless it was edited after the submit;
  // one that only shows something the change set, unless the manager edited it at all.
  bool ShowsAfterChange(std::size_t field, bool carried, std::uint64_t clock) const;

 private:
  std::vector<std::uint64_t> marks_;  // the clock at each field's last edit; 0: not edited
  std::uint64_t clock_ = 0;
};

}  // namespace accounts
