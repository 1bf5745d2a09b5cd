#pragma once
// Conversion between the servers' UTF-8 and the programs' GBK. Bytes that do not
// convert are replaced or skipped; the conversions never fail.
#include <string>

std::string Utf8ToGbk(const std::string& utf8);
std::string GbkToUtf8(const std::string& gbk);

// Converts the UTF-8 text in `buffer` to GBK in place. The text ends at its NUL or at
// `size` bytes; the result is cut to at most size - 1 bytes, never inside a character, and the
// rest of the buffer is zero.
void Utf8ToAnsi(char* buffer, int size);
