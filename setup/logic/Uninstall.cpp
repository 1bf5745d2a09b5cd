#include "setup/logic/Uninstall.h"

#include "setup/logic/InstallPaths.h"

namespace zqsetup {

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

std::string DeleteBatchText(const std::string& folder) {
  if (folder.empty() || folder.find_first_of("\"\r\n") != std::string::npos) return std::string();
  std::string quoted;
  for (char c : folder) {
    quoted += c;
    if (c == '%') quoted += '%';
  }
  const std::string uninstaller = "\"" + JoinInstallPath(quoted, kUninstallerExe) + "\"";
  // Delayed expansion, when cmd's settings turn it on, would read "!x!" in
  // the folder as a variable: the batch turns it off for itself. "rd" stops
  // at a file in use, so it waits (up to ten rounds) until the uninstaller's
  // file can go, and one round more for the rest of its ending (under Wine
  // the file goes before the images it held are let go).
  return "setlocal DisableDelayedExpansion\r\n"
         "set n=0\r\n"
         ":wait\r\n"
         "ping 127.0.0.1 -n 3\r\n"
         "set /a n+=1\r\n"
         "del /f /q " + uninstaller + "\r\n"
         "if exist " + uninstaller + " if %n% lss 10 goto wait\r\n"
         "ping 127.0.0.1 -n 3\r\n"
         " rd /s /q \"" + quoted + "\"";
}

}  // namespace zqsetup
