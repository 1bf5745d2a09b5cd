/*
 * Steps through GBK characters, treating any byte 0x81 or above as the lead of a two-byte pair. It
 * stops at a NUL, at the limit, or at a final lead byte missing its pair.
 */
#include "GbkFixedText.h"

std::size_t GbkFitLength(const std::string& gbk, std::size_t limit) {
  std::size_t at = 0;
  while (at < gbk.size() && gbk[at] != '\0') {
    const std::size_t step = static_cast<unsigned char>(gbk[at]) >= 0x81 ? 2 : 1;
    if (at + step > limit || at + step > gbk.size()) break;
    at += step;
  }
  return at;
}
