/*
 * Keeps a clock stamp and a show-when-left flag for each field of a tab. Every setter ignores a
 * field index past the end, and every read returns false or 0 for one.
 */
#include "EditMarks.h"

#include <algorithm>

namespace accounts {

void EditMarks::Edited(std::size_t field) {
  if (field >= marks_.size()) return;
  // The pre-increment makes the first stamp 1, leaving 0 to mean not edited. An edit also cancels
  // a pending show-when-left.
  marks_[field] = ++clock_;
  dueWhenLeft_[field] = false;
}

void EditMarks::Shown(std::size_t field) {
  if (field >= marks_.size()) return;
  marks_[field] = 0;
  dueWhenLeft_[field] = false;
}

void EditMarks::ShownAll() {
  std::fill(marks_.begin(), marks_.end(), 0);
  std::fill(dueWhenLeft_.begin(), dueWhenLeft_.end(), false);
}

bool EditMarks::IsEdited(std::size_t field) const { return field < marks_.size() && marks_[field] != 0; }

std::uint64_t EditMarks::EditedAt(std::size_t field) const { return field < marks_.size() ? marks_[field] : 0; }

bool EditMarks::ShowsAfterChange(std::size_t field, bool carried, std::uint64_t clock) const {
  if (field >= marks_.size()) return false;
  // Example: a submit at clock 4. A carried field stamped 3 shows the store's value, and one
  // stamped 6 keeps its typed value. An uncarried field shows the value only if it is unstamped.
  return carried ? marks_[field] <= clock : marks_[field] == 0;
}

void EditMarks::ShowWhenLeft(std::size_t field) {
  if (field >= marks_.size()) return;
  marks_[field] = 0;
  dueWhenLeft_[field] = true;
}

bool EditMarks::Left(std::size_t field) {
  if (field >= marks_.size() || !dueWhenLeft_[field]) return false;
  dueWhenLeft_[field] = false;
  return true;
}

}  // namespace accounts
