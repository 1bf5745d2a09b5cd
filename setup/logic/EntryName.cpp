#include "setup/logic/EntryName.h"

#include <cstring>

#include "setup/logic/InstallPaths.h"

namespace zqsetup {
namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

bool IsTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One component that would climb out of, or be renamed by, the file system,
// or that names another file than itself.
bool IsBadComponent(std::string_view c) {
  if (c.empty() || c == ".") return false;
  bool onlyDots = true;
  for (char ch : c) onlyDots = onlyDots && ch == '.';
  if (onlyDots) return true;
  // Windows drops trailing dots and blanks: "x." and "x" would be one file.
  if (c.back() == '.' || c.back() == ' ') return true;
  if (IsDeviceName(c)) return true;
  // "~" and a digit is the form of a short (8.3) alias: TAVRIN~1.EXE may be
  // another file's second name. Staging copies use this form too.
  for (std::size_t i = 0; i + 1 < c.size(); ++i)
    if (c[i] == '~' && c[i + 1] >= '0' && c[i + 1] <= '9') return true;
  return false;
}

}  // namespace

// "nul.txt" and "COM1" are the device, not a file in the folder.
bool IsDeviceName(std::string_view c) {
  std::string base(c.substr(0, c.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& ch : base) ch = Upper(ch);
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* d : kDevices)
    if (base == d) return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '0' && base[3] <= '9';
}

bool SanitizeEntryName(std::string_view raw, std::string* out) {
  out->clear();
  if (raw.size() >= kMaxEntryName || raw.empty()) return false;
  if (raw.find('\0') != std::string_view::npos) return false;
  if (raw.size() >= 2 && IsSep(raw[0]) && IsSep(raw[1])) return false;  // \\host\share

  // The reductions, as the shipped installers made them.
  std::string_view s = raw;
  static const char* const kRuns[] = {"\\..\\", "\\../", "/../", "/..\\"};
  for (bool again = true; again;) {
    again = false;
    if (s.size() >= 2 && s[1] == ':') {
      s.remove_prefix(2);
      again = true;
    } else if (!s.empty() && IsSep(s[0])) {
      s.remove_prefix(1);
      again = true;
    } else {
      for (const char* run : kRuns) {
        const std::size_t at = s.find(run);
        if (at != std::string_view::npos) {
          s.remove_prefix(at + 4);
          again = true;
          break;
        }
      }
    }
  }

  if (s.empty()) return false;
  // Names are in the ANSI code page (GBK): a trail byte may look like "\\" or
  // "|", but a lead byte only pairs with a real trail byte ("\x81:" is not a
  // character, and the system would read the ':').
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    const unsigned char c = i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
    if (c == 0xFF) return false;
    if (IsGbkLeadByte(static_cast<char>(c))) {
      if (i + 1 >= s.size() || !IsTrail(static_cast<unsigned char>(s[i + 1]))) return false;
      ++i;
      continue;
    }
    if (i < s.size() && (c < 0x20 || std::strchr(":<>\"|?*", c) != nullptr)) return false;
    if (i == s.size() || IsSep(s[i])) {
      if (IsBadComponent(s.substr(start, i - start))) return false;
      start = i + 1;
    }
  }
  out->assign(s);
  return true;
}

std::size_t MaxFolderBytesFor(std::string_view name, std::size_t suffix) {
  // Where the name's folder part ends: the last separator that is a character of its own.
  std::size_t folderEnd = std::string_view::npos;
  for (std::size_t i = 0; i < name.size(); i += IsGbkLeadByte(name[i]) ? 2 : 1)
    if (IsSep(name[i])) folderEnd = i;
  const bool isFolder = folderEnd != std::string_view::npos && folderEnd + 1 == name.size();
  long limit = static_cast<long>(kMaxFolderBytes);
  if (folderEnd != std::string_view::npos && folderEnd > 0)  // folder + "\\" + the name's folders
    limit -= 1 + static_cast<long>(folderEnd);
  if (!isFolder) {
    // folder + "\\" + name + the suffix, within a whole path.
    const long file = static_cast<long>(kMaxPathBytes) - 1 - static_cast<long>(name.size() + suffix);
    if (file < limit) limit = file;
  }
  return limit > 0 ? static_cast<std::size_t>(limit) : 0;
}

}  // namespace zqsetup
