// After the files: the record of the suite's files in the install folder,
// shortcuts in Programs\vivevir and on the desktop, and the current user's
// uninstall entry. COM is initialised on the calling thread.
#pragma once
#include <windows.h>
#include <shobjidl.h>

#include <string>
#include <vector>

// The two link objects: 0 the client, 1 the uninstaller.
class InstallLinks {
 public:
  InstallLinks() = default;
  ~InstallLinks();
  InstallLinks(const InstallLinks&) = delete;
  InstallLinks& operator=(const InstallLinks&) = delete;

  // Builds both links for the install folder; one that cannot be made is skipped.
  void CreateShortcuts(const std::string& installDir);
  // Saves link 0 or 1 as `fileName` in the CSIDL folder (in its vivevir
  // subfolder when asked); FALSE when there is no such link or folder.
  BOOL SaveShortcut(int csidl, int link, const std::string& fileName, BOOL inProductFolder);

 private:
  IShellLinkA* m_links[2] = {nullptr, nullptr};
};

// What the finishing steps made: the three link files, each saved in its
// place, and the uninstall entry that names this folder's uninstaller with the
// record beside it (read back).
struct FinishedInstall {
  bool links = false;
  bool entry = false;
};

// The whole finishing sequence: the record (the payload's names and those of
// the folder's earlier record, so that an update's uninstall also removes what
// an earlier version put there), both links, the three link files and the four
// values of the uninstall entry; what it made.
FinishedInstall RunFinishingSteps(const std::string& installDir, const std::vector<std::string>& payloadNames);
