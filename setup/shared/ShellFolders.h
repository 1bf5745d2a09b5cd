// The user's shell folders, and the folders no install may use or remove.
#pragma once
#include <string>
#include <vector>

namespace zqsetup {

// The path of a CSIDL folder, empty when the shell has none.
std::string ShellFolderPath(int csidl);
// Windows, system, program-files, profile, desktop, documents, Programs menu,
// application-data and temp folders of this machine and user.
std::vector<std::string> ProtectedFolders();

}  // namespace zqsetup
