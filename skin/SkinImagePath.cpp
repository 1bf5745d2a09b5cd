/*
 * Joins a directory and a name with a backslash under a size limit, and tells digit-only resource
 * names apart.
 */
#include "skin/SkinImagePath.h"

#include <cstring>

bool JoinImagePath(const char* dir, const char* name, char* out, size_t size) {
  if (!out || size == 0) return false;
  out[0] = '\0';
  if (!dir || !name) return false;
  const size_t d = strlen(dir), n = strlen(name);
  // Room for the backslash and the NUL: a 3-character dir and a 5-character name need 10 bytes.
  if (d + 1 + n + 1 > size) return false;
  memcpy(out, dir, d);
  out[d] = '\\';
  memcpy(out + d + 1, name, n + 1);
  return true;
}

bool IsResourceNumberName(const char* name) {
  // An empty name is not a number.
  if (!name || !*name) return false;
  for (const char* p = name; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}
