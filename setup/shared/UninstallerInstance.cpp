/*
 * Keeps one uninstaller per install folder: a named mutex built from the folder marks the one that
 * runs, and a later start finds that one's dialog by its title and the folder of the program that
 * owns it, then brings it forward. OwnFolder and FolderOfWindow both turn an executable's path
 * into its folder through StoredFormOf and TargetFolderOf, so both sides compare folders in the
 * same form.
 */
#include "setup/shared/UninstallerInstance.h"

#include "setup/logic/FolderIdentity.h"
#include "setup/logic/Uninstall.h"
#include "setup/shared/InstallFolder.h"
#include "setup/shared/SetupTexts.h"
#include "setup/shared/WinFolderAccess.h"

namespace zqsetup {
namespace {

// The folder of the program that owns `wnd`; empty when it cannot be read.
std::string FolderOfWindow(HWND wnd) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(wnd, &pid);
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return std::string();
  char image[MAX_PATH] = {};
  DWORD size = sizeof image;
  const bool read = ::QueryFullProcessImageNameA(process, 0, image, &size) != FALSE;
  ::CloseHandle(process);
  return read ? TargetFolderOf(StoredFormOf(image)) : std::string();
}

}  // namespace

std::string OwnFolder() {
  char exe[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameA(nullptr, exe, sizeof exe);
  // A count equal to the buffer size means the path was cut short, so it counts as unreadable and
  // gives empty.
  return n > 0 && n < sizeof exe ? TargetFolderOf(StoredFormOf(exe)) : std::string();
}

FolderUninstallLock::FolderUninstallLock(const std::string& folder) {
  mutex_ = ::CreateMutexA(nullptr, FALSE, UninstallerLockName(WinFolderAccess(), folder).c_str());
  // Only a mutex that already existed counts as another uninstaller; when no handle comes back,
  // held_ stays true.
  held_ = !(mutex_ && ::GetLastError() == ERROR_ALREADY_EXISTS);
}

FolderUninstallLock::~FolderUninstallLock() {
  if (mutex_) ::CloseHandle(mutex_);
}

void ShowUninstallerOf(const std::string& folder) {
  const WinFolderAccess fs;
  // 50 rounds with a 100 ms pause between them look for the window for about five seconds.
  for (int tries = 0; tries < 50; ++tries) {
    for (HWND wnd = nullptr; (wnd = ::FindWindowExA(nullptr, wnd, "#32770", kUninstallerTitle)) != nullptr;) {
      if (!IsSameFolder(fs, FolderOfWindow(wnd), folder)) continue;
      if (::IsIconic(wnd)) ::ShowWindow(wnd, SW_RESTORE);
      ::SetForegroundWindow(wnd);
      return;
    }
    ::Sleep(100);
  }
}

}  // namespace zqsetup
