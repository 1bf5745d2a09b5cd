#pragma once
// Reactions read from a script file, one per line:
//   <ask type> reply | never | twice | unknown-seq | malformed | close
//   <ask type> error <code> <UTF-8 text...>
//   <ask type> delay <milliseconds>
//   <ask type> several <copies>
// Blank lines and lines starting with '#' are skipped.
#include <map>
#include <string>

#include "TestServer.h"

// False with a message naming the line for the first line it cannot read.
bool ReadScript(const std::string& text, std::map<int, Reaction>* reactions, std::string* error);
