/*
 * Turns a copy of the store's group map into the account list's rows. Each group gives a row with
 * its name and member count, and each member gives a row with its name. Both kinds share the id,
 * end-date and status cells that BaseRow fills. FindAccountRow then tells the list which group to
 * build open so that a record's row exists.
 */
#include "AccountRows.h"

#include "AccountRules.h"

namespace accounts {

namespace {

// Indices into a row's cells, in the order of the list's column headers.
enum Column { kGroupName, kUserName, kUserId, kLimit, kCreated, kEndDate, kCount, kCredit, kTrade, kStatus };

AccountRow BaseRow(const UserRecord& record) {
  AccountRow row;
  row.key = record.m_UserID;
  // Every row holds exactly kAccountColumns cells, and columns left unset stay empty.
  row.cells.assign(kAccountColumns, std::string());
  row.cells[kUserId] = std::to_string(record.m_UserID);
  row.cells[kEndDate] = std::to_string(record.m_EndDate);
  row.cells[kStatus] = StatusText(record.m_UserPurView.bits);
  return row;
}

}  // namespace

std::vector<AccountGroupRows> BuildAccountRows(const GroupMemberMap& groups) {
  std::vector<AccountGroupRows> rows;
  rows.reserve(groups.size());
  for (const auto& entry : groups) {
    AccountGroupRows group;
    group.group = BaseRow(entry.first);
    group.group.cells[kGroupName] = entry.first.UserName();
    group.group.cells[kCount] = std::to_string(entry.second.size());
    for (const UserRecord& member : entry.second) {
      AccountRow row = BaseRow(member);
      row.cells[kUserName] = member.UserName();
      group.members.push_back(std::move(row));
    }
    rows.push_back(std::move(group));
  }
  return rows;
}

bool FindAccountRow(const std::vector<AccountGroupRows>& rows, int key, int* openGroup) {
  // Group rows are searched first, so an id that is both a group and a member reports 0.
  for (const AccountGroupRows& group : rows)
    if (group.group.key == key) {
      *openGroup = 0;
      return true;
    }
  for (const AccountGroupRows& group : rows)
    for (const AccountRow& member : group.members)
      if (member.key == key) {
        *openGroup = group.group.key;
        return true;
      }
  return false;
}

}  // namespace accounts
