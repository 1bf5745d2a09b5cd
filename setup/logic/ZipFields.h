// What the installer reads from a zip entry's fields, apart from the archive
// reader: file attributes, MS-DOS and Unix times, and the progress figure.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zqsetup {

// Windows file attribute bits, as GetFileAttributes reports them.
constexpr std::uint32_t kAttrReadOnly = 0x1, kAttrHidden = 0x2, kAttrSystem = 0x4, kAttrDirectory = 0x10,
                        kAttrArchive = 0x20;

// Attributes from the version-made-by field (host in its high byte) and the
// external attributes: DOS-like hosts (0, 7, 11, 14) carry them in the low
// byte; other hosts give a Unix mode in the high 16 bits.
std::uint32_t EntryAttributes(std::uint16_t versionMadeBy, std::uint32_t externalAttributes);

struct DosFields {
  int year, month, day, hour, minute, second;
};
DosFields SplitDosDateTime(std::uint16_t date, std::uint16_t time);

// 100-ns intervals since 1601-01-01 UTC of a Unix time.
std::uint64_t UnixTimeToFileTime(std::int64_t seconds);

// The extended-timestamp ("UT") block of a local extra field.
struct ExtendedTimes {
  bool hasWrite = false, hasAccess = false, hasCreation = false;
  std::int32_t write = 0, access = 0, creation = 0;
};
// Walks the blocks of `extra`; FALSE when there is no (whole) "UT" block.
// Sizes that run past the field end the walk.
bool ParseExtendedTimes(const unsigned char* extra, std::size_t length, ExtendedTimes* out);

// Percent of the payload done: done / total x 100 truncated, at most 99
// (the 100 is sent once the last entry is through); 0 for an empty payload.
int ExtractPercent(std::uint64_t done, std::uint32_t total);

}  // namespace zqsetup
