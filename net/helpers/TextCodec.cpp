/*
 * Converts a fixed buffer from UTF-8 to GBK in place. The text is read up to its NUL or to the end
 * of the buffer, converted through Utf8ToGbk, and written back cut on a GBK character boundary,
 * with the rest of the buffer zeroed.
 */
#include "TextCodec.h"

#include <cstring>

namespace {
// Longest prefix of a GBK text within `limit` bytes that ends on a character boundary.
std::size_t GbkPrefix(const std::string& text, std::size_t limit) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t step = static_cast<unsigned char>(text[at]) >= 0x81 ? 2 : 1;
    if (at + step > limit) break;
    at += step;
  }
  // A final lead byte that fits within the limit can push `at` one past the text, so the result is
  // clamped to the text's size.
  return at < text.size() ? at : text.size();
}
}  // namespace

void Utf8ToAnsi(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  const void* nul = std::memchr(buffer, '\0', static_cast<std::size_t>(size));
  const std::size_t length = nul ? static_cast<const char*>(nul) - buffer : static_cast<std::size_t>(size);
  const std::string converted = Utf8ToGbk(std::string(buffer, length));
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  // The buffer is zeroed first and at most size - 1 bytes are copied, so the last byte is always a
  // terminator.
  std::memcpy(buffer, converted.data(), GbkPrefix(converted, static_cast<std::size_t>(size) - 1));
}
