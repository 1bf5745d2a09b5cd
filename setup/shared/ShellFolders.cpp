#include "setup/shared/ShellFolders.h"

#include <windows.h>
#include <shlobj.h>

namespace zqsetup {

std::string ShellFolderPath(int csidl) {
  char path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return std::string();
  return path;
}

std::vector<std::string> ProtectedFolders() {
  static const int kFolders[] = {
      CSIDL_WINDOWS,        CSIDL_SYSTEM,          CSIDL_SYSTEMX86,        CSIDL_PROGRAM_FILES,
      CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROFILE,     CSIDL_DESKTOPDIRECTORY,
      CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_PERSONAL, CSIDL_COMMON_DOCUMENTS, CSIDL_PROGRAMS,
      CSIDL_COMMON_PROGRAMS, CSIDL_STARTMENU,       CSIDL_COMMON_STARTMENU, CSIDL_STARTUP,
      CSIDL_APPDATA,        CSIDL_LOCAL_APPDATA,   CSIDL_COMMON_APPDATA,   CSIDL_FONTS};
  std::vector<std::string> folders;
  for (int csidl : kFolders) {
    std::string path = ShellFolderPath(csidl);
    if (!path.empty()) folders.push_back(path);
  }
  char temp[MAX_PATH] = {};
  const DWORD n = ::GetTempPathA(sizeof temp, temp);
  if (n > 0 && n < sizeof temp) folders.push_back(temp);
  return folders;
}

}  // namespace zqsetup
