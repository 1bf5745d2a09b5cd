// Builds small ZIP archives in memory for the tests: stored entries with any
// raw name, maker host, external attributes, MS-DOS time and local extra field.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TestZipEntry {
  TestZipEntry(std::string n, std::string d) : name(std::move(n)), data(std::move(d)) {}
  std::string name;  // raw bytes, NULs allowed
  std::string data;
  std::uint8_t host = 0;
  std::uint32_t external = 0x20;
  std::uint16_t dosDate = ((2016 - 1980) << 9) | (12 << 5) | 6;
  std::uint16_t dosTime = (9 << 11) | (30 << 5);
  std::string localExtra;
};

std::string BuildTestZip(const std::vector<TestZipEntry>& entries);
// An extended-timestamp block with the given flags and times, in order.
std::string ExtendedTimestampBlock(std::uint8_t flags, const std::vector<std::int32_t>& times);
