#include "setup/logic/Uninstall.h"

namespace zqsetup {

std::string TargetFolderOf(const std::string& target) {
  const std::size_t slash = target.rfind('\\');
  return slash == std::string::npos ? std::string() : target.substr(0, slash);
}

bool PointsIntoFolder(const std::string& target, const std::string& folder) {
  const std::string owner = TargetFolderOf(target);
  return !owner.empty() && owner == folder;
}

std::string DeleteBatchText(const std::string& folder) {
  if (folder.empty() || folder.find_first_of("\"\r\n") != std::string::npos) return std::string();
  std::string quoted;
  for (char c : folder) {
    quoted += c;
    if (c == '%') quoted += '%';
  }
  return "ping 127.0.0.1 -n 3\r\n rd /s /q \"" + quoted + "\"";
}

}  // namespace zqsetup
