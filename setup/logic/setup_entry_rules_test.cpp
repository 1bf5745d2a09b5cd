// The rules the extraction's pre-check applies to each entry, natively (and
// so under ASan): the extended-timestamp block, the names a hostile archive
// may carry, and how long an install folder a name allows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/logic/EntryName.h"
#include "setup/logic/ZipFields.h"

using namespace zqsetup;

namespace {

struct TimesCase {
  std::vector<unsigned char> extra;  // on the heap at its exact size: a read past it is caught
  bool ok;
  bool write, access, creation;
  std::int32_t writeTime;
};

TEST(SetupEntryRules, ExtendedTimesStayInsideTheirBlock) {
  const std::vector<TimesCase> cases = {
      // Size 0 with flags 7: nothing of the block to read.
      {{'U', 'T', 0x00, 0x00, 0x07}, false, false, false, false, 0},
      // Size 0, the bytes after it belong to the next block, not to "UT".
      {{'U', 'T', 0x00, 0x00, 0x07, 0x10, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00}, false, false, false, false, 0},
      // Size 1: the flags only, the times past it are not its own.
      {{'U', 'T', 0x01, 0x00, 0x07, 'X', 'Y', 0x04, 0x00, 0x10, 0x00, 0x00, 0x00}, true, false, false, false, 0},
      // Size 5 with flags 7: the write time only.
      {{'U', 'T', 0x05, 0x00, 0x07, 0x40, 0xE2, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00}, true, true, false, false, 123456},
      // All three.
      {{'U', 'T', 0x0D, 0x00, 0x07, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}, true, true, true, true, 1},
  };
  for (const TimesCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.extra));
    std::vector<unsigned char> extra(c.extra);
    ExtendedTimes t;
    EXPECT_EQ(ParseExtendedTimes(extra.data(), extra.size(), &t), c.ok);
    EXPECT_EQ(t.hasWrite, c.write);
    EXPECT_EQ(t.hasAccess, c.access);
    EXPECT_EQ(t.hasCreation, c.creation);
    if (c.write) {
      EXPECT_EQ(t.write, c.writeTime);
    }
  }
}

TEST(SetupEntryRules, NamesThatAreNotTheirOwnFile) {
  const struct {
    std::string name;
    bool ok;
  } cases[] = {
      // Devices, in any part, with or without extension, any case.
      {"CON", false}, {"nul", false}, {"aux.txt", false}, {"PRN.dat", false}, {"COM1", false},
      {"com9.log", false}, {"LPT1", false}, {"lpt9.x.y", false}, {"CONIN$", false}, {"conout$.txt", false},
      {"res/NUL/x.png", false}, {"res/Button/con.png", false}, {"nul .txt", false},
      {"CONSOLE.txt", true}, {"COM10", true}, {"nulx.png", true}, {"res/icon.png", true}, {"COM", true},
      // Short-name aliases: another file's second name.
      {"TAVRIN~1.EXE", false}, {"res/PROGRA~2/x.png", false}, {"x.txt~0000", false},
      {"a~b.txt", true}, {"~x", true},
      // GBK: a lead byte takes only a real trail byte.
      {"a\x81:b", false}, {"a\x81\x7F" "b", false}, {"a\x81\x1F" "b", false}, {"\xFF" "a", false},
      {"\xDF\x5C.txt", true}, {"\xD5\x5C/\xE5\x5C.png", true}, {"\x81\x40", true}, {"\xFE\xFE", true},
  };
  for (const auto& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(SanitizeEntryName(c.name, &out), c.ok) << c.name;
    EXPECT_EQ(out, c.ok ? c.name : "") << c.name;
  }
}

TEST(SetupEntryRules, LongestFolderForAName) {
  const struct {
    std::string name;
    std::size_t longest;
  } cases[] = {
      // folder + "\" + name + "~0000" within 259 bytes.
      {"Tavrin.exe", 259 - 1 - 10 - 5},
      // folder + "\" + "res\Button" within the 247 CreateDirectory takes.
      {"res/Button/x.png", 247 - 1 - 10},
      {"res/Button/", 247 - 1 - 10},
      // A trail byte 0x5C is no separator: 運a is one name, of three bytes.
      {"\xDF\x5C" "a", 247},
      {"\xDF\x5C/a", 247 - 1 - 2},
      {"\xB8\xF6\xC8\xCB/" + std::string(120, 'n'), 259 - 1 - 125 - 5},  // 个人/...: bytes, not characters
      {"x", 247},
      {std::string(200, 'n'), 259 - 1 - 200 - 5},
      {std::string(255, 'n'), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MaxFolderBytesFor(c.name), c.longest) << c.name;
  EXPECT_EQ(MaxFolderBytesFor(std::string(200, 'n'), 0), 259u - 1 - 200);  // no staging copy
}

}  // namespace
