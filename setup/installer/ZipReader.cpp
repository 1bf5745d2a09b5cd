/*
 * Reads a zip archive held in memory through minizip, whose I/O is routed to callbacks over the
 * caller's block. GetEntry checks an entry's local header and gives its sanitised name,
 * attributes, sizes and times, caching the last entry read; MoveTo walks the archive's entry
 * cursor; ContentOf hands out the metadata at once and a fill function that inflates the data
 * later. Extract makes an entry's folders and has OwnFiles write it below the current directory
 * captured by Open, or beside its own rooted path. OpenZipFromMemory and CloseZip wrap a reader in
 * a handle of kind 1.
 */
#include "setup/installer/ZipReader.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "setup/logic/EntryName.h"
#include "setup/logic/InstallPaths.h"
#include "setup/logic/OwnFiles.h"
#include "setup/logic/Uninstall.h"
#include "setup/logic/ZipFields.h"
#include "setup/shared/WinFolderAccess.h"

namespace {

// Chunk size for inflating; the buffer is allocated on the first Inflate and reused afterwards.
constexpr std::size_t kBufferSize = 16384;

bool IsSep(char c) { return c == '\\' || c == '/'; }
// A leading separator or a drive colon ("C:...") counts as rooted; p[0] is tested first so an
// empty string is not read past its end.
bool IsRooted(const char* p) { return IsSep(p[0]) || (p[0] && p[1] == ':'); }

// Splits a 64-bit count into the low and high halves FILETIME keeps.
FILETIME ToFileTime(std::uint64_t v) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(v);
  ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
  return ft;
}

// The last separator of `path` that is a character of its own (a GBK trail
// byte may be 0x5C); NULL when there is none.
const char* LastSeparator(const char* path) {
  const char* found = nullptr;
  // CharNextA steps by whole characters of the ANSI code page; each separator found replaces the
  // last, so the final one wins.
  for (const char* p = path; *p; p = ::CharNextA(p))
    if (IsSep(*p)) found = p;
  return found;
}

}  // namespace

// The block the unzip layer reads, with its position.
struct ZipReader::Stream {
  const unsigned char* data = nullptr;
  ZPOS64_T size = 0;
  ZPOS64_T pos = 0;

  // unzOpen2_64 passes the Stream pointer as the "file name", so it becomes the handle s every
  // other callback receives.
  static voidpf ZCALLBACK OpenFn(voidpf, const void* stream, int) { return const_cast<void*>(stream); }
  // Copies at most what is left; size 100, pos 90 and n 16 copy 10 bytes and leave pos at 100,
  // after which reads return 0.
  static uLong ZCALLBACK ReadFn(voidpf, voidpf s, void* buf, uLong n) {
    Stream* m = static_cast<Stream*>(s);
    const ZPOS64_T left = m->pos < m->size ? m->size - m->pos : 0;
    const uLong count = static_cast<uLong>(std::min<ZPOS64_T>(n, left));
    std::memcpy(buf, m->data + m->pos, count);
    m->pos += count;
    return count;
  }
  // The block is read-only: any write reports 0 bytes written.
  static uLong ZCALLBACK WriteFn(voidpf, voidpf, const void*, uLong) { return 0; }
  static ZPOS64_T ZCALLBACK TellFn(voidpf, voidpf s) { return static_cast<Stream*>(s)->pos; }
  // A target past the end is refused with -1 and pos stays as it was; SEEK_END with offset 0 lands
  // exactly on size.
  static long ZCALLBACK SeekFn(voidpf, voidpf s, ZPOS64_T offset, int origin) {
    Stream* m = static_cast<Stream*>(s);
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = m->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END) base = m->size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET) return -1;
    const ZPOS64_T target = base + offset;  // offsets are unsigned: no step back
    if (target > m->size) return -1;
    m->pos = target;
    return 0;
  }
  // The block belongs to the caller: nothing to free.
  static int ZCALLBACK CloseFn(voidpf, voidpf) { return 0; }
  // No error state is kept, so the layer is always told there is none.
  static int ZCALLBACK ErrorFn(voidpf, voidpf) { return 0; }
};

ZipReader::ZipReader() = default;

// An open entry belongs to the unz handle, so it is closed before the archive.
ZipReader::~ZipReader() {
  CloseEntry();
  if (m_unz) unzClose(m_unz);
}

