// The settings record against real ".\config.ini" files in the test's working folder, and
// the auto-start value in the registry of the test's Wine prefix.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/AppWinHelpers.h"
#include "app/IniConfig.h"

namespace {

// Replaces the working folder's config.ini with `text`, written byte for byte, or only deletes it
// when `text` is null. The delete comes first, so a null case leaves no file from an earlier case.
// ASSERT_NE returns only from this helper, so a failed open is recorded but the calling test goes
// on.
void WriteIni(const char* text) {
  ::DeleteFileA("config.ini");
  if (!text) return;
  FILE* f = std::fopen("config.ini", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs(text, f);
  std::fclose(f);
}

struct Expected {
  // The values each getter should return, in the order ReadsTheTableOfValues calls them: auto
  // start, exit mode, then the ten hot keys.
  int autoStart, exitMode, buy, sell, left, right, big, small, addNum, delNum, addPrice, delPrice;
};

struct IniCase {
  const char* name;
  const char* ini;  // null: no file
  Expected want;
};

// Every case without its own Key entries expects the same defaults: 117 and 118 for buy and sell,
// 37 to 40 for the rest. Only "every hot key" overrides all ten. The last case shows that Buy
// under [Login] and Sell under [Exit] are not taken, so buy and sell stay 117 and 118.
const IniCase kCases[] = {
    {"no file", nullptr, {0, 0, 117, 118, 37, 39, 38, 40, 39, 37, 38, 40}},
    {"empty sections", "[Login]\r\n[Exit]\r\n[Key]\r\n", {0, 0, 117, 118, 37, 39, 38, 40, 39, 37, 38, 40}},
    {"exit 2 counts as on", "[Exit]\r\nExit=2\r\n", {0, 2, 117, 118, 37, 39, 38, 40, 39, 37, 38, 40}},
    {"auto start", "[Login]\r\nAuto=1\r\n", {1, 0, 117, 118, 37, 39, 38, 40, 39, 37, 38, 40}},
    {"every hot key",
     "[Key]\r\nBuy=112\r\nSell=113\r\nLeft=65\r\nRight=66\r\nBig=67\r\nSmall=68\r\nAddNum=69\r\nDelNum=70\r\n"
     "AddPrice=71\r\nDelPrice=72\r\n",
     {0, 0, 112, 113, 65, 66, 67, 68, 69, 70, 71, 72}},
    {"keys in the wrong section are not read", "[Login]\r\nBuy=1\r\n[Exit]\r\nSell=2\r\n",
     {0, 0, 117, 118, 37, 39, 38, 40, 39, 37, 38, 40}},
};

TEST(Settings, ReadsTheTableOfValues) {
  for (const IniCase& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteIni(c.ini);
    // A fresh record is built after each file write, so what it reads comes from the file as now
    // written, not from an earlier record.
    CIniConfig config;
    EXPECT_EQ(config.GetAutoStart(), c.want.autoStart);
    EXPECT_EQ(config.GetExitMode(), c.want.exitMode);
    // Getters and expectations sit in parallel arrays so that one loop compares them. The index in
    // the message runs buy, sell, left, right, big, small, addNum, delNum, addPrice, delPrice.
    const int got[10] = {config.GetBuyKey(),    config.GetSellKey(),   config.GetLeftKey(),     config.GetRightKey(),
                         config.GetBigKey(),    config.GetSmallKey(),  config.GetAddNumKey(),   config.GetDelNumKey(),
                         config.GetAddPriceKey(), config.GetDelPriceKey()};
    const int want[10] = {c.want.buy,   c.want.sell,   c.want.left,     c.want.right,   c.want.big,
                          c.want.small, c.want.addNum, c.want.delNum, c.want.addPrice, c.want.delPrice};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], want[i]) << "key " << i;
  }
  // Leaves no config.ini for later tests that share the working folder.
  WriteIni(nullptr);
}

