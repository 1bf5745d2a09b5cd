#pragma once
// The client's table of stock names: filled from the full stock-name reply, read by the
// views. Readers never wait for an update's text conversion or file writing: the new
// table is built aside and swapped in.
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "SpinRwLock.h"
#include "StockRecords.h"

namespace ZQ {
class ZQ_NQR_ASK_ALL_STOCKNAME_RES;
}

class StockNameTable {
 public:
  using Map = std::map<StockCode, StockNameRecord>;

  enum class ApplyResult { kApplied, kUnparsable, kServerError };

  // Merges a reply into the table: new codes are added, known ones (case-insensitive)
  // overwritten while their key keeps its first spelling, codes the reply lacks stay.
  // A payload that does not parse, or a reply with an error, changes nothing.
  // `persist` (optional) gets each new table in update order, outside the readers' lock.
  using Persist = std::function<void(const Map&)>;
  ApplyResult ApplyReply(const std::string& payload, const Persist& persist = Persist());
  ApplyResult ApplyReply(const ZQ::ZQ_NQR_ASK_ALL_STOCKNAME_RES& reply, const Persist& persist = Persist());

  // False and an all-zero record when the code is unknown.
  bool Find(StockNameRecord* out, const StockCode& code) const;
  // Appends every record in code order; the list is not emptied first.
  void AppendAll(std::list<StockNameRecord>* out) const;
  // The current table; it never changes once handed out.
  std::shared_ptr<const Map> Snapshot() const;
  std::size_t Size() const { return Snapshot()->size(); }

  // Nanoseconds the last update held the readers' lock, for the benchmark.
  std::int64_t LastSwapNanos() const { return lastSwapNanos_.load(); }

 private:
  mutable SpinRwLock lock_;  // guards table_ (the pointer, not the map it points at)
  std::shared_ptr<const Map> table_ = std::make_shared<const Map>();
  std::mutex updateMutex_;   // one update at a time, so none is lost
  std::atomic<std::int64_t> lastSwapNanos_{0};
};

// One record from a reply item: the code and the UTF-8 name, both bounded to their fields.
StockNameRecord MakeStockNameRecord(const std::string& code, const std::string& utf8Name);
