/*
 * Reads the system's final-path text into drive, share or outside-drives form, and tells whether
 * such a form lies outside every drive.
 */
#include "setup/logic/FinalPathText.h"

#include <cstring>

#include "setup/logic/InstallPaths.h"

namespace zqsetup {

std::string FinalPathFromText(const std::string& text) {
  for (const char* prefix : {"\\\\?\\", "\\??\\"}) {
    if (text.compare(0, 4, prefix) != 0) continue;
    const std::string rest = text.substr(4);
    if (rest.compare(0, 4, "UNC\\") == 0) return "\\\\" + rest.substr(4);
    if (rest.compare(0, 5, "unix\\") == 0) return TrimTrailingBackslashes(kOutsideDrives + rest.substr(4));
    const bool letter = !rest.empty() && ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'));
    if (letter && rest.compare(1, 2, ":\\") == 0) return rest;
  }
  return std::string();
}

bool IsOutsideDrives(const std::string& finalPath) {
  const std::size_t n = std::strlen(kOutsideDrives);
  return finalPath.compare(0, n, kOutsideDrives) == 0 && (finalPath.size() == n || finalPath[n] == '\\');
}

}  // namespace zqsetup
