#include "setup/logic/Uninstall.h"

#include <algorithm>
#include <set>

#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"

namespace zqsetup {
namespace {

// Separators of a path ("\" characters of their own).
std::size_t Depth(const std::string& path) {
  std::size_t depth = 0;
  for (std::size_t i = 0; i < path.size(); i += IsGbkLeadByte(path[i]) && i + 1 < path.size() ? 2 : 1)
    if (path[i] == '\\') ++depth;
  return depth;
}

}  // namespace

std::string TargetFolderOf(const std::string& target) {
  const std::size_t slash = LastSeparator(target, '\\');
  return slash == std::string::npos ? std::string() : target.substr(0, slash);
}

bool PointsIntoFolder(const std::string& target, const std::string& folder) {
  const std::string owner = TargetFolderOf(target);
  return !owner.empty() && owner == folder;
}

std::string UninstallerWorkingFolder(const std::string& exePath) {
  const std::size_t at = FindText(exePath, kUninstallerExe);
  return at == std::string::npos ? std::string() : exePath.substr(0, at);
}

const std::vector<std::string>& UninstallerImages() {
  static const std::vector<std::string> images = {kUninstallButtonImage, kUninstallCloseImage, kProgressBackImage,
                                                  kProgressFillImage, kProgressShimmerImage};
  return images;
}

const std::vector<std::string>& FilesOfTheBatch() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> all = {kUninstallerExe};
    all.insert(all.end(), UninstallerImages().begin(), UninstallerImages().end());
    all.push_back(kBatchFile);
    return all;
  }();
  return files;
}

bool GoesLast(const std::string& relative) {
  const std::string key = NameKey(relative);
  for (const char* name : {kUninstallerExe, kRecordFile, kBatchFile})
    if (key == NameKey(name)) return true;
  for (const std::string& image : UninstallerImages())
    if (key == NameKey(image)) return true;
  return false;
}

std::string DeleteBatchText(const std::string& folder, const std::vector<std::string>& last) {
  if (folder.empty() || folder.find_first_of("\"\r\n") != std::string::npos) return std::string();
  std::string quoted;
  for (char c : folder) {
    quoted += c;
    if (c == '%') quoted += '%';
  }
  const auto in = [&](const char* file) { return "\"" + JoinInstallPath(quoted, file) + "\""; };
  bool uninstaller = false, batch = false;
  std::vector<std::string> images;
  for (const std::string& file : last) {
    if (NameKey(file) == NameKey(kUninstallerExe)) uninstaller = true;
    else if (NameKey(file) == NameKey(kBatchFile)) batch = true;
    else images.push_back(file);
  }
  // The uninstaller's images and the folders holding them, once it has let them go.
  std::string imageLines;
  for (const std::string& image : images) imageLines += "del /f /q " + in(image.c_str()) + "\r\n";
  for (const std::string& sub : PlanRemoval(images).folders) imageLines += "rd " + in(sub.c_str()) + "\r\n";
  // Delayed expansion, when cmd's settings turn it on, would read "!x!" in
  // the folder as a variable: the batch turns it off for itself. It waits
  // (up to ten rounds) until the uninstaller's file can go, and one round
  // more for the rest of its ending (under Wine the file goes before the
  // images it held are let go); an uninstaller that is not its own file in
  // the folder stays, and the batch gives it two rounds to end. The batch
  // file deletes itself on the line of the "rd" (cmd has read that line
  // whole), so that the folder is empty then unless the user keeps files of
  // their own in it.
  const std::string wait = uninstaller ? "set n=0\r\n"
                                         ":wait\r\n"
                                         "ping 127.0.0.1 -n 3\r\n"
                                         "set /a n+=1\r\n"
                                         "del /f /q " + in(kUninstallerExe) + "\r\n"
                                         "if exist " + in(kUninstallerExe) + " if %n% lss 10 goto wait\r\n"
                                       : "ping 127.0.0.1 -n 3\r\n";
  return "setlocal DisableDelayedExpansion\r\n" + wait + "ping 127.0.0.1 -n 3\r\n" + imageLines +
         (batch ? "del /f /q " + in(kBatchFile) + " & " : std::string()) + "rd \"" + quoted + "\"";
}

RemovalPlan PlanRemoval(const std::vector<std::string>& names) {
  RemovalPlan plan;
  std::set<std::string> files, folders;  // their keys
  const auto addFolder = [&](const std::string& folder) {
    if (!folder.empty() && folders.insert(NameKey(folder)).second) plan.folders.push_back(folder);
  };
  const auto addFile = [&](const std::string& file) {
    if (!GoesLast(file) && files.insert(NameKey(file)).second) plan.files.push_back(file);
  };
  for (const std::string& name : names) {
    const std::string path = WithBackslashes(name);
    const bool folder = !path.empty() && path.back() == '\\';
    if (!folder) addFile(path);
    // The folder itself and each one above it.
    for (std::string up = TrimTrailingBackslashes(folder ? path : TargetFolderOf(path)); !up.empty();
         up = TargetFolderOf(up))
      addFolder(up);
  }
  for (const std::string& file : ClientWrittenFiles()) addFile(file);
  std::stable_sort(plan.folders.begin(), plan.folders.end(), [](const std::string& a, const std::string& b) {
    return Depth(a) > Depth(b);
  });
  return plan;
}

std::string LeftoverText(const std::vector<std::string>& left) {
  if (left.empty()) return std::string();
  std::string text = "无法删除 " + left.front();
  if (left.size() > 1) text += " 等" + std::to_string(left.size()) + "个文件";
  return text;
}

}  // namespace zqsetup
