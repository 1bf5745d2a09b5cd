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

// The batch file that removes the folder once the uninstaller has ended:
// delayed expansion off (so a '!' stays a '!'), then up to ten rounds of
// "ping 127.0.0.1 -n 3" until the uninstaller's file could be deleted, one
// round more, then " rd /s /q "<folder>""; every '%' of the folder doubled, so cmd reads it as
// written. Empty (nothing to write) for an empty folder or one holding a '"',
// CR or LF, which no quoting makes safe.
std::string DeleteBatchText(const std::string& folder);

}  // namespace zqsetup
