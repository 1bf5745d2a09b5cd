// The uninstall's decisions on a folder, over a file system kept in memory:
// what it removes and what it says stayed, what a folder holds before an
// install, what the batch file deletes after the uninstaller, and the one
// form a folder is stored in.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "setup/logic/FolderAccess.h"
#include "setup/logic/FolderContents.h"
#include "setup/logic/FolderForm.h"
#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"
#include "setup/logic/SuiteRemoval.h"
#include "setup/logic/Uninstall.h"

using namespace zqsetup;

namespace {

using Names = std::vector<std::string>;

// Folders and files by full path, found without regard to ASCII case as
// Windows finds them. A held file cannot be deleted (another program has it
// open); what lies below a link stands for the files of the folder it leads to.
class MemoryFolders : public FolderAccess {
 public:
  void AddFile(const std::string& path, bool held = false) {
    AddParents(path);
    nodes_[NameKey(path)] = {path, false, false, held};
  }
  void AddFolder(const std::string& path, bool link = false) {
    AddParents(path);
    nodes_[NameKey(path)] = {path, true, link, false};
  }
  // An 8.3 alias: looking up `alias` finds the node at `path`.
  void AddAlias(const std::string& alias, const std::string& path) { aliases_[NameKey(alias)] = NameKey(path); }

  // Every file left, sorted.
  Names Files() const {
    Names files;
    for (const auto& [key, node] : nodes_)
      if (!node.folder) files.push_back(node.path);
    return files;
  }
  bool Has(const std::string& path) const { return nodes_.count(NameKey(path)) != 0; }

  bool Lookup(const std::string& path, Entry* entry) const override {
    std::string key = NameKey(path);
    if (aliases_.count(key)) key = aliases_.at(key);
    const auto it = nodes_.find(key);
    if (it == nodes_.end()) return false;
    *entry = EntryOf(it->second);
    return true;
  }
  std::vector<Entry> List(const std::string& folder) const override {
    std::vector<Entry> entries;
    for (const auto& [key, node] : nodes_)
      if (ParentKey(key) == NameKey(folder)) entries.push_back(EntryOf(node));
    return entries;
  }
  bool RemoveFile(const std::string& path) override {
    const auto it = nodes_.find(NameKey(path));
    if (it == nodes_.end() || it->second.folder) return true;
    if (it->second.held) return false;
    nodes_.erase(it);
    return true;
  }
  void RemoveEmptyFolder(const std::string& path) override {
    const std::string key = NameKey(path);
    for (const auto& [other, node] : nodes_)
      if (ParentKey(other) == key) return;
    nodes_.erase(key);
  }

 private:
  struct Node {
    std::string path;
    bool folder, link, held;
  };
  static std::string ParentKey(const std::string& key) {
    const std::size_t slash = LastSeparator(key, '\\');
    return slash == std::string::npos ? std::string() : key.substr(0, slash);
  }
  static Entry EntryOf(const Node& node) {
    Entry entry;
    const std::size_t slash = LastSeparator(node.path, '\\');
    entry.name = slash == std::string::npos ? node.path : node.path.substr(slash + 1);
    entry.folder = node.folder;
    entry.link = node.link;
    return entry;
  }
  void AddParents(const std::string& path) {
    for (std::size_t at = LastSeparator(path, '\\'); at != std::string::npos && at > 2;
         at = LastSeparator(path.substr(0, at), '\\')) {
      const std::string up = path.substr(0, at);
      if (!nodes_.count(NameKey(up))) nodes_[NameKey(up)] = {up, true, false, false};
    }
  }
  std::map<std::string, Node> nodes_;
  std::map<std::string, std::string> aliases_;
};

const std::string kDir = "C:\\zq";
// The payload's names as the uninstaller carries them (a part of them).
const Names kBuiltIn = {"Tavrin.exe",          "Tavrin.XML",          "zqunsetup.exe",     "stockname.data",
                        "Res/",                "Res/button/",         "Res/button/done.png",
                        "Res/button/uninstall_close.png",             "Res/login/",        "Res/login/bg.png",
                        "Res/progress/Sip.png"};

std::string In(const std::string& relative) { return kDir + "\\" + relative; }

// An install as the payload left it, with what the client wrote beside it.
void AddInstall(MemoryFolders* fs) {
  for (const char* file : {"Tavrin.exe", "Tavrin.XML", "zqunsetup.exe", "stockname.data", "zqsetup.lst",
                           "Res\\button\\done.png", "Res\\button\\uninstall_close.png", "Res\\login\\bg.png",
                           "Res\\progress\\Sip.png", "user.dat", "config.ini"})
    fs->AddFile(In(file));
}

struct RemovalCase {
  const char* what;
  Names recorded;
  // Changes to the install before the uninstall.
  void (*setUp)(MemoryFolders*);
  Names left;     // what RemoveSuite says stayed
  Names remains;  // every file there afterwards
};

// What goes after the uninstaller (its file, its record, its images) always remains here.
const Names kLast = {In("Res\\button\\done.png"), In("Res\\button\\uninstall_close.png"),
                     In("Res\\progress\\Sip.png"), In("zqsetup.lst"), In("zqunsetup.exe")};

Names With(Names names, const Names& more) {
  names.insert(names.end(), more.begin(), more.end());
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return NameKey(a) < NameKey(b);
  });
  return names;
}

