#include "setup/shared/InstallFolder.h"

#include <windows.h>

#include "setup/shared/ShellFolders.h"

namespace zqsetup {
namespace {

enum class Contents { kNone, kClient, kOther, kNotAFolder };

Contents ContentsOf(const std::string& folder) {
  const DWORD attributes = ::GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Contents::kNone;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Contents::kNotAFolder;
  const DWORD client = ::GetFileAttributesA(JoinInstallPath(folder, kClientExe).c_str());
  if (client != INVALID_FILE_ATTRIBUTES && !(client & FILE_ATTRIBUTE_DIRECTORY)) return Contents::kClient;
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return Contents::kNone;
  Contents contents = Contents::kNone;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") contents = Contents::kOther;
  } while (contents == Contents::kNone && ::FindNextFileA(find, &found));
  ::FindClose(find);
  return contents;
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

FolderVerdict CheckFolderForInstall(const std::string& typed, std::size_t maxFolderChars) {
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
  if (verdict.check == FolderCheck::kOk) verdict.check = CheckFolderLength(longForm, maxFolderChars);
  if (verdict.check != FolderCheck::kOk) return verdict;
  switch (ContentsOf(longForm)) {
    case Contents::kNotAFolder: verdict.check = FolderCheck::kBadName; break;
    case Contents::kOther: verdict.check = FolderCheck::kNotEmpty; break;
    default: verdict.folder = longForm + "\\"; break;
  }
  return verdict;
}

}  // namespace zqsetup
