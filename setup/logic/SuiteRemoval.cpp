#include "setup/logic/SuiteRemoval.h"

#include <algorithm>

#include "setup/logic/FolderContents.h"
#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"
#include "setup/logic/OwnFiles.h"
#include "setup/logic/Uninstall.h"

namespace zqsetup {

std::vector<std::string> SuiteNames(const std::vector<std::string>& recorded, const std::vector<std::string>& builtIn) {
  return MergeNames(recorded, builtIn);
}

std::vector<std::string> RemoveSuite(FolderAccess& fs, const std::string& folder,
                                     const std::vector<std::string>& recorded,
                                     const std::vector<std::string>& builtIn) {
  const std::string root = TrimTrailingBackslashes(folder);
  const std::vector<std::string> names = SuiteNames(recorded, builtIn);
  const RemovalPlan plan = PlanRemoval(names);
  std::vector<std::string> left;
  for (const std::string& file : plan.files)
    if (RemoveOwnFile(fs, root, file) == Removal::kFailed) left.push_back(file);
  // Staging copies and backups an update left beside the suite's files.
  std::vector<std::string> folders = plan.folders;
  folders.push_back(std::string());
  for (const std::string& sub : folders) {
    if (!sub.empty() && !IsOwnPlace(fs, root, sub)) continue;
    const std::string base = sub.empty() ? root : JoinInstallPath(root, sub.c_str());
    for (const FolderAccess::Entry& entry : fs.List(base)) {
      if (entry.folder || entry.link) continue;
      const std::string relative = sub.empty() ? entry.name : sub + "\\" + entry.name;
      if (StagingTargetOf(relative).empty() || !IsSuiteFile(relative, names)) continue;
      if (RemoveOwnFile(fs, root, relative) == Removal::kFailed) left.push_back(relative);
    }
  }
  // Deepest first; a folder that holds anything else stays.
  for (const std::string& sub : plan.folders) {
    FolderAccess::Entry entry;
    const std::string path = JoinInstallPath(root, sub.c_str());
    if (fs.Lookup(path, &entry) && entry.folder && IsOwnPlace(fs, root, sub)) fs.RemoveEmptyFolder(path);
  }
  return left;
}

std::vector<std::string> FilesToRemoveLast(const FolderAccess& fs, const std::string& folder) {
  std::vector<std::string> last = FilesOfTheBatch();
  const std::string root = TrimTrailingBackslashes(folder);
  // "del" of a folder empties it: a folder of the user's with such a name stays
  // whole. The batch file is the uninstaller's own whatever had its name: it is
  // written afresh over that name (a link there replaced itself) before it runs.
  last.erase(std::remove_if(last.begin(), last.end(),
                            [&](const std::string& file) {
                              FolderAccess::Entry entry;
                              if (fs.Lookup(JoinInstallPath(root, file.c_str()), &entry) && entry.folder) return true;
                              return NameKey(file) != NameKey(kBatchFile) && !IsOwnPlace(fs, root, file);
                            }),
             last.end());
  return last;
}

}  // namespace zqsetup
