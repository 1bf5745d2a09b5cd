/*
 * Builds the stock-name table from a parsed stock-name reply and publishes it as an immutable map
 * behind a shared pointer. An update copies the current map, merges the reply into the copy
 * outside the readers' lock, then swaps the pointer under a short write lock. Readers either copy
 * one record under the read lock or take the pointer and read the map without any lock.
 */
#include "StockNameTable.h"

#include <chrono>
#include <cstring>

#include "GbkFixedText.h"
#include "NQR_ASK_ALL_STOCKNAME.pb.h"
#include "TextCodec.h"

namespace {
bool IsAscii(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
}  // namespace

StockNameRecord MakeStockNameRecord(const std::string& code, const std::string& utf8Name) {
  StockNameRecord record;
  record.code.Assign(code);
  // Most names are plain ASCII, which reads the same in both character sets.
  CopyGbkText(record.name, IsAscii(utf8Name) ? utf8Name : Utf8ToGbk(utf8Name));
  return record;
}

StockNameTable::ApplyResult StockNameTable::ApplyReply(const std::string& payload, const Persist& persist) {
  ZQ::ZQ_NQR_ASK_ALL_STOCKNAME_RES reply;
  if (!reply.ParseFromString(payload)) return ApplyResult::kUnparsable;
  return ApplyReply(reply, persist);
}

StockNameTable::ApplyResult StockNameTable::ApplyReply(const ZQ::ZQ_NQR_ASK_ALL_STOCKNAME_RES& reply,
                                                       const Persist& persist) {
  // A nonzero error code returns before the update lock, leaving the table and the persist
  // callback untouched.
  if (reply.m_errcode() != 0) return ApplyResult::kServerError;

  // Held until the end, so two updates cannot both copy the same table and lose one's merge, and
  // `persist` sees tables in swap order.
  std::lock_guard<std::mutex> update(updateMutex_);
  // Merges into a copy of the current map; readers keep the old one until the swap.
  auto merged = std::make_shared<Map>(*Snapshot());
  for (const auto& item : reply.m_stocknameary()) {
    StockNameRecord record = MakeStockNameRecord(item.m_stockid(), item.m_stockname());
    if (record.code.Text().empty()) continue;  // no key to file it under
    auto found = merged->find(record.code);
    if (found == merged->end())
      merged->emplace(record.code, record);
    else
      found->second = record;
  }

  // `old` starts as the new table; after the swap it holds the previous one, which is released
  // when `old` goes out of scope.
  std::shared_ptr<const Map> old = merged;
  const auto start = std::chrono::steady_clock::now();
  {
    WriteGuard guard(&lock_);
    table_.swap(old);
  }
  // Measures only the swap under the write lock, not the merge or persist.
  lastSwapNanos_ = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                       .count();
  // `merged` is still held here, so the callback reads the table just published even if another
  // reader drops it.
  if (persist) persist(*merged);
  return ApplyResult::kApplied;  // the previous table is freed here, outside the readers' lock
}

bool StockNameTable::Find(StockNameRecord* out, const StockCode& code) const {
  // The record is zeroed first, so a miss leaves an all-zero record.
  std::memset(static_cast<void*>(out), 0, sizeof *out);
  ReadGuard guard(&lock_);
  const auto found = table_->find(code);
  if (found == table_->end()) return false;
  *out = found->second;
  return true;
}

void StockNameTable::AppendAll(std::list<StockNameRecord>* out) const {
  // Iterates a snapshot without holding the lock, so a concurrent update neither blocks nor
  // changes this walk.
  const std::shared_ptr<const Map> table = Snapshot();
  for (const auto& entry : *table) out->push_back(entry.second);
}

std::shared_ptr<const StockNameTable::Map> StockNameTable::Snapshot() const {
  ReadGuard guard(&lock_);
  return table_;
}
