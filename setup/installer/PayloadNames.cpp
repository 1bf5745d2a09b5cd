/*
 * Measures this installer's own payload once: for each readable entry it finds the last '/' or
 * '\', counts the full name of file entries and the folder prefix of every entry, and keeps both
 * maxima in a function-local static that OwnPayloadNameLengths hands out.
 */
#include "setup/installer/PayloadNames.h"

#include <algorithm>
#include <string>

#include "setup/installer/PayloadExtractor.h"
#include "setup/installer/ZipReader.h"
#include "setup/logic/InstallPaths.h"

namespace {

PayloadNameLengths ReadLengths() {
  PayloadNameLengths lengths;
  const void* data = nullptr;
  unsigned size = 0;
  if (!FindOwnPayload(&data, &size)) return lengths;
  ZipHandle* zip = OpenZipFromMemory(data, size);
  if (!zip) return lengths;
  ZipEntry entry;
  zip->reader->GetEntry(&entry, -1);
  // GetEntry with index -1 only reports the entry count in entry.index; entries that then fail to
  // read are skipped and measured as if absent.
  const int count = entry.index;
  for (int i = 0; i < count; ++i) {
    if (zip->reader->GetEntry(&entry, i) != kZipOk) continue;
    const std::string name = entry.name;
    const std::size_t a = zqsetup::LastSeparator(name, '/'), b = zqsetup::LastSeparator(name, '\\');
    // Takes the later of the two separators; e.g. "bin/x.dll" gives slash 3, so longestFolder 3
    // and longestFile 9, while "data/" is a folder entry and adds only 4.
    const std::size_t slash = a == std::string::npos ? b : (b == std::string::npos ? a : std::max(a, b));
    const bool folderEntry = slash != std::string::npos && slash + 1 == name.size();
    if (!folderEntry && name.size() > lengths.longestFile) lengths.longestFile = name.size();
    // A folder entry, or the folder a file is written into.
    if (slash != std::string::npos && slash > lengths.longestFolder) lengths.longestFolder = slash;
  }
  CloseZip(zip);
  return lengths;
}

}  // namespace

const PayloadNameLengths& OwnPayloadNameLengths() {
  // Initialised on the first call only; every later call returns the same values, zeros when the
  // payload was missing or would not open.
  static const PayloadNameLengths lengths = ReadLengths();
  return lengths;
}
