/*
 * Writes and reads the stock-name file. Writing lays the header and each map record's raw bytes
 * into one buffer, writes it to a temporary file, forces it to disk, then replaces the target.
 * Loading reads the whole file, checks the header count against the size, and rebuilds each record
 * through bounded copies before filing it by code.
 */
#include "StockNameFile.h"

#include <cstdio>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "FixedText.h"
#include "GbkFixedText.h"

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kRecordSize = sizeof(StockNameRecord);

void PutUint32(unsigned char* out, std::uint32_t value) {
  // Low byte first: 20240105 is stored as its four bytes from least to most significant, matching
  // GetUint32.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t GetUint32(const unsigned char* in) {
  // The top byte is widened first: shifted as an int, a byte of 0x80 or more would overflow.
  return in[0] | (in[1] << 8) | (in[2] << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
}

bool FlushToDisk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
#ifdef _WIN32
  // _commit pushes the C runtime's flushed data to the disk, so the rename below cannot expose an
  // empty file.
  return _commit(_fileno(file)) == 0;
#else
  return fsync(fileno(file)) == 0;
#endif
}

bool ReplaceFile(const std::string& from, const std::string& to) {
#ifdef _WIN32
  // MOVEFILE_REPLACE_EXISTING overwrites the old file; MOVEFILE_WRITE_THROUGH returns only once
  // the move is on disk.
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

bool WriteStockNameFile(const std::string& path, std::uint32_t date, const StockNameTable::Map& table) {
  // An empty table still writes the 8-byte header with a count of 0.
  std::vector<unsigned char> bytes(kHeaderSize + kRecordSize * table.size());
  PutUint32(&bytes[0], date);
  PutUint32(&bytes[4], static_cast<std::uint32_t>(table.size()));
  unsigned char* at = bytes.data() + kHeaderSize;
  for (const auto& entry : table) {
    // Records go out as their in-memory bytes in the map's key order, which is why
    // StockNameRecord's layout is fixed by static_asserts.
    std::memcpy(at, &entry.second, kRecordSize);
    at += kRecordSize;
  }

  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  // The flush runs only if every byte was written; the file is closed either way.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && FlushToDisk(file);
  const bool closed = std::fclose(file) == 0;
  // On any failure the temporary file is removed and the old file at `path` stays as it was.
  if (!written || !closed || !ReplaceFile(temporary, path)) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool LoadStockNameFile(const std::string& path, std::uint32_t* date, StockNameTable::Map* table,
                       std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = "cannot open " + path;
    return false;
  }
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (readError) {
    *error = "cannot read " + path;
    return false;
  }
  if (bytes.size() < kHeaderSize) {
    *error = "file shorter than its header";
    return false;
  }
  const std::uint32_t count = GetUint32(&bytes[4]);
  // Both checks are needed: 8 + 96 * 2 + 5 bytes fails the remainder test, and 8 + 96 * 3 bytes
  // with a count of 2 fails the count test.
  if ((bytes.size() - kHeaderSize) % kRecordSize != 0 || (bytes.size() - kHeaderSize) / kRecordSize != count) {
    *error = "record count " + std::to_string(count) + " does not match the file size " +
             std::to_string(bytes.size());
    return false;
  }

  StockNameTable::Map loaded;
  for (std::uint32_t i = 0; i < count; ++i) {
    StockNameRecord raw;
    std::memcpy(&raw, &bytes[kHeaderSize + kRecordSize * i], kRecordSize);
    // The fields may lack their terminator: take them through the bounded copies.
    StockNameRecord record;
    // The raw record's fields pass through FixedTextString and the assigning copies, so an
    // unterminated field is cut to its array instead of read past it.
    record.code.Assign(FixedTextString(raw.code.text));
    CopyGbkText(record.name, FixedTextString(raw.name));
    // A record with an empty code has no key and is skipped; the count check above still counted
    // it.
    if (record.code.Text().empty()) continue;
    // Codes differing only in case are one key: the later record's value wins while the key keeps
    // the first spelling.
    loaded[record.code] = record;
  }
  *date = GetUint32(&bytes[0]);
  *table = std::move(loaded);
  return true;
}
