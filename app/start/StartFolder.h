#pragma once
// Which folder the client works in. It reads its files (Tavrin.XML, config.ini, user.dat,
// stockname.data, the skin images under Res) by names relative to its current folder, and
// the shortcut and the installer start it in its install folder; Windows starts a program
// of the Run key at log-on in a folder of its own choosing (system32, the user's profile).
#include <functional>
#include <string>

// The folder whose presence tells that a folder holds the client's files: the skin images.
// Every window is drawn from them and the installer always puts them beside the program,
// while config.ini and user.dat come only with the first run and a run folder of the tests
// may leave Tavrin.XML out; no folder Windows starts programs in holds one of this name.
constexpr const char* kClientFilesMark = "Res";

// `name` inside `folder` (as the system names folders: a separator at the end only for a root).
std::string JoinFolder(const std::string& folder, const std::string& name);
// The folder of a full file path whose file name is ASCII, as the program's is ("C:\" for
// a file at a drive's root); empty for a bare name.
std::string FolderOf(const std::string& filePath);

// The folder to make current before anything reads a file, or empty to stay where the
// client was started: the executable's folder when the current folder lacks the client's
// files and that one holds them. `isFolder` tells whether a path names an existing folder.
std::string StartFolderFor(const std::string& currentFolder, const std::string& exePath,
                           const std::function<bool(const std::string& path)>& isFolder);
