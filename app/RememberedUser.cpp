#include "app/RememberedUser.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstring>

#include "SecureClear.h"
#include "app/LoginLogic.h"

namespace {

constexpr std::size_t kMaxBlob = 4096;
constexpr char kEntropy[] = "Tavrin remembered password";

// The whole file, at most `limit` bytes, read by the system straight into `out`: no file
// buffer of the runtime keeps a copy of what may be a password. False (and `out` wiped)
// when the file is missing, unreadable or longer.
bool ReadWhole(const char* path, std::size_t limit, std::string* out) {
  HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  SecureClear(out);
  out->assign(limit + 1, '\0');  // one byte past the limit tells a longer file
  std::size_t total = 0;
  bool ok = true;
  while (total < out->size()) {
    DWORD got = 0;
    if (!::ReadFile(file, &(*out)[total], static_cast<DWORD>(out->size() - total), &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    total += got;
  }
  ::CloseHandle(file);
  if (!ok || total > limit) {
    SecureClear(out);
    return false;
  }
  out->resize(total);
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

namespace {

// The password an older record kept in its second field; empty when the field holds no
// text that ends within it (a damaged record gives no password).
std::string OldRecordPassword(const std::string& record) {
  const char* field = record.data() + kUserFieldSize;
  const void* end = std::memchr(field, '\0', kUserFieldSize);
  if (!end) return std::string();
  return std::string(field, static_cast<const char*>(end));
}

// Puts into `password` the password of the key file when it was saved for `name`. It is
// written in place: a returned string would leave a short password's bytes behind in the
// temporary it passed through.
void ReadKeyPassword(const std::string& name, std::string* password) {
  std::string blob, plain;
  if (ReadWhole(kUserKeyFile, kMaxBlob, &blob) && UnprotectPassword(blob, &plain)) {
    const std::size_t nul = plain.find('\0');
    if (nul != std::string::npos && plain.compare(0, nul, name) == 0)
      password->assign(plain, nul + 1, kUserFieldSize - 1);
    SecureClear(&plain);
  }
}

}  // namespace

RememberedUser LoadRememberedUser() {
  RememberedUser user;
  std::string record;
  ScopedClear wipeRecord(&record);  // an older or short file may hold a password
  if (!ReadWhole(kUserDatFile, kUserRecordSize, &record) || !DecodeUserRecord(record, &user.name)) {
    user.name.clear();
    return user;
  }
  const bool olderRecord = record.find_first_not_of('\0', kUserFieldSize) != std::string::npos;
  if (!user.name.empty()) ReadKeyPassword(user.name, &user.password);
  if (olderRecord) {
    // The password leaves "user.dat" now; kept protected when no key holds one already.
    std::string old = OldRecordPassword(record);
    ScopedClear wipeOld(&old);
    if (user.password.empty() && !user.name.empty() && !old.empty()) {
      user.password = old;
      SaveRememberedUser(user.name.c_str(), old.c_str());
    } else {
      WriteWhole(kUserDatFile, EncodeUserRecord(user.name));
    }
  }
  return user;
}

bool SaveRememberedUser(const char* name, const char* password) {
  if (!name) name = "";
  if (!password) password = "";
  const bool recordOk = WriteWhole(kUserDatFile, EncodeUserRecord(name));
  // Sized once: a reallocation would leave a copy behind in the freed block.
  const std::size_t nameLength = std::strlen(name), passwordLength = std::strlen(password);
  std::string plain;
  plain.reserve(nameLength + 1 + passwordLength);
  plain.append(name, nameLength);
  plain.push_back('\0');
  plain.append(password, passwordLength);
  const std::string blob = ProtectPassword(plain);
  SecureClear(&plain);
  if (blob.empty()) {
    ::DeleteFileA(kUserKeyFile);
    return false;
  }
  return WriteWhole(kUserKeyFile, blob) && recordOk;
}
