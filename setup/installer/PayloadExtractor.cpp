#include "setup/installer/PayloadExtractor.h"

#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <vector>

#include "setup/installer/InstallerMessages.h"
#include "setup/logic/EntryName.h"
#include "setup/logic/FolderIdentity.h"
#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"
#include "setup/logic/ZipFields.h"
#include "setup/shared/AnsiText.h"
#include "setup/shared/ShellFolders.h"
#include "setup/shared/WinFolderAccess.h"

namespace {

struct HandleCloser {
  void operator()(ZipHandle* h) const { CloseZip(h); }
};
using ZipPtr = std::unique_ptr<ZipHandle, HandleCloser>;

// Paths are GBK at the edges and wide inside, so that a trail byte 0x5C is
// never taken for a separator.

// An entry name as a path below the install folder: "\" separators, no trailing one.
std::wstring RelativePath(const char* name) {
  std::wstring w = zqsetup::AnsiToWide(name);
  std::replace(w.begin(), w.end(), L'/', L'\\');
  while (!w.empty() && w.back() == L'\\') w.pop_back();
  return w;
}

// Two names the file system takes for one file have one key.
std::wstring CaseKey(std::wstring path) {
  if (!path.empty()) ::CharUpperBuffW(&path[0], static_cast<DWORD>(path.size()));
  return path;
}

DWORD AttributesOf(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }
bool Exists(const std::wstring& path) { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }
bool IsFolder(const std::wstring& path) {
  const DWORD a = AttributesOf(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Is the name itself a link to a file elsewhere (which Wine shows as a plain
// file)? Moving or deleting it would carry off the file it leads to.
bool LeadsElsewhere(const std::wstring& path) {
  return !zqsetup::IsOwnPlaceInItsFolder(zqsetup::WinFolderAccess(), zqsetup::WideToAnsi(path));
}

void RemoveFile(const std::wstring& path) {
  if (LeadsElsewhere(path)) return;
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(path.c_str());
}

bool InUse(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

// A file the update replaces may still be held by the client that started
// us and is on its way out, or by a scanner: try again for 5 s.
constexpr DWORD kInUseWaitMs = 5000;
constexpr DWORD kInUseRetryMs = 250;

// The entry's staging copy or the old file's backup: `target` + "~" + four
// digits, a name no payload entry can have and no file in the folder has.
// With `create` the name is taken at once (an empty file), else only found.
std::wstring FreeStagingName(const std::wstring& target, bool create) {
  for (int n = 0; n < 10000; ++n) {
    wchar_t suffix[8];
    ::wsprintfW(suffix, L"~%04d", n);
    const std::wstring name = target + suffix;
    if (!create) {
      if (!Exists(name)) return name;
      continue;
    }
    HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      ::CloseHandle(h);
      return name;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return std::wstring();
}

struct StagedFile {
  int index;
  DWORD attributes;
  std::wstring target, copy, backup;  // backup: where the old file went, empty when there was none
  bool placed = false;
};

// One run of the extraction: what it made, so that a failure can undo it.
class PayloadInstall {
 public:
  PayloadInstall(ZipReader* reader, std::wstring folder, std::size_t folderBytes, const std::atomic<bool>* stop)
      : m_reader(reader), m_folder(std::move(folder)), m_folderBytes(folderBytes), m_stop(stop) {}

  ExtractOutcome Check(int count);
  ExtractOutcome Stage(unsigned size, const std::function<void(int)>& progress);
  ExtractOutcome Place();
  // TRUE when every file that was there is back.
  bool Undo();
  void DropBackups();
  bool Stopped() const { return m_stop && m_stop->load(); }

 private:
  bool MakeFolders(const std::wstring& path);
  ZipResult PlaceOne(StagedFile* f);

  ZipReader* m_reader;
  const std::wstring m_folder;
  const std::size_t m_folderBytes;  // of the folder as the programs' ANSI paths hold it
  const std::atomic<bool>* m_stop;
  std::vector<ZipEntry> m_entries;
  std::vector<std::wstring> m_madeFolders;  // in the order made
  std::set<std::wstring> m_knownFolders;    // folders seen to exist in this run
  std::vector<StagedFile> m_files;
};

ExtractOutcome Failed(ZipResult r, int index) {
  ExtractOutcome o;
  o.result = r;
  o.failedIndex = index;
  return o;
}

// Every entry before anything is written: its name, its length under the
// folder, no two that the file system would take for one file, and no file in
// the way that leads elsewhere (its backup would be the file it leads to).
ExtractOutcome PayloadInstall::Check(int count) {
  std::map<std::wstring, bool> seen;  // case key -> is a folder
  for (int i = 0; i < count; ++i) {
    ZipEntry e;
    if (ZipResult r = m_reader->GetEntry(&e, i)) return Failed(r, i);
    const std::size_t nameLength = std::char_traits<char>::length(e.name);
    const bool folder = (e.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const char last = nameLength ? e.name[nameLength - 1] : '\0';
    if (!folder && (last == '/' || last == '\\')) return Failed(kZipUnsafeName, i);
    if (zqsetup::MaxFolderBytesFor(e.name) < m_folderBytes) return Failed(kZipPathTooLong, i);

    const std::wstring key = CaseKey(RelativePath(e.name));
    for (std::size_t at = key.find(L'\\'); at != std::wstring::npos; at = key.find(L'\\', at + 1)) {
      auto [it, added] = seen.emplace(key.substr(0, at), true);
      if (!added && !it->second) return Failed(kZipUnsafeName, i);  // a file where a folder goes
    }
    auto [it, added] = seen.emplace(key, folder);
    // Folders may repeat (they merge); a file may not meet anything of its name.
    if (!added && (!folder || !it->second)) return Failed(kZipUnsafeName, i);
    const std::wstring target = m_folder + L"\\" + RelativePath(e.name);
    if (!folder && Exists(target) && LeadsElsewhere(target)) return Failed(kZipWriteFailed, i);
    m_entries.push_back(e);
  }
  return ExtractOutcome();
}

// Makes the folders of `path` that are missing, top down, and notes them.
bool PayloadInstall::MakeFolders(const std::wstring& path) {
  if (m_knownFolders.count(path)) return true;
  for (std::size_t at = path.find(L'\\', 3);; at = path.find(L'\\', at + 1)) {
    const std::wstring part = path.substr(0, at);
    if (!m_knownFolders.count(part)) {
      const DWORD a = AttributesOf(part);
      if (a == INVALID_FILE_ATTRIBUTES) {
        if (!::CreateDirectoryW(part.c_str(), nullptr)) return false;
        m_madeFolders.push_back(part);
      } else if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
        return false;
      }
      m_knownFolders.insert(part);
    }
    if (at == std::wstring::npos) return true;
  }
}

ExtractOutcome PayloadInstall::Stage(unsigned size, const std::function<void(int)>& progress) {
  if (!MakeFolders(m_folder)) return Failed(kZipWriteFailed, -1);
  std::uint64_t done = 0;
  for (const ZipEntry& e : m_entries) {
    if (Stopped()) return Failed(kZipStopped, e.index);
    const std::wstring target = m_folder + L"\\" + RelativePath(e.name);
    if (e.attributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (!MakeFolders(target)) return Failed(kZipWriteFailed, e.index);
    } else {
      if (!MakeFolders(target.substr(0, target.rfind(L'\\'))) || IsFolder(target))
        return Failed(kZipWriteFailed, e.index);
      const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
      const DWORD attributes = e.attributes & kept ? e.attributes & kept : FILE_ATTRIBUTE_NORMAL;
      StagedFile f{e.index, attributes, target, FreeStagingName(target, true), std::wstring()};
      if (f.copy.empty()) return Failed(kZipNoArchive, e.index);
      m_files.push_back(f);
      if (ZipResult r = m_reader->Extract(zqsetup::WideToAnsi(f.copy).c_str(), e.index)) return Failed(r, e.index);
    }
    done += static_cast<unsigned long>(e.compressedSize);
    if (progress) progress(zqsetup::ExtractPercent(done, size));
  }
  return ExtractOutcome();
}

// The old file goes to a backup name, the copy takes its place.
ZipResult PayloadInstall::PlaceOne(StagedFile* f) {
  if (Exists(f->target)) {
    for (DWORD waited = 0;;) {
      f->backup = FreeStagingName(f->target, false);
      if (f->backup.empty()) return kZipWriteFailed;
      if (::MoveFileExW(f->target.c_str(), f->backup.c_str(), 0)) break;
      const DWORD error = ::GetLastError();
      f->backup.clear();
      if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) continue;  // taken meanwhile
      if (!InUse(error)) return kZipWriteFailed;
      if (Stopped()) return kZipStopped;
      if (waited >= kInUseWaitMs) return kZipInUse;
      ::Sleep(kInUseRetryMs);
      waited += kInUseRetryMs;
    }
  }
  if (!::MoveFileExW(f->copy.c_str(), f->target.c_str(), 0)) return kZipWriteFailed;
  f->placed = true;
  // The copy was made over an empty file, whose attributes a rewrite need not take.
  ::SetFileAttributesW(f->target.c_str(), f->attributes);
  return kZipOk;
}

ExtractOutcome PayloadInstall::Place() {
  for (StagedFile& f : m_files)
    if (ZipResult r = PlaceOne(&f)) return Failed(r, f.index);
  return ExtractOutcome();
}

// Back to what was there: placed files return to their copies, old files to
// their names; then the copies and the folders this run made go. A file that
// cannot be moved (held open by another program) leaves the new file in its
// place and the old one under its backup name.
bool PayloadInstall::Undo() {
  bool restored = true;
  for (auto f = m_files.rbegin(); f != m_files.rend(); ++f) {
    if (f->placed && ::MoveFileExW(f->target.c_str(), f->copy.c_str(), 0)) f->placed = false;
    if (!f->placed && !f->backup.empty() && ::MoveFileExW(f->backup.c_str(), f->target.c_str(), 0))
      f->backup.clear();
    if (!f->placed) RemoveFile(f->copy);
    if (f->placed || !f->backup.empty()) restored = false;
  }
  for (auto d = m_madeFolders.rbegin(); d != m_madeFolders.rend(); ++d) ::RemoveDirectoryW(d->c_str());
  return restored;
}

// After success. A backup of a program that still runs cannot go; it stays
// until the folder is removed.
void PayloadInstall::DropBackups() {
  for (const StagedFile& f : m_files)
    if (!f.backup.empty()) RemoveFile(f.backup);
}

std::wstring InstallFolderW(const std::string& installDir) {
  std::wstring folder = zqsetup::AnsiToWide(installDir);
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

}  // namespace

ExtractOutcome ExtractPayload(const void* data, unsigned size, const std::string& installDir,
                              const std::function<void(int)>& progress, const std::atomic<bool>* stop) {
  if (zqsetup::CheckInstallFolderOnDisk(installDir) != zqsetup::FolderCheck::kOk)
    return Failed(kZipBadFolder, -1);
  ZipPtr zip(OpenZipFromMemory(data, size));
  if (!zip) return Failed(kZipNoArchive, -1);
  ZipReader* reader = zip->reader;
  ZipEntry entry;
  reader->GetEntry(&entry, -1);

  PayloadInstall install(reader, InstallFolderW(installDir), zqsetup::TrimTrailingBackslashes(installDir).size(), stop);
  ExtractOutcome outcome = install.Check(entry.index);
  if (outcome.result != kZipOk) return outcome;
  outcome = install.Stage(size, progress);
  if (outcome.result == kZipOk && install.Stopped()) outcome = Failed(kZipStopped, -1);
  if (outcome.result == kZipOk) outcome = install.Place();
  if (outcome.result != kZipOk) {
    outcome.restored = install.Undo();
    return outcome;
  }
  install.DropBackups();
  return outcome;
}

void ExtractAndReport(HWND page, const void* data, unsigned size, const std::string& installDir,
                      const std::atomic<bool>* stop) {
  const ExtractOutcome outcome = ExtractPayload(
      data, size, installDir,
      [page](int percent) { ::PostMessageA(page, UM_EXTRACT_PROGRESS, static_cast<WPARAM>(percent), 0); }, stop);
  if (outcome.result == kZipOk) ::PostMessageA(page, UM_EXTRACT_PROGRESS, 100, 0);
  else ::PostMessageA(page, UM_EXTRACT_FAILED, outcome.result, FailureParam(outcome.failedIndex, outcome.restored));
}

bool FindOwnPayload(const void** data, unsigned* size) {
  HMODULE module = ::GetModuleHandleA(nullptr);
  HRSRC res = ::FindResourceA(module, MAKEINTRESOURCEA(139), "ZIP");
  HGLOBAL loaded = res ? ::LoadResource(module, res) : nullptr;
  *data = loaded ? ::LockResource(loaded) : nullptr;
  *size = res ? ::SizeofResource(module, res) : 0;
  return *data != nullptr && *size != 0;
}

zqsetup::PayloadFacts ReadPayloadFacts(const void* data, unsigned size) {
  zqsetup::PayloadFacts facts;
  ZipPtr zip(OpenZipFromMemory(data, size));
  if (!zip) return facts;
  ZipEntry entry;
  zip->reader->GetEntry(&entry, -1);
  for (int i = 0, count = entry.index; i < count; ++i) {
    if (zip->reader->GetEntry(&entry, i) != kZipOk) return zqsetup::PayloadFacts();
    facts.names.push_back(entry.name);
  }
  facts.maxFolderBytes = zqsetup::MaxInstallFolderBytes(facts.names);
  return facts;
}

const zqsetup::PayloadFacts& OwnPayloadFacts() {
  static const zqsetup::PayloadFacts facts = [] {
    const void* data = nullptr;
    unsigned size = 0;
    return FindOwnPayload(&data, &size) ? ReadPayloadFacts(data, size) : zqsetup::PayloadFacts();
  }();
  return facts;
}
