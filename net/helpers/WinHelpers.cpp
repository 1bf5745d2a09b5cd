/*
 * Thin wrappers over the Win32 registry and version-resource APIs. They report failure through the
 * return value or by leaving the output unchanged.
 */
#include "WinHelpers.h"

#include <cstdio>
#include <cstring>

BOOL RegWriteString(HKEY root, const char* subKey, const char* valueName, const char* text) {
  if (valueName == nullptr || text == nullptr || valueName[0] == '\0') return FALSE;
  HKEY key = nullptr;
  // Opening with full access is tried first. Only if that fails is the key created, or opened,
  // with read and write access.
  if (RegOpenKeyExA(root, subKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    DWORD disposition = 0;
    if (RegCreateKeyExA(root, subKey, 0, const_cast<char*>(""), REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &key, &disposition) != ERROR_SUCCESS)
      return FALSE;
  }
  // For REG_SZ, the data length includes the terminating NUL.
  const LONG rc = RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                 static_cast<DWORD>(std::strlen(text) + 1));
  // The key is closed before the result is returned, whether or not the write succeeded.
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

void GetFileVersionText(const char* path, char* out, int size) {
  if (path == nullptr || out == nullptr || size <= 0) return;
  DWORD handle = 0;
  const DWORD infoSize = GetFileVersionInfoSizeA(path, &handle);
  if (infoSize == 0) return;
  std::vector<char> info(infoSize + 1, '\0');
  if (!GetFileVersionInfoA(path, 0, infoSize, info.data())) return;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  // A path of "\\" asks for the root block, the VS_FIXEDFILEINFO; a block shorter than that
  // structure is rejected.
  if (!VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize) || fixed == nullptr ||
      fixedSize < sizeof(VS_FIXEDFILEINFO))
    return;
  // dwFileVersionMS holds major and minor in its high and low words, and dwFileVersionLS holds
  // build in its high word. For example, 0x00020003 and 0x00040005 give "2.3.4".
  std::snprintf(out, static_cast<std::size_t>(size), "%d.%d.%d", static_cast<int>(HIWORD(fixed->dwFileVersionMS)),
                static_cast<int>(LOWORD(fixed->dwFileVersionMS)), static_cast<int>(HIWORD(fixed->dwFileVersionLS)));
}

