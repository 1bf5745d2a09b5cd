/*
 * Tests the Md5 helper by hashing each whole string in one Digest call and comparing the hex text
 * with known digests, including lengths around the block padding boundary.
 */
#include <gtest/gtest.h>

#include <string>

#include "Md5.h"

namespace {

// Digest takes an int length, so the size is cast; a single call hashes the whole text before the
// hex is read.
std::string HexOf(const std::string& text) {
  Md5 md5;
  md5.Digest(text.data(), static_cast<int>(text.size()));
  return md5.ToHexString();
}

TEST(Md5Test, Rfc1321Vectors) {
  const struct {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(HexOf(c.text), c.digest) << '"' << c.text << '"';
}

// Around the padding edges: 55 fits one block, 56 needs two; 63, 64, 65 cross a block.
TEST(Md5Test, PaddingEdges) {
  const struct {
    std::size_t length;
    const char* digest;
  } cases[] = {
      {55, "ef1772b6dff9a122358552954ad0df65"}, {56, "3b0c8ac703f828b04c6c197006d17218"},
      {63, "b06521f39153d618550606be297466d5"}, {64, "014842d480b571495a4a0363793f7367"},
      {65, "c743a45e0d2e6a95cb859adae0248435"},
  };
  // Each input is c.length copies of 'a'; adding one pad byte and the eight length bytes, 55 gives
  // exactly 64 while 56 gives 65, which spills into a second block.
  for (const auto& c : cases) EXPECT_EQ(HexOf(std::string(c.length, 'a')), c.digest) << c.length;
}

TEST(Md5Test, FreshObjectShowsZeros) { EXPECT_EQ(Md5().ToHexString(), std::string(32, '0')); }

}  // namespace
