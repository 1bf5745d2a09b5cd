// The install folder as this machine sees it: its long form, its drive and
// what it already holds.
#pragma once
#include <cstddef>
#include <string>

#include "setup/logic/InstallPaths.h"

namespace zqsetup {

// `path` with its existing part in the long form (8.3 short names such as
// PROG~FBU resolved) and the part that does not exist yet as written.
std::string LongPathOf(const std::string& path);

struct FolderVerdict {
  FolderCheck check = FolderCheck::kOk;
  std::string folder;  // when kOk: the long form with backslashes, ending in "\"
};
// The whole check of a folder to install into: a real folder on an existing
// drive, none of the protected ones in its long form, no longer than the
// payload allows (`maxFolderChars` characters), and either missing, empty or
// holding this suite's client.
FolderVerdict CheckFolderForInstall(const std::string& typed, std::size_t maxFolderChars);

}  // namespace zqsetup
