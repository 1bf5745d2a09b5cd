#include "setup/logic/FolderContents.h"

#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"
#include "setup/logic/OwnFiles.h"
#include "setup/logic/Uninstall.h"

namespace zqsetup {
namespace {

// No install holds that many entries; a folder that does is not looked through.
constexpr int kEntryBudget = 20000;

struct Walk {
  const FolderAccess& fs;
  const std::vector<std::string>& names;
  int budget = kEntryBudget;
  bool payload = false;  // a file of the payload was seen
  bool files = false;    // any file was seen
};

// Is everything below `relative` (empty: the folder itself) the suite's?
// Stops at the first entry that is not.
bool OnlySuiteFiles(Walk* walk, const std::string& folder, const std::string& relative) {
  const std::string base = relative.empty() ? folder : JoinInstallPath(folder, relative.c_str());
  for (const FolderAccess::Entry& entry : walk->fs.List(base)) {
    if (--walk->budget < 0) return false;
    const std::string path = relative.empty() ? entry.name : relative + "\\" + entry.name;
    if (!IsOwnPlace(walk->fs, folder, path)) {
      // The record's name is the install's to refuse, as it refuses every name of
      // its own that leads elsewhere: not a sign of the user's files.
      if (NameKey(path) == NameKey(kRecordFile)) continue;
      return false;
    }
    if (entry.folder) {
      if (!OnlySuiteFiles(walk, folder, path)) return false;
      continue;
    }
    if (!IsSuiteFile(path, walk->names)) return false;
    walk->files = true;
    walk->payload = walk->payload || IsPayloadFile(path, walk->names);
  }
  return true;
}

// Does `relative` (empty: the folder itself) hold anything but what goes last?
bool OtherThanLast(const FolderAccess& fs, const std::string& folder, const std::string& relative) {
  const std::string base = relative.empty() ? folder : JoinInstallPath(folder, relative.c_str());
  const std::vector<FolderAccess::Entry> entries = fs.List(base);
  if (entries.empty()) return !relative.empty();
  for (const FolderAccess::Entry& entry : entries) {
    const std::string path = relative.empty() ? entry.name : relative + "\\" + entry.name;
    // The batch file's name goes with the batch, whatever it led to before.
    if (!entry.folder && NameKey(path) == NameKey(kBatchFile)) continue;
    if (!IsOwnPlace(fs, folder, path) || (entry.folder ? OtherThanLast(fs, folder, path) : !GoesLast(path)))
      return true;
  }
  return false;
}

}  // namespace

FolderHolding WhatFolderHolds(const FolderAccess& fs, const std::string& folder,
                              const std::vector<std::string>& payloadNames) {
  Walk walk{fs, payloadNames};
  if (!OnlySuiteFiles(&walk, TrimTrailingBackslashes(folder), std::string())) return FolderHolding::kOther;
  if (!walk.files) return FolderHolding::kNoFiles;
  return walk.payload ? FolderHolding::kSuite : FolderHolding::kOther;
}

bool HoldsOtherThanLast(const FolderAccess& fs, const std::string& folder) {
  return OtherThanLast(fs, TrimTrailingBackslashes(folder), std::string());
}

}  // namespace zqsetup
