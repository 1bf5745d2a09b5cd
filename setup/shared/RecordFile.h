// The suite's record of its files in an install folder, read and written.
#pragma once
#include <string>
#include <vector>

namespace zqsetup {

// Reads `folder`'s record; FALSE (`names` cleared) when it is missing, too
// large or not a valid record (see ParseRecord).
bool ReadRecordFile(const std::string& folder, std::vector<std::string>* names);
// Replaces `folder`'s record with `names` in one step (written beside it, then
// moved over it), so that a failed write leaves the old record; FALSE then.
bool WriteRecordFile(const std::string& folder, const std::vector<std::string>& names);

}  // namespace zqsetup
