// Texts and checks of install folders, shared by the installer's pages, the
// finishing steps and the uninstaller. Paths are GBK: every cut and trim goes
// by character, since a trail byte may be 0x5C ("\"), as in 運 (DF 5C).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zqsetup {

// The folder of the Programs menu and of the default install folder.
constexpr const char* kProductFolder = "vivevir";
constexpr const char* kClientExe = "Tavrin.exe";
constexpr const char* kUninstallerExe = "zqunsetup.exe";

// Is `c` the first byte of a two-byte GBK character?
bool IsGbkLeadByte(char c);
// Offset of the last single-byte `sep` character of `text` (never a trail
// byte), or npos.
std::size_t LastSeparator(const std::string& text, char sep);
// Offset of the first `needle` that starts on a character of `text`, or npos.
std::size_t FindText(const std::string& text, const char* needle);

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
// Every "/" written as "\".
std::string WithBackslashes(std::string path);
// Folder (trailing backslashes removed) + "\" + file.
std::string JoinInstallPath(const std::string& folder, const char* file);
// The uninstall entry's UninstallString: the uninstaller's path in double
// quotes, so that a folder with blanks is not read as a shorter program.
std::string UninstallCommand(const std::string& folder);
// A command as registered, without the double quotes around it.
std::string UnquotedCommand(const std::string& command);

// The folders of this machine and user that no install may use or remove.
struct ProtectedFolderList {
  std::vector<std::string> folders;  // refused, and so is every folder that holds one
  std::vector<std::string> trees;    // refused with everything below them (the system's own)
};

enum class FolderCheck {
  kOk,
  kEmpty,        // nothing typed
  kNotAbsolute,  // not of the form X:\...
  kDriveRoot,    // X:\ itself
  kBadName,      // a character or component Windows does not keep as typed, or a device name
  kProtected,    // a shell or system folder, one that holds such a folder, or one below the system's
  kNoDrive,      // the drive does not exist
  kNotEmpty,     // an existing folder with files that are not this suite's
  kTooLong,      // a path the programs build below it would pass their limit
};
// The folder an install may write to and an uninstall may remove: a real
// folder below a drive root that is none of the protected folders and holds
// none of them, and lies below no protected tree (compared without regard
// to ASCII case, "/" taken as "\").
FolderCheck CheckInstallFolder(const std::string& folder, const ProtectedFolderList& list);
// Is `folder` (in any form, a place outside every drive too) one of the
// protected folders, one that holds one, or below a protected tree? Compared
// as CheckInstallFolder compares.
bool IsProtectedFolder(const std::string& folder, const ProtectedFolderList& list);
// Does every path the programs build fit below `folder`: is it, in bytes of the
// ANSI code page (the programs' paths), no longer than `maxFolderBytes`
// (MaxInstallFolderBytes of the payload's names)?
FolderCheck CheckFolderLength(const std::string& folder, std::size_t maxFolderBytes);
// The user's message for a refused folder (GBK), empty for kOk.
const char* FolderCheckText(FolderCheck check);

// Does the uninstall entry's UninstallString (`registered`, with or without
// quotes) name the uninstaller in `folder` (without trailing backslash)? The
// file system's view: without regard to ASCII case, "/" taken as "\".
bool NamesUninstallerIn(const std::string& registered, const std::string& folder);

// May the uninstaller remove the suite from `folder` (its own, without
// trailing backslash)? A checked folder that holds the suite (its client or its
// record), whatever the uninstall entry says: an install the entry no longer
// names (another install made since, a lost registry) is still removed from its
// own folder. The entry and the links go only where they name this folder.
bool MayRemoveInstallFolder(const std::string& folder, bool holdsSuite, const ProtectedFolderList& list);

}  // namespace zqsetup
