/*
 * Judges a typed folder for installing into, in order: its name against the protected folders, its
 * drive, its stored long form on disk, its length, and then what it already holds. The first
 * failing step returns its verdict with `folder` left empty. Only a folder that passes every step
 * gets its stored form, ending in a backslash.
 */
#include "setup/shared/InstallFolder.h"

#include <windows.h>

#include "setup/logic/FolderContents.h"
#include "setup/logic/FolderForm.h"
#include "setup/shared/RecordFile.h"
#include "setup/shared/ShellFolders.h"
#include "setup/shared/WinFolderAccess.h"

namespace zqsetup {
namespace {

enum class Contents { kNone, kSuite, kOther, kNotAFolder };

// A missing path is kNone and a file is kNotAFolder. A readable record makes the folder the
// suite's at once; without one, the payload names decide, and anything but kOther counts as the
// suite's.
Contents ContentsOf(const std::string& folder, const std::vector<std::string>& payloadNames) {
  const DWORD attributes = ::GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Contents::kNone;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Contents::kNotAFolder;
  // The suite's record, or no files, or an install that kept no record.
  std::vector<std::string> recorded;
  if (ReadRecordFile(folder, &recorded)) return Contents::kSuite;
  return WhatFolderHolds(WinFolderAccess(), folder, payloadNames) == FolderHolding::kOther ? Contents::kOther
                                                                                            : Contents::kSuite;
}

}  // namespace

std::string StoredFormOf(const std::string& path) { return StoredFormOf(WinFolderAccess(), path); }

FolderCheck CheckInstallFolderOnDisk(const std::string& folder) {
  return CheckFolderOnDisk(WinFolderAccess(), folder, ProtectedFolders());
}

FolderVerdict CheckFolderForInstall(const std::string& typed, const PayloadFacts& payload) {
  FolderVerdict verdict;
  const std::string folder = TrimTrailingBackslashes(WithBackslashes(typed));
  verdict.check = CheckInstallFolder(typed, ProtectedFolderList());
  if (verdict.check != FolderCheck::kOk) return verdict;
  // The first three characters are taken as the drive's root, such as "D:\" of "D:\apps\zq".
  const UINT drive = ::GetDriveTypeA(folder.substr(0, 3).c_str());
  if (drive == DRIVE_NO_ROOT_DIR || drive == DRIVE_UNKNOWN) {
    verdict.check = FolderCheck::kNoDrive;
    return verdict;
  }
  const std::string longForm = StoredFormOf(folder);
  verdict.check = CheckInstallFolderOnDisk(longForm);
  if (verdict.check == FolderCheck::kOk) verdict.check = CheckFolderLength(longForm, payload.maxFolderBytes);
  if (verdict.check != FolderCheck::kOk) return verdict;
  // kNone (the folder is missing) and kSuite both fall to the default, so both are accepted.
  switch (ContentsOf(longForm, payload.names)) {
    case Contents::kNotAFolder: verdict.check = FolderCheck::kBadName; break;
    case Contents::kOther: verdict.check = FolderCheck::kNotEmpty; break;
    default: verdict.folder = longForm + "\\"; break;
  }
  return verdict;
}

}  // namespace zqsetup
