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
#include "lookup_test_names.h"

int main() {
  const CRomSpell spell;
  // The keys cover one letter, two initials, a two-byte GBK key, the prefix shared by every code,
  // and a long ticker.
  const std::vector<std::string> keys = {"Z", "PG", "\xC6\xBB" /* 苹 */, "US", "ABCDEF"};
  for (int size : {10000, 30000}) {
    const std::list<StockNameRecord> table = LookupTestNames(size);
    for (const std::string& key : keys) {
      std::vector<double> ms;
      std::size_t found = 0;
      // Fifteen runs per key; after sorting, ms[7] is the median and the last entry is the max.
      for (int run = 0; run < 15; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<StockMatch> rows = CollectMatches(spell, table, key, MatchText::kName);
        // Match and order are timed together as one keystroke's cost.
        OrderMatches(&rows, key);
        const auto t1 = std::chrono::steady_clock::now();
        found = rows.size();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      }
      std::sort(ms.begin(), ms.end());
      // The two-byte key is printed as a label rather than as raw bytes.
      std::printf("names %6d  key %-8s  matches %6zu  median %.3f ms  max %.3f ms\n", size,
                  key == "\xC6\xBB" ? "(ping)" : key.c_str(), found, ms[ms.size() / 2], ms.back());
    }
  }
  return 0;
}
