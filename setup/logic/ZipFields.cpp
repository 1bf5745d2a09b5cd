/*
 * Turns a zip entry's raw fields into what the installer applies: Windows attribute bits, calendar
 * fields of an MS-DOS date and time, a file time from Unix seconds, the times of the
 * extended-timestamp block, and a capped progress figure. Each function stands alone and keeps no
 * state.
 */
#include "setup/logic/ZipFields.h"

namespace zqsetup {

std::uint32_t EntryAttributes(std::uint16_t versionMadeBy, std::uint32_t ext) {
  const int host = versionMadeBy >> 8;
  std::uint32_t attr = 0;
  if (host == 0 || host == 7 || host == 11 || host == 14) {
    if (ext & 0x01) attr |= kAttrReadOnly;
    if (ext & 0x02) attr |= kAttrHidden;
    if (ext & 0x04) attr |= kAttrSystem;
    if (ext & 0x10) attr |= kAttrDirectory;
    if (ext & 0x20) attr |= kAttrArchive;
  } else {
    // 0x40000000 is the Unix directory type (040000 << 16); 0x00800000 is owner write (0200 <<
    // 16), so mode 0444 yields read-only.
    if (ext & 0x40000000u) attr |= kAttrDirectory;
    if (!(ext & 0x00800000u)) attr |= kAttrReadOnly;
    attr |= kAttrArchive;
  }
  return attr;
}

DosFields SplitDosDateTime(std::uint16_t date, std::uint16_t time) {
  // Seconds are stored halved: a time field of 29 gives 58.
  return DosFields{(date >> 9) + 1980, (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2};
}

std::uint64_t UnixTimeToFileTime(std::int64_t seconds) {
  // 11644473600 is the seconds from 1601 to 1970; times 10^7 gives 100-ns units.
  return static_cast<std::uint64_t>((seconds + 11644473600LL) * 10000000LL);
}

namespace {
std::uint32_t Le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::int32_t Le32(const unsigned char* p) {
  return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24));
}
}  // namespace

bool ParseExtendedTimes(const unsigned char* extra, std::size_t length, ExtendedTimes* out) {
  *out = ExtendedTimes();
  std::size_t at = 0;
  // Five bytes at least: a four-byte header and the flags byte. at never passes length, since each
  // size is checked against what remains.
  while (extra && length - at >= 5) {
    const std::uint32_t id = Le16(extra + at), size = Le16(extra + at + 2);
    const std::size_t data = at + 4;
    if (size > length - data) return false;
    if (id == 0x5455) {  // "UT"
      // Every read stays inside the block's own data: a short block gives what it holds.
      if (size < 1) return false;
      const unsigned char flags = extra[data];
      std::size_t p = 1;
      std::int32_t* const slots[] = {&out->write, &out->access, &out->creation};
      bool* const present[] = {&out->hasWrite, &out->hasAccess, &out->hasCreation};
      for (int k = 0; k < 3; ++k) {
        if (!(flags & (1 << k))) continue;
        // A flagged time without its four bytes ends the reads; earlier times stay and the result
        // is still true.
        if (size - p < 4) break;
        *slots[k] = Le32(extra + data + p);
        *present[k] = true;
        p += 4;
      }
      return true;
    }
    at = data + size;
  }
  return false;
}

int ExtractPercent(std::uint64_t done, std::uint32_t total) {
  if (total == 0) return 0;
  const double percent = static_cast<double>(done) / static_cast<double>(total) * 100.0;
  // Done may exceed total: 2^40 over 10 still gives 99.
  return percent >= 99.0 ? 99 : static_cast<int>(percent);
}

}  // namespace zqsetup