TEST(SetupRemoval, RemovesTheSuiteAndSaysWhatStayed) {
  const RemovalCase cases[] = {
      // A record that reads as valid but lists nothing: the names carried are removed all the same.
      {"record cut to its header", {}, [](MemoryFolders*) {}, {}, kLast},
      {"record listing the client alone", {"Tavrin.exe"}, [](MemoryFolders*) {}, {}, kLast},
      // Names an earlier version put there, which the carried names lack.
      {"record with an older file", {"Tavrin.exe", "old.dll", "Res/old/"},
       [](MemoryFolders* fs) { fs->AddFile(In("old.dll")), fs->AddFile(In("Res\\old\\x.png")); }, {},
       With(kLast, {In("Res\\old\\x.png")})},
      {"a file in use is named", {},
       [](MemoryFolders* fs) { fs->AddFile(In("Tavrin.XML"), true), fs->AddFile(In("Res\\login\\bg.png"), true); },
       {"Tavrin.XML", "Res\\login\\bg.png"}, With(kLast, {In("Res\\login\\bg.png"), In("Tavrin.XML")})},
      {"the user's files and their folders stay", {},
       [](MemoryFolders* fs) { fs->AddFile(In("notes.txt")), fs->AddFile(In("Res\\login\\mine.png")); }, {},
       With(kLast, {In("notes.txt"), In("Res\\login\\mine.png")})},
      {"staging copies of the suite's files go, the user's stay", {},
       [](MemoryFolders* fs) {
         fs->AddFile(In("Tavrin.exe~0001")), fs->AddFile(In("Res\\login\\bg.png~0002"));
         fs->AddFile(In("user.dat~0003")), fs->AddFile(In("notes.txt~0001"));
       },
       {}, With(kLast, {In("notes.txt~0001")})},
      {"a staging copy in use is named", {}, [](MemoryFolders* fs) { fs->AddFile(In("Tavrin.exe~0001"), true); },
       {"Tavrin.exe~0001"}, With(kLast, {In("Tavrin.exe~0001")})},
      // A junction in place of a folder of the suite: nothing through it is touched or counted.
      {"nothing through a link", {},
       [](MemoryFolders* fs) {
         fs->AddFolder(In("Res\\login"), true);
         fs->AddFile(In("Res\\login\\bg.png")), fs->AddFile(In("Res\\login\\bg.png~0001"));
       },
       {}, With(kLast, {In("Res\\login\\bg.png"), In("Res\\login\\bg.png~0001")})},
      {"names in another case are the same files", {"TAVRIN.EXE", "res/LOGIN/BG.PNG"}, [](MemoryFolders*) {}, {},
       kLast},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFolders fs;
    AddInstall(&fs);
    c.setUp(&fs);
    EXPECT_EQ(RemoveSuite(fs, kDir, c.recorded, kBuiltIn), c.left);
    EXPECT_EQ(With(fs.Files(), {}), With(c.remains, {}));
  }
}

