#include "setup/installer/PayloadExtractor.h"

#include <memory>

#include "setup/installer/InstallerMessages.h"
#include "setup/logic/InstallPaths.h"
#include "setup/logic/ZipFields.h"
#include "setup/shared/ShellFolders.h"

namespace {

struct HandleCloser {
  void operator()(ZipHandle* h) const { CloseZip(h); }
};

// A file the update replaces may still be held by the client that started
// us and is on its way out: try again for a few seconds.
ZipResult ExtractWithRetry(ZipReader* reader, const std::string& path, int index) {
  ZipResult r = kZipOk;
  for (int attempt = 0; attempt < 20; ++attempt) {
    r = reader->Extract(path.c_str(), index);
    const DWORD error = ::GetLastError();
    if (r != kZipNoArchive || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)) break;
    ::Sleep(250);
  }
  return r;
}

}  // namespace

ExtractOutcome ExtractPayload(const void* data, unsigned size, const std::string& installDir,
                              const std::function<void(int)>& progress) {
  ExtractOutcome outcome;
  if (zqsetup::CheckInstallFolder(installDir, zqsetup::ProtectedFolders()) != zqsetup::FolderCheck::kOk) {
    outcome.result = kZipBadFolder;
    return outcome;
  }
  std::unique_ptr<ZipHandle, HandleCloser> zip(OpenZipFromMemory(data, size));
  if (!zip) {
    outcome.result = kZipNoArchive;
    return outcome;
  }
  ZipReader* reader = zip->reader;
  ZipEntry entry;
  reader->GetEntry(&entry, -1);
  const int count = entry.index;

  // Every name first: a hostile archive writes nothing at all.
  for (int i = 0; i < count; ++i) {
    if (ZipResult r = reader->GetEntry(&entry, i)) {
      outcome.result = r;
      outcome.failedIndex = i;
      return outcome;
    }
  }

  const std::string folder = zqsetup::TrimTrailingBackslashes(installDir);
  std::uint64_t done = 0;
  for (int i = 0; i < count; ++i) {
    reader->GetEntry(&entry, i);
    if (ZipResult r = ExtractWithRetry(reader, folder + "\\" + entry.name, i)) {
      outcome.result = r;
      outcome.failedIndex = i;
      return outcome;
    }
    done += static_cast<unsigned long>(entry.compressedSize);
    if (progress) progress(zqsetup::ExtractPercent(done, size));
  }
  return outcome;
}

void ExtractAndReport(HWND page, const void* data, unsigned size, const std::string& installDir) {
  const ExtractOutcome outcome = ExtractPayload(data, size, installDir, [page](int percent) {
    ::PostMessageA(page, UM_EXTRACT_PROGRESS, static_cast<WPARAM>(percent), 0);
  });
  if (outcome.result == kZipOk) ::PostMessageA(page, UM_EXTRACT_PROGRESS, 100, 0);
  else ::PostMessageA(page, UM_EXTRACT_FAILED, outcome.result, outcome.failedIndex);
}

bool FindOwnPayload(const void** data, unsigned* size) {
  HMODULE module = ::GetModuleHandleA(nullptr);
  HRSRC res = ::FindResourceA(module, MAKEINTRESOURCEA(139), "ZIP");
  HGLOBAL loaded = res ? ::LoadResource(module, res) : nullptr;
  *data = loaded ? ::LockResource(loaded) : nullptr;
  *size = res ? ::SizeofResource(module, res) : 0;
  return *data != nullptr && *size != 0;
}
