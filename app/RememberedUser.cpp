#include "app/RememberedUser.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstdio>

#include "SecureClear.h"
#include "app/LoginLogic.h"

namespace {

constexpr std::size_t kMaxBlob = 4096;
constexpr char kEntropy[] = "Tavrin remembered password";

bool ReadWhole(const char* path, std::size_t limit, std::string* out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  out->assign(limit + 1, '\0');
  const std::size_t n = std::fread(&(*out)[0], 1, limit + 1, f);
  std::fclose(f);
  if (n > limit) {
    SecureClear(out);
    return false;
  }
  out->resize(n);
  return true;
}

bool WriteWhole(const char* path, const std::string& bytes) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

DATA_BLOB Blob(const std::string& bytes) {
  DATA_BLOB b;
  b.cbData = static_cast<DWORD>(bytes.size());
  b.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
  return b;
}

DATA_BLOB Entropy() {
  DATA_BLOB b;
  b.cbData = sizeof kEntropy - 1;
  b.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy));
  return b;
}

}  // namespace

std::string ProtectPassword(const std::string& password) {
  DATA_BLOB in = Blob(password), entropy = Entropy(), out = {};
  if (!::CryptProtectData(&in, L"Tavrin", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return std::string();
  std::string blob(reinterpret_cast<const char*>(out.pbData), out.cbData);
  ::LocalFree(out.pbData);
  return blob;
}

bool UnprotectPassword(const std::string& blob, std::string* password) {
  password->clear();
  if (blob.empty() || blob.size() > kMaxBlob) return false;
  DATA_BLOB in = Blob(blob), entropy = Entropy(), out = {};
  if (!::CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  password->assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
  SecureClear(out.pbData, out.cbData);
  ::LocalFree(out.pbData);
  return !password->empty();
}

RememberedUser LoadRememberedUser() {
  RememberedUser user;
  std::string record;
  if (!ReadWhole(kUserDatFile, kUserRecordSize, &record) || !DecodeUserRecord(record, &user.name)) {
    user.name.clear();
    return user;
  }
  SecureClear(&record);  // an older file may still hold a password in its second field
  // The key file holds "name\0password": a key left from another name fills nothing.
  std::string blob, plain;
  if (!user.name.empty() && ReadWhole(kUserKeyFile, kMaxBlob, &blob) && UnprotectPassword(blob, &plain)) {
    const std::size_t nul = plain.find('\0');
    if (nul != std::string::npos && plain.compare(0, nul, user.name) == 0)
      user.password.assign(plain, nul + 1, kUserFieldSize - 1);
    SecureClear(&plain);
  }
  return user;
}

bool SaveRememberedUser(const std::string& name, const std::string& password) {
  const bool recordOk = WriteWhole(kUserDatFile, EncodeUserRecord(name));
  std::string plain = name;
  plain.push_back('\0');
  plain += password;
  const std::string blob = ProtectPassword(plain);
  SecureClear(&plain);
  if (blob.empty()) {
    ::DeleteFileA(kUserKeyFile);
    return false;
  }
  return WriteWhole(kUserKeyFile, blob) && recordOk;
}
