// What an install folder holds, as the installer's folder check and the
// uninstaller see it: links below it, the suite's files alone, or the user's.
#pragma once
#include <string>
#include <vector>

#include "setup/logic/FolderAccess.h"

namespace zqsetup {

enum class FolderHolding {
  kNoFiles,  // nothing, or empty folders only
  kSuite,    // the suite's files alone, among them at least one of the payload's
  kOther,    // anything else: a file not the suite's, a link, or too much to look through
};
// What `folder` (which holds no valid record) holds. Without a record only the
// payload's names make a folder the suite's: the names the client writes
// (config.ini, user.dat, a downloaded zqsetup.exe ...) and "del.bat" count as
// the suite's beside a payload file, never alone. A record's name that leads
// elsewhere is passed over: the install refuses it, as any name of the suite's
// that does.
FolderHolding WhatFolderHolds(const FolderAccess& fs, const std::string& folder,
                              const std::vector<std::string>& payloadNames);

// Does `folder` hold anything but what goes after the uninstaller (GoesLast)
// in its own place? An empty folder left below it is the user's too, and so is
// a name of those that leads elsewhere, but for the batch file's: the batch is
// written afresh over it.
bool HoldsOtherThanLast(const FolderAccess& fs, const std::string& folder);

}  // namespace zqsetup