// Refuses a second Open. The current directory becomes m_root with a trailing backslash, the base
// for relative Extract paths; the buffer is offered one byte short so the appended backslash still
// fits, and a directory that does not fit leaves the root empty.
ZipResult ZipReader::Open(const void* data, unsigned size) {
  if (m_unz || m_entryOpen) return kZipAlreadyOpen;
  const DWORD n = ::GetCurrentDirectoryA(sizeof m_root - 1, m_root);
  if (n == 0 || n >= sizeof m_root - 1) m_root[0] = '\0';
  const std::size_t len = std::strlen(m_root);
  if (len && !IsSep(m_root[len - 1])) std::strcat(m_root, "\\");

  // The root is recorded even when no block is given.
  if (!data) return kZipNoArchive;
  // The Stream stays owned here until the archive has opened and its count read, so each failure
  // path frees it.
  auto stream = std::make_unique<Stream>();
  stream->data = static_cast<const unsigned char*>(data);
  stream->size = size;
  zlib_filefunc64_def io = {};
  io.zopen64_file = &Stream::OpenFn;
  io.zread_file = &Stream::ReadFn;
  io.zwrite_file = &Stream::WriteFn;
  io.ztell64_file = &Stream::TellFn;
  io.zseek64_file = &Stream::SeekFn;
  io.zclose_file = &Stream::CloseFn;
  io.zerror_file = &Stream::ErrorFn;
  unzFile unz = unzOpen2_64(stream.get(), &io);
  if (!unz) return kZipNoArchive;
  unz_global_info64 info = {};
  // Counts above 0x7FFFFFFF are refused so the count fits the int kept in m_count.
  if (unzGetGlobalInfo64(unz, &info) != UNZ_OK || info.number_entry > 0x7FFFFFFF) {
    unzClose(unz);
    return kZipNoArchive;
  }
  m_unz = unz;
  m_stream = std::move(stream);
  m_count = static_cast<int>(info.number_entry);
  m_current = 0;
  return kZipOk;
}

void ZipReader::CloseEntry() {
  if (m_entryOpen) unzCloseCurrentFile(m_unz);
  m_entryOpen = false;
}

// minizip's cursor only moves forward: going back restarts from the first entry, so moving from 5
// to 3 is a rewind and three steps. On failure m_current holds the last entry reached.
ZipResult ZipReader::MoveTo(int index) {
  if (index < m_current) {
    if (unzGoToFirstFile(m_unz) != UNZ_OK) return kZipBadLocalHeader;
    m_current = 0;
  }
  while (m_current < index) {
    if (unzGoToNextFile(m_unz) != UNZ_OK) return kZipBadLocalHeader;
    ++m_current;
  }
  return kZipOk;
}

