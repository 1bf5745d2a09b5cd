// Figures: one keystroke's match and order over the whole stock-name table, for table
// sizes of 10,000 and 30,000 names. Prints figures only.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "StockMatch.h"

namespace {

std::uint64_t Next(std::uint64_t* state) {
  *state = *state * 6364136223846793005ull + 1442695040888963407ull;
  return *state >> 33;
}

// Names like the real table: about half Chinese (two to six GB2312 level-1
// characters, some with a Latin suffix), half English words.
std::list<StockNameRecord> MakeTable(int count) {
  static const char* const kWords[] = {"Atlas", "Beacon", "Cedar", "Delta", "Ember", "Falcon", "Granite",
                                       "Harbor", "Iris", "Juniper", "Holdings", "Systems", "Energy", "Group"};
  std::list<StockNameRecord> table;
  std::uint64_t state = 20150101;
  for (int i = 0; i < count; ++i) {
    StockNameRecord record;
    std::string ticker;
    const int length = 1 + static_cast<int>(Next(&state) % 5);
    for (int k = 0; k < length; ++k) ticker += static_cast<char>('A' + Next(&state) % 26);
    record.code.Assign("US" + ticker + std::to_string(i % 10));
    std::string name;
    if (i % 2 == 0) {
      const int chars = 2 + static_cast<int>(Next(&state) % 5);
      for (int k = 0; k < chars; ++k) {
        name += static_cast<char>(0xB0 + Next(&state) % 0x28);
        name += static_cast<char>(0xA1 + Next(&state) % 0x5E);
      }
      if (i % 6 == 0) name += " ADR";
    } else {
      name = std::string(kWords[Next(&state) % 14]) + " " + kWords[Next(&state) % 14];
    }
    record.SetName(name);
    table.push_back(record);
  }
  return table;
}

}  // namespace

int main() {
  const CRomSpell spell;
  const std::vector<std::string> keys = {"Z", "PG", "\xC6\xBB" /* 苹 */, "US", "ABCDEF"};
  for (int size : {10000, 30000}) {
    const std::list<StockNameRecord> table = MakeTable(size);
    for (const std::string& key : keys) {
      std::vector<double> ms;
      std::size_t found = 0;
      for (int run = 0; run < 15; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<StockMatch> rows = CollectMatches(spell, table, key, MatchText::kName);
        OrderMatches(&rows, key);
        const auto t1 = std::chrono::steady_clock::now();
        found = rows.size();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      }
      std::sort(ms.begin(), ms.end());
      std::printf("names %6d  key %-8s  matches %6zu  median %.3f ms  max %.3f ms\n", size,
                  key == "\xC6\xBB" ? "(ping)" : key.c_str(), found, ms[ms.size() / 2], ms.back());
    }
  }
  return 0;
}
