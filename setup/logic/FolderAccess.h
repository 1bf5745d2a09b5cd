// The file-system calls of the installer and the uninstaller, and nothing
// more: what a path is, where it really leads, what a folder holds, and the
// few ways they change a folder. Every change is made through OwnFiles, which
// judges first that the name is the folder's own; the calls here judge
// nothing. Paths are full GBK paths with "\" separators; names compare as the
// file system does, without regard to ASCII case.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zqsetup {

// What a new file is made of. `fill` hands the content to `write` piece by
// piece and says whether all of it went (a reader of its own may fail).
struct FileContent {
  using Writer = std::function<bool(const char* data, std::size_t size)>;
  std::function<bool(const Writer& write)> fill;
  // Windows file attributes for the file; 0: a normal file.
  std::uint32_t attributes = 0;
  // FILETIMEs (100 ns since 1601, UTC) for creation, last access and last
  // write; all 0: the file keeps the times of its making.
  std::uint64_t times[3] = {0, 0, 0};
  // Written through to the disk before it is closed (the record).
  bool flush = false;

  static FileContent Of(std::string bytes);
};

enum class Creation {
  kMade,
  kTaken,   // something has the name: under Wine a dangling link too, which no look finds
  kFailed,
};

enum class MoveResult {
  kMoved,
  kTaken,   // something is at the new name already
  kInUse,   // held by another program (sharing, lock, access)
  kFailed,
};

// Is an entry with these attributes and reparse tag a junction or a symbolic
// link? A reparse point of any other kind (a cloud file's placeholder, a
// deduplicated file) is an ordinary file or folder where it stands.
bool IsLinkReparse(std::uint32_t attributes, std::uint32_t tag);

class FolderAccess {
 public:
  struct Entry {
    std::string name;    // the last component, as the file system stores it
    bool folder = false;
    bool link = false;     // a junction or a symbolic link by its reparse tag
    bool reparse = false;  // a reparse point of any kind (Wine's folder links carry no tag)
  };
  virtual ~FolderAccess() = default;

  // What is at `path`; FALSE when nothing is. The link itself is described,
  // not what it leads to.
  virtual bool Lookup(const std::string& path, Entry* entry) const = 0;
  // Where `path` leads once every junction, symbolic link and mapped drive on
  // the way is followed, as the file system names it ("X:\...",
  // "\\server\share\...", or under Wine "\\?\unix\..." for a place no drive
  // letter reaches; FinalPathFromText): one text for every path to one file or
  // folder. Empty when nothing can be opened there.
  virtual std::string FinalPathOf(const std::string& path) const = 0;
  // Does every link on the volume that holds `path` carry its reparse tag? A
  // volume that keeps reparse points on Windows does; Wine's volumes keep
  // none, and their links show as plain files and folders. FALSE when it
  // cannot be told.
  virtual bool LinksCarryTags(const std::string& path) const = 0;
  // What `folder` holds, without "." and ".."; empty when it cannot be read.
  virtual std::vector<Entry> List(const std::string& folder) const = 0;
  // Reads the file at `path` whole; FALSE when it cannot, or holds more than `maxBytes`.
  virtual bool ReadFile(const std::string& path, std::size_t maxBytes, std::string* bytes) const = 0;

  // Makes a new file at `path` only where nothing is (not even a dangling
  // link), with its content; what it made goes again when the content fails.
  virtual Creation CreateNewFile(const std::string& path, const FileContent& content) = 0;
  // Makes the folder `path` where nothing is.
  virtual bool MakeFolder(const std::string& path) = 0;
  // Gives the file at `from` the name `to`; with `replace` a file at `to`
  // (or a link there: the link, not what it leads to) is replaced.
  virtual MoveResult Rename(const std::string& from, const std::string& to, bool replace) = 0;
  virtual bool SetAttributes(const std::string& path, std::uint32_t attributes) = 0;
  // Deletes the file at `path`, read-only too; TRUE when no file is there now.
  virtual bool RemoveFile(const std::string& path) = 0;
  // Removes the folder when it is empty.
  virtual void RemoveEmptyFolder(const std::string& path) = 0;
  // Lets a moment pass before a call is tried again (a file just made may be
  // held a moment by the shell or a scanner).
  virtual void Wait(unsigned milliseconds) = 0;
};

}  // namespace zqsetup