TEST(SetupRemoval, EmptiedFoldersGoAndOthersStay) {
  MemoryFolders fs;
  AddInstall(&fs);
  fs.AddFolder(In("Res\\old"));                      // empty, and not the suite's
  fs.AddFile(In("Res\\mine\\a.png"));
  EXPECT_TRUE(RemoveSuite(fs, kDir, {"Res/login/", "Res/mine/"}, kBuiltIn).empty());
  EXPECT_FALSE(fs.Has(In("Res\\login")));           // emptied
  EXPECT_TRUE(fs.Has(In("Res\\button")));           // holds what goes last
  EXPECT_TRUE(fs.Has(In("Res\\old")));
  EXPECT_TRUE(fs.Has(In("Res\\mine\\a.png")));

  // A linked folder of the suite is not removed (that would take the link).
  MemoryFolders linked;
  AddInstall(&linked);
  linked.AddFolder(In("Res\\login"), true);
  RemoveSuite(linked, kDir, {}, kBuiltIn);
  EXPECT_TRUE(linked.Has(In("Res\\login")));
}

TEST(SetupRemoval, TheSuitesNamesAreTheRecordsAndTheCarriedOnes) {
  EXPECT_EQ(SuiteNames({}, {"Tavrin.exe", "Res/"}), (Names{"Tavrin.exe", "Res/"}));
  EXPECT_EQ(SuiteNames({"old.dll", "TAVRIN.EXE"}, {"Tavrin.exe", "Res/"}), (Names{"old.dll", "TAVRIN.EXE", "Res/"}));
}

// The batch file deletes the uninstaller's images only where no link leads elsewhere.
TEST(SetupRemoval, TheBatchFileDeletesNothingThroughALink) {
  const struct {
    const char* link;  // a folder below the install folder that is a junction
    Names images;
  } cases[] = {
      {nullptr, UninstallerImages()},
      {"Res\\button", {kProgressBackImage, kProgressFillImage, kProgressShimmerImage}},
      {"Res\\progress", {kUninstallButtonImage, kUninstallCloseImage}},
      {"Res", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link ? c.link : "no link");
    MemoryFolders fs;
    AddInstall(&fs);
    if (c.link) fs.AddFolder(In(c.link), true);
    const Names images = ImagesToRemoveLast(fs, kDir);
    EXPECT_EQ(images, c.images);
    const std::string batch = DeleteBatchText(kDir, images);
    if (c.link) {
      EXPECT_EQ(batch.find(In(c.link) + "\\"), std::string::npos) << batch;
      EXPECT_EQ(batch.find("rd \"" + In(c.link) + "\""), std::string::npos) << batch;
    }
    // The uninstaller itself and the folder are always handed over.
    EXPECT_NE(batch.find("del /f /q \"" + In("zqunsetup.exe") + "\""), std::string::npos);
    EXPECT_NE(batch.find("& rd \"" + kDir + "\""), std::string::npos);
  }
}

// Without a record, only the payload's names make a folder the suite's.
TEST(SetupRemoval, WhatAFolderHoldsBeforeAnInstall) {
  const Names payload = {"Tavrin.exe", "stockname.data", "Res/", "Res/button/done.png"};
  const struct {
    Names files;
    FolderHolding holding;
  } cases[] = {
      {{}, FolderHolding::kNoFiles},
      {{"Res\\"}, FolderHolding::kNoFiles},  // an empty folder
      {{"config.ini"}, FolderHolding::kOther},
      {{"user.dat"}, FolderHolding::kOther},
      {{"zqsetup.exe"}, FolderHolding::kOther},
      {{"del.bat"}, FolderHolding::kOther},
      {{"user.dat", "config.ini", "user.key", "zqsetup.exe.part"}, FolderHolding::kOther},
      {{"Tavrin.exe"}, FolderHolding::kSuite},
      {{"Tavrin.exe", "user.dat", "config.ini", "zqsetup.exe", "del.bat"}, FolderHolding::kSuite},
      {{"Res\\button\\done.png", "config.ini"}, FolderHolding::kSuite},
      {{"Tavrin.exe~0000"}, FolderHolding::kSuite},
      {{"stockname.data"}, FolderHolding::kSuite},  // shipped, though the client writes it too
      {{"Tavrin.exe", "notes.txt"}, FolderHolding::kOther},
      {{"Tavrin.exe", "Res\\mine.png"}, FolderHolding::kOther},
      {{"Tavrin.exe", "Res\\button\\"}, FolderHolding::kSuite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.files));
    MemoryFolders fs;
    fs.AddFolder(kDir);
    for (const std::string& f : c.files) {
      if (f.back() == '\\') fs.AddFolder(In(f.substr(0, f.size() - 1)));
      else fs.AddFile(In(f));
    }
    EXPECT_EQ(WhatFolderHolds(fs, kDir + "\\", payload), c.holding);
  }
  // A link below the folder is never the suite's.
  MemoryFolders linked;
  linked.AddFile(In("Tavrin.exe"));
  linked.AddFolder(In("Res"), true);
  EXPECT_EQ(WhatFolderHolds(linked, kDir, payload), FolderHolding::kOther);
}

