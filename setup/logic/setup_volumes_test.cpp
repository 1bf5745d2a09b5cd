// The setup's work with files, from a fresh install through an update to the
// uninstall, on volumes of every kind it meets: one whose final paths can be
// read, one whose cannot (a RAM disk, a mounted image: the mount manager does
// not know it), and one a sync client keeps (its files and folders reparse
// points that are no links). Each goes as on the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "setup/logic/FolderContents.h"
#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"
#include "setup/logic/MemoryFolders.h"
#include "setup/logic/OwnFiles.h"
#include "setup/logic/ShortcutRemoval.h"
#include "setup/logic/StagedFiles.h"
#include "setup/logic/SuiteRemoval.h"
#include "setup/logic/Uninstall.h"

using namespace zqsetup;

namespace {

using Names = std::vector<std::string>;

const std::string kDir = "R:\\apps\\zq";
const std::string kDesktop = "R:\\me\\Desktop";
const std::string kPrograms = "R:\\me\\Programs";
const std::string kLink = "Corvane.lnk";
const Names kPayload = {"Tavrin.exe", "zqunsetup.exe", "Tavrin.XML", "Res/", "Res/login/bg.png",
                        "Res/button/done.png", "Res/progress/Sip.png"};

std::string In(const std::string& relative) { return kDir + "\\" + relative; }

// A shortcut here is a file whose content is its target.
std::string TargetOf(const FolderAccess& fs, const std::string& path) {
  std::string target;
  return fs.ReadFile(path, 1000, &target) ? target : std::string();
}

// The extraction's steps with the payload, every file holding `version` and its
// name; the entry named `failing` cannot be read. The undo follows a failure.
Placing InstallPayload(MemoryFolders& fs, const std::string& version, const std::string& failing = "") {
  StagedFiles files(fs, kDir);
  Placing placing = files.MakeFolders("") ? Placing::kPlaced : Placing::kFailed;
  for (std::size_t i = 0; i < kPayload.size() && placing == Placing::kPlaced; ++i) {
    const std::string name = WithBackslashes(kPayload[i]);
    if (name.back() == '\\') {
      if (!files.MakeFolders(TrimTrailingBackslashes(name))) placing = Placing::kFailed;
      continue;
    }
    FileContent content = FileContent::Of(version + " " + name);
    if (name == failing) content.fill = [](const FileContent::Writer&) { return false; };
    if (!files.MakeFolders(TargetFolderOf(name)) || !files.Stage(name, content, static_cast<int>(i)))
      placing = Placing::kFailed;
  }
  int failed = -1;
  if (placing == Placing::kPlaced) placing = files.Place(nullptr, &failed);
  if (placing == Placing::kPlaced) files.DropBackups();
  else files.Undo();
  return placing;
}

// The finishing steps' files: the record, the Programs-menu and desktop shortcuts.
bool FinishInstall(MemoryFolders& fs) {
  const FileContent link = FileContent::Of(In(kClientExe));
  OwnFiles programs(fs, kPrograms);
  return OwnFiles(fs, kDir).Replace(kRecordFile, FileContent::Of(RecordText(kPayload))) &&
         programs.MakeFolders(kProductFolder, nullptr) &&
         programs.Replace(std::string(kProductFolder) + "\\" + kLink, link) &&
         OwnFiles(fs, kDesktop).Replace(kLink, link);
}

// Every file below the install folder, as stored.
Names FilesIn(const MemoryFolders& fs, const std::string& folder) {
  Names files;
  for (const std::string& file : fs.Files())
    if (NameKey(file).compare(0, folder.size() + 1, NameKey(folder + "\\")) == 0) files.push_back(file);
  return files;
}

bool AnyStagingCopy(const MemoryFolders& fs) {
  for (const std::string& file : fs.Files())
    if (!StagingTargetOf(file).empty()) return true;
  return false;
}

// What a sync client makes of a folder: each file and folder a placeholder.
void Synced(MemoryFolders* fs, const std::string& folder) {
  for (const std::string& file : FilesIn(*fs, folder)) fs->AddPlaceholder(file, false, fs->ContentAt(file));
}

struct Volume {
  const char* what;
  void (*before)(MemoryFolders*);   // the volume and the user's folders, before the first install
  void (*synced)(MemoryFolders*);   // after each install
};

const Volume kVolumes[] = {
    {"a volume with final paths", [](MemoryFolders*) {}, [](MemoryFolders*) {}},
    {"a volume without final paths", [](MemoryFolders* fs) { fs->NoFinalPaths(); }, [](MemoryFolders*) {}},
    {"a volume a sync client keeps",
     [](MemoryFolders* fs) {
       fs->AddPlaceholder(kPrograms + "\\" + kProductFolder, true);
       fs->AddPlaceholder(kDesktop + "\\mine.txt", false, "my own");
     },
     [](MemoryFolders* fs) {
       for (const char* folder : {"Res", "Res\\login", "Res\\button", "Res\\progress"})
         fs->AddPlaceholder(In(folder), true);
       Synced(fs, kDir);
       Synced(fs, kDesktop);
       Synced(fs, kPrograms);
     }},
};

TEST(SetupVolumes, InstallUpdateAndUninstallGoAsAnywhereElse) {
  for (const Volume& volume : kVolumes) {
    SCOPED_TRACE(volume.what);
    MemoryFolders fs;
    fs.AddFolder("R:\\apps");
    fs.AddFolder(kDesktop);
    fs.AddFolder(kPrograms);
    volume.before(&fs);

    // A fresh install that fails half-way leaves nothing, not even the folders it made.
    EXPECT_EQ(InstallPayload(fs, "v1", "Res\\button\\done.png"), Placing::kFailed);
    EXPECT_FALSE(fs.Has(In("Tavrin.exe~0000")));
    EXPECT_FALSE(fs.Has(kDir));

    // A fresh install.
    ASSERT_EQ(InstallPayload(fs, "v1"), Placing::kPlaced);
    EXPECT_TRUE(FinishInstall(fs));
    volume.synced(&fs);
    EXPECT_EQ(fs.ContentAt(In("Res\\login\\bg.png")), "v1 Res\\login\\bg.png");
    EXPECT_FALSE(AnyStagingCopy(fs));
    // The done page's look at the shortcuts.
    EXPECT_EQ(OwnFiles(fs, kDesktop).Judge(kLink), Place::kOwn);
    EXPECT_EQ(OwnFiles(fs, kPrograms).Judge(std::string(kProductFolder) + "\\" + kLink), Place::kOwn);

    // The folder is the suite's: its record is read, and without one its files tell.
    std::string record;
    EXPECT_TRUE(OwnFiles(fs, kDir).Read(kRecordFile, kMaxRecordBytes, &record));
    EXPECT_EQ(WhatFolderHolds(fs, kDir, kPayload), FolderHolding::kSuite);

    // An update that fails puts the old files back; one that does not replaces them.
    EXPECT_EQ(InstallPayload(fs, "v2", "Res\\progress\\Sip.png"), Placing::kFailed);
    EXPECT_EQ(fs.ContentAt(In("Tavrin.exe")), "v1 Tavrin.exe");
    EXPECT_FALSE(AnyStagingCopy(fs));
    EXPECT_EQ(InstallPayload(fs, "v2"), Placing::kPlaced);
    volume.synced(&fs);
    EXPECT_EQ(fs.ContentAt(In("Tavrin.exe")), "v2 Tavrin.exe");
    EXPECT_FALSE(AnyStagingCopy(fs));
    // A file held past the wait: the files placed before it go back.
    fs.Hold(In("zqunsetup.exe"));
    EXPECT_EQ(InstallPayload(fs, "v3"), Placing::kInUse);
    EXPECT_GT(fs.waits, 0);
    fs.Release(In("zqunsetup.exe"));
    EXPECT_EQ(fs.ContentAt(In("Tavrin.exe")), "v2 Tavrin.exe");
    EXPECT_FALSE(AnyStagingCopy(fs));

    // The uninstall: the shortcuts, the suite's files, and what the batch file takes after it.
    const auto targetOf = [&fs](const std::string& path) { return TargetOf(fs, path); };
    EXPECT_TRUE(RemoveShortcutsInto(fs, kDesktop, "", kDir, targetOf));
    EXPECT_TRUE(RemoveShortcutsInto(fs, kPrograms, kProductFolder, kDir, targetOf));
    EXPECT_FALSE(fs.Has(kDesktop + "\\" + kLink));
    EXPECT_FALSE(fs.Has(kPrograms + "\\" + kProductFolder));
    EXPECT_EQ(RemoveSuite(fs, kDir, {}, kPayload), Names{});
    EXPECT_EQ(RemoveOwnFile(fs, kDir, kRecordFile), Removal::kGone);
    EXPECT_EQ(FilesToRemoveLast(fs, kDir), FilesOfTheBatch());
    EXPECT_FALSE(HoldsOtherThanLast(fs, kDir));
    EXPECT_EQ(FilesIn(fs, kDir), (Names{In("Res\\button\\done.png"), In("Res\\progress\\Sip.png"),
                                        In("zqunsetup.exe")}));
  }
}

// A name that leads elsewhere is kept with what it leads to, on a volume
// whose final paths cannot be read too: there a link is told by its tag where
// the volume gives its links one, as Windows does; where it gives none
// either, as Wine does, nothing that is there is removed, and the removal says
// so. A shortcut kept so is said to stay.
TEST(SetupVolumes, ANameThatLeadsElsewhereIsKeptAndSaid) {
  const struct {
    const char* what;
    bool finalPaths, tags;
    Removal linked;  // of a file below a folder link
  } volumes[] = {
      {"without final paths, links tagged", false, true, Removal::kKept},
      {"with final paths, links untagged", true, false, Removal::kKept},
      {"without final paths or tags", false, false, Removal::kFailed},
  };
  for (const auto& v : volumes) {
    SCOPED_TRACE(v.what);
    MemoryFolders fs;
    if (!v.finalPaths) fs.NoFinalPaths();
    if (!v.tags) fs.UntaggedLinks();
    fs.AddFolder("R:\\apps");
    fs.AddFolder(kDesktop);
    ASSERT_EQ(InstallPayload(fs, "v1"), Placing::kPlaced);
    fs.AddFile("D:\\mine\\copy.lnk", false, In(kClientExe));  // the user's copy of the shortcut
    fs.AddFile("D:\\mine\\pics\\a.png", false, "mine");
    fs.AddFileLinkTo(kDesktop + "\\" + kLink, "D:\\mine\\copy.lnk", v.tags);
    if (v.tags) fs.AddLinkTo(In("Res\\pics"), "D:\\mine\\pics");
    else fs.AddUntaggedLinkTo(In("Res\\pics"), "D:\\mine\\pics");
    const auto targetOf = [&fs](const std::string& path) { return TargetOf(fs, path); };
    EXPECT_FALSE(RemoveShortcutsInto(fs, kDesktop, "", kDir, targetOf));
    EXPECT_EQ(OwnFiles(fs, kDir).Judge("Res\\pics\\a.png"), Place::kElsewhere);
    EXPECT_EQ(OwnFiles(fs, kDir).Remove("Res\\pics\\a.png"), v.linked);
    for (const char* file : {"D:\\mine\\copy.lnk", "D:\\mine\\pics\\a.png"}) EXPECT_TRUE(fs.Has(file)) << file;
    EXPECT_TRUE(fs.LeadsElsewhere(kDesktop + "\\" + kLink));
  }
}

// Wine without Z:: the profile's folders lie in the home folder, which no drive
// letter reaches, and their names' final paths are Unix paths. A name there is
// its folder's own where that path says so: the shortcuts are made, seen as the
// suite's and removed; a link there to the user's file beside it is still told
// by where it leads, kept with that file, and said to stay.
TEST(SetupVolumes, FoldersOutsideEveryDriveAreJudgedByTheirUnixPaths) {
  MemoryFolders fs;
  fs.UntaggedLinks();
  fs.NameOutsideDrives("R:\\me", "\\\\?\\unix\\home\\me");
  fs.AddFolder("R:\\apps");
  fs.AddFolder(kDesktop);
  fs.AddFolder(kPrograms);
  ASSERT_EQ(InstallPayload(fs, "v1"), Placing::kPlaced);
  EXPECT_TRUE(FinishInstall(fs));
  EXPECT_EQ(OwnFiles(fs, kDesktop).Judge(kLink), Place::kOwn);
  EXPECT_EQ(OwnFiles(fs, kPrograms).Judge(std::string(kProductFolder) + "\\" + kLink), Place::kOwn);

  fs.AddFile("R:\\me\\copy.lnk", false, In(kClientExe));  // the user's copy of the shortcut
  fs.AddFileLinkTo(kDesktop + "\\mine.lnk", "R:\\me\\copy.lnk");
  const auto targetOf = [&fs](const std::string& path) { return TargetOf(fs, path); };
  EXPECT_FALSE(RemoveShortcutsInto(fs, kDesktop, "", kDir, targetOf));
  EXPECT_FALSE(fs.Has(kDesktop + "\\" + kLink));
  EXPECT_TRUE(fs.LeadsElsewhere(kDesktop + "\\mine.lnk"));
  EXPECT_EQ(fs.ContentAt("R:\\me\\copy.lnk"), In(kClientExe));
  EXPECT_TRUE(RemoveShortcutsInto(fs, kPrograms, kProductFolder, kDir, targetOf));
  EXPECT_FALSE(fs.Has(kPrograms + "\\" + kProductFolder));
}

// Where neither a final path nor a tag tells a link from a plain name (Wine,
// where a final path cannot be read), the install goes only where nothing is:
// an update moves nothing aside, and the uninstall leaves every name that is
// there and names the suite's files it left, the user's file a link leads to
// untouched.
TEST(SetupVolumes, WhereNothingTellsALinkNoNameThereIsActedOn) {
  MemoryFolders fs;
  fs.NoFinalPaths();
  fs.UntaggedLinks();
  fs.AddFolder("R:\\apps");
  fs.AddFolder(kDesktop);
  fs.AddFolder(kPrograms);
  ASSERT_EQ(InstallPayload(fs, "v1"), Placing::kPlaced);
  EXPECT_TRUE(FinishInstall(fs));
  fs.AddFile("D:\\mine\\notes.txt", false, "my notes");
  fs.AddFileLinkTo(In("config.ini"), "D:\\mine\\notes.txt");
  fs.AddFile("D:\\mine\\client.exe", false, "my program");
  fs.AddFileLinkTo(In("Tavrin.exe"), "D:\\mine\\client.exe");

  // The update's look at its folder finds files it cannot take for the suite's
  // (the installer then says the folder is not empty), and its placing moves none.
  EXPECT_EQ(WhatFolderHolds(fs, kDir, kPayload), FolderHolding::kOther);
  EXPECT_EQ(InstallPayload(fs, "v2"), Placing::kFailed);
  EXPECT_EQ(fs.ContentAt(In("zqunsetup.exe")), "v1 zqunsetup.exe");
  EXPECT_FALSE(AnyStagingCopy(fs));

  const auto targetOf = [&fs](const std::string& path) { return TargetOf(fs, path); };
  EXPECT_FALSE(RemoveShortcutsInto(fs, kDesktop, "", kDir, targetOf));
  const Names left = RemoveSuite(fs, kDir, {}, kPayload);
  for (const char* file : {"config.ini", "Tavrin.exe", "Tavrin.XML", "Res\\login\\bg.png"})
    EXPECT_NE(std::find(left.begin(), left.end(), file), left.end()) << file << " is not named";
  EXPECT_EQ(fs.ContentAt(In("Tavrin.XML")), "v1 Tavrin.XML");
  EXPECT_EQ(fs.ContentAt("D:\\mine\\notes.txt"), "my notes");
  EXPECT_EQ(fs.ContentAt("D:\\mine\\client.exe"), "my program");
}

}  // namespace
