#include "StartFolder.h"

namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:\" or "\": the only folders the system names with a separator at their end. Any
// other folder's last byte is never taken for one, as it may trail a GBK character.
bool IsRoot(const std::string& folder) {
  return (folder.size() == 1 && IsSeparator(folder[0])) ||
         (folder.size() == 3 && folder[1] == ':' && IsSeparator(folder[2]));
}
}  // namespace

std::string JoinFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || IsRoot(folder)) return folder + name;
  return folder + "\\" + name;
}

std::string FolderOf(const std::string& filePath) {
  const std::size_t slash = filePath.find_last_of("\\/");
  if (slash == std::string::npos) return std::string();
  // "C:" alone would name the drive's current folder, not its root.
  if (slash == 0 || (slash == 2 && filePath[1] == ':')) return filePath.substr(0, slash + 1);
  return filePath.substr(0, slash);
}

std::string StartFolderFor(const std::string& currentFolder, const std::string& exePath,
                           const std::function<bool(const std::string& path)>& isFolder) {
  if (!currentFolder.empty() && isFolder(JoinFolder(currentFolder, kClientFilesMark))) return std::string();
  const std::string own = FolderOf(exePath);
  if (own.empty() || !isFolder(JoinFolder(own, kClientFilesMark))) return std::string();
  return own;
}
