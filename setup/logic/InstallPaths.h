// Texts and checks of install folders, shared by the installer's pages, the
// finishing steps and the uninstaller.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zqsetup {

// The folder of the Programs menu and of the default install folder.
constexpr const char* kProductFolder = "vivevir";
constexpr const char* kClientExe = "Tavrin.exe";
constexpr const char* kUninstallerExe = "zqunsetup.exe";

// Does the command line select the update path? "update" anywhere in it,
// the program's path included, case-sensitive.
bool IsUpdateCommandLine(const char* commandLine);

// "A:\" style first entry of a GetLogicalDriveStrings list (`length` the
// call's result; 0 means the call failed) + "vivevir\"; "C:\vivevir\" without one.
std::string DefaultInstallFolder(const char* driveList, unsigned length);
// A folder chosen in the browser: trailing "\" then "/" removed, then "\vivevir\".
std::string BrowsedInstallFolder(const std::string& chosen);
// "X:\" for a text holding ':' (the text before the first ':'), else empty.
std::string DriveRootOf(const std::string& folderText);
// "%.2fG" of the bytes free to the caller, counted in whole MB first.
std::string FreeSpaceText(std::uint64_t freeBytes);
// The folder with its trailing backslashes removed.
std::string TrimTrailingBackslashes(std::string folder);
// Folder (trailing backslashes removed) + "\" + file.
std::string JoinInstallPath(const std::string& folder, const char* file);

enum class FolderCheck {
  kOk,
  kEmpty,        // nothing typed
  kNotAbsolute,  // not of the form X:\...
  kDriveRoot,    // X:\ itself
  kBadName,      // a character or component Windows does not keep as typed
  kProtected,    // a shell or system folder, or one that holds such a folder
};
// The folder an install may write to and an uninstall may remove: a real
// folder below a drive root that is none of `protectedFolders` and holds none
// of them (compared without regard to ASCII case, "/" taken as "\").
FolderCheck CheckInstallFolder(const std::string& folder, const std::vector<std::string>& protectedFolders);
// The user's message for a refused folder (GBK), empty for kOk.
const char* FolderCheckText(FolderCheck check);

// May the uninstaller remove `folder` (its own, without trailing backslash)?
// Only a checked folder that holds the client and whose uninstall entry names
// this folder's uninstaller (`registered`, the entry's UninstallString).
bool MayRemoveInstallFolder(const std::string& folder, bool holdsClient, const std::string& registered,
                            const std::vector<std::string>& protectedFolders);

}  // namespace zqsetup
