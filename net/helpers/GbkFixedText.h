#pragma once
// GBK text into a fixed char array: cut on a character boundary, never inside a
// two-byte character, and always NUL-terminated.
#include <cstddef>
#include <cstring>
#include <string>

// Length of the longest prefix of `gbk` within `limit` bytes that ends on a character
// boundary and before any NUL.
std::size_t GbkFitLength(const std::string& gbk, std::size_t limit);

template <std::size_t N>
void CopyGbkText(char (&out)[N], const std::string& gbk) {
  static_assert(N > 0, "no room for the terminator");
  std::memset(out, 0, N);
  std::memcpy(out, gbk.data(), GbkFitLength(gbk, N - 1));
}
