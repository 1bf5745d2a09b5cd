/*
 * Writes and reads the install record and decides which names in an install folder belong to the
 * suite. NameKey is the comparison key throughout: ParseRecord and MergeNames drop duplicates by
 * it. IsSuiteFile and IsPayloadFile compare by it after StagingTargetOf maps a staging copy to the
 * file it stands for. MaxInstallFolderBytes takes the smallest folder limit over every name the
 * programs may create.
 */
#include "setup/logic/InstallRecord.h"

#include <algorithm>
#include <set>

#include "setup/logic/EntryName.h"
#include "setup/logic/InstallPaths.h"

namespace zqsetup {
namespace {

constexpr std::string_view kHeader = "ZQSETUP FILES 1";

bool IsFolderName(std::string_view name) { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }

// A name of the record as an entry may have it, with nothing to reduce and
// no "." component.
bool IsRecordName(std::string_view line) {
  std::string clean;
  // A name must come back from SanitizeEntryName unchanged, so a name that needs reducing is
  // refused rather than rewritten.
  if (!SanitizeEntryName(line, &clean) || clean != line) return false;
  const std::string key = NameKey(line);
  // Dot components are checked on the key, so "/" and "\" spellings are caught alike: a whole ".",
  // a leading ".\", an inner "\.\" or a trailing "\.".
  return key != "." && key.compare(0, 2, ".\\") != 0 && key.find("\\.\\") == std::string::npos &&
         (key.size() < 2 || key.compare(key.size() - 2, 2, "\\.") != 0);
}

}  // namespace

std::string NameKey(std::string_view name) {
  std::string key;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // A trail byte is kept as it is, since it may be a lower-case letter.
    if (IsGbkLeadByte(c) && i + 1 < name.size()) {
      key += c;
      key += name[++i];
    } else {
      key += c == '/' ? '\\' : (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
  }
  return key;
}

const std::vector<std::string>& ClientWrittenFiles() {
  static const std::vector<std::string> files = {"user.dat",           "user.key",    "config.ini",
                                                 "stockname.data",     "zqsetup.exe", "stockname.data.tmp",
                                                 "zqsetup.exe.part"};
  return files;
}

std::string RecordText(const std::vector<std::string>& names) {
  std::string text(kHeader);
  text += "\r\n";
  for (const std::string& name : names) text += name + "\r\n";
  return text;
}

bool ParseRecord(std::string_view text, std::vector<std::string>* names) {
  names->clear();
  // The size bound is checked before any line is split.
  if (text.size() > kMaxRecordBytes) return false;
  std::vector<std::string> read;
  std::set<std::string> keys;
  bool header = true;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // The last line needs no newline, and "\r\n" and "\n" endings read the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    if (header) {
      if (line != kHeader) return false;
      header = false;
      continue;
    }
    // One bad name, or a name past kMaxRecordNames kept names, rejects the whole record;
    // duplicates do not count toward the limit.
    if (!IsRecordName(line) || read.size() >= kMaxRecordNames) return false;
    // A duplicate key keeps the first spelling.
    if (keys.insert(NameKey(line)).second) read.emplace_back(line);
  }
  // An empty text never reaches the header line and is refused.
  if (header) return false;
  *names = std::move(read);
  return true;
}

std::vector<std::string> MergeNames(const std::vector<std::string>& first, const std::vector<std::string>& second) {
  std::vector<std::string> merged;
  std::set<std::string> keys;
  // first is walked before second, so a name found in both keeps its spelling from first.
  for (const auto* list : {&first, &second})
    for (const std::string& name : *list)
      if (keys.insert(NameKey(name)).second) merged.push_back(name);
  return merged;
}

std::size_t MaxInstallFolderBytes(const std::vector<std::string>& payloadNames) {
  std::size_t longest = MaxFolderBytesFor(kRecordFile);
  // The minimum starts from the record's own limit and can only shrink.
  for (const std::string& name : payloadNames) longest = std::min(longest, MaxFolderBytesFor(name));
  // Written as they are, with no staging copy.
  longest = std::min(longest, MaxFolderBytesFor(kBatchFile, 0));
  for (const std::string& name : ClientWrittenFiles()) longest = std::min(longest, MaxFolderBytesFor(name, 0));
  return longest;
}

std::string StagingTargetOf(const std::string& fileName) {
  std::size_t tilde = std::string::npos;
  for (std::size_t i = 0; i < fileName.size(); i += IsGbkLeadByte(fileName[i]) ? 2 : 1)
    if (fileName[i] == '~') tilde = i;
  // tilde is the last "~" at a character start; exactly four bytes must follow it, and something
  // must come before it. "a.dll~0012" gives "a.dll"; "~0012" and "a.dll~12" give empty.
  if (tilde == std::string::npos || tilde == 0 || tilde + 5 != fileName.size()) return std::string();
  for (std::size_t i = tilde + 1; i < fileName.size(); ++i)
    if (fileName[i] < '0' || fileName[i] > '9') return std::string();
  return fileName.substr(0, tilde);
}

namespace {

// The name `relative` is compared by: a staging copy's is the file it stands for.
std::string FileKeyOf(const std::string& relative) {
  const std::string staged = StagingTargetOf(relative);
  // A staging copy is keyed as its target, so "user.dat~0001" counts as "user.dat".
  return NameKey(staged.empty() ? relative : staged);
}

bool IsPayloadKey(const std::string& key, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (!IsFolderName(name) && NameKey(name) == key) return true;
  return false;
}

}  // namespace

bool IsPayloadFile(const std::string& relative, const std::vector<std::string>& names) {
  return IsPayloadKey(FileKeyOf(relative), names);
}

bool IsSuiteFile(const std::string& relative, const std::vector<std::string>& names) {
  const std::string key = FileKeyOf(relative);
  if (IsPayloadKey(key, names)) return true;
  for (const std::string& name : ClientWrittenFiles())
    if (NameKey(name) == key) return true;
  // The record and the batch file belong to the suite even when no payload names them.
  return key == NameKey(kRecordFile) || key == NameKey(kBatchFile);
}

}  // namespace zqsetup
