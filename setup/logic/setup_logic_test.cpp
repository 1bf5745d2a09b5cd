#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "setup/logic/EntryName.h"
#include "setup/logic/FinalPathText.h"
#include "setup/logic/FolderAccess.h"
#include "setup/logic/FolderForm.h"
#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"
#include "setup/logic/Uninstall.h"
#include "setup/logic/ZipFields.h"

using namespace zqsetup;

namespace {

struct NameCase {
  std::string raw;
  bool ok;
  std::string out;
};

TEST(SetupEntryName, ReducesAndRefuses) {
  const std::vector<NameCase> cases = {
      {"Tavrin.exe", true, "Tavrin.exe"},
      {"res/Button/x.png", true, "res/Button/x.png"},
      {"res/Button/", true, "res/Button/"},
      {"C:\\a\\b", true, "a\\b"},         // drive prefix dropped
      {"/x/y", true, "x/y"},              // leading separator dropped
      {"/abs", true, "abs"},
      {"a/b/../c", true, "c"},            // skips past the run
      {"./a.txt", true, "./a.txt"},
      {"../x", false, ""},
      {"..\\", false, ""},
      {"a\\..\\..\\b", false, ""},        // reduces to ..\b
      {"a/..\\../b", true, "b"},          // mixed separators: the run "\\../"
      {"x/../../../y", true, "y"},          // skips past each run
      {"\\\\host\\share\\x", false, ""},  // UNC
      {"//host/share/x", false, ""},
      {"\\/host/x", false, ""},
      {"C:x", true, "x"},
      {"C:\\D:\\..\\x", false, ""},  // reduces to ..\\x
      {"a:b/c", true, "b/c"},
      {"x/a:b", false, ""},               // stream or drive inside
      {"..", false, ""},
      {"a/...", false, ""},
      {"a/b./c", false, ""},
      {"a/b /c", false, ""},
      {"a|b", false, ""},
      {"a\tb", false, ""},
      {"", false, ""},
      {"/", false, ""},
      {"C:", false, ""},
      {std::string("ok\0../../x", 10), false, ""},  // NUL inside the stored name
      {"Res/Menu/\xB8\xF6\xC8\xCB" "1.png", true, "Res/Menu/\xB8\xF6\xC8\xCB" "1.png"},  // GBK
      {"\xB1\x5C\xB1\x7C.png", true, "\xB1\x5C\xB1\x7C.png"},  // trail bytes like "\\" and "|"
      {"abc\xB1", false, ""},                                          // a lead byte alone
      {std::string(259, 'a'), true, std::string(259, 'a')},
      {std::string(260, 'a'), false, ""},
  };
  for (const NameCase& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(SanitizeEntryName(c.raw, &out), c.ok) << c.raw;
    EXPECT_EQ(out, c.out) << c.raw;
  }
}

TEST(SetupPaths, UpdateMode) {
  EXPECT_TRUE(IsUpdateCommandLine("update"));
  EXPECT_TRUE(IsUpdateCommandLine("\"C:\\update\\zqsetup.exe\""));  // the path counts too
  EXPECT_TRUE(IsUpdateCommandLine("zqsetup.exe --autoupdate"));
  EXPECT_FALSE(IsUpdateCommandLine("Update"));
  EXPECT_FALSE(IsUpdateCommandLine("\"C:\\vivevir\\zqsetup.exe\""));
  EXPECT_FALSE(IsUpdateCommandLine(nullptr));
}

// GBK characters whose trail byte is 0x5C, the byte of "\".
const std::string kYun = "\xDF\x5C";    // 運
const std::string kCheng = "\xD5\x5C";  // 誠
const std::string kJin = "\xE5\x5C";    // 錦

TEST(SetupPaths, DefaultAndBrowsedFolders) {
  EXPECT_EQ(DefaultInstallFolder("A:\\\0C:\\\0", 8), "A:\\vivevir\\");
  EXPECT_EQ(DefaultInstallFolder("C:\\\0", 4), "C:\\vivevir\\");
  EXPECT_EQ(DefaultInstallFolder("", 0), "C:\\vivevir\\");
  EXPECT_EQ(DefaultInstallFolder(nullptr, 0), "C:\\vivevir\\");
  EXPECT_EQ(BrowsedInstallFolder("D:\\apps\\"), "D:\\apps\\vivevir\\");
  EXPECT_EQ(BrowsedInstallFolder("D:\\"), "D:\\vivevir\\");
  EXPECT_EQ(BrowsedInstallFolder("D:\\x/"), "D:\\x\\vivevir\\");
  EXPECT_EQ(DriveRootOf("C:\\Program Files\\x"), "C:\\");
  EXPECT_EQ(DriveRootOf("relative\\x"), "");
  EXPECT_EQ(FreeSpaceText(0), "0.00G");
  EXPECT_EQ(FreeSpaceText((12ull << 30) + (512ull << 20) + 12345), "12.50G");
  EXPECT_EQ(JoinInstallPath("C:\\vivevir\\\\", kClientExe), "C:\\vivevir\\Tavrin.exe");
  EXPECT_EQ(JoinInstallPath("D:\\apps", kUninstallerExe), "D:\\apps\\zqunsetup.exe");
  EXPECT_EQ(WithBackslashes("C:/fwd/slash\\x"), "C:\\fwd\\slash\\x");
  EXPECT_EQ(UninstallCommand("C:\\Two Words\\A2\\"), "\"C:\\Two Words\\A2\\zqunsetup.exe\"");
  EXPECT_EQ(UnquotedCommand("\"C:\\Two Words\\A2\\zqunsetup.exe\""), "C:\\Two Words\\A2\\zqunsetup.exe");
  EXPECT_EQ(UnquotedCommand("C:\\A2\\zqunsetup.exe"), "C:\\A2\\zqunsetup.exe");
  EXPECT_EQ(UnquotedCommand("\""), "\"");
}

// A folder whose last character ends in the byte 0x5C keeps that character
// through every trim and join: cut byte by byte, D:\data\運\ became
// D:\data\運Tavrin.exe in the parent, and D:\運\ reached the drive root.
TEST(SetupPaths, TrailByteBackslashStaysPartOfItsCharacter) {
  for (const std::string& c : {kYun, kCheng, kJin}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(TrimTrailingBackslashes("D:\\data\\" + c + "\\"), "D:\\data\\" + c);
    EXPECT_EQ(TrimTrailingBackslashes("D:\\" + c), "D:\\" + c);
    EXPECT_EQ(JoinInstallPath("D:\\data\\" + c + "\\", kClientExe), "D:\\data\\" + c + "\\Tavrin.exe");
    EXPECT_EQ(JoinInstallPath("D:\\" + c + "\\\\", kUninstallerExe), "D:\\" + c + "\\zqunsetup.exe");
    EXPECT_EQ(BrowsedInstallFolder("D:\\" + c), "D:\\" + c + "\\vivevir\\");
    EXPECT_EQ(BrowsedInstallFolder("D:\\" + c + "\\"), "D:\\" + c + "\\vivevir\\");
    EXPECT_EQ(UninstallCommand("C:\\" + c + "\\"), "\"C:\\" + c + "\\zqunsetup.exe\"");
    EXPECT_EQ(LastSeparator("C:\\a\\" + c, '\\'), 4u);
  }
  EXPECT_EQ(LastSeparator("abc", '\\'), std::string::npos);
  EXPECT_EQ(FindText("C:\\\x81zqunsetup.exe\\zqunsetup.exe", kUninstallerExe), 18u);  // 0x81 'z' is one character
}

TEST(SetupPaths, InstallFolderChecks) {
  ProtectedFolderList list;
  list.folders = {"C:\\users\\me", "C:\\users\\me\\Desktop", "C:\\Program Files\\",
                  "C:\\users\\me\\" + kJin + kYun, "C:\\Program Files (x86)\\Common Files"};
  list.trees = {"C:\\windows"};
  const struct {
    std::string folder;
    FolderCheck check;
  } cases[] = {
      {"C:\\vivevir\\", FolderCheck::kOk},
      {"d:/apps/vivevir", FolderCheck::kOk},
      {"C:\\Program Files\\vivevir\\", FolderCheck::kOk},
      {"C:\\Program Files (x86)\\Common Files\\zq", FolderCheck::kOk},
      {"C:\\users\\me\\Desktop\\zq", FolderCheck::kOk},
      {"C:\\windowsX\\zq", FolderCheck::kOk},
      {"D:\\" + kYun + "\\", FolderCheck::kOk},
      {"D:\\data\\" + kCheng + kJin, FolderCheck::kOk},
      {"C:\\abc\xB1\\", FolderCheck::kOk},  // B1 5C is one character
      {"", FolderCheck::kEmpty},
      {"vivevir", FolderCheck::kNotAbsolute},
      {"\\vivevir", FolderCheck::kNotAbsolute},
      {"\\\\host\\share\\x", FolderCheck::kNotAbsolute},
      {"C:vivevir", FolderCheck::kNotAbsolute},
      {"C:\\", FolderCheck::kDriveRoot},
      {"C:\\\\", FolderCheck::kDriveRoot},
      {"C:\\a\\..\\", FolderCheck::kBadName},
      {"C:\\a\\.", FolderCheck::kBadName},
      {"C:\\a\\\\b", FolderCheck::kBadName},
      {"C:\\a:b", FolderCheck::kBadName},
      {"C:\\a*", FolderCheck::kBadName},
      {"C:\\abc\xB1", FolderCheck::kBadName},          // a lead byte without its trail byte, last
      // Devices in any part, any case, with or without extension: the system opens the device.
      {"C:\\zq\\aux", FolderCheck::kBadName},
      {"C:\\zq\\AUX\\", FolderCheck::kBadName},
      {"C:\\Nul\\zq", FolderCheck::kBadName},
      {"C:\\zq\\com1.log", FolderCheck::kBadName},
      {"c:/zq/lpt9 .x/y", FolderCheck::kBadName},
      {"C:\\zq\\conout$", FolderCheck::kBadName},
      {"C:\\zq\\auxiliary", FolderCheck::kOk},
      {"C:\\zq\\COM10", FolderCheck::kOk},
      {"C:\\zq\\nulx.d", FolderCheck::kOk},
      {"C:\\WINDOWS\\", FolderCheck::kProtected},
      {"C:\\Windows\\zq", FolderCheck::kProtected},    // below the system's folder
      {"c:/windows/system32/zq", FolderCheck::kProtected},
      {"C:\\Users", FolderCheck::kProtected},  // holds the profile
      {"c:\\users\\ME\\desktop\\", FolderCheck::kProtected},
      {"C:\\Program Files", FolderCheck::kProtected},
      {"C:\\Program Files (x86)\\Common Files\\", FolderCheck::kProtected},
      {"C:\\users\\me\\" + kJin + kYun + "\\", FolderCheck::kProtected},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckInstallFolder(c.folder, list), c.check) << c.folder;
    EXPECT_EQ(*FolderCheckText(c.check) == '\0', c.check == FolderCheck::kOk) << c.folder;
  }
  for (FolderCheck c : {FolderCheck::kNoDrive, FolderCheck::kNotEmpty, FolderCheck::kTooLong})
    EXPECT_NE(*FolderCheckText(c), '\0');
}

