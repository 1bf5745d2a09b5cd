// One folder has many paths: another letter case, an 8.3 name, a junction or
// symbolic link on the way, a drive letter mapped onto a folder above it. The
// links and the uninstall entry may name the install folder by any of them,
// and the uninstaller may be started by any of them: what they are on disk
// tells whether they are this folder, their text alone does not.
#pragma once
#include <string>

#include "setup/logic/FolderAccess.h"

namespace zqsetup {

// Do `path` and `folder` reach one folder: the same text, or one final path?
// A path that cannot be opened is only the same as its own text.
bool IsSameFolder(const FolderAccess& fs, const std::string& path, const std::string& folder);

// Does the shortcut's target lie directly in `folder`, as written
// (PointsIntoFolder) or on disk? Its folder is compared, not the file: a link
// into this folder counts also when its file is already gone.
bool LeadsIntoFolder(const FolderAccess& fs, const std::string& target, const std::string& folder);

// Does the uninstall entry's UninstallString name the uninstaller in
// `folder`, as written (NamesUninstallerIn) or on disk: "zqunsetup.exe" in a
// path to this folder?
bool EntryNamesFolder(const FolderAccess& fs, const std::string& registered, const std::string& folder);

// The folder for the batch file's "rd": where `folder` really is when it is
// itself a junction or a symbolic link. On Windows "rd" of a junction removes
// the junction and leaves the folder behind it; under Wine it removes the
// folder a symbolic link leads to and leaves the link. Any other path (a
// mapped drive, a link further up) reaches the folder itself and stays as
// written, and so does a link whose final path is no folder below a drive
// root (Wine names a folder by a drive letter mapped onto it as that root),
// or where the batch's files would have paths too long for cmd, which stops
// the batch at the first of them.
// A folder link is told by where it leads: Wine's carry no reparse tag.
std::string RealFolderOf(const FolderAccess& fs, const std::string& folder);

// The name of the mutex an uninstaller holds while it runs for `folder`: one
// name for every path to the folder, another for every other folder.
std::string UninstallerLockName(const FolderAccess& fs, const std::string& folder);

}  // namespace zqsetup
