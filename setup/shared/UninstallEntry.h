// The current user's uninstall entry of the product.
#pragma once
#include <string>

namespace zqsetup {

// Writes one REG_SZ value of the entry, creating the key when missing. The
// data is written without its terminating NUL, as the entry always was.
bool WriteUninstallValue(const char* data, const char* name);
// One value of the entry as text (a missing NUL tolerated); empty when absent.
std::string ReadUninstallValue(const char* name);
// The entry's four values for the suite installed in `installDir`: its name,
// publisher, the quoted uninstaller command and the uninstaller as its icon.
void WriteUninstallEntry(const std::string& installDir);
// Deletes the entry's key; TRUE when none is left (one already gone too).
bool DeleteUninstallEntry();

enum class EntryRelease {
  kDeleted,   // it named `folder`'s uninstaller and is gone now
  kNotOurs,   // already gone, or it names another folder's: left as it is
  kFailed,    // it names `folder`'s uninstaller and could not be deleted
};
// Deletes the entry only while it names the uninstaller in `folder`, by any
// path to that folder (EntryNamesFolder): an install made into another folder
// meanwhile keeps its entry. `namedFolder` gets the folder the entry named,
// in its own text, for writing it back as it was.
EntryRelease ReleaseUninstallEntryOf(const std::string& folder, std::string* namedFolder);

}  // namespace zqsetup