// A final path as the system gives it, in the form the setup compares. Wine
// names a place no drive letter reaches (the home folder of a prefix without
// Z:) by its Unix path: that is a final path too, from either call, and not
// refused as a device name is. Refused, the desktop had no final path, and
// nothing that is there was the desktop's own: its shortcut was said not made
// and was never removed.
TEST(SetupPaths, FinalPathsAreReadInEveryFormTheSystemGives) {
  const struct {
    std::string text, finalPath;
    bool outside;
  } cases[] = {
      {"\\\\?\\C:\\vivevir\\Tavrin.exe", "C:\\vivevir\\Tavrin.exe", false},
      {"\\??\\C:\\vivevir", "C:\\vivevir", false},  // the object's name (Wine)
      {"\\\\?\\d:\\", "d:\\", false},
      {"\\\\?\\UNC\\host\\share\\zq", "\\\\host\\share\\zq", false},
      {"\\??\\UNC\\host\\share", "\\\\host\\share", false},
      {"\\\\?\\unix\\home\\me", "\\\\?\\unix\\home\\me", true},
      {"\\??\\unix\\home\\me\\Corvane.lnk", "\\\\?\\unix\\home\\me\\Corvane.lnk", true},
      {"\\\\?\\unix\\home\\me\\" + kYun, "\\\\?\\unix\\home\\me\\" + kYun, true},  // its trail byte is "\"
      {"\\\\?\\unix\\home\\me\\", "\\\\?\\unix\\home\\me", true},
      {"\\\\?\\unix\\", "\\\\?\\unix", true},  // the root "/"
      // Device and volume names (Windows' object names), and what is no final path.
      {"\\Device\\HarddiskVolume2\\vivevir", "", false},
      {"\\\\?\\Volume{0b1c2d3e-0000-0000-0000-100000000000}\\zq", "", false},
      {"\\\\?\\unixhome\\me", "", false},
      {"\\\\?\\1:\\x", "", false},
      {"C:\\vivevir", "", false},
      {"\\\\?\\", "", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FinalPathFromText(c.text), c.finalPath) << c.text;
    EXPECT_EQ(IsOutsideDrives(FinalPathFromText(c.text)), c.outside) << c.text;
  }
  EXPECT_FALSE(IsOutsideDrives("\\\\?\\unixhome"));
}

