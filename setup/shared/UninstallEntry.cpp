/*
 * Keeps the product's uninstall entry under the current user's Uninstall key: single REG_SZ values
 * written and read, the four values an install sets, and the removal of the key.
 * ReleaseUninstallEntryOf reads the registered uninstall command and deletes the key only when
 * that command names the given folder, so an entry for another folder stays.
 */
#include "setup/shared/UninstallEntry.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "setup/logic/FolderIdentity.h"
#include "setup/logic/InstallPaths.h"
#include "setup/logic/Uninstall.h"
#include "setup/shared/SetupTexts.h"
#include "setup/shared/WinFolderAccess.h"

namespace zqsetup {

bool WriteUninstallValue(const char* data, const char* name) {
  if (!data || !name || !*name) return false;
  HKEY key = nullptr;
  // An existing key is opened with all access; only when that fails is it created, for read and
  // write.
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS &&
      ::RegCreateKeyExA(HKEY_CURRENT_USER, kUninstallKey, 0, const_cast<char*>(""), REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const bool set = ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                                    static_cast<DWORD>(std::strlen(data))) == ERROR_SUCCESS;
  ::RegCloseKey(key);
  return set;
}

std::string ReadUninstallValue(const char* name) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string();
  DWORD type = 0, size = 0;
  std::string value;
  // The first query only measures. A value that is not REG_SZ, or is 4096 bytes or longer, reads
  // as empty.
  if (::RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
      size < 4096) {
    std::vector<char> data(size + 1, '\0');  // room for the NUL the data may lack
    if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
        ERROR_SUCCESS)
      value.assign(data.data(), strnlen(data.data(), size));
  }
  ::RegCloseKey(key);
  return value;
}

void WriteUninstallEntry(const std::string& installDir) {
  WriteUninstallValue(kDisplayName, "DisplayName");
  WriteUninstallValue(kPublisher, "Publisher");
  WriteUninstallValue(UninstallCommand(installDir).c_str(), "UninstallString");
  WriteUninstallValue(JoinInstallPath(installDir, kUninstallerExe).c_str(), "DisplayIcon");
}

bool DeleteUninstallEntry() {
  const LSTATUS deleted = ::RegDeleteKeyA(HKEY_CURRENT_USER, kUninstallKey);
  // A key that is already gone counts as deleted.
  return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

EntryRelease ReleaseUninstallEntryOf(const std::string& folder, std::string* namedFolder) {
  const std::string registered = UnquotedCommand(ReadUninstallValue("UninstallString"));
  if (!EntryNamesFolder(WinFolderAccess(), registered, folder)) return EntryRelease::kNotOurs;
  *namedFolder = TargetFolderOf(WithBackslashes(registered));
  return DeleteUninstallEntry() ? EntryRelease::kDeleted : EntryRelease::kFailed;
}

}  // namespace zqsetup
