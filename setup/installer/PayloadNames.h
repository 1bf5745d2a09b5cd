// The lengths the install folder must leave room for: the payload's longest
// file name and longest folder name, as stored (relative, "/" separated).
#pragma once
#include <cstddef>

struct PayloadNameLengths {
  std::size_t longestFile = 0;
  std::size_t longestFolder = 0;
};
// Read once from this installer's own payload; zeros when it has none.
const PayloadNameLengths& OwnPayloadNameLengths();
