#include "StockMatch.h"

#include <algorithm>
#include <cstring>

namespace {
std::size_t TickerLength(const StockCode& code) {
  const std::size_t n = strnlen(code.text, StockCode::kSize);
  return n > 2 ? n - 2 : 0;
}

bool TickerBeginsWith(const StockCode& code, const std::string& key) {
  const std::size_t n = strnlen(code.text, StockCode::kSize);
  return n >= 2 && n - 2 >= key.size() && std::memcmp(code.text + 2, key.data(), key.size()) == 0;
}
}  // namespace

bool CompareCodeLength(const StockMatch& a, const StockMatch& b) {
  return TickerLength(a.code) < TickerLength(b.code);
}

std::vector<StockMatch> CollectMatches(const CRomSpell& spell, const std::list<StockNameRecord>& names,
                                       const std::string& key, MatchText text) {
  std::vector<StockMatch> matches;
  const int keyLength = static_cast<int>(key.size());
  for (const StockNameRecord& record : names) {
    // Match reads no further than the lengths given; a code always ends in a NUL.
    const int nameLength = static_cast<int>(strnlen(record.name, sizeof record.name));
    const int codeLength = static_cast<int>(strnlen(record.code.text, StockCode::kSize));
    if (spell.Match(record.name, &nameLength, record.code.text, &codeLength, key.c_str(), &keyLength) < 0) continue;
    matches.emplace_back();
    StockMatch& match = matches.back();
    match.code = record.code;
    match.text.assign(record.name, static_cast<std::size_t>(nameLength));
    if (text == MatchText::kTickerAndName) match.text = record.code.Ticker() + " " + match.text;
  }
  return matches;
}

void OrderMatches(std::vector<StockMatch>* matches, const std::string& key) {
  auto firstOther = std::stable_partition(matches->begin(), matches->end(),
                                          [&key](const StockMatch& m) { return TickerBeginsWith(m.code, key); });
  std::stable_sort(matches->begin(), firstOther, CompareCodeLength);
  std::stable_sort(firstOther, matches->end(), CompareCodeLength);
}
