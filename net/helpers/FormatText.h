#pragma once
// printf into a std::string, for the short texts the windows show (cut at 511 bytes).
#include <string>

std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
