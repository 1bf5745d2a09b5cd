#include "setup/logic/InstallPaths.h"

#include <cstdio>
#include <cstring>

namespace zqsetup {
namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

// A GBK lead byte: the byte after it is part of the same character.
bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x81; }

// "/" as "\", ASCII lower case, no trailing separators; GBK characters kept.
std::string Normalised(const std::string& path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (IsLeadByte(c) && i + 1 < path.size()) {
      out += c;
      out += path[++i];
      continue;
    }
    out += c == '/' ? '\\' : (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

}  // namespace

bool IsUpdateCommandLine(const char* commandLine) {
  return commandLine && std::strstr(commandLine, "update") != nullptr;
}

std::string DefaultInstallFolder(const char* driveList, unsigned length) {
  std::string root = (length != 0 && driveList && driveList[0]) ? std::string(driveList) : std::string("C:\\");
  return root + kProductFolder + "\\";
}

std::string BrowsedInstallFolder(const std::string& chosen) {
  std::string folder = chosen;
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder + "\\" + kProductFolder + "\\";
}

std::string DriveRootOf(const std::string& folderText) {
  const std::size_t colon = folderText.find(':');
  if (colon == std::string::npos) return std::string();
  return folderText.substr(0, colon) + ":\\";
}

std::string FreeSpaceText(std::uint64_t freeBytes) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2fG", static_cast<double>(freeBytes >> 20) / 1024.0);
  return text;
}

std::string TrimTrailingBackslashes(std::string folder) {
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

std::string JoinInstallPath(const std::string& folder, const char* file) {
  return TrimTrailingBackslashes(folder) + "\\" + file;
}

FolderCheck CheckInstallFolder(const std::string& folder, const std::vector<std::string>& protectedFolders) {
  if (folder.empty()) return FolderCheck::kEmpty;
  const bool letter = (folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z');
  if (folder.size() < 3 || !letter || folder[1] != ':' || !IsSep(folder[2])) return FolderCheck::kNotAbsolute;
  const std::string norm = Normalised(folder);
  if (norm.size() <= 2) return FolderCheck::kDriveRoot;
  // Components after "X:\": no empty, dot-only or trailing-dot/blank ones.
  std::size_t start = 3;
  for (std::size_t i = 3; i <= norm.size(); ++i) {
    if (i < norm.size() && IsLeadByte(norm[i])) {
      ++i;  // the trail byte may look like "\\" or "|"
      continue;
    }
    if (i < norm.size() && norm[i] != '\\') {
      const unsigned char c = static_cast<unsigned char>(norm[i]);
      if (c < 0x20 || std::strchr(":<>\"|?*", c) != nullptr) return FolderCheck::kBadName;
      continue;
    }
    const std::string part = norm.substr(start, i - start);
    if (part.empty() || part.back() == '.' || part.back() == ' ') return FolderCheck::kBadName;
    start = i + 1;
  }
  for (const std::string& p : protectedFolders) {
    const std::string q = Normalised(p);
    if (q.empty()) continue;
    if (q == norm || (q.size() > norm.size() && q.compare(0, norm.size(), norm) == 0 && q[norm.size()] == '\\'))
      return FolderCheck::kProtected;
  }
  return FolderCheck::kOk;
}

const char* FolderCheckText(FolderCheck check) {
  switch (check) {
    case FolderCheck::kOk: return "";
    case FolderCheck::kEmpty: return "请输入安装目录";
    case FolderCheck::kNotAbsolute: return "安装目录须是完整路径,如 C:\\vivevir\\";
    case FolderCheck::kDriveRoot: return "不能安装到磁盘根目录,请选择其下的文件夹";
    case FolderCheck::kBadName: return "安装目录含有无效的字符或名称";
    case FolderCheck::kProtected: return "不能安装到系统或用户文件夹,请另选目录";
  }
  return "";
}

bool MayRemoveInstallFolder(const std::string& folder, bool holdsClient, const std::string& registered,
                            const std::vector<std::string>& protectedFolders) {
  if (!holdsClient || CheckInstallFolder(folder, protectedFolders) != FolderCheck::kOk) return false;
  return Normalised(registered) == Normalised(JoinInstallPath(folder, kUninstallerExe));
}

}  // namespace zqsetup
