#pragma once
// The two registry and version-resource services the client's shell needs. The request
// layer's helpers of the same job cannot be linked next to the skin toolkit (both define
// the font-enumeration callback under one name), so the shell carries its own.
#include <windows.h>

#include <string>

// Writes a REG_SZ value under HKEY_CURRENT_USER\subKey, creating the key when needed.
bool WriteUserString(const char* subKey, const char* valueName, const std::string& text);
// Removes a value under HKEY_CURRENT_USER\subKey; true when it is gone (or never was).
bool DeleteUserValue(const char* subKey, const char* valueName);
// The value's text, or an empty text when it is missing.
std::string ReadUserString(const char* subKey, const char* valueName);

// "major.minor.build" of a file's version resource; empty when it has none.
std::string FileVersionText(const char* path);
// The running executable's full path; empty when it does not fit MAX_PATH.
std::string ModulePath();
