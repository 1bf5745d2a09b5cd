// The install folder as this machine sees it: its long form, its drive and
// what it already holds.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "setup/logic/InstallPaths.h"

namespace zqsetup {

// `path` with its existing part in the long form (8.3 short names such as
// PROG~FBU resolved) and the part that does not exist yet as written.
std::string LongPathOf(const std::string& path);

// What the installer knows of its payload for a folder check: the entry names
// and the longest folder every path the programs build fits under.
struct PayloadFacts {
  std::vector<std::string> names;
  std::size_t maxFolderBytes = 0;
};

struct FolderVerdict {
  FolderCheck check = FolderCheck::kOk;
  std::string folder;  // when kOk: the long form with backslashes, ending in "\"
};
// The whole check of a folder to install into, on the custom page and in
// update mode alike: a real folder on an existing drive, none of the protected
// ones in its long form, no longer than the payload allows, and one the suite
// may use: missing, holding the suite's record, or holding nothing but the
// suite's files (empty, an install that kept no record, a downloaded installer).
// A folder of the user's files is refused even when a client was copied into it.
FolderVerdict CheckFolderForInstall(const std::string& typed, const PayloadFacts& payload);

}  // namespace zqsetup
