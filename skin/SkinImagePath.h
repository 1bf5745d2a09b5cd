// Where an image name is looked for: the working directory joined with the name.
#pragma once
#include <cstddef>

// Writes dir + '\\' + name into out (size bytes, NUL included); FALSE, with
// out emptied, when it does not fit.
bool JoinImagePath(const char* dir, const char* name, char* out, size_t size);

// TRUE when the name is a decimal resource number (digits only).
bool IsResourceNumberName(const char* name);
