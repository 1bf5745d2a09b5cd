#include "setup/installer/PayloadExtractor.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "setup/installer/InstallerMessages.h"
#include "setup/logic/EntryName.h"
#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"
#include "setup/logic/StagedFiles.h"
#include "setup/logic/Uninstall.h"
#include "setup/logic/ZipFields.h"
#include "setup/shared/AnsiText.h"
#include "setup/shared/WinFolderAccess.h"

namespace {

struct HandleCloser {
  void operator()(ZipHandle* h) const { CloseZip(h); }
};
using ZipPtr = std::unique_ptr<ZipHandle, HandleCloser>;

// An entry name as a path below the install folder, wide for comparing, so
// that a trail byte 0x5C is never taken for a separator.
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

// The same as the file calls take it: GBK, "\" separators, no trailing one.
std::string RelativeName(const char* name) { return zqsetup::TrimTrailingBackslashes(zqsetup::WithBackslashes(name)); }

// One run of the extraction: every file and folder is made, moved and
// removed through the folder's StagedFiles, so that a failure can undo it.
class PayloadInstall {
 public:
  PayloadInstall(ZipReader* reader, const std::string& folder, const std::atomic<bool>* stop)
      : m_reader(reader), m_files(m_fs, folder),
        m_folderBytes(zqsetup::TrimTrailingBackslashes(folder).size()), m_stop(stop) {}

  ExtractOutcome Check(int count);
  ExtractOutcome Stage(unsigned size, const std::function<void(int)>& progress);
  ExtractOutcome Place();
  // TRUE when every file that was there is back.
  bool Undo() { return m_files.Undo(); }
  void DropBackups() { m_files.DropBackups(); }
  bool Stopped() const { return m_stop && m_stop->load(); }

 private:
  ZipReader* m_reader;
  zqsetup::WinFolderAccess m_fs;
  zqsetup::StagedFiles m_files;
  const std::size_t m_folderBytes;  // of the folder as the programs' ANSI paths hold it
  const std::atomic<bool>* m_stop;
  std::vector<ZipEntry> m_entries;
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
    // A name that leads elsewhere, or one below a folder that does: its
    // backup would be the file it leads to.
    if (m_files.Files().Judge(RelativeName(e.name)) == zqsetup::Place::kElsewhere) return Failed(kZipWriteFailed, i);
    m_entries.push_back(e);
  }
  // The record is written afresh at the end with the names of the one there,
  // which cannot be read through a name that leads elsewhere.
  if (m_files.Files().Judge(zqsetup::kRecordFile) == zqsetup::Place::kElsewhere) return Failed(kZipWriteFailed, -1);
  return ExtractOutcome();
}

ExtractOutcome PayloadInstall::Stage(unsigned size, const std::function<void(int)>& progress) {
  if (!m_files.MakeFolders(std::string())) return Failed(kZipWriteFailed, -1);
  std::uint64_t done = 0;
  for (const ZipEntry& e : m_entries) {
    if (Stopped()) return Failed(kZipStopped, e.index);
    const std::string target = RelativeName(e.name);
    if (e.attributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (!m_files.MakeFolders(target)) return Failed(kZipWriteFailed, e.index);
    } else {
      zqsetup::FolderAccess::Entry there;
      if (!m_files.MakeFolders(zqsetup::TargetFolderOf(target)) ||
          (m_fs.Lookup(m_files.Files().PathOf(target), &there) && there.folder))
        return Failed(kZipWriteFailed, e.index);
      ZipResult result = kZipOk;
      const zqsetup::FileContent content = m_reader->ContentOf(e.index, &result);
      if (result != kZipOk) return Failed(result, e.index);
      if (!m_files.Stage(target, content, e.index))
        return Failed(result != kZipOk ? result : kZipNoArchive, e.index);
    }
    done += static_cast<unsigned long>(e.compressedSize);
    if (progress) progress(zqsetup::ExtractPercent(done, size));
  }
  return ExtractOutcome();
}

ExtractOutcome PayloadInstall::Place() {
  int index = -1;
  switch (m_files.Place([this] { return Stopped(); }, &index)) {
    case zqsetup::Placing::kPlaced: return ExtractOutcome();
    case zqsetup::Placing::kInUse: return Failed(kZipInUse, index);
    case zqsetup::Placing::kStopped: return Failed(kZipStopped, index);
    case zqsetup::Placing::kFailed: break;
  }
  return Failed(kZipWriteFailed, index);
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

  PayloadInstall install(reader, installDir, stop);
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
