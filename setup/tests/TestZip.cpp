/*
 * Builds a ZIP archive in memory. Each entry's local header and uncompressed data go into `body`,
 * and its central-directory record goes into `central`. The end record after both gives the entry
 * count, the central directory's size and its offset, which equals the body's length. Put16 and
 * Put32 append little-endian fields.
 */
#include "TestZip.h"

#include <zlib.h>

namespace {
// Appends the low 16 bits of v, low byte first; higher bits are dropped.
void Put16(std::string& s, std::uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
}  // namespace

std::string BuildTestZip(const std::vector<TestZipEntry>& entries) {
  std::string body, central;
  for (const TestZipEntry& e : entries) {
    const std::uint32_t crc =
        crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()));
    // Taken before the local header is appended, so the central record points at that header.
    const std::uint32_t offset = static_cast<std::uint32_t>(body.size());
    Put32(body, 0x04034b50);
    Put16(body, 20);
    Put16(body, 0);
    // Method 0 stores the data as it is, so both size fields below are data.size().
    Put16(body, 0);  // stored
    Put16(body, e.dosTime);
    Put16(body, e.dosDate);
    Put32(body, crc);
    Put32(body, static_cast<std::uint32_t>(e.data.size()));
    Put32(body, static_cast<std::uint32_t>(e.data.size()));
    Put16(body, static_cast<std::uint32_t>(e.name.size()));
    Put16(body, static_cast<std::uint32_t>(e.localExtra.size()));
    body += e.name + e.localExtra + e.data;

    Put32(central, 0x02014b50);
    // Version made by: host in the high byte and 20 in the low byte; host 3 gives 0x0314.
    Put16(central, (std::uint32_t(e.host) << 8) | 20);
    Put16(central, 20);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, e.dosTime);
    Put16(central, e.dosDate);
    Put32(central, crc);
    Put32(central, static_cast<std::uint32_t>(e.data.size()));
    Put32(central, static_cast<std::uint32_t>(e.data.size()));
    Put16(central, static_cast<std::uint32_t>(e.name.size()));
    // Extra field, comment, disk number and internal attributes stay zero: localExtra is written
    // only into the local header.
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, e.external);
    Put32(central, offset);
    central += e.name;
  }
  std::string zip = body + central;
  Put32(zip, 0x06054b50);
  Put16(zip, 0);
  Put16(zip, 0);
  Put16(zip, static_cast<std::uint32_t>(entries.size()));
  Put16(zip, static_cast<std::uint32_t>(entries.size()));
  Put32(zip, static_cast<std::uint32_t>(central.size()));
  Put32(zip, static_cast<std::uint32_t>(body.size()));
  Put16(zip, 0);
  return zip;
}

std::string ExtendedTimestampBlock(std::uint8_t flags, const std::vector<std::int32_t>& times) {
  std::string s = "UT";
  // The block's size counts the flags byte and four bytes per time, so two times give 9.
  Put16(s, static_cast<std::uint32_t>(1 + 4 * times.size()));
  s += char(flags);
  for (std::int32_t t : times) Put32(s, static_cast<std::uint32_t>(t));
  return s;
}
