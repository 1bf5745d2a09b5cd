// The uninstaller's pure parts: which shortcuts point into the install
// folder, and the text of the batch file that removes the folder.
#pragma once
#include <string>

namespace zqsetup {

// A shortcut target's folder: the text before its last backslash (empty
// when it has none).
std::string TargetFolderOf(const std::string& target);
// Does the shortcut's target lie directly in `folder` (exact comparison)?
bool PointsIntoFolder(const std::string& target, const std::string& folder);

// "ping 127.0.0.1 -n 3\r\n rd /s /q "<folder>"" with every '%' doubled, so
// cmd reads the folder as written. Empty (nothing to write) for an empty
// folder or one holding a '"', CR or LF, which no quoting makes safe.
std::string DeleteBatchText(const std::string& folder);

}  // namespace zqsetup