// Folders by full path, found without regard to ASCII case, and what leads
// elsewhere: a junction or symbolic link, or a drive letter mapped onto a
// folder, followed when a path is followed to its end (FinalPathOf).
class LinkedFolders : public FolderAccess {
 public:
  // The folder and every folder above it, its drive's root "X:\" included.
  void AddFolder(const std::string& path) {
    for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
      folders_.emplace(NameKey(path.substr(0, at)), path.substr(0, at == 2 ? 3 : at));
    folders_[NameKey(path)] = path;
  }
  // A link at `path` (a folder "C:\x" or a drive "M:") that leads to `target`.
  void AddLink(const std::string& path, const std::string& target) {
    if (path.size() > 2) AddFolder(path);
    links_[NameKey(path)] = NameKey(target);
  }
  // The file system names `path`, at its end, as `final`: Wine names a folder
  // by a drive letter mapped onto it, as that drive's root.
  void NameAs(const std::string& path, const std::string& final) { finalNames_[NameKey(path)] = final; }

  bool Lookup(const std::string& path, Entry* entry) const override {
    const auto it = folders_.find(NameKey(TrimTrailingBackslashes(path)));
    if (it == folders_.end()) return false;
    entry->name = it->second.substr(LastSeparator(TrimTrailingBackslashes(it->second), '\\') + 1);
    entry->folder = true;
    entry->link = entry->reparse = links_.count(it->first) != 0;
    return true;
  }
  std::string FinalPathOf(const std::string& path) const override {
    std::string key = NameKey(TrimTrailingBackslashes(path));
    for (int hops = 0; hops < 16; ++hops) {
      bool followed = false;
      for (const auto& [from, to] : links_) {
        if (key.compare(0, from.size(), from) == 0 && (key.size() == from.size() || key[from.size()] == '\\')) {
          key = to + key.substr(from.size());
          followed = true;
          break;
        }
      }
      if (!followed) break;
    }
    if (finalNames_.count(key)) return finalNames_.at(key);
    const auto it = folders_.find(key);
    return it == folders_.end() ? std::string() : it->second;
  }
  bool LinksCarryTags(const std::string&) const override { return true; }
  // Only looked at: nothing here changes a folder.
  std::vector<Entry> List(const std::string&) const override { return {}; }
  bool ReadFile(const std::string&, std::size_t, std::string*) const override { return false; }
  Creation CreateNewFile(const std::string&, const FileContent&) override { return Creation::kFailed; }
  bool MakeFolder(const std::string&) override { return false; }
  MoveResult Rename(const std::string&, const std::string&, bool) override { return MoveResult::kFailed; }
  bool SetAttributes(const std::string&, std::uint32_t) override { return false; }
  bool RemoveFile(const std::string&) override { return false; }
  void RemoveEmptyFolder(const std::string&) override {}
  void Wait(unsigned) override {}

