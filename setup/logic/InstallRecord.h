// The suite's record of what it put into an install folder ("zqsetup.lst",
// written there by the installer), and the names that are the suite's: the
// record's, the files the client writes beside them, and the setup programs'
// own. Nothing else in the folder is ever the suite's to remove.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zqsetup {

constexpr const char* kRecordFile = "zqsetup.lst";
constexpr const char* kBatchFile = "del.bat";
// A record is read whole; one past these is refused.
constexpr std::size_t kMaxRecordBytes = 1 << 20;
constexpr std::size_t kMaxRecordNames = 8192;

// The key two names share when the file system takes them for one file:
// "\" for "/", ASCII upper case; GBK characters (whose trail byte may be a
// letter) kept as they are.
std::string NameKey(std::string_view name);

// The files the client writes into its own folder (the remembered user, the
// settings, the stock names and a downloaded installer, with the partial
// copies it writes them through).
const std::vector<std::string>& ClientWrittenFiles();

// The record: a header line, then one name a line as the payload names it
// ("/" separators, a folder ends in "/"), CR LF line ends.
std::string RecordText(const std::vector<std::string>& names);
// Reads a record (untrusted: it is a file anyone may edit). FALSE, `names`
// cleared, unless it is within the bounds, starts with the header and every
// name is one an entry may have and needs no reduction: no drive, no leading
// separator, no "." or ".." component, no device name, no "~digit" (see
// SanitizeEntryName). Names equal but for ASCII case are kept once.
bool ParseRecord(std::string_view text, std::vector<std::string>* names);
// `first` then the names of `second` it lacks (compared without regard to ASCII case).
std::vector<std::string> MergeNames(const std::vector<std::string>& first, const std::vector<std::string>& second);

// The longest install folder (bytes, without its trailing backslash) under
// which every path the programs build fits: each payload entry and its staging
// copy, the record and its staging copy, "del.bat" and the client's own files.
std::size_t MaxInstallFolderBytes(const std::vector<std::string>& payloadNames);

// `fileName` without a staging suffix "~" and four digits; empty when it has none.
std::string StagingTargetOf(const std::string& fileName);
// Is `relative` (a file's path below the install folder, "\" or "/") one of
// the suite's: a file entry of `names`, a client file, the record, "del.bat",
// or a staging copy of one of them?
bool IsSuiteFile(const std::string& relative, const std::vector<std::string>& names);
// Is `relative` a file entry of `names` (the payload's), or a staging copy of one?
bool IsPayloadFile(const std::string& relative, const std::vector<std::string>& names);

}  // namespace zqsetup
