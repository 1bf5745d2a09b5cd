#include "setup/logic/FolderIdentity.h"

#include <cstdint>
#include <cstdio>

#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"
#include "setup/logic/OwnFiles.h"
#include "setup/logic/Uninstall.h"

namespace zqsetup {
namespace {

constexpr std::size_t kCmdPathLimit = 260;

// Both open, and to one place.
bool SameOnDisk(const FolderAccess& fs, const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const std::string onDisk = fs.FinalPathOf(a);
  return !onDisk.empty() && onDisk == fs.FinalPathOf(b);
}

}  // namespace

bool IsSameFolder(const FolderAccess& fs, const std::string& path, const std::string& folder) {
  return (!path.empty() && path == folder) || SameOnDisk(fs, path, folder);
}

bool LeadsIntoFolder(const FolderAccess& fs, const std::string& target, const std::string& folder) {
  return PointsIntoFolder(target, folder) || SameOnDisk(fs, TargetFolderOf(target), folder);
}

bool EntryNamesFolder(const FolderAccess& fs, const std::string& registered, const std::string& folder) {
  if (NamesUninstallerIn(registered, folder)) return true;
  const std::string command = WithBackslashes(UnquotedCommand(registered));
  const std::size_t slash = LastSeparator(command, '\\');
  return slash != std::string::npos && NameKey(command.substr(slash + 1)) == NameKey(kUninstallerExe) &&
         SameOnDisk(fs, command.substr(0, slash), folder);
}

std::string RealFolderOf(const FolderAccess& fs, const std::string& folder) {
  const std::string path = TrimTrailingBackslashes(folder);
  const std::size_t slash = LastSeparator(path, '\\');
  FolderAccess::Entry entry;
  // A folder that is no reparse point is no link: its final name may still
  // differ (Wine stores a name too long for its file system cut short).
  if (slash == std::string::npos || !fs.Lookup(path, &entry) || !entry.reparse ||
      JudgePlace(fs, path.substr(0, slash + 1), path.substr(slash + 1)) != Place::kElsewhere)
    return folder;
  const std::string onDisk = TrimTrailingBackslashes(fs.FinalPathOf(folder));
  const bool belowDriveRoot = onDisk.size() > 3 && onDisk[1] == ':' && onDisk[2] == '\\';
  // cmd names no path of MAX_PATH (260) characters or more: the batch stops at the first.
  const auto fits = [&] {
    for (const std::string& file : FilesOfTheBatch())
      if (JoinInstallPath(onDisk, file.c_str()).size() >= kCmdPathLimit) return false;
    return true;
  };
  return belowDriveRoot && fits() ? onDisk : folder;
}

std::string UninstallerLockName(const FolderAccess& fs, const std::string& folder) {
  const std::string onDisk = fs.FinalPathOf(folder);
  // FNV-1a: a mutex name holds no "\" after its namespace, and a GBK path may.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : onDisk.empty() ? folder : onDisk) hash = (hash ^ c) * 1099511628211ull;
  char name[64];
  std::snprintf(name, sizeof name, "Local\\zqunsetup.running.%016llx", static_cast<unsigned long long>(hash));
  return name;
}

}  // namespace zqsetup
