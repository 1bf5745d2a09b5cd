#pragma once
// The permission tab's fields as its three submits carry them, and which of them show the
// store's value again once a change has been accepted: the six check boxes (in their
// order on the tab), the status choice and the group.
#include <array>
#include <cstddef>
#include <cstdint>

#include "ChangeProtocol.h"
#include "EditMarks.h"

namespace accounts {

// Fields 0 to 5 are the check boxes.
enum PermissionField : std::size_t { kStatusChoice = 6, kGroupChoice = 7, kPermissionFields = 8 };

// The status submit: the three status bits, all set or all cleared by the choice.
PageChange StatusChange(bool enable, const EditMarks& marks);
// The permission submit: the bits of the boxes the manager clicked, as they stand now.
PageChange CheckBoxesChange(const std::array<bool, 6>& checked, const EditMarks& marks);
// The group submit: the chosen group; nothing with none chosen (a negative group, CB_ERR).
PageChange GroupChange(int group, const EditMarks& marks);
// The fields that show the store's value once `change` has been answered, accepted or
// refused. The status choice also shows the status a change of its bits left, and the
// boxes of those bits the bits a status change set, each unless the manager edited it.
std::array<bool, kPermissionFields> FieldsToShowAfter(const PageChange& change, const EditMarks& marks);

}  // namespace accounts
