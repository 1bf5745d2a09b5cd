#pragma once
// The account list's rows, built from a copy of the user store's groups: one group row
// with its member rows per group, in the map's order, ten texts each.
#include <string>
#include <vector>

#include "UserRecord.h"

namespace accounts {

constexpr int kAccountColumns = 10;

struct AccountRow {
  int key = 0;  // the record's id
  std::vector<std::string> cells;
};

struct AccountGroupRows {
  AccountRow group;
  std::vector<AccountRow> members;
};

std::vector<AccountGroupRows> BuildAccountRows(const GroupMemberMap& groups);

// Where the record `key` shows: on a group row of its own (a group: `*openGroup` 0), else
// as a member of the first group that lists it, which must be open (`*openGroup` that
// group's key). False when no row names it.
bool FindAccountRow(const std::vector<AccountGroupRows>& rows, int key, int* openGroup);

}  // namespace accounts