 private:
  std::map<std::string, std::string> folders_, links_, finalNames_;
};

// A folder typed through a link or a mapped drive is judged where it is on
// disk: below the Windows folder, or a folder holding the user's, it is refused
// with the reason its real path would get; through a link to an ordinary
// folder it is taken. The text was all that was checked, and "C:\wl\zq" with
// C:\wl leading to C:\windows installed into the Windows folder. Where it lies
// outside every drive (Wine's home folder in a prefix without Z:), it is
// compared with the protected folders that lie there.
TEST(SetupPaths, AFolderIsJudgedWhereItIsOnDisk) {
  LinkedFolders fs;
  for (const char* folder : {"C:\\windows\\system32", "C:\\users\\me\\Desktop", "C:\\data\\empty", "D:\\x"})
    fs.AddFolder(folder);
  fs.AddLink("C:\\wl", "C:\\windows");
  fs.AddLink("C:\\ul", "C:\\users");
  fs.AddLink("C:\\dl", "C:\\users\\me\\Desktop");
  fs.AddLink("C:\\el", "C:\\data\\empty");
  fs.AddLink("C:\\rl", "D:");
  fs.AddLink("C:\\sl", "C:\\windows\\system32");
  fs.AddLink("M:", "C:\\windows");        // subst M: C:\windows
  fs.AddLink("N:", "C:\\data");
  fs.AddLink("W:", "C:\\windows\\system32");  // and Wine names system32 by it
  fs.NameAs("C:\\windows\\system32", "W:\\");
  fs.NameAs("S:", "\\\\host\\share\\");     // a share mapped to a letter
  // Wine without Z:: the documents lead to the home folder, which no drive reaches.
  for (const char* folder : {"C:\\users\\me\\Documents", "C:\\homes", "C:\\srv"}) fs.AddFolder(folder);
  fs.NameAs("C:\\users\\me\\Documents", "\\\\?\\unix\\home\\me");
  fs.NameAs("C:\\homes", "\\\\?\\unix\\home");
  fs.NameAs("C:\\srv", "\\\\?\\unix\\srv");
  fs.AddLink("C:\\hl", "C:\\users\\me\\Documents");
  fs.AddLink("C:\\hsl", "C:\\homes");
  fs.AddLink("C:\\ol", "C:\\srv");
  ProtectedFolderList list;
  list.folders = {"C:\\users\\me", "C:\\users\\me\\Desktop", "C:\\users\\me\\Documents"};
  list.trees = {"C:\\windows", "C:\\windows\\system32"};
  const struct {
    std::string typed, onDisk;
    FolderCheck check;
  } cases[] = {
      {"C:\\vivevir", "C:\\vivevir", FolderCheck::kOk},
      {"C:\\windows\\zq", "C:\\windows\\zq", FolderCheck::kProtected},  // refused by its text, as before
      {"C:\\wl\\zq", "C:\\windows\\zq", FolderCheck::kProtected},
      {"c:/WL/zq/", "C:\\windows\\zq", FolderCheck::kProtected},
      {"C:\\wl", "C:\\windows", FolderCheck::kProtected},
      {"C:\\wl\\" + kYun + "\\zq", "C:\\windows\\" + kYun + "\\zq", FolderCheck::kProtected},
      {"M:\\zq", "C:\\windows\\zq", FolderCheck::kProtected},
      // Named on disk by the letter mapped onto it: compared with system32's own final path.
      {"C:\\sl\\a\\b", "W:\\a\\b", FolderCheck::kProtected},
      {"W:\\zq", "W:\\zq", FolderCheck::kProtected},
      {"C:\\sl", "W:\\", FolderCheck::kProtected},  // system32 itself, named as W:'s root
      {"C:\\ul", "C:\\users", FolderCheck::kProtected},  // holds the profile
      {"C:\\dl", "C:\\users\\me\\Desktop", FolderCheck::kProtected},
      {"C:\\dl\\zq", "C:\\users\\me\\Desktop\\zq", FolderCheck::kOk},
      {"C:\\rl", "D:\\", FolderCheck::kDriveRoot},
      {"C:\\rl\\x\\zq", "D:\\x\\zq", FolderCheck::kOk},
      {"C:\\el", "C:\\data\\empty", FolderCheck::kOk},
      {"C:\\el\\" + kYun, "C:\\data\\empty\\" + kYun, FolderCheck::kOk},
      {"N:\\zq", "C:\\data\\zq", FolderCheck::kOk},
      {"S:\\zq", "\\\\host\\share\\zq", FolderCheck::kOk},  // a share: judged by its text
      {"Q:\\zq", "", FolderCheck::kOk},                     // no such drive: said by the drive check
      // Outside every drive: compared with the protected folders there.
      {"C:\\hl", "\\\\?\\unix\\home\\me", FolderCheck::kProtected},
      {"C:\\hsl", "\\\\?\\unix\\home", FolderCheck::kProtected},  // holds the documents
      {"C:\\hl\\zq", "\\\\?\\unix\\home\\me\\zq", FolderCheck::kOk},
      {"C:\\ol\\zq", "\\\\?\\unix\\srv\\zq", FolderCheck::kOk},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OnDiskFormOf(fs, c.typed), c.onDisk) << c.typed;
    EXPECT_EQ(CheckFolderOnDisk(fs, c.typed, list), c.check) << c.typed;
    // Through a link it gets the reason its real path gets (a root named on disk
    // by a mapped letter is no path to type).
    if (c.onDisk.size() > 3 && c.onDisk[1] == ':') EXPECT_EQ(CheckFolderOnDisk(fs, c.onDisk, list), c.check) << c.onDisk;
  }
  // The uninstaller's own folder: the suite's and none of the protected ones, on disk too.
  EXPECT_TRUE(MayRemoveInstallFolder(fs, "C:\\el\\zq", true, list));
  EXPECT_FALSE(MayRemoveInstallFolder(fs, "C:\\el\\zq", false, list));
  EXPECT_FALSE(MayRemoveInstallFolder(fs, "C:\\wl\\zq", true, list));
  EXPECT_FALSE(MayRemoveInstallFolder(fs, "M:\\zq", true, list));
}