TEST(SetupRemoval, WhetherTheFolderIsKeptForOtherFiles) {
  const struct {
    std::vector<std::pair<std::string, bool>> entries;  // name, is a folder
    bool other;
  } cases[] = {
      {{}, false},
      {{{"zqunsetup.exe", false}, {"zqsetup.lst", false}, {"del.bat", false}, {"Res\\button\\done.png", false}},
       false},
      {{{"zqunsetup.exe", false}, {"notes.txt", false}}, true},
      {{{"zqunsetup.exe", false}, {"Res\\mine.png", false}}, true},
      {{{"zqunsetup.exe", false}, {"backup", true}}, true},  // an empty folder left is the user's
  };
  for (const auto& c : cases) {
    MemoryFolders fs;
    fs.AddFolder(kDir);
    for (const auto& [name, folder] : c.entries) {
      if (folder) fs.AddFolder(In(name));
      else fs.AddFile(In(name));
    }
    EXPECT_EQ(HoldsOtherThanLast(fs, kDir), c.other) << ::testing::PrintToString(c.entries);
  }
  MemoryFolders linked;
  linked.AddFile(In("zqunsetup.exe"));
  linked.AddFolder(In("Res"), true);
  EXPECT_TRUE(HoldsOtherThanLast(linked, kDir));
}

// A folder typed as "c:\lower\Zq" is stored as "C:\lower\Zq", and the
// uninstaller started as Explorer starts it finds its links by the exact comparison.
TEST(SetupFolderForm, OneFormWhereverTheFolderIsStored) {
  const std::string yun = "\xDF\x5C";  // 運, its trail byte that of "\"
  MemoryFolders fs;
  fs.AddFolder("C:\\lower\\Zq");
  fs.AddFolder("C:\\Program Files");
  fs.AddAlias("C:\\PROGRA~1", "C:\\Program Files");
  fs.AddFolder("D:\\" + yun + "\\Data");
  const struct {
    std::string typed, stored;
  } cases[] = {
      {"c:\\lower\\Zq", "C:\\lower\\Zq"},
      {"c:\\lower\\Zq\\", "C:\\lower\\Zq"},
      {"C:\\LOWER\\zq", "C:\\lower\\Zq"},
      {"c:/lower/zq/", "C:\\lower\\Zq"},
      {"c:\\lower\\Zq\\zqunsetup.exe", "C:\\lower\\Zq\\zqunsetup.exe"},  // not there yet: as written
      {"c:\\Lower\\New\\Sub", "C:\\lower\\New\\Sub"},
      {"c:\\progra~1\\zq", "C:\\Program Files\\zq"},
      {"d:\\" + yun + "\\data", "D:\\" + yun + "\\Data"},
      {"c:\\lo*\\Zq", "C:\\lo*\\Zq"},       // a pattern is no name
      {"c:\\lower\\..\\lower", "C:\\lower\\..\\lower"},
      {"c:", "C:"},
      {"c:relative", "c:relative"},
      {"\\\\host\\share\\zq", "\\\\host\\share\\zq"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StoredFormOf(fs, c.typed), c.stored) << c.typed;

  // Installed from the lower-case text; the uninstaller's own path as Explorer gives it.
  const std::string folder = StoredFormOf(fs, "c:\\lower\\Zq\\");
  const std::string link = JoinInstallPath(folder, kClientExe);
  EXPECT_TRUE(PointsIntoFolder(link, TargetFolderOf(StoredFormOf(fs, "C:\\lower\\Zq\\zqunsetup.exe"))));
  EXPECT_TRUE(PointsIntoFolder(link, TargetFolderOf(StoredFormOf(fs, "c:\\LOWER\\ZQ\\zqunsetup.exe"))));
}

}  // namespace
