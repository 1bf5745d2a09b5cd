#include "EditMarks.h"

#include <algorithm>

namespace accounts {

void EditMarks::Edited(std::size_t field) {
  if (field < marks_.size()) marks_[field] = ++clock_;
}

void EditMarks::Shown(std::size_t field) {
  if (field < marks_.size()) marks_[field] = 0;
}

void EditMarks::ShownAll() { std::fill(marks_.begin(), marks_.end(), 0); }

bool EditMarks::IsEdited(std::size_t field) const { return field < marks_.size() && marks_[field] != 0; }

bool EditMarks::ShowsAfterChange(std::size_t field, bool carried, std::uint64_t clock) const {
  if (field >= marks_.size()) return false;
  return carried ? marks_[field] <= clock : marks_[field] == 0;
}

}  // namespace accounts