// The folder is measured in bytes, as the programs' ANSI paths hold it: a GBK
// character takes two. Counted in characters, 134 of them (264 bytes) passed,
// and the client and the uninstaller then could not build their paths.
TEST(SetupPaths, FolderLengthLeavesRoomForThePayload) {
  const std::string wide = "\xDF\x5C";  // one character whose trail byte is "\"
  std::string gbk = "C:\\";
  for (int i = 0; i < 100; ++i) gbk += wide;
  std::string zheng, quan;  // 65 x 证 and 65 x 券
  for (int i = 0; i < 65; ++i) zheng += "\xD6\xA4", quan += "\xC8\xAF";
  const std::string reported = "C:\\" + zheng + "\\" + quan;
  ASSERT_EQ(reported.size(), 264u);
  const std::vector<std::string> payload = {"Tavrin.exe", "res/", "res/Button/", "res/Button/close_normal.png"};
  const std::size_t longest = MaxInstallFolderBytes(payload);
  const struct {
    std::string folder;
    std::size_t maxFolderBytes;
    FolderCheck check;
  } cases[] = {
      {"C:\\vivevir", 10, FolderCheck::kOk},
      {"C:\\vivevir\\", 10, FolderCheck::kOk},  // the trailing backslash is not part of it
      {"C:\\vivevir", 9, FolderCheck::kTooLong},
      {gbk, 203, FolderCheck::kOk},  // 203 bytes, 103 characters
      {gbk, 202, FolderCheck::kTooLong},
      {gbk, 103, FolderCheck::kTooLong},
      {reported, longest, FolderCheck::kTooLong},
      {"C:\\" + std::string(longest - 3, 'a'), longest, FolderCheck::kOk},
      {"C:\\" + std::string(longest - 2, 'a'), longest, FolderCheck::kTooLong},
      {"C:\\" + std::string(239, 'a'), 200, FolderCheck::kTooLong},
      {"C:\\vivevir", 0, FolderCheck::kTooLong},  // no payload: nothing fits
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckFolderLength(c.folder, c.maxFolderBytes), c.check) << c.folder.size() << " bytes";
}

