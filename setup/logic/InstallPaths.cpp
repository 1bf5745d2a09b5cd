/*
 * Builds and checks install-folder texts for GBK paths by walking each string one character at a
 * time, so a trail byte equal to "\" or "/" is never taken for a separator. CharLength drives that
 * walk. Normalised reduces a path to one form for comparison: backslashes, ASCII lower case and no
 * trailing separators. CheckInstallFolder, IsProtectedFolder and NamesUninstallerIn all compare in
 * that form. CheckInstallFolder tests the shape first, then each component, and only then the
 * protected list.
 */
#include "setup/logic/InstallPaths.h"

#include <cstdio>
#include <cstring>

#include "setup/logic/EntryName.h"

namespace zqsetup {
namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

// Length of the character at `i`: 2 for a lead byte with its trail byte, else 1.
std::size_t CharLength(const std::string& text, std::size_t i) {
  // A lead byte in the last position has no trail byte, so it counts as one byte and the walk
  // never steps past the end.
  return IsGbkLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
}

// Removes the trailing single-byte `sep` characters.
std::string TrimTrailing(const std::string& text, char sep) {
  std::size_t keep = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    // keep marks the end of the last character that is not a one-byte sep; a two-byte character
    // always counts, even when its trail byte equals sep. Example: "C:\a\\" keeps 4 bytes and
    // gives "C:\a".
    if (n == 2 || text[i] != sep) keep = i + n;
    i += n;
  }
  return text.substr(0, keep);
}

// "/" as "\", ASCII lower case, no trailing separators; GBK characters kept.
std::string Normalised(const std::string& path) {
  std::string out;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t n = CharLength(path, i);
    if (n == 2) {
      out.append(path, i, 2);
    } else {
      const char c = path[i];
      // Only one-byte characters are folded; trail bytes were copied above unchanged, since they
      // may fall in A to Z.
      out += c == '/' ? '\\' : (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    }
    i += n;
  }
  return TrimTrailing(out, '\\');
}

// Is `inner` (normalised) `outer` itself or below it?
bool IsAtOrBelow(const std::string& inner, const std::string& outer) {
  // The byte after the prefix must be "\", so "c:\ab" is not below "c:\a".
  return inner == outer ||
         (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '\\');
}

}  // namespace

bool IsGbkLeadByte(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return b >= 0x81 && b <= 0xFE;
}

std::size_t LastSeparator(const std::string& text, char sep) {
  std::size_t last = std::string::npos;
  // A sep byte counts only when it starts a one-byte character, so a 0x5C trail byte is skipped.
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i))
    if (text[i] == sep && CharLength(text, i) == 1) last = i;
  return last;
}

std::size_t FindText(const std::string& text, const char* needle) {
  const std::size_t n = std::strlen(needle);
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i))
    if (text.compare(i, n, needle) == 0) return i;
  return std::string::npos;
}

bool IsUpdateCommandLine(const char* commandLine) {
  return commandLine && std::strstr(commandLine, "update") != nullptr;
}

std::string DefaultInstallFolder(const char* driveList, unsigned length) {
  // std::string stops at the list's first NUL, so only the first drive is used.
  std::string root = (length != 0 && driveList && driveList[0]) ? std::string(driveList) : std::string("C:\\");
  return root + kProductFolder + "\\";
}

std::string BrowsedInstallFolder(const std::string& chosen) {
  // "D:\x/\" loses its "\" and then its "/", giving "D:\x\vivevir\"; a "\" before a final "/"
  // stays.
  return TrimTrailing(TrimTrailing(chosen, '\\'), '/') + "\\" + kProductFolder + "\\";
}

std::string DriveRootOf(const std::string& folderText) {
  const std::size_t colon = folderText.find(':');
  if (colon == std::string::npos) return std::string();
  // Everything before the first colon is kept: "C:\a" gives "C:\".
  return folderText.substr(0, colon) + ":\\";
}

std::string FreeSpaceText(std::uint64_t freeBytes) {
  char text[64];
  // Bytes below one MB are dropped before dividing, so 1610612736 bytes (1536 MB) prints "1.50G".
  std::snprintf(text, sizeof text, "%.2fG", static_cast<double>(freeBytes >> 20) / 1024.0);
  return text;
}

std::string TrimTrailingBackslashes(std::string folder) { return TrimTrailing(folder, '\\'); }

