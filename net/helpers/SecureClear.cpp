#include "SecureClear.h"

void SecureClear(void* data, std::size_t size) {
  volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
}

void SecureClear(std::string* text) {
  if (text == nullptr) return;
  // Bytes past size() may still hold an earlier, longer content.
  text->resize(text->capacity());
  SecureClear(&(*text)[0], text->size());
  text->clear();
}
