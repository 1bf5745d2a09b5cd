#pragma once
// Helpers over Windows services: registry, version resources. (The font enumeration
// callback is the theme's, in skin/UiTheme.h.)
#include <windows.h>

#include <string>
#include <vector>

// Writes a REG_SZ value under root\subKey, creating the key when needed.
BOOL RegWriteString(HKEY root, const char* subKey, const char* valueName, const char* text);

// "major.minor.build" of a file's version resource into `out` (cut to fit, always
// terminated); `out` stays as it was when the file has none.
void GetFileVersionText(const char* path, char* out, int size);