// The entry is this folder's only while it names this folder's uninstaller.
TEST(SetupPaths, EntryNamingTheUninstallerOfAFolder) {
  EXPECT_TRUE(NamesUninstallerIn("\"C:\\vivevir\\zqunsetup.exe\"", "C:\\vivevir"));
  EXPECT_TRUE(NamesUninstallerIn("C:\\vivevir\\zqunsetup.exe", "c:\\VIVEVIR"));
  EXPECT_TRUE(NamesUninstallerIn("C:/vivevir/zqunsetup.exe", "C:\\vivevir"));
  EXPECT_FALSE(NamesUninstallerIn("\"C:\\other\\zqunsetup.exe\"", "C:\\vivevir"));
  EXPECT_FALSE(NamesUninstallerIn("\"C:\\vivevir\\sub\\zqunsetup.exe\"", "C:\\vivevir"));
  EXPECT_FALSE(NamesUninstallerIn("", "C:\\vivevir"));
  EXPECT_FALSE(NamesUninstallerIn("\\zqunsetup.exe", ""));
}

// The uninstaller removes the suite from its own checked folder whatever the
// entry names; the entry (and with it the links' owner) goes only while it names
// this folder, so another install keeps its own.
TEST(SetupPaths, UninstallerRemovesItsOwnFolderWhateverTheEntryNames) {
  ProtectedFolderList list;
  list.folders = {"C:\\users\\me"};
  list.trees = {"C:\\windows"};
  const struct {
    std::string folder;
    bool holdsSuite;
    std::string entry;  // the entry's UninstallString
    bool mayRemove, entryNamesIt;  // the entry goes at the end only where it names the folder
  } cases[] = {
      // The entry names this folder, in any of the forms it was written in.
      {"C:\\vivevir", true, "\"C:\\vivevir\\zqunsetup.exe\"", true, true},
      {"C:\\vivevir", true, "c:\\VIVEVIR\\zqunsetup.exe", true, true},
      {"C:\\Two Words\\A2", true, "\"C:\\Two Words\\A2\\zqunsetup.exe\"", true, true},
      {"D:\\data\\" + kYun, true, "\"D:\\data\\" + kYun + "\\zqunsetup.exe\"", true, true},
      // Another install since, a lost entry, one that is garbage.
      {"C:\\vivevir", true, "\"C:\\second\\zqunsetup.exe\"", true, false},
      {"C:\\vivevir", true, "", true, false},
      {"C:\\vivevir", true, "\x01\xFFzq\"\"", true, false},
      {"C:\\vivevir", true, "\"C:\\vivevir\\sub\\zqunsetup.exe\"", true, false},
      // The parent folder's uninstaller, as a byte-wise join registered it.
      {"D:\\data\\" + kYun, true, "D:\\data\\" + kYun + "zqunsetup.exe", true, false},
      // A copy of the uninstaller in a folder without the suite removes nothing,
      // even where the entry names it.
      {"C:\\copy", false, "\"C:\\copy\\zqunsetup.exe\"", false, true},
      {"C:\\copy", false, "\"C:\\vivevir\\zqunsetup.exe\"", false, false},
      {"C:\\copy", false, "", false, false},
      // No folder the check refuses, whatever it holds.
      {"C:", true, "C:\\zqunsetup.exe", false, true},
      {"C:\\windows", true, "C:\\windows\\zqunsetup.exe", false, true},
      {"C:\\windows\\zq", true, "", false, false},
      {"C:\\users\\me", true, "\"C:\\vivevir\\zqunsetup.exe\"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder + " | " + c.entry);
    EXPECT_EQ(MayRemoveInstallFolder(c.folder, c.holdsSuite, list), c.mayRemove);
    EXPECT_EQ(NamesUninstallerIn(c.entry, c.folder), c.entryNamesIt);
  }
}

TEST(SetupZipFields, Attributes) {
  EXPECT_EQ(EntryAttributes(0x0014, 0x20), kAttrArchive);
  EXPECT_EQ(EntryAttributes(0x0014, 0x10), kAttrDirectory);
  EXPECT_EQ(EntryAttributes(0x0B14, 0x27), kAttrArchive | kAttrReadOnly | kAttrHidden | kAttrSystem);
  EXPECT_EQ(EntryAttributes(0x0314, 0100444u << 16), kAttrArchive | kAttrReadOnly);  // Unix 0444
  EXPECT_EQ(EntryAttributes(0x0314, 0100644u << 16), kAttrArchive);
  EXPECT_EQ(EntryAttributes(0x0314, 040755u << 16), kAttrArchive | kAttrDirectory);
}

TEST(SetupZipFields, Times) {
  // 2016-12-06 13:45:58
  const DosFields f = SplitDosDateTime(((2016 - 1980) << 9) | (12 << 5) | 6, (13 << 11) | (45 << 5) | 29);
  EXPECT_EQ(f.year, 2016);
  EXPECT_EQ(f.month, 12);
  EXPECT_EQ(f.day, 6);
  EXPECT_EQ(f.hour, 13);
  EXPECT_EQ(f.minute, 45);
  EXPECT_EQ(f.second, 58);
  EXPECT_EQ(UnixTimeToFileTime(0), 116444736000000000ull);
  EXPECT_EQ(UnixTimeToFileTime(1481000000), 116444736000000000ull + 14810000000000000ull);

  // A foreign block, then "UT" with write and creation time.
  const unsigned char extra[] = {0x0A, 0x00, 0x02, 0x00, 0xAA, 0xBB, 'U', 'T', 0x09, 0x00, 0x05,
                                 0x40, 0xE2, 0x01, 0x00, 0x10, 0x00, 0x00, 0x00};
  ExtendedTimes t;
  ASSERT_TRUE(ParseExtendedTimes(extra, sizeof extra, &t));
  EXPECT_TRUE(t.hasWrite && !t.hasAccess && t.hasCreation);
  EXPECT_EQ(t.write, 123456);
  EXPECT_EQ(t.creation, 16);
  // A block whose size runs past the field, or a flag without its bytes.
  const unsigned char overrun[] = {'U', 'T', 0x40, 0x00, 0x01, 0x01, 0x02};
  EXPECT_FALSE(ParseExtendedTimes(overrun, sizeof overrun, &t));
  const unsigned char shortUt[] = {'U', 'T', 0x03, 0x00, 0x07, 0x01, 0x02};
  ASSERT_TRUE(ParseExtendedTimes(shortUt, sizeof shortUt, &t));
  EXPECT_FALSE(t.hasWrite || t.hasAccess || t.hasCreation);
  EXPECT_FALSE(ParseExtendedTimes(nullptr, 0, &t));
  EXPECT_FALSE(ParseExtendedTimes(extra, 4, &t));
}

TEST(SetupZipFields, ProgressStaysBelowHundred) {
  EXPECT_EQ(ExtractPercent(0, 0), 0);
  EXPECT_EQ(ExtractPercent(4527277, 4561227), 99);
  EXPECT_EQ(ExtractPercent(4561227, 4561227), 99);
  EXPECT_EQ(ExtractPercent(2280613, 4561227), 49);
  EXPECT_EQ(ExtractPercent(1ull << 40, 10), 99);
  int last = 0;
  for (std::uint64_t done = 0; done <= 1000; done += 37) {
    const int p = ExtractPercent(done, 1000);
    EXPECT_GE(p, last);
    EXPECT_LE(p, 99);
    last = p;
  }
}

TEST(SetupUninstall, ShortcutsIntoTheFolder) {
  EXPECT_TRUE(PointsIntoFolder("C:\\vivevir\\Tavrin.exe", "C:\\vivevir"));
  EXPECT_FALSE(PointsIntoFolder("C:\\VIVEVIR\\Tavrin.exe", "C:\\vivevir"));  // exact, as it always was
  EXPECT_FALSE(PointsIntoFolder("C:\\vivevir\\sub\\x.exe", "C:\\vivevir"));
  EXPECT_FALSE(PointsIntoFolder("C:\\vivevir2\\Tavrin.exe", "C:\\vivevir"));
  EXPECT_FALSE(PointsIntoFolder("Tavrin.exe", ""));
  EXPECT_EQ(TargetFolderOf("C:\\a\\b.exe"), "C:\\a");
  for (const std::string& c : {kYun, kCheng, kJin}) {
    EXPECT_TRUE(PointsIntoFolder("D:\\data\\" + c + "\\Tavrin.exe", "D:\\data\\" + c));
    EXPECT_EQ(TargetFolderOf("D:\\data\\" + c), "D:\\data");   // the last character is no separator
    EXPECT_FALSE(PointsIntoFolder("D:\\data\\" + c, "D:\\data\\" + c.substr(0, 1)));
  }
}

TEST(SetupUninstall, WorkingFolderOfTheUninstaller) {
  EXPECT_EQ(UninstallerWorkingFolder("C:\\vivevir\\zqunsetup.exe"), "C:\\vivevir\\");
  EXPECT_EQ(UninstallerWorkingFolder("C:\\data\\" + kYun + "\\zqunsetup.exe"), "C:\\data\\" + kYun + "\\");
  EXPECT_EQ(UninstallerWorkingFolder("C:\\\x81zqunsetup.exe\\zqunsetup.exe"), "C:\\\x81zqunsetup.exe\\");
  EXPECT_EQ(UninstallerWorkingFolder("C:\\x\\copy.exe"), "");
}

// The folder goes only when it is empty: no "rd /s", which took the user's files with it.
TEST(SetupUninstall, BatchText) {
  const auto batch = [](const std::string& quoted) {
    return "setlocal DisableDelayedExpansion\r\nset n=0\r\n:wait\r\nping 127.0.0.1 -n 3\r\nset /a n+=1\r\n"
           "del /f /q \"" + quoted + "\\zqunsetup.exe\"\r\n"
           "if exist \"" + quoted + "\\zqunsetup.exe\" if %n% lss 10 goto wait\r\n"
           "ping 127.0.0.1 -n 3\r\n"
           // The uninstaller's images, which it held until it ended, and their folders when empty.
           "del /f /q \"" + quoted + "\\Res\\button\\done.png\"\r\n"
           "del /f /q \"" + quoted + "\\Res\\button\\uninstall_close.png\"\r\n"
           "del /f /q \"" + quoted + "\\Res\\progress\\progress_bg.png\"\r\n"
           "del /f /q \"" + quoted + "\\Res\\progress\\Contrast.png\"\r\n"
           "del /f /q \"" + quoted + "\\Res\\progress\\Sip.png\"\r\n"
           "rd \"" + quoted + "\\Res\\button\"\r\n"
           "rd \"" + quoted + "\\Res\\progress\"\r\n"
           "rd \"" + quoted + "\\Res\"\r\n"
           "del /f /q \"" + quoted + "\\del.bat\" & rd \"" + quoted + "\"";
  };
  EXPECT_EQ(DeleteBatchText("C:\\vivevir", FilesOfTheBatch()), batch("C:\\vivevir"));
  EXPECT_EQ(DeleteBatchText("C:\\50%off\\a & b", FilesOfTheBatch()), batch("C:\\50%%off\\a & b"));
  EXPECT_EQ(DeleteBatchText("D:\\apps\\!x!", FilesOfTheBatch()), batch("D:\\apps\\!x!"));
  EXPECT_EQ(DeleteBatchText("D:\\data\\" + kYun, FilesOfTheBatch()), batch("D:\\data\\" + kYun));
  // Nothing of the batch's own is its own place in the folder: it waits, deletes nothing, tries the folder.
  EXPECT_EQ(DeleteBatchText("C:\\vivevir", {}),
            "setlocal DisableDelayedExpansion\r\nping 127.0.0.1 -n 3\r\nping 127.0.0.1 -n 3\r\nrd \"C:\\vivevir\"");
  EXPECT_EQ(DeleteBatchText("", FilesOfTheBatch()), "");
  EXPECT_EQ(DeleteBatchText("C:\\a\" & rd /s /q \"C:\\", FilesOfTheBatch()), "");
  EXPECT_EQ(DeleteBatchText("C:\\a\r\nrd C:\\", FilesOfTheBatch()), "");
}

}  // namespace
