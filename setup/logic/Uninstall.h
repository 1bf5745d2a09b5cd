// The uninstaller's pure parts: its own folder, which shortcuts point into
// the install folder, and the text of the batch file that removes the folder.
#pragma once
#include <string>
#include <vector>

namespace zqsetup {

// A shortcut target's folder: the text before its last backslash character
// (empty when it has none).
std::string TargetFolderOf(const std::string& target);
// Does the shortcut's target lie directly in `folder` (exact comparison)?
bool PointsIntoFolder(const std::string& target, const std::string& folder);
// The uninstaller's working folder: its executable's path cut where
// "zqunsetup.exe" starts (so with its trailing backslash); empty when the
// path does not hold that name.
std::string UninstallerWorkingFolder(const std::string& exePath);

// The images the uninstaller shows, from the install folder's Res (paths
// below the folder): it holds them open while it runs, so they go after it.
constexpr const char* kUninstallButtonImage = "Res\\button\\done.png";
constexpr const char* kUninstallCloseImage = "Res\\button\\uninstall_close.png";
constexpr const char* kProgressBackImage = "Res\\progress\\progress_bg.png";
constexpr const char* kProgressFillImage = "Res\\progress\\Contrast.png";
constexpr const char* kProgressShimmerImage = "Res\\progress\\Sip.png";
const std::vector<std::string>& UninstallerImages();
// What "del.bat" deletes once the uninstaller has ended (paths below the
// folder): the uninstaller, its images and the batch file itself.
const std::vector<std::string>& FilesOfTheBatch();
// Is `relative` (a path below the install folder) what goes after the
// uninstaller: its file, its images, its record or the batch file?
bool GoesLast(const std::string& relative);

// The batch file that ends the uninstall once the uninstaller has ended:
// delayed expansion off (so a '!' stays a '!'), then up to ten rounds of
// "ping 127.0.0.1 -n 3" until the uninstaller's file could be deleted, one
// round more, then the uninstaller's images and their folders when empty, and
// last the batch file itself and "rd "<folder>"" (no /s: the folder goes only
// when nothing else is left in it). It deletes only what `last` names (paths
// below the folder: those of FilesOfTheBatch that are their own place there,
// FilesToRemoveLast); without
// the uninstaller in it, the batch waits two rounds instead. Every '%' of the
// folder is doubled, so cmd reads it as written. Empty (nothing to write) for
// an empty folder or one holding a '"', CR or LF, which no quoting makes safe.
std::string DeleteBatchText(const std::string& folder, const std::vector<std::string>& last);

// What the uninstaller removes itself, as paths below the install folder
// ("\" separators): the files of `names` (the record's) and the client's own
// files, but not the uninstaller, its images and the record, which go last;
// then the folders of `names` and those holding its files, deepest first, each
// only when it is empty by then.
struct RemovalPlan {
  std::vector<std::string> files;
  std::vector<std::string> folders;
};
RemovalPlan PlanRemoval(const std::vector<std::string>& names);

// The uninstaller's two status lines when files of the suite stayed (`left`,
// as in the plan, at least one): which, and what to do.
std::string LeftoverText(const std::vector<std::string>& left);
constexpr const char* kLeftoverAdvice = "请关闭使用这些文件的程序后重试";
// Said at the end when the folder holds files that are not the suite's.
constexpr const char* kFolderKeptText = "安装目录中有其他文件,已保留";

}  // namespace zqsetup
