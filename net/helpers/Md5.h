#pragma once
// MD5 digest of a memory block (RFC 1321), as the login sends passwords.
#include <cstdint>
#include <string>

class Md5 {
 public:
  Md5();
  void Digest(const void* data, int length);
  // The digest as 32 lowercase hexadecimal digits.
  std::string ToHexString() const;

 private:
  std::uint8_t digest_[16];
};
