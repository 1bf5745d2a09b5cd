#include "setup/logic/ShortcutRemoval.h"

#include "setup/logic/FolderIdentity.h"
#include "setup/logic/InstallRecord.h"
#include "setup/logic/OwnFiles.h"

namespace zqsetup {
namespace {

bool IsShortcutName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && NameKey(name.substr(dot)) == NameKey(".lnk");
}

}  // namespace

bool RemoveShortcutsInto(FolderAccess& fs, const std::string& shellFolder, const std::string& productFolder,
                         const std::string& installFolder,
                         const std::function<std::string(const std::string& path)>& targetOf) {
  OwnFiles files(fs, shellFolder);
  if (!productFolder.empty() && files.Judge(productFolder) != Place::kOwn) return true;
  bool all = true;
  for (const FolderAccess::Entry& entry : fs.List(files.PathOf(productFolder))) {
    if (entry.folder || !IsShortcutName(entry.name)) continue;
    const std::string link = productFolder.empty() ? entry.name : productFolder + "\\" + entry.name;
    // A name that leads to another file is kept with that file, and said to stay.
    if (LeadsIntoFolder(fs, targetOf(files.PathOf(link)), installFolder) && files.Remove(link) != Removal::kGone)
      all = false;
  }
  if (!productFolder.empty()) files.RemoveEmptyFolder(productFolder);
  return all;
}

}  // namespace zqsetup
