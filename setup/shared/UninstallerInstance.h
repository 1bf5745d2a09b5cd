// One uninstaller at a time for each install folder: two removing one folder
// undo each other's ending (the second finds the entry gone and keeps itself
// for good), while the uninstallers of two installs are two tasks of their own.
#pragma once
#include <windows.h>

#include <string>

namespace zqsetup {

// The folder of this program's own file in its stored form (StoredFormOf),
// however it was started; empty when it cannot be read.
std::string OwnFolder();

// Held while an uninstaller runs for a folder, reached by any path.
class FolderUninstallLock {
 public:
  explicit FolderUninstallLock(const std::string& folder);
  ~FolderUninstallLock();
  FolderUninstallLock(const FolderUninstallLock&) = delete;
  FolderUninstallLock& operator=(const FolderUninstallLock&) = delete;

  // FALSE when another uninstaller runs for this folder.
  bool Held() const { return held_; }

 private:
  HANDLE mutex_ = nullptr;
  bool held_ = true;
};

// Brings the window of the uninstaller that runs for `folder` (started by
// any path to it) to the front. Started at the same moment, it may not have
// its window yet: it is looked for a few seconds.
void ShowUninstallerOf(const std::string& folder);

}  // namespace zqsetup
