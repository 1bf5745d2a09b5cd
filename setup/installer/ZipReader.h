// The installer's zip wrapper: one archive read in place from memory through
// the minizip unzip layer, its entries listed and extracted to files.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "setup/logic/FolderAccess.h"

typedef unsigned long ZipResult;
constexpr ZipResult kZipOk = 0;
constexpr ZipResult kZipNoArchive = 0x200;      // no readable archive, or the file cannot be created
constexpr ZipResult kZipWriteFailed = 0x400;
constexpr ZipResult kZipBadLocalHeader = 0x700;
constexpr ZipResult kZipReadFailed = 0x800;
constexpr ZipResult kZipPassword = 0x1000;
constexpr ZipResult kZipUnsafeName = 0x2000;    // the name would leave the install folder
constexpr ZipResult kZipBadFolder = 0x4000;     // the install folder itself is refused
constexpr ZipResult kZipPathTooLong = 0x8000;   // folder plus a name is past the system's limit
constexpr ZipResult kZipStopped = 0x20000;      // the user closed the installer: nothing changed
constexpr ZipResult kZipInUse = 0x40000;        // a file to replace stayed in use
constexpr ZipResult kZipBadArgument = 0x10000;
constexpr ZipResult kZipWrongKind = 0x80000;
constexpr ZipResult kZipAlreadyOpen = 0x1000000;
constexpr ZipResult kZipInflateFailed = 0x5000000;

struct ZipEntry {
  int index = 0;          // position in the archive; the count for the query -1
  char name[260] = {};    // sanitised
  DWORD attributes = 0;
  FILETIME accessTime = {}, creationTime = {}, writeTime = {};  // UTC
  long compressedSize = 0, uncompressedSize = 0;
};

class ZipReader {
 public:
  ZipReader();
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Opens the archive in the block, which must outlive the reader.
  ZipResult Open(const void* data, unsigned size);
  // Entry `index`, or with -1 the number of entries in out->index. An entry
  // whose name is refused gives kZipUnsafeName and an empty name.
  ZipResult GetEntry(ZipEntry* out, int index);
  // Writes entry `index` to `path` (a folder entry makes the folder); a
  // relative path lies below the root, and nothing is written through a name
  // there that leads elsewhere.
  ZipResult Extract(const char* path, int index);
  // File entry `index` as the content of a new file (its attributes and
  // times); `result` holds the outcome of the last fill (kZipOk when whole),
  // or why there is nothing to fill.
  zqsetup::FileContent ContentOf(int index, ZipResult* result);

 private:
  struct Stream;
  ZipResult MoveTo(int index);
  // Inflates the entry the layer stands on, to `write`.
  ZipResult Inflate(const zqsetup::FileContent::Writer& write);
  void CloseEntry();
  int Count() const { return m_count; }

  void* m_unz = nullptr;
  std::unique_ptr<Stream> m_stream;
  int m_count = 0;
  int m_current = 0;  // the unzip layer's current entry
  bool m_entryOpen = false;
  ZipEntry m_cached;
  int m_cachedIndex = -1;
  const char* m_password = nullptr;
  std::vector<char> m_buffer;  // 16 KB, made by the first extraction
  char m_root[260] = {};
};

struct ZipHandle {
  int kind;  // 1: an archive open for reading
  ZipReader* reader;
};

// NULL when the block holds no readable archive.
ZipHandle* OpenZipFromMemory(const void* data, unsigned size);
ZipResult CloseZip(ZipHandle* handle);
// Creates root (when given) and the folders of path below it, top down,
// through the setup's one place: none below a name under root that leads elsewhere.
void EnsureDirectory(const char* root, const char* path);
// An MS-DOS date and time as a FILETIME of the same wall-clock reading.
FILETIME DosDateTimeToFileTime(WORD date, WORD time);
