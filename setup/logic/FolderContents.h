// What an install folder holds, as the installer's folder check and the
// uninstaller see it: links below it, the suite's files alone, or the user's.
#pragma once
#include <string>
#include <vector>

#include "setup/logic/FolderAccess.h"

namespace zqsetup {

// Is a folder on the way from `folder` down to `relative` a link elsewhere?
// `relative` ends in "\" to have its own last folder checked too. Nothing is
// read or removed through one.
bool PassesThroughLink(const FolderAccess& fs, const std::string& folder, const std::string& relative);

enum class FolderHolding {
  kNoFiles,  // nothing, or empty folders only
  kSuite,    // the suite's files alone, among them at least one of the payload's
  kOther,    // anything else: a file not the suite's, a link, or too much to look through
};
// What `folder` (which holds no valid record) holds. Without a record only the
// payload's names make a folder the suite's: the names the client writes
// (config.ini, user.dat, a downloaded zqsetup.exe ...) and "del.bat" count as
// the suite's beside a payload file, never alone.
FolderHolding WhatFolderHolds(const FolderAccess& fs, const std::string& folder,
                              const std::vector<std::string>& payloadNames);

// Does `folder` hold anything but what goes after the uninstaller (GoesLast)?
// An empty folder left below it is the user's too.
bool HoldsOtherThanLast(const FolderAccess& fs, const std::string& folder);

}  // namespace zqsetup
