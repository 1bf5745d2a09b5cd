// Makes the executable's folder current when the client was started elsewhere without its
// files, as Windows does at log-on for the Run key's entry. It runs as a prioritised
// constructor, before the global objects (theme, settings, user store, request layer)
// that read files while they are built. The self-update's download and the installer it
// starts in update mode follow the current folder, and so does the client 切换账号 starts:
// they all land in the install folder.
#include <windows.h>

#include <string>

#include "StartFolder.h"
#include "app/AppWinHelpers.h"

namespace {

bool IsFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string CurrentFolder() {
  char folder[MAX_PATH + 1] = {};
  const DWORD n = ::GetCurrentDirectoryA(MAX_PATH, folder);
  if (n == 0 || n >= MAX_PATH) return std::string();
  return std::string(folder, n);
}

__attribute__((constructor(101))) void StartInOwnFolder() {
  const std::string folder = StartFolderFor(CurrentFolder(), ModulePath(), IsFolder);
  if (!folder.empty()) ::SetCurrentDirectoryA(folder.c_str());
}

}  // namespace
