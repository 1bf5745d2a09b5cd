// A stock-name table like the real one for tests and figures: half Chinese names (two to
// six GB2312 level-1 characters, some with a Latin suffix), half English words; tickers of
// four or five letters, no digits, all different.
#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "StockRecords.h"

inline std::list<StockNameRecord> LookupTestNames(int count) {
  static const char* const kWords[] = {"Atlas", "Beacon", "Cedar", "Delta", "Ember", "Falcon", "Granite",
                                       "Harbor", "Iris", "Juniper", "Holdings", "Systems", "Energy", "Group"};
  std::list<StockNameRecord> table;
  std::uint64_t state = 20150101;
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
  };
  for (int i = 0; i < count; ++i) {
    StockNameRecord record;
    std::string ticker(1 + next() % 2, 'A');
    for (char& c : ticker) c = static_cast<char>('A' + next() % 26);
    for (int n = i, k = 0; k < 3; ++k, n /= 26) ticker += static_cast<char>('A' + n % 26);
    record.code.Assign("US" + ticker);
    std::string name;
    if (i % 2 == 0) {
      const int chars = 2 + static_cast<int>(next() % 5);
      for (int k = 0; k < chars; ++k) {
        name += static_cast<char>(0xB0 + next() % 0x28);
        name += static_cast<char>(0xA1 + next() % 0x5E);
      }
      if (i % 6 == 0) name += " ADR";
    } else {
      name = std::string(kWords[next() % 14]) + " " + kWords[next() % 14];
    }
    record.SetName(name);
    table.push_back(record);
  }
  return table;
}
