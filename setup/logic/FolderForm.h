// The one form in which an install folder is written wherever it is stored
// (the links, the uninstall entry, the record's folder) and in which the
// uninstaller takes its own folder, so that the exact comparison of a link's
// target with the uninstaller's folder holds for every install; and where a
// folder is on disk, by which the protected folders are judged too.
#pragma once
#include <string>

#include "setup/logic/FolderAccess.h"
#include "setup/logic/InstallPaths.h"

namespace zqsetup {

// `path` with "/" as "\" and no trailing backslash, its drive letter in upper
// case and every component that exists named as the file system stores it
// (the long name in its stored case, for an 8.3 alias or a name typed in
// another case); from the first component that does not exist on, as
// written. A path not of the form "X:\..." comes back only with "/" as "\"
// and no trailing backslash.
std::string StoredFormOf(const FolderAccess& fs, const std::string& path);

// Where the folder `path` ("X:\...") is on disk: the final path of its nearest
// part that exists (every junction, symbolic link and mapped drive on the way
// followed), then the rest, which does not exist yet, as written; no trailing
// backslash. Empty when not even its drive can be opened.
std::string OnDiskFormOf(const FolderAccess& fs, const std::string& path);

// The protected folders with the final path of each one that exists added
// where it differs from its text, so that a folder's final path is compared
// with theirs: Wine, say, names the Windows folder by a drive letter mapped
// onto it.
ProtectedFolderList WithOnDiskForms(const FolderAccess& fs, const ProtectedFolderList& list);

// CheckInstallFolder of `folder` as written, then of where it is on disk: a
// link or a mapped drive into the Windows folder or onto a protected one is
// refused as typing the real folder would be, also where it lies outside
// every drive (Wine's Unix path). A folder on a share, which no drive letter
// names on disk, is judged by its text alone.
FolderCheck CheckFolderOnDisk(const FolderAccess& fs, const std::string& folder, const ProtectedFolderList& list);

// MayRemoveInstallFolder, with the folder also judged where it is on disk.
bool MayRemoveInstallFolder(const FolderAccess& fs, const std::string& folder, bool holdsSuite,
                            const ProtectedFolderList& list);

}  // namespace zqsetup