ZipResult ZipReader::GetEntry(ZipEntry* out, int index) {
  // Index -1 is allowed: it returns an empty entry whose index is the entry count.
  if (!out || !m_unz || index < -1 || index >= Count()) return kZipBadArgument;
  // Any entry left open by Inflate is closed before the cursor is used again.
  CloseEntry();
  // A repeat read of the cached entry answers from the copy without touching the archive.
  if (index != -1 && index == m_cachedIndex) {
    *out = m_cached;
    return kZipOk;
  }
  if (index == -1) {
    *out = ZipEntry();
    out->index = Count();
    return kZipOk;
  }
  if (ZipResult r = MoveTo(index)) return r;

  unz_file_info64 info = {};
  // The first call only learns the name's length; the second fills a buffer of exactly that size.
  if (unzGetCurrentFileInfo64(m_unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return kZipBadLocalHeader;
  std::string raw(info.size_filename, '\0');
  if (unzGetCurrentFileInfo64(m_unz, &info, raw.empty() ? nullptr : &raw[0], raw.size(), nullptr, 0, nullptr, 0) !=
      UNZ_OK)
    return kZipBadLocalHeader;

  // The local header must agree with the directory; its extra field may hold times.
  const int opened = unzOpenCurrentFile2(m_unz, nullptr, nullptr, 1);
  if (opened == UNZ_BADZIPFILE) return kZipBadLocalHeader;
  if (opened != UNZ_OK) return kZipReadFailed;
  std::vector<unsigned char> extra;
  // With no buffer, minizip reports the extra field's size; a negative value is a read failure.
  const int extraSize = unzGetLocalExtrafield(m_unz, nullptr, 0);
  bool extraOk = extraSize >= 0;
  if (extraSize > 0) {
    extra.resize(extraSize);
    extraOk = unzGetLocalExtrafield(m_unz, extra.data(), extraSize) == extraSize;
  }
  // Closed again so no entry stays open after GetEntry returns.
  unzCloseCurrentFile(m_unz);
  if (!extraOk) return kZipReadFailed;

  ZipEntry e;
  e.index = m_current;
  std::string name;
  // A refused name returns an entry holding only its index, and nothing is cached.
  if (!zqsetup::SanitizeEntryName(raw, &name)) {
    *out = e;
    return kZipUnsafeName;
  }
  std::memcpy(e.name, name.c_str(), name.size() + 1);
  e.attributes = zqsetup::EntryAttributes(static_cast<std::uint16_t>(info.version),
                                          static_cast<std::uint32_t>(info.external_fa));
  // Sizes are capped at 0x7FFFFFFF to fit a long.
  e.compressedSize = static_cast<long>(std::min<ZPOS64_T>(info.compressed_size, 0x7FFFFFFF));
  e.uncompressedSize = static_cast<long>(std::min<ZPOS64_T>(info.uncompressed_size, 0x7FFFFFFF));
  // The DOS date is the high word and the time the low word; they are read as local time and
  // converted to UTC, which then seeds all three times.
  const FILETIME local = DosDateTimeToFileTime(HIWORD(info.dosDate), LOWORD(info.dosDate));
  FILETIME utc = {};
  ::LocalFileTimeToFileTime(&local, &utc);
  e.accessTime = e.creationTime = e.writeTime = utc;
  zqsetup::ExtendedTimes ut;
  // Each time present in the extended-timestamp extra field replaces the DOS-based one.
  if (zqsetup::ParseExtendedTimes(extra.data(), extra.size(), &ut)) {
    if (ut.hasWrite) e.writeTime = ToFileTime(zqsetup::UnixTimeToFileTime(ut.write));
    if (ut.hasAccess) e.accessTime = ToFileTime(zqsetup::UnixTimeToFileTime(ut.access));
    if (ut.hasCreation) e.creationTime = ToFileTime(zqsetup::UnixTimeToFileTime(ut.creation));
  }
  m_cached = e;
  m_cachedIndex = index;
  *out = e;
  return kZipOk;
}

// Opens the current entry with m_password, which may be null, and feeds each decompressed chunk of
// up to 16384 bytes to write. A negative read is kZipInflateFailed, and a refused chunk
// kZipWriteFailed with the entry left open for CloseEntry.
ZipResult ZipReader::Inflate(const zqsetup::FileContent::Writer& write) {
  if (unzOpenCurrentFilePassword(m_unz, m_password) != UNZ_OK) return kZipReadFailed;
  m_entryOpen = true;
  if (m_buffer.empty()) m_buffer.resize(kBufferSize);
  for (;;) {
    const int n = unzReadCurrentFile(m_unz, m_buffer.data(), static_cast<unsigned>(m_buffer.size()));
    if (n < 0) return kZipInflateFailed;
    if (n > 0) {
      if (!write(m_buffer.data(), static_cast<std::size_t>(n))) return kZipWriteFailed;
      continue;
    }
    // n == 0: the end, when the layer agrees; the checksum is checked on closing.
    m_entryOpen = false;
    // A zero read counts as the end only when unzeof agrees.
    return !unzeof(m_unz) || unzCloseCurrentFile(m_unz) != UNZ_OK ? kZipInflateFailed : kZipOk;
  }
}

// Returns the entry's metadata now and a fill function that reads the data later; fill captures
// this, the index and the result pointer, so the reader and *result must outlive every call to it.
zqsetup::FileContent ZipReader::ContentOf(int index, ZipResult* result) {
  zqsetup::FileContent content;
  *result = kZipBadArgument;
  ZipEntry e;
  if (!m_unz || index < 0 || index >= Count() || (*result = GetEntry(&e, index)) != kZipOk) return content;
  // Only the read-only, hidden, system and archive bits are carried over.
  content.attributes = e.attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                       FILE_ATTRIBUTE_ARCHIVE);
  // Stored in the order creation, access, write, as 64-bit FILETIME values.
  const FILETIME times[3] = {e.creationTime, e.accessTime, e.writeTime};
  for (int i = 0; i < 3; ++i)
    content.times[i] = (static_cast<std::uint64_t>(times[i].dwHighDateTime) << 32) | times[i].dwLowDateTime;
  content.fill = [this, index, result](const zqsetup::FileContent::Writer& write) {
    // Fill moves the cursor back to its own entry itself, since other reads may have moved it
    // since ContentOf.
    CloseEntry();
    *result = MoveTo(index);
    if (*result == kZipOk) {
      unz_file_info64 info = {};
      if (unzGetCurrentFileInfo64(m_unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        *result = kZipBadLocalHeader;
      else if ((info.flag & 1) && !m_password)
        *result = kZipPassword;
      else
        *result = Inflate(write);
    }
    // Closed after every fill, whatever its outcome.
    CloseEntry();
    return *result == kZipOk;
  };
  return content;
}

ZipResult ZipReader::Extract(const char* path, int index) {
  if (!m_unz) return kZipBadArgument;
  CloseEntry();
  if (!path || index < 0 || index >= Count()) return kZipBadArgument;
  ZipEntry e;
  if (ZipResult r = GetEntry(&e, index)) return r;
  if (ZipResult r = MoveTo(index)) return r;

  // A folder entry is only made, below m_root unless rooted; its result is not examined and kZipOk
  // is returned.
  if (e.attributes & FILE_ATTRIBUTE_DIRECTORY) {
    if (IsRooted(path)) EnsureDirectory(nullptr, path);
    else EnsureDirectory(m_root, path);
    return kZipOk;
  }

  // A file at a rooted path is judged in its own folder, any other below the
  // root, so that nothing goes through a folder there that leads elsewhere.
  // Its folders are made, then it is written beside its name and put in its
  // place: an existing file is replaced, a name that leads elsewhere itself.
  const char* slash = LastSeparator(path);
  const bool rooted = slash && IsRooted(path);
  const std::string name = zqsetup::WithBackslashes(rooted ? slash + 1 : path);
  zqsetup::WinFolderAccess fs;
  // The base is the folder part of a rooted path, up to its last separator, or m_root for any
  // other path.
  zqsetup::OwnFiles files(fs, rooted ? std::string(path, slash) : std::string(m_root));
  files.MakeFolders(zqsetup::TargetFolderOf(name), nullptr);
  ZipResult result = kZipOk;
  // The content is only prepared here; Replace runs fill, which writes its status into result.
  const zqsetup::FileContent content = ContentOf(index, &result);
  if (result != kZipOk) return result;
  if (files.Replace(name, content)) return kZipOk;
  // When Replace fails after fill reported success, kZipNoArchive is returned.
  return result != kZipOk ? result : kZipNoArchive;
}

// On a failed Open the reader is freed by the unique_ptr and nullptr is returned.
ZipHandle* OpenZipFromMemory(const void* data, unsigned size) {
  std::unique_ptr<ZipReader> reader(new ZipReader);
  if (reader->Open(data, size) != kZipOk) return nullptr;
  return new ZipHandle{1, reader.release()};
}

ZipResult CloseZip(ZipHandle* handle) {
  if (!handle) return kZipBadArgument;
  // Kind 1 marks a handle made by OpenZipFromMemory; any other kind is refused with nothing freed.
  if (handle->kind != 1) return kZipWrongKind;
  delete handle->reader;
  delete handle;
  return kZipOk;
}

// With a root, path is made below it; without one, path itself is the base made whole; a null or
// empty path without a root makes nothing.
void EnsureDirectory(const char* root, const char* path) {
  // Top down through the setup's one place: none through a name that leads elsewhere.
  zqsetup::WinFolderAccess fs;
  const std::string below = path ? path : "";
  if (root && *root) zqsetup::OwnFiles(fs, root).MakeFolders(below, nullptr);
  else if (!below.empty()) zqsetup::OwnFiles(fs, below).MakeFolders(std::string(), nullptr);
}

// The result is still in local time: GetEntry converts it to UTC. When SystemTimeToFileTime fails,
// the zero FILETIME is returned.
FILETIME DosDateTimeToFileTime(WORD date, WORD time) {
  const zqsetup::DosFields f = zqsetup::SplitDosDateTime(date, time);
  SYSTEMTIME st = {};
  st.wYear = static_cast<WORD>(f.year);
  st.wMonth = static_cast<WORD>(f.month);
  st.wDay = static_cast<WORD>(f.day);
  st.wHour = static_cast<WORD>(f.hour);
  st.wMinute = static_cast<WORD>(f.minute);
  st.wSecond = static_cast<WORD>(f.second);
  FILETIME ft = {};
  ::SystemTimeToFileTime(&st, &ft);
  return ft;
}
