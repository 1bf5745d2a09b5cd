// The one place the setup changes folders through: it acts only on names that
// are the folder's own, and what a link leads to is never written, moved or
// deleted through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/logic/MemoryFolders.h"
#include "setup/logic/OwnFiles.h"
#include "setup/logic/StagedFiles.h"

using namespace zqsetup;

namespace {

const std::string kDir = "C:\\zq";
const std::string kUser = "D:\\userdata";
std::string In(const std::string& relative) { return kDir + "\\" + relative; }
std::string Users(const std::string& name) { return kUser + "\\" + name; }

// An install with a user's files behind names of every kind that leads elsewhere.
MemoryFolders InstallWithLinks() {
  MemoryFolders fs;
  fs.AddFile(In("Tavrin.exe"), false, "client");
  fs.AddFile(In("Res\\button\\done.png"), false, "image");
  fs.AddFile(In("held.dll"), true, "held");
  for (const char* name : {"notes.txt", "progs\\a.lnk", "upd8\\left.png"}) fs.AddFile(Users(name), false, name);
  fs.AddFileLinkTo(In("del.bat"), Users("notes.txt"));
  fs.AddFileLinkTo(In("zqsetup.lst~0000"), Users("notes.txt"));
  fs.AddLinkTo(In("Res\\tagged"), Users("upd8"));           // a junction, as Windows shows it
  fs.AddUntaggedLinkTo(In("Res\\update"), Users("upd8"));   // a folder link as Wine shows it
  fs.AddFile(In("sealed.dat"), false, "sealed");
  fs.Seal(In("sealed.dat"));
  fs.AddPlaceholder(In("cloud.dat"), false, "cloud");  // a synced file, no link
  fs.AddPlaceholder(In("Res\\cloud"), true);
  fs.AddFile(In("Res\\cloud\\x.png"), false, "synced");
  fs.AddLinkTo("C:\\jl", kDir);  // the install folder reached through a junction
  fs.MapDrive("M:", "C:");
  return fs;
}

TEST(SetupOwnFiles, ANameIsJudgedWhereItIsOnDisk) {
  MemoryFolders fs = InstallWithLinks();
  const struct {
    const char* relative;
    Place place;
  } cases[] = {
      {"Tavrin.exe", Place::kOwn},
      {"TAVRIN.EXE", Place::kOwn},
      {"Res/button/done.png", Place::kOwn},
      {"Res\\button", Place::kOwn},
      {"gone.dll", Place::kFree},
      {"Res\\new\\x.png", Place::kFree},
      {"del.bat", Place::kElsewhere},  // a link to a user's file, plain to look at
      {"Res\\tagged", Place::kElsewhere},
      {"Res\\tagged\\left.png", Place::kElsewhere},
      {"Res\\update", Place::kElsewhere},            // no tag: where it leads tells
      {"Res\\update\\left.png", Place::kElsewhere},  // below it, there
      {"Res\\update\\new.png", Place::kElsewhere},   // and not there yet
      {"sealed.dat", Place::kElsewhere},             // there, but where it leads cannot be read
      {"cloud.dat", Place::kOwn},                    // reparse points that are no links
      {"Res\\cloud", Place::kOwn},
      {"Res\\cloud\\x.png", Place::kOwn},
      {"", Place::kOwn},
  };
  for (const std::string& base : {kDir, kDir + "\\", std::string("C:\\jl"), std::string("M:\\zq")})
    for (const auto& c : cases) EXPECT_EQ(OwnFiles(fs, base).Judge(c.relative), c.place) << c.relative << " in " << base;
}

// Reparse points are links only by their tag: a cloud file's placeholder or a
// deduplicated file is an ordinary file, and goes like one.
TEST(SetupOwnFiles, OnlyJunctionsAndSymbolicLinksAreLinks) {
  const struct {
    std::uint32_t attributes, tag;
    bool link;
  } cases[] = {
      {0x410, 0xA0000003, true},   // junction
      {0x400, 0xA000000C, true},   // symbolic link to a file
      {0x410, 0xA000000C, true},   // symbolic link to a folder
      {0x420, 0x9000001A, false},  // cloud placeholder
      {0x420, 0x9000601A, false},
      {0x420, 0x80000013, false},  // deduplicated
      {0x20, 0xA000000C, false},   // no reparse point: the tag field means nothing
      {0x410, 1, false},           // Wine: judged by where it leads
  };
  for (const auto& c : cases) EXPECT_EQ(IsLinkReparse(c.attributes, c.tag), c.link) << std::hex << c.tag;
}

// Each change keeps every file of the user's where it was with its content.
TEST(SetupOwnFiles, NothingIsChangedThroughALink) {
  const auto userFilesIntact = [](const MemoryFolders& fs) {
    for (const char* name : {"notes.txt", "progs\\a.lnk", "upd8\\left.png"})
      EXPECT_EQ(fs.ContentAt(Users(name)), name) << name;
  };
  const struct {
    const char* what;
    bool (*act)(OwnFiles&, MemoryFolders&);
  } cases[] = {
      {"the batch file written afresh over a link of its name",
       [](OwnFiles& files, MemoryFolders& fs) {
         return files.Replace("del.bat", FileContent::Of("batch")) && fs.ContentAt(In("del.bat")) == "batch" &&
                !fs.LeadsElsewhere(In("del.bat"));
       }},
      {"the record written past a staging name that is a link",
       [](OwnFiles& files, MemoryFolders& fs) {
         return files.Replace("zqsetup.lst", FileContent::Of("record")) && fs.ContentAt(In("zqsetup.lst")) == "record" &&
                fs.LeadsElsewhere(In("zqsetup.lst~0000"));
       }},
      {"nothing written into a folder link",
       [](OwnFiles& files, MemoryFolders& fs) {
         return !files.Replace("Res\\update\\left.png", FileContent::Of("payload")) &&
                !files.CreateNew("Res\\update\\new.png", FileContent::Of("payload")) &&
                files.CreateStaged("Res\\update\\left.png", FileContent::Of("payload")).empty() &&
                !fs.Has(Users("upd8\\new.png"));
       }},
      {"no folder made in a folder link, none on a link's name",
       [](OwnFiles& files, MemoryFolders&) {
         return !files.MakeFolders("Res\\update\\sub", nullptr) && !files.MakeFolders("del.bat", nullptr);
       }},
      {"nothing moved from or onto a link",
       [](OwnFiles& files, MemoryFolders& fs) {
         return files.Move("del.bat", "del.old", false) == MoveResult::kFailed &&
                files.Move("Tavrin.exe", "del.bat", true) == MoveResult::kFailed &&
                files.Move("Res\\update\\left.png", "left.png", false) == MoveResult::kFailed &&
                fs.ContentAt(In("Tavrin.exe")) == "client";
       }},
      {"nothing deleted through a link, nor what cannot be told",
       [](OwnFiles& files, MemoryFolders& fs) {
         return files.Remove("del.bat") == Removal::kKept && files.Remove("Res\\update\\left.png") == Removal::kKept &&
                files.Remove("sealed.dat") == Removal::kKept && fs.Has(In("sealed.dat"));
       }},
      {"no folder link removed as an empty folder",
       [](OwnFiles& files, MemoryFolders& fs) {
         files.RemoveEmptyFolder("Res\\update");
         return fs.Has(In("Res\\update"));
       }},
      {"nothing read through a link",
       [](OwnFiles& files, MemoryFolders&) {
         std::string text;
         return !files.Read("del.bat", 100, &text) && text.empty();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFolders fs = InstallWithLinks();
    OwnFiles files(fs, "C:\\jl");
    EXPECT_TRUE(c.act(files, fs));
    userFilesIntact(fs);
  }
}

// The folder's own files change as asked, by any path to the folder.
TEST(SetupOwnFiles, TheFoldersOwnFilesChange) {
  MemoryFolders fs = InstallWithLinks();
  OwnFiles files(fs, "M:\\zq");
  std::string text;
  EXPECT_TRUE(files.Read("Tavrin.exe", 100, &text));
  EXPECT_EQ(text, "client");
  EXPECT_FALSE(files.Read("Tavrin.exe", 3, &text));  // past the bound

  // A staged copy takes the first free name, and goes into place past the old file.
  fs.AddFile(In("Tavrin.exe~0000"));
  const std::string copy = files.CreateStaged("Tavrin.exe", FileContent::Of("new client"));
  EXPECT_EQ(copy, "Tavrin.exe~0001");
  MoveResult aside = MoveResult::kFailed;
  const std::string backup = files.MoveAside("Tavrin.exe", &aside);
  EXPECT_EQ(backup, "Tavrin.exe~0002");
  EXPECT_EQ(aside, MoveResult::kMoved);
  EXPECT_EQ(files.Move(copy, "Tavrin.exe", false), MoveResult::kMoved);
  EXPECT_EQ(fs.ContentAt(In("Tavrin.exe")), "new client");
  EXPECT_EQ(fs.ContentAt(In("Tavrin.exe~0002")), "client");
  EXPECT_EQ(files.Move(backup, "Tavrin.exe", false), MoveResult::kTaken);
  EXPECT_EQ(files.Move("held.dll", "held.old", false), MoveResult::kInUse);
  // A file held by another program stays, and so does no name made for it.
  EXPECT_EQ(files.MoveAside("held.dll", &aside), "");
  EXPECT_EQ(aside, MoveResult::kInUse);
  EXPECT_FALSE(fs.Has(In("held.dll~0000")));

  // Replaced in one step; a content that fails leaves the old file and no copy.
  EXPECT_TRUE(files.Replace("Tavrin.XML", FileContent::Of("servers")));
  FileContent failing;
  failing.fill = [](const FileContent::Writer& write) { return write("x", 1) && false; };
  EXPECT_FALSE(files.Replace("Tavrin.XML", failing));
  EXPECT_EQ(fs.ContentAt(In("Tavrin.XML")), "servers");
  EXPECT_FALSE(fs.Has(In("Tavrin.XML~0000")));

  // A file held a moment by another program is replaced once it is let go; one held on
  // keeps its content, and the copy goes.
  fs.AddFile(In("shortcut.lnk"), true, "old");
  fs.onWait = [](MemoryFolders* folders) { folders->Release(In("shortcut.lnk")); };
  EXPECT_TRUE(files.Replace("shortcut.lnk", FileContent::Of("new")));
  EXPECT_EQ(fs.ContentAt(In("shortcut.lnk")), "new");
  EXPECT_EQ(fs.waits, 1);
  fs.AddFile(In("shortcut.lnk"), true, "old");
  fs.onWait = nullptr;
  EXPECT_FALSE(files.Replace("shortcut.lnk", FileContent::Of("new")));
  EXPECT_EQ(fs.ContentAt(In("shortcut.lnk")), "old");
  EXPECT_GT(fs.waits, 2);
  EXPECT_FALSE(fs.Has(In("shortcut.lnk~0000")));

  // Folders made top down, and removed again only while empty.
  std::vector<std::string> made;
  EXPECT_TRUE(files.MakeFolders("Res\\a\\b", &made));
  EXPECT_EQ(made, (std::vector<std::string>{"M:\\zq\\Res\\a", "M:\\zq\\Res\\a\\b"}));
  EXPECT_TRUE(files.CreateNew("Res\\a\\b\\x.png", FileContent::Of("x")));
  EXPECT_FALSE(files.CreateNew("Res\\a\\b\\x.png", FileContent::Of("y")));
  files.RemoveMadeFolder(made.back());
  EXPECT_TRUE(fs.Has(In("Res\\a\\b")));
  EXPECT_EQ(files.Remove("Res\\a\\b\\x.png"), Removal::kGone);
  for (auto d = made.rbegin(); d != made.rend(); ++d) files.RemoveMadeFolder(*d);
  EXPECT_FALSE(fs.Has(In("Res\\a")));
  EXPECT_EQ(files.Remove("held.dll"), Removal::kFailed);
  EXPECT_EQ(files.Remove("gone.dll"), Removal::kGone);
}

// A staging copy made here is the folder's own while it is there, also where
// its final path cannot be read (Wine cuts a name too long for its file
// system, so a long name's copy is found under another name).
TEST(SetupOwnFiles, AStagingCopyMadeHereIsTheFoldersOwn) {
  MemoryFolders fs = InstallWithLinks();
  fs.Seal(In("Tavrin.exe~0000"));
  fs.Seal(In("Tavrin.XML~0000"));
  OwnFiles files(fs, kDir);
  const std::string copy = files.CreateStaged("Tavrin.exe", FileContent::Of("new client"));
  ASSERT_EQ(copy, "Tavrin.exe~0000");
  EXPECT_EQ(files.Judge(copy), Place::kOwn);
  MoveResult aside = MoveResult::kFailed;
  const std::string backup = files.MoveAside("Tavrin.exe", &aside);
  EXPECT_EQ(aside, MoveResult::kMoved);
  EXPECT_EQ(files.Move(copy, "Tavrin.exe", false), MoveResult::kMoved);
  EXPECT_EQ(fs.ContentAt(In("Tavrin.exe")), "new client");
  EXPECT_EQ(files.Remove(backup), Removal::kGone);
  // A copy left when the content failed goes too.
  FileContent failing;
  failing.fill = [](const FileContent::Writer& write) { return write("x", 1) && false; };
  EXPECT_FALSE(files.Replace("Tavrin.XML", failing));
  EXPECT_TRUE(files.Replace("Tavrin.XML", FileContent::Of("servers")));
  EXPECT_EQ(fs.ContentAt(In("Tavrin.XML")), "servers");
  EXPECT_FALSE(fs.Has(In("Tavrin.XML~0000")));
  // One made by another is judged as any name is.
  fs.AddFile(In("Tavrin.exe~0001"));
  fs.Seal(In("Tavrin.exe~0001"));
  EXPECT_EQ(files.Judge("Tavrin.exe~0001"), Place::kElsewhere);
}

// A dangling link at a staging name (Wine: no look finds it, yet no file can be
// made there, and a move onto it replaces it) is passed over to the next free
// number, and stays as the user left it.
bool UpdateTheServerList(MemoryFolders& fs) {
  StagedFiles files(fs, kDir);
  int failed = -1;
  const bool placed =
      files.Stage("Tavrin.XML", FileContent::Of("new"), 0) && files.Place(nullptr, &failed) == Placing::kPlaced;
  files.DropBackups();
  return placed;
}

TEST(SetupOwnFiles, ADanglingLinkAtAStagingNameIsPassedOver) {
  const struct {
    const char* what;
    const char* dangling;
    const char* name;
    bool (*act)(MemoryFolders&);
  } cases[] = {
      {"the batch file", "del.bat~0000", "del.bat",
       [](MemoryFolders& fs) { return OwnFiles(fs, kDir).Replace("del.bat", FileContent::Of("new")); }},
      {"the record", "zqsetup.lst~0000", "zqsetup.lst",
       [](MemoryFolders& fs) { return OwnFiles(fs, kDir).Replace("zqsetup.lst", FileContent::Of("new")); }},
      {"an update's staging copy", "Tavrin.XML~0000", "Tavrin.XML", UpdateTheServerList},
      // The copy takes ~0000: the old file's backup name passes over ~0001.
      {"an update's backup", "Tavrin.XML~0001", "Tavrin.XML", UpdateTheServerList},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFolders fs;
    fs.AddFile(In(c.name), false, "old");
    fs.AddDanglingLink(In(c.dangling));
    EXPECT_TRUE(c.act(fs));
    EXPECT_EQ(fs.ContentAt(In(c.name)), "new");
    EXPECT_TRUE(fs.HasDanglingLink(In(c.dangling)));
    EXPECT_EQ(fs.Files(), std::vector<std::string>{In(c.name)});
  }
}

// A new install folder is made with the folders above it that are missing.
TEST(SetupOwnFiles, TheBaseFolderIsMadeTopDown) {
  MemoryFolders fs;
  fs.AddFolder("C:\\apps");
  OwnFiles files(fs, "C:\\apps\\new\\zq\\");
  std::vector<std::string> made;
  EXPECT_TRUE(files.MakeFolders("", &made));
  EXPECT_EQ(made, (std::vector<std::string>{"C:\\apps\\new", "C:\\apps\\new\\zq"}));
  for (auto d = made.rbegin(); d != made.rend(); ++d) files.RemoveMadeFolder(*d);
  EXPECT_FALSE(fs.Has("C:\\apps\\new"));
  EXPECT_TRUE(fs.Has("C:\\apps"));
}

}  // namespace
