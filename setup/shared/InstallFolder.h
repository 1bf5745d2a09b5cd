// The install folder as this machine sees it: the one form it is stored in,
// its drive and what it already holds.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "setup/logic/InstallPaths.h"

namespace zqsetup {

// `path` in the one form the suite stores a folder in (see FolderForm.h): the
// drive letter in upper case, its existing part as the file system names it
// (8.3 short names such as PROG~FBU resolved, letter case as stored), the part
// that does not exist yet as written.
std::string StoredFormOf(const std::string& path);

// CheckInstallFolder of `folder` against this machine's protected folders, as
// written and where it is on disk: a folder reached through a junction, a
// symbolic link or a mapped drive is judged by the folder it really is.
FolderCheck CheckInstallFolderOnDisk(const std::string& folder);

// What the installer knows of its payload for a folder check: the entry names
// and the longest folder every path the programs build fits under.
struct PayloadFacts {
  std::vector<std::string> names;
  std::size_t maxFolderBytes = 0;
};

struct FolderVerdict {
  FolderCheck check = FolderCheck::kOk;
  std::string folder;  // when kOk: the stored form with backslashes, ending in "\"
};
// The whole check of a folder to install into, on the custom page and in
// update mode alike: a real folder on an existing drive, none of the protected
// ones in its stored form nor where it is on disk, no longer than the payload
// allows, and one the suite may use: missing, holding the suite's record,
// holding no files, or holding nothing but the suite's files with one of the
// payload's among them (an install that kept no record). A folder of the user's files is refused even
// when a client was copied into it, and so is one holding only files with the
// names the client writes.
FolderVerdict CheckFolderForInstall(const std::string& typed, const PayloadFacts& payload);

}  // namespace zqsetup
