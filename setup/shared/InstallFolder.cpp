#include "setup/shared/InstallFolder.h"

#include <windows.h>

#include "setup/logic/InstallRecord.h"
#include "setup/shared/RecordFile.h"
#include "setup/shared/ShellFolders.h"

namespace zqsetup {
namespace {

enum class Contents { kNone, kSuite, kOther, kNotAFolder };

// Does everything below `folder` belong to the suite? Stops at the first file
// that does not, and past `budget` entries (no install holds that many).
bool HoldsOnlySuiteFiles(const std::string& folder, const std::string& relative, const std::vector<std::string>& names,
                         int* budget) {
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return true;
  bool only = true;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = relative.empty() ? name : relative + "\\" + name;
    if (--*budget < 0) only = false;
    else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      only = !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
             HoldsOnlySuiteFiles(folder + "\\" + name, path, names, budget);
    else only = IsSuiteFile(path, names);
  } while (only && ::FindNextFileA(find, &found));
  ::FindClose(find);
  return only;
}

Contents ContentsOf(const std::string& folder, const std::vector<std::string>& payloadNames) {
  const DWORD attributes = ::GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Contents::kNone;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Contents::kNotAFolder;
  // The suite's record, or nothing but the suite's files: empty, an install
  // that kept no record, a folder holding just a downloaded installer.
  std::vector<std::string> recorded;
  if (ReadRecordFile(folder, &recorded)) return Contents::kSuite;
  int budget = 20000;
  return HoldsOnlySuiteFiles(folder, std::string(), payloadNames, &budget) ? Contents::kSuite : Contents::kOther;
}

}  // namespace

std::string LongPathOf(const std::string& path) {
  std::string head = TrimTrailingBackslashes(path), tail;
  while (head.size() > 2) {
    char buffer[MAX_PATH * 2] = {};
    const DWORD n = ::GetLongPathNameA(head.c_str(), buffer, sizeof buffer);
    if (n > 0 && n < sizeof buffer) return buffer + tail;
    const std::size_t slash = LastSeparator(head, '\\');
    if (slash == std::string::npos) break;
    tail = head.substr(slash) + tail;
    head.erase(slash);
  }
  return TrimTrailingBackslashes(path);
}

FolderVerdict CheckFolderForInstall(const std::string& typed, const PayloadFacts& payload) {
  FolderVerdict verdict;
  const std::string folder = TrimTrailingBackslashes(WithBackslashes(typed));
  verdict.check = CheckInstallFolder(typed, ProtectedFolderList());
  if (verdict.check != FolderCheck::kOk) return verdict;
  const UINT drive = ::GetDriveTypeA(folder.substr(0, 3).c_str());
  if (drive == DRIVE_NO_ROOT_DIR || drive == DRIVE_UNKNOWN) {
    verdict.check = FolderCheck::kNoDrive;
    return verdict;
  }
  const std::string longForm = LongPathOf(folder);
  verdict.check = CheckInstallFolder(longForm, ProtectedFolders());
  if (verdict.check == FolderCheck::kOk) verdict.check = CheckFolderLength(longForm, payload.maxFolderBytes);
  if (verdict.check != FolderCheck::kOk) return verdict;
  switch (ContentsOf(longForm, payload.names)) {
    case Contents::kNotAFolder: verdict.check = FolderCheck::kBadName; break;
    case Contents::kOther: verdict.check = FolderCheck::kNotEmpty; break;
    default: verdict.folder = longForm + "\\"; break;
  }
  return verdict;
}

}  // namespace zqsetup
