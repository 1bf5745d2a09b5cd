// The user's shell folders, and the folders no install may use or remove.
#pragma once
#include <string>

#include "setup/logic/InstallPaths.h"

namespace zqsetup {

// The path of a CSIDL folder, empty when the shell has none.
std::string ShellFolderPath(int csidl);
// Every folder the system knows for this machine and user: each CSIDL folder
// and each known folder the shell lists (the profile, its documents, pictures,
// music, videos, downloads and the rest), and the temp folder; below the
// Windows and system folders nothing at all.
ProtectedFolderList ProtectedFolders();

}  // namespace zqsetup
