// The uninstall's decisions on a folder, over a file system kept in memory:
// what it removes and what it says stayed, what a folder holds before an
// install, what the batch file deletes after the uninstaller, the one form a
// folder is stored in, and which paths reach the install folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "setup/logic/FolderAccess.h"
#include "setup/logic/FolderContents.h"
#include "setup/logic/FolderForm.h"
#include "setup/logic/FolderIdentity.h"
#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"
#include "setup/logic/MemoryFolders.h"
#include "setup/logic/OwnFiles.h"
#include "setup/logic/SuiteRemoval.h"
#include "setup/logic/Uninstall.h"

using namespace zqsetup;

namespace {

using Names = std::vector<std::string>;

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
      // Names of the suite's that lead to the user's files elsewhere: link and file stay, and
      // neither is named as left (the user can do nothing about them by trying again).
      {"a recorded file, a file the client writes and a staging copy leading elsewhere", {"Tavrin.XML"},
       [](MemoryFolders* fs) {
         for (const char* file : {"D:\\userdata2\\important.ini", "D:\\userdata2\\secret.key",
                                  "D:\\userdata2\\old.exe", "D:\\userdata2\\bg.png"})
           fs->AddFile(file);
         fs->AddFileLinkTo(In("Tavrin.XML"), "D:\\userdata2\\important.ini");
         fs->AddFileLinkTo(In("config.ini"), "D:\\userdata2\\secret.key");
         fs->AddFileLinkTo(In("Tavrin.exe~0001"), "D:\\userdata2\\old.exe");
         fs->AddFileLinkTo(In("Res\\login\\bg.png"), "D:\\userdata2\\bg.png");
       },
       {},
       With(kLast, {In("Tavrin.XML"), In("config.ini"), In("Tavrin.exe~0001"), In("Res\\login\\bg.png"),
                    "D:\\userdata2\\important.ini", "D:\\userdata2\\secret.key", "D:\\userdata2\\old.exe",
                    "D:\\userdata2\\bg.png"})},
      {"a file that cannot be told to be the folder's own stays", {},
       [](MemoryFolders* fs) { fs->Seal(In("Tavrin.XML")); }, {}, With(kLast, {In("Tavrin.XML")})},
      {"a name leading to another file of the folder keeps that file", {},
       [](MemoryFolders* fs) {
         fs->AddFile(In("notes.txt"));
         fs->AddFileLinkTo(In("user.dat"), In("notes.txt"));
       },
       {}, With(kLast, {In("notes.txt"), In("user.dat")})},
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

// The batch file deletes what goes last only where it is its own place in the
// folder: nothing through a folder link, no name that leads to a file elsewhere.
TEST(SetupRemoval, TheBatchFileDeletesNothingThatLeadsElsewhere) {
  const Names images = UninstallerImages();
  const Names all = With(FilesOfTheBatch(), {});
  const auto without = [&](const Names& gone) {
    Names kept;
    for (const std::string& file : all)
      if (std::find(gone.begin(), gone.end(), file) == gone.end()) kept.push_back(file);
    return kept;
  };
  const struct {
    const char* what;
    void (*setUp)(MemoryFolders*);
    Names last;
  } cases[] = {
      {"an install as made", [](MemoryFolders*) {}, all},
      {"Res\\button a junction", [](MemoryFolders* fs) { fs->AddFolder(In("Res\\button"), true); },
       without({kUninstallButtonImage, kUninstallCloseImage})},
      {"Res\\progress a junction", [](MemoryFolders* fs) { fs->AddFolder(In("Res\\progress"), true); },
       without({kProgressBackImage, kProgressFillImage, kProgressShimmerImage})},
      {"Res a junction", [](MemoryFolders* fs) { fs->AddFolder(In("Res"), true); }, without(images)},
      {"the uninstaller a link to a copy elsewhere",
       [](MemoryFolders* fs) {
         fs->AddFile("D:\\tools\\zqunsetup.exe");
         fs->AddFileLinkTo(In("zqunsetup.exe"), "D:\\tools\\zqunsetup.exe");
       },
       without({"zqunsetup.exe"})},
      {"an image a link to the user's picture",
       [](MemoryFolders* fs) {
         fs->AddFile("D:\\pics\\a.png");
         fs->AddFileLinkTo(In(kUninstallButtonImage), "D:\\pics\\a.png");
       },
       without({kUninstallButtonImage})},
      {"a folder of the user's where an image goes",
       [](MemoryFolders* fs) {
         fs->AddFolder(In(kUninstallButtonImage));
         fs->AddFile(In(std::string(kUninstallButtonImage) + "\\mine.txt"));
       },
       without({kUninstallButtonImage})},
      // The uninstaller writes the batch afresh over a link of its name (the link replaced
      // itself): the batch deletes its own file, so the folder can go.
      {"del.bat a link to the user's file",
       [](MemoryFolders* fs) {
         fs->AddFile("D:\\notes.txt");
         fs->AddFileLinkTo(In("del.bat"), "D:\\notes.txt");
       },
       all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFolders fs;
    AddInstall(&fs);
    fs.AddFile(In("del.bat"));
    c.setUp(&fs);
    const Names last = FilesToRemoveLast(fs, kDir);
    EXPECT_EQ(With(last, {}), c.last);
    const std::string batch = DeleteBatchText(kDir, last);
    for (const std::string& file : all) {
      const bool deleted = batch.find("del /f /q \"" + In(file) + "\"") != std::string::npos;
      EXPECT_EQ(deleted, std::find(last.begin(), last.end(), file) != last.end()) << file << "\n" << batch;
    }
    // Each folder of images goes only when none of its images leads elsewhere.
    for (const char* sub : {"Res\\button", "Res\\progress"}) {
      if (batch.find("rd \"" + In(sub) + "\"") != std::string::npos) {
        EXPECT_NE(batch.find(In(sub) + "\\"), std::string::npos) << sub;
      }
    }
    // The uninstaller waited for only when the batch may delete it; the folder always last.
    EXPECT_EQ(batch.find(":wait") != std::string::npos,
              std::find(last.begin(), last.end(), "zqunsetup.exe") != last.end());
    EXPECT_EQ(batch.rfind("rd \"" + kDir + "\""), batch.size() - kDir.size() - 5) << batch;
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
  // But for the record's name: the install refuses it with what every such name gets.
  for (bool other : {false, true}) {
    MemoryFolders recordLinked;
    recordLinked.AddFile(In("Tavrin.exe"));
    if (other) recordLinked.AddFile(In("notes.txt"));
    recordLinked.AddFile("D:\\list.txt");
    recordLinked.AddFileLinkTo(In(kRecordFile), "D:\\list.txt");
    EXPECT_EQ(WhatFolderHolds(recordLinked, kDir, payload), other ? FolderHolding::kOther : FolderHolding::kSuite);
  }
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
  // The names of what goes last, leading to files elsewhere, are the user's too; but for
  // the batch file's, which the batch is written over.
  for (const char* name : {"zqunsetup.exe", "zqsetup.lst", "del.bat", kUninstallButtonImage}) {
    MemoryFolders fs;
    fs.AddFile(In("zqunsetup.exe"));
    fs.AddFile("D:\\mine.txt");
    fs.AddFileLinkTo(In(name), "D:\\mine.txt");
    EXPECT_EQ(HoldsOtherThanLast(fs, kDir), std::string(name) != "del.bat") << name;
  }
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

// The install in C:\vivevir and what leads to it: a junction, a drive mapped
// onto its parent, one mapped onto the folder itself, an 8.3 alias; and
// another install beside it, with a junction of its own.
MemoryFolders PathsToTwoInstalls() {
  MemoryFolders fs;
  for (const char* file : {"C:\\vivevir\\Tavrin.exe", "C:\\vivevir\\zqunsetup.exe", "C:\\vivevir\\Res\\x.png",
                           "C:\\vivevir2\\Tavrin.exe", "C:\\vivevir2\\zqunsetup.exe"})
    fs.AddFile(file);
  fs.AddLinkTo("C:\\jl", "C:\\vivevir");
  fs.AddLinkTo("C:\\jl2", "C:\\vivevir2");
  fs.MapDrive("M:", "C:");
  fs.MapDrive("N:", "C:\\vivevir");
  fs.AddAlias("C:\\VIVEV~1", "C:\\vivevir");
  return fs;
}

// The uninstaller started by any path to its folder: each link into the
// folder goes, by whatever path it names it, and no link to another folder.
TEST(SetupFolderIdentity, ALinkLeadsIntoTheFolderByAnyPathToIt) {
  const MemoryFolders fs = PathsToTwoInstalls();
  const struct {
    const char* target;
    bool intoTheFolder;
  } cases[] = {
      {"C:\\vivevir\\Tavrin.exe", true},
      {"C:\\vivevir\\zqunsetup.exe", true},
      {"C:\\VIVEVIR\\Tavrin.exe", true},  // another case, one folder on disk
      {"C:\\VIVEV~1\\Tavrin.exe", true},
      {"C:\\jl\\Tavrin.exe", true},
      {"M:\\vivevir\\Tavrin.exe", true},
      {"N:\\Tavrin.exe", true},
      {"C:\\vivevir\\gone.exe", true},  // its file gone: the folder is this one still
      {"C:\\vivevir2\\Tavrin.exe", false},
      {"C:\\jl2\\Tavrin.exe", false},
      {"M:\\vivevir2\\Tavrin.exe", false},
      {"C:\\vivevir\\Res\\x.png", false},  // a folder below it
      {"N:\\Res\\x.png", false},
      {"C:\\Tavrin.exe", false},  // the one above it
      {"M:\\Tavrin.exe", false},
      {"C:\\gone\\Tavrin.exe", false},
      {"Tavrin.exe", false},
      {"", false},
  };
  // The uninstaller's own folder as it was started.
  for (const char* folder : {"C:\\vivevir", "C:\\jl", "M:\\vivevir", "C:\\VIVEV~1"}) {
    for (const auto& c : cases)
      EXPECT_EQ(LeadsIntoFolder(fs, c.target, folder), c.intoTheFolder) << c.target << " from " << folder;
  }
}

// At the end the entry goes while it names this folder's uninstaller, by
// any path to the folder, and never the entry of another install.
TEST(SetupFolderIdentity, TheEntryNamesTheFolderByAnyPathToIt) {
  const MemoryFolders fs = PathsToTwoInstalls();
  const struct {
    const char* registered;
    bool namesTheFolder;
  } cases[] = {
      {"\"C:\\vivevir\\zqunsetup.exe\"", true},
      {"\"C:\\jl\\zqunsetup.exe\"", true},
      {"M:\\vivevir\\zqunsetup.exe", true},
      {"\"N:\\zqunsetup.exe\"", true},
      {"\"C:\\VIVEV~1\\ZQUNSETUP.EXE\"", true},
      {"\"C:/jl/zqunsetup.exe\"", true},
      {"\"C:\\vivevir2\\zqunsetup.exe\"", false},
      {"\"C:\\jl2\\zqunsetup.exe\"", false},
      {"\"C:\\jl\\Tavrin.exe\"", false},  // another program in the folder
      {"\"C:\\jl\\Res\\zqunsetup.exe\"", false},
      {"\"M:\\zqunsetup.exe\"", false},
      {"\"C:\\gone\\zqunsetup.exe\"", false},
      {"zqunsetup.exe", false},
      {"", false},
  };
  for (const char* folder : {"C:\\vivevir", "C:\\jl", "M:\\vivevir"}) {
    for (const auto& c : cases)
      EXPECT_EQ(EntryNamesFolder(fs, c.registered, folder), c.namesTheFolder) << c.registered << " from " << folder;
  }
}

// With nothing to open, the text still decides as it always did: the link's
// folder exactly, the entry without regard to case.
TEST(SetupFolderIdentity, WhatCannotBeOpenedIsComparedAsWritten) {
  const MemoryFolders none;
  EXPECT_TRUE(LeadsIntoFolder(none, "C:\\gone\\Tavrin.exe", "C:\\gone"));
  EXPECT_FALSE(LeadsIntoFolder(none, "C:\\GONE\\Tavrin.exe", "C:\\gone"));
  EXPECT_FALSE(LeadsIntoFolder(none, "C:\\gone2\\Tavrin.exe", "C:\\gone"));
  EXPECT_TRUE(EntryNamesFolder(none, "\"c:\\GONE\\zqunsetup.exe\"", "C:\\gone"));
  EXPECT_FALSE(EntryNamesFolder(none, "\"C:\\gone2\\zqunsetup.exe\"", "C:\\gone"));
  EXPECT_TRUE(IsSameFolder(none, "C:\\gone", "C:\\gone"));
  EXPECT_FALSE(IsSameFolder(none, "", ""));
}

// A name below the install folder is its own place only where, on disk, it is
// the folder's own final path joined with that name, by whatever path the
// folder was reached: the setup deletes nothing else.
TEST(SetupFolderIdentity, ANameIsItsOwnPlaceOnlyWhereItLeadsNowhereElse) {
  MemoryFolders fs = PathsToTwoInstalls();
  fs.AddFile("D:\\userdata2\\important.ini");
  fs.AddFileLinkTo("C:\\vivevir\\config.ini", "D:\\userdata2\\important.ini");
  fs.AddFileLinkTo("C:\\vivevir\\user.dat", "C:\\vivevir\\Tavrin.exe");  // another name in the folder
  fs.AddFile("D:\\skins\\a.png");
  fs.AddLinkTo("C:\\vivevir\\Skin", "D:\\skins");
  const struct {
    const char* relative;
    bool own;
  } cases[] = {
      {"Tavrin.exe", true},     {"TAVRIN.EXE", true}, {"Res\\x.png", true},  {"Res/x.png", true},
      {"Res", true},            {"Res\\", true},
      {"gone.dll", true},  // nothing there: nothing elsewhere is reached
      {"config.ini", false},    {"user.dat", false},  {"Skin", false},       {"Skin\\a.png", false},
  };
  for (const char* folder : {"C:\\vivevir", "C:\\vivevir\\", "C:\\jl", "M:\\vivevir", "N:", "C:\\VIVEV~1"}) {
    for (const auto& c : cases) EXPECT_EQ(IsOwnPlace(fs, folder, c.relative), c.own) << c.relative << " in " << folder;
  }
  // What leads elsewhere is kept, and so is what it leads to; the folder's own file goes.
  EXPECT_EQ(RemoveOwnFile(fs, "C:\\jl", "config.ini"), Removal::kKept);
  EXPECT_TRUE(fs.Has("D:\\userdata2\\important.ini"));
  EXPECT_EQ(RemoveOwnFile(fs, "C:\\jl", "user.dat"), Removal::kKept);
  EXPECT_TRUE(fs.Has("C:\\vivevir\\Tavrin.exe"));
  EXPECT_EQ(RemoveOwnFile(fs, "C:\\jl", "Tavrin.exe"), Removal::kGone);
  EXPECT_FALSE(fs.Has("C:\\vivevir\\Tavrin.exe"));
  EXPECT_EQ(RemoveOwnFile(fs, "C:\\jl", "gone.dll"), Removal::kGone);
  fs.AddFile("C:\\vivevir\\held.dll", true);
  EXPECT_EQ(RemoveOwnFile(fs, "C:\\vivevir", "held.dll"), Removal::kFailed);
}

// One uninstaller for each folder: one lock for every path to it.
TEST(SetupFolderIdentity, OneLockNameForEveryPathToAFolder) {
  const MemoryFolders fs = PathsToTwoInstalls();
  const std::string name = UninstallerLockName(fs, "C:\\vivevir");
  for (const char* same : {"C:\\jl", "M:\\vivevir", "c:\\VIVEVIR", "C:\\VIVEV~1", "C:\\vivevir\\", "N:"})
    EXPECT_EQ(UninstallerLockName(fs, same), name) << same;
  for (const char* other : {"C:\\vivevir2", "C:\\jl2", "M:\\vivevir2", "C:\\vivevir\\Res", "C:\\gone", "D:\\gone"})
    EXPECT_NE(UninstallerLockName(fs, other), name) << other;
  EXPECT_NE(UninstallerLockName(fs, "C:\\gone"), UninstallerLockName(fs, "D:\\gone"));
  // A session's name, with no "\" after its namespace (a GBK trail byte may be one).
  const std::string yun = UninstallerLockName(fs, "C:\\data\\\xDF\x5C");
  EXPECT_EQ(yun.rfind('\\'), std::string("Local").size()) << yun;
  EXPECT_EQ(name.rfind('\\'), std::string("Local").size()) << name;
}

// The batch file's "rd" names where the folder really is when the folder is
// a link: "rd" of it would take the junction (Windows) or leave the link
// (Wine). Through a mapped drive or a link further up it reaches the folder;
// where the real path would give cmd paths too long for it, as started.
TEST(SetupFolderIdentity, TheBatchFileRemovesTheRealFolder) {
  MemoryFolders fs = PathsToTwoInstalls();
  fs.AddFolder("C:\\apps\\zq");
  fs.AddLinkTo("C:\\up", "C:\\apps");
  fs.AddLinkTo("C:\\dangling", "C:\\nowhere");
  fs.AddUntaggedLinkTo("C:\\wl", "C:\\vivevir");  // a folder link as Wine shows it
  fs.AddFolder("C:\\long");
  fs.NameAs("C:\\long", "C:\\lon");  // Wine cuts a name too long for its file system
  // A link to a folder whose files' paths cmd cannot take.
  const std::string deep = "C:\\deep\\" + std::string(200, 'a') + "\\" + std::string(30, 'b');
  fs.AddFolder(deep);
  fs.AddUntaggedLinkTo("C:\\dl", deep);
  EXPECT_EQ(RealFolderOf(fs, "C:\\dl"), "C:\\dl");
  const std::string shorter = deep.substr(0, deep.rfind('\\'));
  fs.AddUntaggedLinkTo("C:\\sl", shorter);
  EXPECT_EQ(RealFolderOf(fs, "C:\\sl"), shorter);
  const struct {
    const char* started;
    const char* real;
  } cases[] = {
      {"C:\\wl", "C:\\vivevir"},     {"C:\\long", "C:\\long"},
      {"C:\\vivevir", "C:\\vivevir"},   {"C:\\jl", "C:\\vivevir"},     {"C:\\jl\\", "C:\\vivevir"},
      {"M:\\vivevir", "M:\\vivevir"},   {"C:\\up\\zq", "C:\\up\\zq"},    {"C:\\dangling", "C:\\dangling"},
      {"C:\\gone", "C:\\gone"},
  };
  for (const auto& c : cases) EXPECT_EQ(RealFolderOf(fs, c.started), c.real) << c.started;
  const std::string batch = DeleteBatchText(RealFolderOf(fs, "C:\\jl"), FilesOfTheBatch());
  EXPECT_NE(batch.find("& rd \"C:\\vivevir\""), std::string::npos) << batch;
  EXPECT_EQ(batch.find("C:\\jl"), std::string::npos) << batch;
  // Named by a drive's root (Wine, a letter mapped onto the folder): as started.
  fs.NameAs("C:\\vivevir", "N:\\");
  EXPECT_EQ(RealFolderOf(fs, "C:\\jl"), "C:\\jl");
}

}  // namespace
