#include "setup/logic/SuiteRemoval.h"

#include "setup/logic/FolderContents.h"
#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"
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
  for (const std::string& file : plan.files) {
    if (PassesThroughLink(fs, root, file)) continue;
    if (!fs.RemoveFile(JoinInstallPath(root, file.c_str()))) left.push_back(file);
  }
  // Staging copies and backups an update left beside the suite's files.
  std::vector<std::string> folders = plan.folders;
  folders.push_back(std::string());
  for (const std::string& sub : folders) {
    if (!sub.empty() && PassesThroughLink(fs, root, sub + "\\")) continue;
    const std::string base = sub.empty() ? root : JoinInstallPath(root, sub.c_str());
    for (const FolderAccess::Entry& entry : fs.List(base)) {
      if (entry.folder || entry.link) continue;
      const std::string relative = sub.empty() ? entry.name : sub + "\\" + entry.name;
      if (StagingTargetOf(relative).empty() || !IsSuiteFile(relative, names)) continue;
      if (!fs.RemoveFile(JoinInstallPath(base, entry.name.c_str()))) left.push_back(relative);
    }
  }
  // Deepest first; a folder that holds anything else stays.
  for (const std::string& sub : plan.folders) {
    FolderAccess::Entry entry;
    const std::string path = JoinInstallPath(root, sub.c_str());
    if (fs.Lookup(path, &entry) && entry.folder && !PassesThroughLink(fs, root, sub + "\\"))
      fs.RemoveEmptyFolder(path);
  }
  return left;
}

std::vector<std::string> ImagesToRemoveLast(const FolderAccess& fs, const std::string& folder) {
  std::vector<std::string> images;
  for (const std::string& image : UninstallerImages())
    if (!PassesThroughLink(fs, TrimTrailingBackslashes(folder), image)) images.push_back(image);
  return images;
}

}  // namespace zqsetup
