#pragma once
// Text in fixed char arrays: written bounded and always NUL-terminated, read without
// trusting a terminator to be there (the arrays also come from files and the network).
#include <cstddef>
#include <cstring>
#include <string>

// Copies at most N-1 bytes of `text` (stopping at an embedded NUL) and zero-fills the rest.
template <std::size_t N>
void CopyFixedText(char (&out)[N], const char* text, std::size_t length) {
  static_assert(N > 0, "no room for the terminator");
  std::memset(out, 0, N);
  if (text == nullptr) return;
  const void* nul = std::memchr(text, '\0', length);
  if (nul) length = static_cast<std::size_t>(static_cast<const char*>(nul) - text);
  std::memcpy(out, text, length < N - 1 ? length : N - 1);
}

template <std::size_t N>
void CopyFixedText(char (&out)[N], const std::string& text) {
  CopyFixedText(out, text.data(), text.size());
}

template <std::size_t N>
void CopyFixedText(char (&out)[N], const char* text) {
  CopyFixedText(out, text, text ? std::strlen(text) : 0);
}

// The text up to the first NUL, or all N bytes when there is none.
template <std::size_t N>
std::string FixedTextString(const char (&text)[N]) {
  const void* nul = std::memchr(text, '\0', N);
  return std::string(text, nul ? static_cast<const char*>(nul) - text : N);
}
