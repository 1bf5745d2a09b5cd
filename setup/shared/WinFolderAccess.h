// The setup's file-system calls on this machine (ANSI paths).
#pragma once
#include <string>
#include <vector>

#include "setup/logic/FolderAccess.h"

namespace zqsetup {

class WinFolderAccess : public FolderAccess {
 public:
  bool Lookup(const std::string& path, Entry* entry) const override;
  std::vector<Entry> List(const std::string& folder) const override;
  bool RemoveFile(const std::string& path) override;
  void RemoveEmptyFolder(const std::string& path) override;
};

}  // namespace zqsetup
