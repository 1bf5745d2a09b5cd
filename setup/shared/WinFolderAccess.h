// The setup's file-system calls on this machine (ANSI paths).
#pragma once
#include <string>
#include <vector>

#include "setup/logic/FolderAccess.h"

namespace zqsetup {

class WinFolderAccess : public FolderAccess {
 public:
  bool Lookup(const std::string& path, Entry* entry) const override;
  // The final path of a handle opened on `path` (a folder too).
  std::string FinalPathOf(const std::string& path) const override;
  std::vector<Entry> List(const std::string& folder) const override;
  bool RemoveFile(const std::string& path) override;
  void RemoveEmptyFolder(const std::string& path) override;
};

}  // namespace zqsetup
