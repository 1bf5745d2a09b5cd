#pragma once
// "stockname.data": uint32 date yyyymmdd, uint32 count, then count 96-byte
// StockNameRecords in code order, little-endian. The installer ships a copy.
#include <cstdint>
#include <string>

#include "StockNameTable.h"

constexpr const char* kStockNameFile = "stockname.data";

// Writes a temporary file beside `path` and renames it over `path`, so a crash leaves
// either the old file or the new one, never a cut one. False when nothing was replaced.
bool WriteStockNameFile(const std::string& path, std::uint32_t date, const StockNameTable::Map& table);

// Reads the file back; false (with `error` set and the outputs untouched) when it is
// missing, cut, or its count disagrees with its size.
bool LoadStockNameFile(const std::string& path, std::uint32_t* date, StockNameTable::Map* table,
                       std::string* error);
