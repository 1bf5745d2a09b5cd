// The uninstaller's pure parts: its own folder, which shortcuts point into
// the install folder, and the text of the batch file that removes the folder.
#pragma once
#include <string>

namespace zqsetup {

// A shortcut target's folder: the text before its last backslash character
// (empty when it has none).
std::string TargetFolderOf(const std::string& target);
// Does the shortcut's target lie directly in `folder` (exact comparison)?
bool PointsIntoFolder(const std::string& target, const std::string& folder);
// The uninstaller's working folder: its executable's path cut where
// "zqunsetup.exe" starts (so with its trailing backslash); empty when the
// path does not hold that name.
std::string UninstallerWorkingFolder(const std::string& exePath);

// "setlocal DisableDelayedExpansion", then "ping 127.0.0.1 -n 3" and
// " rd /s /q "<folder>"" with every '%' doubled, so cmd reads the folder as
// written whatever its settings (a '!' stays a '!'). Empty (nothing to write)
// for an empty folder or one holding a '"', CR or LF, which no quoting makes safe.
std::string DeleteBatchText(const std::string& folder);

}  // namespace zqsetup
