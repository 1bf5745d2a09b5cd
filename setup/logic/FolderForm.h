// The one form in which an install folder is written wherever it is stored
// (the links, the uninstall entry, the record's folder) and in which the
// uninstaller takes its own folder, so that the exact comparison of a link's
// target with the uninstaller's folder holds for every install.
#pragma once
#include <string>

#include "setup/logic/FolderAccess.h"

namespace zqsetup {

// `path` with "/" as "\" and no trailing backslash, its drive letter in upper
// case and every component that exists named as the file system stores it
// (the long name in its stored case, for an 8.3 alias or a name typed in
// another case); from the first component that does not exist on, as
// written. A path not of the form "X:\..." comes back only with "/" as "\"
// and no trailing backslash.
std::string StoredFormOf(const FolderAccess& fs, const std::string& path);

}  // namespace zqsetup
