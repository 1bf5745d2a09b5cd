#include "setup/logic/EntryName.h"

#include <cstring>

namespace zqsetup {
namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

// One component that would climb out of, or be renamed by, the file system.
bool IsBadComponent(std::string_view c) {
  if (c.empty() || c == ".") return false;
  bool onlyDots = true;
  for (char ch : c) onlyDots = onlyDots && ch == '.';
  if (onlyDots) return true;
  // Windows drops trailing dots and blanks: "x." and "x" would be one file.
  return c.back() == '.' || c.back() == ' ';
}

}  // namespace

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
  // Names are in the ANSI code page (GBK): a trail byte may look like "\\" or "|".
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    const unsigned char c = i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
    if (c >= 0x81) {
      if (i + 1 >= s.size()) return false;  // a lead byte without its trail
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

}  // namespace zqsetup
