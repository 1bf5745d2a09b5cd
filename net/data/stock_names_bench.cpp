// Applying a full stock-name reply: total time, how long readers are shut out, and what
// a reader's lookup costs while updates run. Prints figures only.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "NQR_ASK_ALL_STOCKNAME.pb.h"
#include "StockNameFile.h"
#include "StockNameTable.h"

namespace {

using Clock = std::chrono::steady_clock;

// Converts a steady-clock duration to fractional milliseconds, so sub-millisecond differences stay
// visible in the printed medians.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Builds one serialized reply with `count` entries whose codes run USS00000, USS00001, and so on.
// Every third entry (i % 3 == 0, so i = 0, 3, 6) gets the non-ASCII name, and the rest get the
// ASCII one, so the names the table converts are mixed.
std::string NamesReply(int count) {
  ZQ::ZQ_NQR_ASK_ALL_STOCKNAME_RES reply;
  for (int i = 0; i < count; ++i) {
    auto* item = reply.add_m_stocknameary();
    char code[16];
    std::snprintf(code, sizeof code, "USS%05d", i);
    item->set_m_stockid(code);
    item->set_m_stockname(i % 3 ? "Some Company Holdings Inc" : "\xe8\x8b\xb9\xe6\x9e\x9c\xe5\x85\xac\xe5\x8f\xb8");
  }
  return reply.SerializeAsString();
}

// Takes `values` by value, so sorting does not reorder the caller's series. The index p*(n-1) is
// truncated. With 20 rounds, p = 0.5 gives index 9 (9.5 truncated), the lower of the two middle
// values, and p = 1 gives the maximum. An empty series yields 0.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * (values.size() - 1))];
}

}  // namespace

int main() {
  const int kNames = 30000;
  const int kRounds = 20;
  const std::string payload = NamesReply(kNames);
  const std::string path = "stock_names_bench.data";

  std::vector<double> applyMs, withFileMs, swapUs;
  for (int round = 0; round < kRounds; ++round) {
    // A fresh table each round, so every timed apply starts from an empty table.
    StockNameTable table;
    auto start = Clock::now();
    table.ApplyReply(payload);
    applyMs.push_back(Ms(Clock::now() - start));
    // LastSwapNanos is reported in microseconds here.
    swapUs.push_back(table.LastSwapNanos() / 1000.0);

    StockNameTable filed;
    start = Clock::now();
    // The callback writes the merged map to `path`, so this timing includes the file write as well
    // as the apply.
    filed.ApplyReply(payload, [&](const StockNameTable::Map& map) { WriteStockNameFile(path, 20240102, map); });
    withFileMs.push_back(Ms(Clock::now() - start));
  }
  // Deletes the file the rounds wrote so no data file is left behind.
  std::remove(path.c_str());
  std::printf("apply %d names (parse, convert, merge, swap): median %.2f ms, max %.2f ms\n", kNames,
              Percentile(applyMs, 0.5), Percentile(applyMs, 1));
  std::printf("apply and write stockname.data:              median %.2f ms, max %.2f ms\n",
              Percentile(withFileMs, 0.5), Percentile(withFileMs, 1));
  std::printf("readers' lock held per update:               median %.2f us, max %.2f us\n",
              Percentile(swapUs, 0.5), Percentile(swapUs, 1));

  // Lookups on a second thread while the table is updated again and again.
  StockNameTable table;
  table.ApplyReply(payload);
  std::atomic<bool> stop{false};
  std::vector<double> lookupUs;
  // Reserving up front keeps the reader loop from pausing on vector reallocation, up to 4 million
  // lookups.
  lookupUs.reserve(4000000);
  std::thread reader([&] {
    StockNameRecord record;
    int i = 0;
    while (!stop) {
      char code[16];
      // The key index steps by 7919 modulo kNames: 0, 7919, 15838, and so on. The codes are
      // written in lower case, while the reply holds upper-case ones.
      std::snprintf(code, sizeof code, "uss%05d", (i++ * 7919) % kNames);
      const StockCode key(code);
      const auto start = Clock::now();
      table.Find(&record, key);
      lookupUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
  });
  // The reader keeps running until every update round is done. lookupUs is read only after join,
  // because the reader thread alone writes it.
  for (int round = 0; round < kRounds; ++round) table.ApplyReply(payload);
  stop = true;
  reader.join();
  std::printf("FindStockName during updates (%zu lookups):  median %.2f us, p99 %.2f us, max %.2f us\n",
              lookupUs.size(), Percentile(lookupUs, 0.5), Percentile(lookupUs, 0.99), Percentile(lookupUs, 1));
  return 0;
}
