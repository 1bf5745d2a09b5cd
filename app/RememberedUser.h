#pragma once
// The remembered user in the working folder: "user.dat" holds the name in its 128-byte
// record (the password field stays empty), and "user.key" the password protected for the
// current Windows user (DPAPI). Files are read in binary; a missing, damaged or foreign
// file, or a blob that does not unprotect, means nothing remembered. An older "user.dat"
// that still holds the password in its second field is rewritten without it at the first
// read, the password moving to "user.key".
#include <string>

constexpr const char* kUserDatFile = "user.dat";
constexpr const char* kUserKeyFile = "user.key";

struct RememberedUser {
  std::string name;      // GBK, empty when none
  std::string password;  // empty when none; the caller wipes it after use
};

RememberedUser LoadRememberedUser();
// Writes both files; false when one of them could not be written. Texts, so that no
// copy of the password is made on the way in.
bool SaveRememberedUser(const char* name, const char* password);

// The DPAPI blob of a secret for the current user, and back; empty / false on failure.
std::string ProtectPassword(const std::string& secret);
bool UnprotectPassword(const std::string& blob, std::string* secret);
