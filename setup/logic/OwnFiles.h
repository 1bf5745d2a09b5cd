// The one place through which the installer and the uninstaller change a
// folder: the install folder, the desktop, the Programs menu. It acts only on
// a name that is the folder's own place: no link on the way below the folder,
// none at the name, and on disk the name is the folder's own final path
// joined with it. A name that leads elsewhere (a symbolic link to the user's
// file, a folder link, anything whose final path cannot be read) is never
// written, moved or deleted through: under Wine such a call acts on the file
// it leads to. The folder itself is taken where it is on disk, so a folder
// reached through a junction or a mapped drive is as good as its own path.
// Where the folder's own final path cannot be read (a volume the mount
// manager does not know: a RAM disk, a mounted image), the reparse tags tell
// where the volume gives every link one, as Windows does; where it gives none
// (Wine's links carry no tag), no name that is there is the folder's own: it
// is kept, and a removal says it stayed. A staging name this object made
// exclusively, and a folder it made or found its own, is the folder's own
// while it is there.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "setup/logic/FolderAccess.h"

namespace zqsetup {

struct BaseOnDisk;

enum class Place {
  kFree,       // nothing there: the name may be made
  kOwn,        // the folder's own file or folder
  kElsewhere,  // it leads elsewhere, or cannot be told: kept, like a file of the user's
};

enum class Removal {
  kGone,    // nothing is there now
  kKept,    // it leads elsewhere: kept, like a file of the user's
  kFailed,  // it stayed (in use, say, or where it leads cannot be told)
};

class OwnFiles {
 public:
  // `base`: the folder the names are below ("\" or "/" separators).
  OwnFiles(FolderAccess& fs, const std::string& base);

  Place Judge(const std::string& relative) const;
  bool IsOwnPlace(const std::string& relative) const { return Judge(relative) != Place::kElsewhere; }
  std::string PathOf(const std::string& relative) const;

  bool Read(const std::string& relative, std::size_t maxBytes, std::string* bytes) const;
  // Makes the folder `relative` and those above it that are missing, top down
  // (an empty `relative`: the base folder, with its own missing parents);
  // `made` gets the full path of each folder made, in that order.
  bool MakeFolders(const std::string& relative, std::vector<std::string>* made);
  // Makes a new file where nothing is.
  bool CreateNew(const std::string& relative, const FileContent& content);
  // Makes a new file named `relative` + "~" + four digits, a name nothing has
  // now; returns that name (below the base), empty when none could be made.
  // A taken name is passed over, also one no look finds (Wine's dangling link).
  std::string CreateStaged(const std::string& relative, const FileContent& content);
  // Moves the own file `relative` to a staging name made for it as above (a
  // backup); returns that name, or empty with `result` saying why not.
  std::string MoveAside(const std::string& relative, MoveResult* result);
  // Writes the suite's own file afresh: a staged copy, put in place of the
  // name. A link at the name is replaced itself; what it led to is untouched.
  bool Replace(const std::string& relative, const FileContent& content);
  // Both names must be own places; `to` must be free unless `replace`.
  MoveResult Move(const std::string& from, const std::string& to, bool replace);
  bool SetAttributes(const std::string& relative, std::uint32_t attributes);
  Removal Remove(const std::string& relative);
  // Removes the folder `relative` (or one that MakeFolders made, by its full
  // path) when it is the base's own and empty.
  void RemoveEmptyFolder(const std::string& relative);
  void RemoveMadeFolder(const std::string& fullPath);

 private:
  // A folder below the base found its own (by MakeFolders): it stays so, and
  // the names below it are judged without going up the way again, as an
  // install makes hundreds.
  void KnowOwnFolder(const std::string& name) const;
  BaseOnDisk WhereBaseIs() const;

  FolderAccess& m_fs;
  const std::string m_base;  // without trailing backslashes
  mutable std::string m_baseOnDisk;
  mutable std::set<std::string> m_ownFolders;  // NameKeys
  std::set<std::string> m_staged;              // NameKeys of the staging names made here
};

// The judgement alone, for those that only look.
Place JudgePlace(const FolderAccess& fs, const std::string& folder, const std::string& relative);
bool IsOwnPlace(const FolderAccess& fs, const std::string& folder, const std::string& relative);
// One file `relative` below `folder` removed through OwnFiles.
Removal RemoveOwnFile(FolderAccess& fs, const std::string& folder, const std::string& relative);

}  // namespace zqsetup
