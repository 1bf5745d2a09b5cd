/*
 * Tests the Windows helpers RegWriteString and GetFileVersionText against the real registry under
 * HKEY_CURRENT_USER and against a system binary and the test binary.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "WinHelpers.h"

namespace {

const char kKey[] = "Software\\ZqNetCoreTest";

// Reads a string value into a 64-byte buffer; any failure, such as an absent value, yields the
// marker "<missing>".
std::string ReadValue(const char* name) {
  char value[64] = {};
  DWORD size = sizeof value;
  if (RegGetValueA(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return "<missing>";
  return value;
}

TEST(RegWriteStringTest, WritesAndRefusesBadArguments) {
  // Deleting the key first keeps values left by an earlier run from affecting the reads.
  RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
  EXPECT_TRUE(RegWriteString(HKEY_CURRENT_USER, kKey, "Path", "C:\\Tavrin\\Tavrin.exe"));
  EXPECT_EQ(ReadValue("Path"), "C:\\Tavrin\\Tavrin.exe");
  EXPECT_TRUE(RegWriteString(HKEY_CURRENT_USER, kKey, "Path", "again"));
  EXPECT_EQ(ReadValue("Path"), "again");
  EXPECT_FALSE(RegWriteString(HKEY_CURRENT_USER, kKey, "", "x"));
  EXPECT_FALSE(RegWriteString(HKEY_CURRENT_USER, kKey, nullptr, "x"));
  EXPECT_FALSE(RegWriteString(HKEY_CURRENT_USER, kKey, "Other", nullptr));
  EXPECT_EQ(ReadValue("Other"), "<missing>");
  RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
}

TEST(GetFileVersionTextTest, ThreePartsOrUntouched) {
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  const std::string dll = std::string(system) + "\\kernel32.dll";
  char out[32] = "unset";
  GetFileVersionText(dll.c_str(), out, sizeof out);
  int major = -1, minor = -1, build = -1;
  char rest = 0;
  // The trailing %c turns any text after the third number into a fourth match, so only exactly
  // three dotted parts give a count of 3.
  EXPECT_EQ(std::sscanf(out, "%d.%d.%d%c", &major, &minor, &build, &rest), 3) << out;

  char cut[4] = {};
  GetFileVersionText(dll.c_str(), cut, sizeof cut);
  EXPECT_EQ(std::string(cut), std::string(out).substr(0, 3)) << "cut to fit and terminated";

  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  char untouched[16] = "unset";
  // For the test executable's own path, the check expects GetFileVersionText to leave the buffer
  // unchanged.
  GetFileVersionText(self, untouched, sizeof untouched);
  EXPECT_STREQ(untouched, "unset");
}

}  // namespace
