#include "setup/logic/FolderForm.h"

#include "setup/logic/InstallPaths.h"

namespace zqsetup {
namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string StoredFormOf(const FolderAccess& fs, const std::string& path) {
  const std::string text = TrimTrailingBackslashes(WithBackslashes(path));
  if (text.size() < 2 || !IsDriveLetter(text[0]) || text[1] != ':' || (text.size() > 2 && text[2] != '\\'))
    return text;
  std::string stored = text.substr(0, 2);
  if (stored[0] >= 'a' && stored[0] <= 'z') stored[0] = static_cast<char>(stored[0] - 'a' + 'A');
  bool exists = true;
  // Component by component after "X:\"; a trail byte 0x5C is no separator.
  std::size_t start = 3;
  for (std::size_t i = 3; i <= text.size();) {
    if (i < text.size() && text[i] != '\\') {
      i += IsGbkLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
      continue;
    }
    const std::string part = text.substr(start, i - start);
    FolderAccess::Entry entry;
    // A wildcard would match another name; "." and ".." are no names of their own.
    exists = exists && !part.empty() && part.find_first_of("*?") == std::string::npos && part != "." &&
             part != ".." && fs.Lookup(stored + "\\" + part, &entry);
    stored += "\\" + (exists ? entry.name : part);
    start = ++i;
  }
  return stored;
}

}  // namespace zqsetup
