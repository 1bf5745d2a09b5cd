// The product's fixed texts (GBK) that the installer writes and the
// uninstaller looks for.
#pragma once

namespace zqsetup {

constexpr const char* kDisplayName = "Corvane证券";
constexpr const char* kPublisher = "Zanquil科技";
constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane证券";
constexpr const char* kUninstallLink = "卸载.lnk";
// The uninstaller's window title (drawn in its title band too).
constexpr const char* kUninstallerTitle = "Corvane证券-卸载";

}  // namespace zqsetup
