// The few file-system calls the setup's decisions rest on (what a path is,
// where it really leads, what a folder holds, removing a file or an empty
// folder), so that the decisions themselves are tested without Windows. Paths
// are full GBK paths with "\" separators; names compare as the file system
// does, without regard to ASCII case.
#pragma once
#include <string>
#include <vector>

namespace zqsetup {

class FolderAccess {
 public:
  struct Entry {
    std::string name;    // the last component, as the file system stores it
    bool folder = false;
    bool link = false;   // a junction or a symbolic link: it leads elsewhere
  };
  virtual ~FolderAccess() = default;

  // What is at `path`; FALSE when nothing is. The link itself is described,
  // not what it leads to.
  virtual bool Lookup(const std::string& path, Entry* entry) const = 0;
  // Where `path` leads once every junction, symbolic link and mapped drive on
  // the way is followed, as the file system names it ("X:\..." or
  // "\\server\share\..."): one text for every path to one file or folder.
  // Empty when nothing can be opened there.
  virtual std::string FinalPathOf(const std::string& path) const = 0;
  // What `folder` holds, without "." and ".."; empty when it cannot be read.
  virtual std::vector<Entry> List(const std::string& folder) const = 0;
  // Deletes the file at `path`, read-only too; TRUE when no file is there now.
  virtual bool RemoveFile(const std::string& path) = 0;
  // Removes the folder when it is empty (a link: the link alone).
  virtual void RemoveEmptyFolder(const std::string& path) = 0;
};

}  // namespace zqsetup
