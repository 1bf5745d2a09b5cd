/*
 * Stores, reads and orders stock codes held in a fixed 32-byte array through the FixedText
 * helpers; the ordering folds ASCII capitals to lower case byte by byte.
 */
#include "StockCode.h"

#include <cstring>

#include "FixedText.h"

namespace {
unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
}  // namespace

StockCode::StockCode() { CopyFixedText(text, "US"); }

void StockCode::Assign(const std::string& code) { CopyFixedText(text, code); }

void StockCode::Clear() { std::memset(text, 0, sizeof text); }

std::string StockCode::Text() const { return FixedTextString(text); }

std::string StockCode::Ticker() const {
  const std::string code = Text();
  // "USAAPL" gives "AAPL" and "US" gives ""; the first two bytes are dropped whatever they are.
  return code.size() > 2 ? code.substr(2) : std::string();
}

bool StockCode::operator<(const StockCode& other) const {
  // Bounded by the array: a code read from outside may lack its NUL.
  for (std::size_t i = 0; i < kSize; ++i) {
    const unsigned char a = Fold(static_cast<unsigned char>(text[i]));
    const unsigned char b = Fold(static_cast<unsigned char>(other.text[i]));
    if (a != b) return a < b;
    // Both bytes are NUL here, so both codes ended together and are equal: not less.
    if (a == 0) return false;
  }
  return false;
}
