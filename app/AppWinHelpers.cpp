/*
 * Wraps string values under HKEY_CURRENT_USER, a file's version resource and the running
 * executable's path. The functions share no state, and each reports failure as false or an empty
 * string, not an error code.
 */
#include "app/AppWinHelpers.h"

#include <cstdio>
#include <vector>

bool WriteUserString(const char* subKey, const char* valueName, const std::string& text) {
  HKEY key = nullptr;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
    return false;
  // The byte count includes the terminating null, as REG_SZ data needs; for "abc" it is 4.
  const LONG rc = ::RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                   static_cast<DWORD>(text.size() + 1));
  ::RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

bool DeleteUserValue(const char* subKey, const char* valueName) {
  HKEY key = nullptr;
  const LONG open = ::RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_SET_VALUE, &key);
  // A missing key means the value is already gone, so it counts as success, as a missing value
  // does below.
  if (open == ERROR_FILE_NOT_FOUND) return true;
  if (open != ERROR_SUCCESS) return false;
  const LONG rc = ::RegDeleteValueA(key, valueName);
  ::RegCloseKey(key);
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

std::string ReadUserString(const char* subKey, const char* valueName) {
  char buffer[2048] = {};
  // One byte less than the buffer is offered, so the last byte stays zero; a value too long,
  // missing or not a string yields an empty string.
  DWORD size = sizeof buffer - 1;
  if (::RegGetValueA(HKEY_CURRENT_USER, subKey, valueName, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
    return std::string();
  return std::string(buffer);
}

std::string FileVersionText(const char* path) {
  DWORD handle = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return std::string();
  std::vector<char> info(size + 1, '\0');
  if (!::GetFileVersionInfoA(path, 0, size, info.data())) return std::string();
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  if (!::VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize) || !fixed ||
      fixedSize < sizeof(VS_FIXEDFILEINFO))
    return std::string();
  char text[64];
  std::snprintf(text, sizeof text, "%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                HIWORD(fixed->dwFileVersionLS));
  return text;
}

std::string ModulePath() {
  char path[MAX_PATH + 1] = {};
  const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A length of MAX_PATH or more means the path may be cut short, so an empty string is returned
  // instead.
  if (n == 0 || n >= MAX_PATH) return std::string();
  return std::string(path, n);
}
