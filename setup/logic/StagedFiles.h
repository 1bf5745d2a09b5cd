// Files put into a folder so that a failure leaves it as it was: each is
// written to a staging copy beside its target, and only when all are written
// are they moved into place, the old file of each to a backup name that goes
// once all are placed. Every name is made, moved and removed through the
// folder's OwnFiles: a name below it that leads elsewhere is never acted on.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "setup/logic/FolderAccess.h"
#include "setup/logic/OwnFiles.h"

namespace zqsetup {

enum class Placing {
  kPlaced,
  kFailed,   // a file could not be moved aside or into place
  kInUse,    // a file in the way stayed in use for 5 s
  kStopped,  // a stop came while a file in the way was waited for
};

class StagedFiles {
 public:
  StagedFiles(FolderAccess& fs, const std::string& folder);

  const OwnFiles& Files() const { return m_files; }
  // The folder `relative` and those on its way that are missing (empty: the
  // folder itself, with the folders above it); undone by Undo.
  bool MakeFolders(const std::string& relative);
  // Writes the staging copy of the file `relative`; its attributes are given
  // once it is in place (a read-only copy could not be moved over). `tag`
  // names the file to Place's caller. FALSE when no copy was made.
  bool Stage(const std::string& relative, FileContent content, int tag);
  // Every copy into place, the old file to a backup name first. A file in the
  // way that another program holds (the client on its way out, a scanner) is
  // tried again for 5 s, while `stopped` does not say stop. `failedTag` gets
  // the tag of the file that was not placed.
  Placing Place(const std::function<bool()>& stopped, int* failedTag);
  // Back to what was there: placed files return to their copies, old files to
  // their names; then the copies and the folders made here go. A file that
  // cannot be moved (held open) leaves the new file in its place and the old
  // one under its backup name. TRUE when every file that was there is back.
  bool Undo();
  // After success. A backup of a program that still runs cannot go; it stays
  // until the folder is removed.
  void DropBackups();

 private:
  struct StagedFile {
    int tag;
    std::uint32_t attributes;
    std::string target, copy, backup;  // below the folder; backup empty while the old file (if any) is in place
    bool placed = false;
  };
  Placing PlaceOne(StagedFile* f, const std::function<bool()>& stopped);

  FolderAccess& m_fs;
  OwnFiles m_files;
  std::vector<std::string> m_madeFolders;  // full paths, in the order made
  std::vector<StagedFile> m_staged;
};

}  // namespace zqsetup