TEST(Settings, ReadingCreatesNoFile) {
  WriteIni(nullptr);
  CIniConfig config;
  config.GetBuyKey();
  // Only a getter ran with no file present; the file still being absent shows that reading does
  // not write defaults back.
  EXPECT_EQ(::GetFileAttributesA("config.ini"), INVALID_FILE_ATTRIBUTES);
}

TEST(Settings, SettersWriteAtOnceAndAnotherRecordReadsThem) {
  WriteIni(nullptr);
  CIniConfig writer;
  writer.SetExitMode(1);
  writer.SetBuyKey(120);
  writer.SetSellKey(-5);  // any integer is stored
  writer.SetDelPriceKey(0);
  // A second record, built after the setters ran, sees their values, so each setter has already
  // written to the file rather than waiting for its record to go.
  CIniConfig reader;
  EXPECT_EQ(reader.GetExitMode(), 1);
  EXPECT_EQ(reader.GetBuyKey(), 120);
  EXPECT_EQ(reader.GetSellKey(), -5);
  EXPECT_EQ(reader.GetDelPriceKey(), 0);
  // Left was never set, so it keeps its default 37 although other keys in the same section were
  // written.
  EXPECT_EQ(reader.GetLeftKey(), 37);
  WriteIni(nullptr);
}

TEST(Settings, AutoStartNamesTheRunningExecutableByItsQuotedPathAndGoesAgain) {
  WriteIni(nullptr);
  // The registry value is removed first, so the test starts with auto start off whatever an
  // earlier run left.
  DeleteUserValue(kAutoStartKey, kAutoStartValue);
  CIniConfig config;
  config.SetAutoStart(1);
  EXPECT_EQ(config.GetAutoStart(), 1);
  const std::string exe = ModulePath();
  ASSERT_FALSE(exe.empty());
  // The stored command is the module path wrapped in double quotes, e.g. C:\x\t.exe is stored as
  // "C:\x\t.exe" with the quote marks included.
  EXPECT_EQ(ReadUserString(kAutoStartKey, kAutoStartValue), "\"" + exe + "\"");
  // A new record reads 1 too, so the setting lives outside the object that set it.
  EXPECT_EQ(CIniConfig().GetAutoStart(), 1);

  config.SetAutoStart(0);
  EXPECT_EQ(ReadUserString(kAutoStartKey, kAutoStartValue), "");
  HKEY key = nullptr;
  // Turning auto start off deletes the value rather than storing an empty string: the key still
  // opens, but querying the value reports ERROR_FILE_NOT_FOUND.
  ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, kAutoStartKey, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
  EXPECT_EQ(::RegQueryValueExA(key, kAutoStartValue, nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  ::RegCloseKey(key);
  EXPECT_EQ(CIniConfig().GetAutoStart(), 0);
  WriteIni(nullptr);
}

TEST(Settings, KeyCodeToNameNamesOnlyArrowsAndFunctionKeys) {
  const struct {
    UINT code;
    const char* name;  // null: not named
  } cases[] = {{37, "Left"}, {38, "Up"}, {39, "Right"}, {40, "Down"}, {112, "F1"}, {117, "F6"},
               {123, "F12"}, {36, nullptr}, {41, nullptr}, {111, nullptr}, {124, nullptr}, {65, nullptr}, {0, nullptr}};
  for (const auto& c : cases) {
    std::string name = "keep";
    // KeyCodeToName returns whether it named the code and writes the name only then; starting from
    // "keep" shows that an unnamed code leaves the string untouched. The cases probe the edges: 36
    // and 41 around the arrows 37 to 40, 111 and 124 around F1 to F12 at 112 to 123, plus 65 and
    // 0.
    const bool named = g_IniConfig.KeyCodeToName(c.code, name);
    EXPECT_EQ(named, c.name != nullptr) << c.code;
    EXPECT_EQ(name, c.name ? c.name : "keep") << c.code;
  }
}

}  // namespace
