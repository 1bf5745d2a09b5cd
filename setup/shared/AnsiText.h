// Paths between the ANSI code page (GBK), in which the setup programs keep
// them, and UTF-16, in which the system's wide calls take them.
#pragma once
#include <string>

namespace zqsetup {

std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);

}  // namespace zqsetup
