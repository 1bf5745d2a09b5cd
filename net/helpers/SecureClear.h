#pragma once
// Wiping memory that held a password or its digest, in a way the optimiser keeps.
#include <cstddef>
#include <string>

void SecureClear(void* data, std::size_t size);
// Wipes the whole capacity, then empties the string.
void SecureClear(std::string* text);

// Wipes a string when it leaves scope.
class ScopedClear {
 public:
  explicit ScopedClear(std::string* text) : text_(text) {}
  ~ScopedClear() { SecureClear(text_); }
  ScopedClear(const ScopedClear&) = delete;
  ScopedClear& operator=(const ScopedClear&) = delete;

 private:
  std::string* text_;
};