std::string WithBackslashes(std::string path) {
  // "/" (0x2F) is never a GBK trail byte.
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string JoinInstallPath(const std::string& folder, const char* file) {
  return TrimTrailingBackslashes(folder) + "\\" + file;
}

std::string UninstallCommand(const std::string& folder) {
  return "\"" + JoinInstallPath(folder, kUninstallerExe) + "\"";
}

std::string UnquotedCommand(const std::string& command) {
  // A lone quote (size 1) is left unchanged.
  if (command.size() >= 2 && command.front() == '"' && command.back() == '"')
    return command.substr(1, command.size() - 2);
  return command;
}

FolderCheck CheckInstallFolder(const std::string& folder, const ProtectedFolderList& list) {
  if (folder.empty()) return FolderCheck::kEmpty;
  const bool letter = (folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z');
  // The shape is tested on the raw text, so "c:/x" passes.
  if (folder.size() < 3 || !letter || folder[1] != ':' || !IsSep(folder[2])) return FolderCheck::kNotAbsolute;
  const std::string norm = Normalised(folder);
  // "C:\" and "C:\\\" both normalise to "c:", the drive root.
  if (norm.size() <= 2) return FolderCheck::kDriveRoot;
  // Components after "X:\": no empty, dot-only, trailing-dot/blank or device ones.
  std::size_t start = 3;
  // i runs to size inclusive so that the last component is checked too; each "\" or the end closes
  // the part that began at start.
  for (std::size_t i = 3; i <= norm.size();) {
    if (i < norm.size() && IsGbkLeadByte(norm[i])) {
      if (i + 1 == norm.size()) return FolderCheck::kBadName;  // a lead byte without its trail byte
      i += 2;  // the trail byte may look like "\" or "|"
      continue;
    }
    if (i < norm.size() && norm[i] != '\\') {
      const unsigned char c = static_cast<unsigned char>(norm[i]);
      // c < 0x20 also rejects a NUL byte before strchr could match the terminator.
      if (c < 0x20 || std::strchr(":<>\"|?*", c) != nullptr) return FolderCheck::kBadName;
      ++i;
      continue;
    }
    const std::string part = norm.substr(start, i - start);
    // An empty part comes from "\\"; a part ending in "." also covers "." and "..".
    if (part.empty() || part.back() == '.' || part.back() == ' ' || IsDeviceName(part)) return FolderCheck::kBadName;
    start = ++i;
  }
  // A malformed path reports kBadName before any protection check.
  return IsProtectedFolder(norm, list) ? FolderCheck::kProtected : FolderCheck::kOk;
}

bool IsProtectedFolder(const std::string& folder, const ProtectedFolderList& list) {
  const std::string norm = Normalised(folder);
  for (const std::string& p : list.folders) {
    const std::string q = Normalised(p);
    // For folders the test is reversed: the candidate is refused when a protected folder lies at
    // or below it.
    if (!q.empty() && IsAtOrBelow(q, norm)) return true;
  }
  for (const std::string& p : list.trees) {
    const std::string q = Normalised(p);
    if (!q.empty() && IsAtOrBelow(norm, q)) return true;
  }
  return false;
}

FolderCheck CheckFolderLength(const std::string& folder, std::size_t maxFolderBytes) {
  // Trailing backslashes are not counted: "C:\ab\" measures 5.
  return TrimTrailingBackslashes(folder).size() > maxFolderBytes ? FolderCheck::kTooLong : FolderCheck::kOk;
}

const char* FolderCheckText(FolderCheck check) {
  switch (check) {
    case FolderCheck::kOk: return "";
    case FolderCheck::kEmpty: return "请输入安装目录";
    case FolderCheck::kNotAbsolute: return "安装目录须是完整路径,如 C:\\vivevir\\";
    case FolderCheck::kDriveRoot: return "不能安装到磁盘根目录,请选择其下的文件夹";
    case FolderCheck::kBadName: return "安装目录含有无效的字符或名称";
    case FolderCheck::kProtected: return "不能安装到系统或用户文件夹,请另选目录";
    case FolderCheck::kNoDrive: return "此磁盘不存在,请另选目录";
    case FolderCheck::kNotEmpty: return "此目录不为空,请选择空目录或新的目录";
    case FolderCheck::kTooLong: return "安装目录太长,请选择较短的路径";
  }
  return "";
}

bool NamesUninstallerIn(const std::string& registered, const std::string& folder) {
  return !folder.empty() &&
         Normalised(UnquotedCommand(registered)) == Normalised(JoinInstallPath(folder, kUninstallerExe));
}

bool MayRemoveInstallFolder(const std::string& folder, bool holdsSuite, const ProtectedFolderList& list) {
  return holdsSuite && CheckInstallFolder(folder, list) == FolderCheck::kOk;
}

}  // namespace zqsetup
