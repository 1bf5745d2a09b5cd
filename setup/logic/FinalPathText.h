// A file's final path as the system's calls give it, read into the one form
// in which FolderAccess::FinalPathOf names it.
#pragma once
#include <string>

namespace zqsetup {

// A place no drive letter reaches, named by its Unix path: this, then the
// path with "\" for "/" (the root "/" is this alone).
constexpr const char* kOutsideDrives = "\\\\?\\unix";

// `text` as GetFinalPathNameByHandle gives it ("\\?\C:\...",
// "\\?\UNC\server\share\...") or as the file's object is named ("\??\..."):
// "C:\..." and "\\server\share\...". Wine names a place that no drive letter
// reaches (a home folder in a prefix without Z:) by its Unix path,
// "\\?\unix\home\..." or "\??\unix\home\...": that is one file's name too, given
// as "\\?\unix\home\..." whichever call gave it. Empty for any other form (on
// Windows the object's name is a device name).
std::string FinalPathFromText(const std::string& text);

// Is `finalPath` (a form FinalPathFromText gives) a place outside every drive?
bool IsOutsideDrives(const std::string& finalPath);

}  // namespace zqsetup
