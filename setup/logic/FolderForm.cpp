#include "setup/logic/FolderForm.h"

#include <vector>

#include "setup/logic/FinalPathText.h"
#include "setup/logic/InstallRecord.h"

namespace zqsetup {
namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsDrivePath(const std::string& path) { return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':'; }

// A final path and the rest below it ("" or "\..."); a drive root keeps its "\".
std::string Joined(const std::string& finalPath, const std::string& rest) {
  const std::string folder = TrimTrailingBackslashes(finalPath);
  if (rest.empty() && folder.size() == 2 && folder[1] == ':') return folder + "\\";
  return folder + rest;
}

}  // namespace

std::string StoredFormOf(const FolderAccess& fs, const std::string& path) {
  const std::string text = TrimTrailingBackslashes(WithBackslashes(path));
  if (text.size() < 2 || !IsDriveLetter(text[0]) || text[1] != ':' || (text.size() > 2 && text[2] != '\\'))
    return text;
  std::string stored = text.substr(0, 2);
  if (stored[0] >= 'a' && stored[0] <= 'z') stored[0] = static_cast<char>(stored[0] - 'a' + 'A');
  bool exists = true;
  // Component by component after "X:\"; a trail byte 0x5C is no separator.
  std::size_t start = 3;
  for (std::size_t i = 3; i <= text.size();) {
    if (i < text.size() && text[i] != '\\') {
      i += IsGbkLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
      continue;
    }
    const std::string part = text.substr(start, i - start);
    FolderAccess::Entry entry;
    // A wildcard would match another name; "." and ".." are no names of their own.
    exists = exists && !part.empty() && part.find_first_of("*?") == std::string::npos && part != "." &&
             part != ".." && fs.Lookup(stored + "\\" + part, &entry);
    stored += "\\" + (exists ? entry.name : part);
    start = ++i;
  }
  return stored;
}

std::string OnDiskFormOf(const FolderAccess& fs, const std::string& path) {
  const std::string text = TrimTrailingBackslashes(WithBackslashes(path));
  if (!IsDrivePath(text) || (text.size() > 2 && text[2] != '\\')) return std::string();
  // The parts to try, longest first: the whole path, each folder above it,
  // then the drive's root ("X:" alone would be the drive's current folder).
  std::vector<std::size_t> cuts;
  for (std::size_t i = 3; i < text.size(); i += IsGbkLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1)
    if (text[i] == '\\') cuts.push_back(i);
  if (text.size() > 3) cuts.push_back(text.size());
  for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
    const std::string onDisk = fs.FinalPathOf(text.substr(0, *cut));
    if (!onDisk.empty()) return Joined(onDisk, text.substr(*cut));
  }
  const std::string root = fs.FinalPathOf(text.substr(0, 2) + "\\");
  return root.empty() ? std::string() : Joined(root, text.size() > 3 ? text.substr(2) : std::string());
}

ProtectedFolderList WithOnDiskForms(const FolderAccess& fs, const ProtectedFolderList& list) {
  ProtectedFolderList both = list;
  const auto add = [&](const std::vector<std::string>& from, std::vector<std::string>* to) {
    for (const std::string& folder : from) {
      const std::string onDisk = OnDiskFormOf(fs, folder);
      if (!onDisk.empty() && onDisk != TrimTrailingBackslashes(folder)) to->push_back(onDisk);
    }
  };
  add(list.folders, &both.folders);
  add(list.trees, &both.trees);
  return both;
}

FolderCheck CheckFolderOnDisk(const FolderAccess& fs, const std::string& folder, const ProtectedFolderList& list) {
  const FolderCheck written = CheckInstallFolder(folder, list);
  if (written != FolderCheck::kOk) return written;
  const std::string onDisk = OnDiskFormOf(fs, folder);
  // Outside every drive (under Wine, a link to the home folder in a prefix
  // without Z:): compared with where the protected folders are on disk, the
  // desktop and the documents among them.
  if (IsOutsideDrives(onDisk))
    return IsProtectedFolder(onDisk, WithOnDiskForms(fs, list)) ? FolderCheck::kProtected : FolderCheck::kOk;
  // On a share: no drive letter to compare with the protected folders.
  if (!IsDrivePath(onDisk)) return FolderCheck::kOk;
  const ProtectedFolderList both = WithOnDiskForms(fs, list);
  const FolderCheck check = CheckInstallFolder(onDisk, both);
  // A drive root on disk that is a protected folder itself (Wine names a folder by
  // a letter mapped onto it): refused as that folder, as typing it would be.
  if (check == FolderCheck::kDriveRoot) {
    const std::string root = NameKey(TrimTrailingBackslashes(onDisk));
    for (const auto* folders : {&both.folders, &both.trees})
      for (const std::string& p : *folders)
        if (NameKey(TrimTrailingBackslashes(p)) == root) return FolderCheck::kProtected;
  }
  return check;
}

bool MayRemoveInstallFolder(const FolderAccess& fs, const std::string& folder, bool holdsSuite,
                            const ProtectedFolderList& list) {
  return holdsSuite && CheckFolderOnDisk(fs, folder, list) == FolderCheck::kOk;
}

}  // namespace zqsetup
