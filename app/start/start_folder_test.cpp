// Which folder the client works in, for the folders Windows and the tests start it in,
// without a file system: the folders that exist are listed per case.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "StartFolder.h"

namespace {

// The current folder is checked first: once its Res exists, the answer is empty whatever the
// executable's folder holds, as the case where both hold files shows.
TEST(StartFolderTest, TheExecutablesFolderOnlyWhenItHoldsTheFilesTheCurrentOneLacks) {
  struct Case {
    const char* what;
    const char* current;
    const char* exe;
    std::set<std::string> folders;  // the folders that exist
    const char* want;               // empty: stay
  } cases[] = {
      {"started from its shortcut, in the install folder", "C:\\vivevir", "C:\\vivevir\\Tavrin.exe",
       {"C:\\vivevir\\Res"}, ""},
      {"at log-on, in system32", "C:\\windows\\system32", "C:\\vivevir\\Tavrin.exe", {"C:\\vivevir\\Res"},
       "C:\\vivevir"},
      {"at log-on, in the user's profile", "C:\\users\\li", "D:\\股票\\zq\\Tavrin.exe", {"D:\\股票\\zq\\Res"},
       "D:\\股票\\zq"},
      {"a run folder of the tests, the program elsewhere without files", "Z:\\b\\e2e.run", "Z:\\b\\app\\Tavrin.exe",
       {"Z:\\b\\e2e.run\\Res"}, ""},
      {"both hold files: the current folder's are used, as before", "Z:\\b\\e2e.run", "Z:\\run\\9101\\Tavrin.exe",
       {"Z:\\b\\e2e.run\\Res", "Z:\\run\\9101\\Res"}, ""},
      {"neither holds them", "C:\\windows\\system32", "C:\\copy\\Tavrin.exe", {}, ""},
      {"the current folder is the executable's and lacks them", "C:\\copy", "C:\\copy\\Tavrin.exe", {}, ""},
      // GBK "淺" ends in the byte of a backslash: the folder's name goes on to its end.
      {"a folder whose name ends in a GBK trail byte 0x5C", "C:\\windows\\system32", "D:\\\x9c\\\\Tavrin.exe",
       {"D:\\\x9c\\\\Res"}, "D:\\\x9c\\"},
      {"installed at a drive's root", "C:\\windows\\system32", "E:\\Tavrin.exe", {"E:\\Res"}, "E:\\"},
      {"the current folder a drive's root", "C:\\", "C:\\zq\\Tavrin.exe", {"C:\\Res"}, ""},
      {"on a network share", "C:\\windows\\system32", "\\\\nas\\apps\\zq\\Tavrin.exe", {"\\\\nas\\apps\\zq\\Res"},
       "\\\\nas\\apps\\zq"},
      {"the current folder unknown", "", "C:\\zq\\Tavrin.exe", {"C:\\zq\\Res"}, "C:\\zq"},
      {"the executable's path unknown", "C:\\windows\\system32", "", {"Res"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the paths listed in the case exist, so in the last case the bare "Res" never counts:
    // FolderOf("") is empty and the client stays.
    const auto isFolder = [&c](const std::string& path) { return c.folders.count(path) != 0; };
    EXPECT_EQ(StartFolderFor(c.current, c.exe, isFolder), c.want);
  }
}

// A root keeps its separator because "C:" alone would name the drive's current folder; every other
// folder loses its separator.
TEST(StartFolderTest, FolderOfAPathKeepsARootsSeparator) {
  EXPECT_EQ(FolderOf("C:\\vivevir\\Tavrin.exe"), "C:\\vivevir");
  // The last separator is at index 2 after "C:", so the result keeps it: "C:\".
  EXPECT_EQ(FolderOf("C:\\Tavrin.exe"), "C:\\");
  EXPECT_EQ(FolderOf("\\Tavrin.exe"), "\\");
  EXPECT_EQ(FolderOf("Z:/work/run/Tavrin.exe"), "Z:/work/run");
  // With no separator at all the folder is empty, which StartFolderFor takes as staying put.
  EXPECT_EQ(FolderOf("Tavrin.exe"), "");
  EXPECT_EQ(JoinFolder("C:\\", "Res"), "C:\\Res");
  EXPECT_EQ(JoinFolder("C:\\zq", "Res"), "C:\\zq\\Res");
  // This folder ends in the backslash byte but is four bytes long, so it is not a root: JoinFolder
  // still adds a separator, giving the doubled byte before Res.
  EXPECT_EQ(JoinFolder("D:\\\x9c\\", "Res"), "D:\\\x9c\\\\Res");
}

}  // namespace
