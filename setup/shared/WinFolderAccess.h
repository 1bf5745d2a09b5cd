// The setup's file-system calls on this machine (ANSI paths): the only file
// calls of the installer and the uninstaller, made through OwnFiles.
#pragma once
#include <string>
#include <vector>

#include "setup/logic/FolderAccess.h"

namespace zqsetup {

class WinFolderAccess : public FolderAccess {
 public:
  bool Lookup(const std::string& path, Entry* entry) const override;
  // The final path of a handle opened on `path` (a folder too), at any length.
  std::string FinalPathOf(const std::string& path) const override;
  // By the volume's flags: one that keeps reparse points tags its links.
  bool LinksCarryTags(const std::string& path) const override;
  std::vector<Entry> List(const std::string& folder) const override;
  bool ReadFile(const std::string& path, std::size_t maxBytes, std::string* bytes) const override;
  Creation CreateNewFile(const std::string& path, const FileContent& content) override;
  bool MakeFolder(const std::string& path) override;
  MoveResult Rename(const std::string& from, const std::string& to, bool replace) override;
  bool SetAttributes(const std::string& path, std::uint32_t attributes) override;
  bool RemoveFile(const std::string& path) override;
  void RemoveEmptyFolder(const std::string& path) override;
  void Wait(unsigned milliseconds) override;
};

}  // namespace zqsetup
