#include "StockMatch.h"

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
  matches.reserve(names.size());  // one allocation per keystroke, not one per growth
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
  // The same order as a stable partition followed by a stable sort of each group with
  // CompareCodeLength, by counting: a ticker is shorter than 32 characters.
  constexpr std::size_t kLengths = StockCode::kSize;
  std::vector<std::size_t> bucketOf(matches->size());
  std::vector<std::size_t> start(2 * kLengths + 1, 0);
  for (std::size_t i = 0; i < matches->size(); ++i) {
    const StockMatch& m = (*matches)[i];
    bucketOf[i] = (TickerBeginsWith(m.code, key) ? 0 : kLengths) + TickerLength(m.code);
    ++start[bucketOf[i] + 1];
  }
  for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  std::vector<StockMatch> ordered(matches->size());
  for (std::size_t i = 0; i < matches->size(); ++i) ordered[start[bucketOf[i]]++] = std::move((*matches)[i]);
  matches->swap(ordered);
}
