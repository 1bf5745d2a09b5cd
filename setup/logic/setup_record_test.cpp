// The record of the suite's files and what an uninstall removes by it: only
// the suite's files and the folders they leave empty; a record that names
// anything outside the folder is refused whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"
#include "setup/logic/Uninstall.h"

using namespace zqsetup;

namespace {

using Names = std::vector<std::string>;

std::string Record(const std::string& lines) { return "ZQSETUP FILES 1\r\n" + lines; }

TEST(SetupRecord, ReadsWhatItWrites) {
  const Names names = {"Tavrin.exe", "Res/", "Res/button/done.png", "res/\xB8\xF6\xC8\xCB/\xDF\x5C.png", "zqunsetup.exe"};
  Names read = {"stale"};
  ASSERT_TRUE(ParseRecord(RecordText(names), &read));
  EXPECT_EQ(read, names);
  EXPECT_EQ(RecordText({"a.txt"}), "ZQSETUP FILES 1\r\na.txt\r\n");
  // LF alone, no last line end, an empty record.
  ASSERT_TRUE(ParseRecord("ZQSETUP FILES 1\nTavrin.exe\nRes/x.png", &read));
  EXPECT_EQ(read, (Names{"Tavrin.exe", "Res/x.png"}));
  ASSERT_TRUE(ParseRecord("ZQSETUP FILES 1\r\n", &read));
  EXPECT_TRUE(read.empty());
  // Names equal but for case are one file.
  ASSERT_TRUE(ParseRecord(Record("Tavrin.exe\r\nTAVRIN.EXE\r\n"), &read));
  EXPECT_EQ(read, Names{"Tavrin.exe"});
}

// Each of these must never make the uninstaller delete anything: the whole
// record is refused.
TEST(SetupRecord, HostileOrBrokenRecordsAreRefusedWhole) {
  const std::vector<std::string> refused = {
      "",
      "Tavrin.exe\r\n",                            // no header
      "ZQSETUP FILES 2\r\nTavrin.exe\r\n",         // another format
      Record("Tavrin.exe\r\n..\\..\\Windows\\x\r\n"),
      Record("../x\r\n"),
      Record("Res/../../x\r\n"),                   // reduces to x: not as written
      Record("C:\\Windows\\win.ini\r\n"),
      Record("C:x\r\n"),
      Record("\\abs\r\n"),
      Record("/abs\r\n"),
      Record("\\\\host\\share\\x\r\n"),
      Record("nul\r\n"),
      Record("Res/CON.png\r\n"),
      Record("./x\r\n"),
      Record("Res/./x\r\n"),
      Record("Res/.\r\n"),
      Record(".\r\n"),
      Record("TAVRIN~1.EXE\r\n"),                  // another file's short name
      Record("a|b\r\n"),
      Record("a:b\r\n"),
      Record("Tavrin.exe\r\n\r\nx\r\n"),           // an empty line
      Record(std::string("a\0b\r\n", 5)),
      Record("abc\xB1\r\n"),                       // half a character
      Record(std::string(300, 'a') + "\r\n"),
  };
  for (const std::string& text : refused) {
    Names read = {"stale"};
    EXPECT_FALSE(ParseRecord(text, &read)) << text;
    EXPECT_TRUE(read.empty()) << text;
  }
  // Bounded: names and bytes.
  std::string many;
  for (std::size_t i = 0; i <= kMaxRecordNames; ++i) many += "f" + std::to_string(i) + "\r\n";
  Names read;
  EXPECT_FALSE(ParseRecord(Record(many), &read));
  EXPECT_FALSE(ParseRecord(Record(std::string(kMaxRecordBytes, 'a')), &read));
}

TEST(SetupRecord, MergedNamesKeepTheFirstSpelling) {
  EXPECT_EQ(MergeNames({"Tavrin.exe", "Res/a.png"}, {"TAVRIN.EXE", "res/b.png", "Res/A.png", "old.dll"}),
            (Names{"Tavrin.exe", "Res/a.png", "res/b.png", "old.dll"}));
}

TEST(SetupRecord, SuiteFilesAndStagingCopies) {
  EXPECT_EQ(StagingTargetOf("Tavrin.exe~0000"), "Tavrin.exe");
  EXPECT_EQ(StagingTargetOf("res\\x.png~9999"), "res\\x.png");
  EXPECT_EQ(StagingTargetOf("Tavrin.exe~000"), "");
  EXPECT_EQ(StagingTargetOf("Tavrin.exe~00a0"), "");
  EXPECT_EQ(StagingTargetOf("~0000"), "");
  EXPECT_EQ(StagingTargetOf("\x81~0000"), "");  // the "~" is the trail byte of a character

  const Names names = {"Tavrin.exe", "Res/", "Res/button/done.png"};
  for (const char* ours : {"Tavrin.exe", "tavrin.EXE", "Res\\button\\done.png", "res/BUTTON/done.png",
                           "Tavrin.exe~0001", "user.dat", "config.ini", "zqsetup.exe", "zqsetup.exe.part",
                           "stockname.data.tmp", "zqsetup.lst", "del.bat"})
    EXPECT_TRUE(IsSuiteFile(ours, names)) << ours;
  for (const char* theirs : {"notes.txt", "Res", "Res\\mine.png", "button\\done.png", "Tavrin.exe.bak",
                             "photos\\a.jpg", "zqsetup_update.exe"})
    EXPECT_FALSE(IsSuiteFile(theirs, names)) << theirs;
}

TEST(SetupRecord, LongestFolderCoversEveryPathTheProgramsBuild) {
  // A short payload: the client's own "stockname.data.tmp" is then the longest name.
  EXPECT_EQ(MaxInstallFolderBytes({"a"}), 259u - 1 - 18);
  EXPECT_EQ(MaxInstallFolderBytes({"Tavrin.exe", "res/Button/x.png"}), 247u - 1 - 10);
  EXPECT_EQ(MaxInstallFolderBytes({std::string(240, 'n')}), 259u - 1 - 240 - 5);
}

// The uninstaller, its record and the images it shows go after it, by the batch file.
TEST(SetupUninstall, RemovesTheRecordsFilesTheClientsAndEmptyFolders) {
  const RemovalPlan plan = PlanRemoval(
      {"Tavrin.exe", "Res/", "Res/button/", "Res/button/done.png", "Res/Button/x.png", "res/\xDF\x5C/x.png",
       "zqunsetup.exe", "zqsetup.lst", "config.ini", "Res/login/bg.png", "Res/progress/Sip.png"});
  EXPECT_EQ(plan.files,
            (Names{"Tavrin.exe", "Res\\Button\\x.png", "res\\\xDF\x5C\\x.png", "config.ini", "Res\\login\\bg.png",
                   "user.dat", "user.key", "stockname.data", "zqsetup.exe", "stockname.data.tmp",
                   "zqsetup.exe.part"}));
  // Deepest first; the folders holding files count too.
  // "res" and "Res" are one folder.
  EXPECT_EQ(plan.folders, (Names{"Res\\button", "res\\\xDF\x5C", "Res\\login", "Res\\progress", "Res"}));
  EXPECT_TRUE(PlanRemoval({}).folders.empty());
  EXPECT_EQ(PlanRemoval({}).files.size(), ClientWrittenFiles().size());
}

TEST(SetupUninstall, WhatGoesAfterTheUninstaller) {
  for (const char* last : {"zqunsetup.exe", "ZQUNSETUP.EXE", "zqsetup.lst", "del.bat", "Res\\button\\done.png",
                           "res/BUTTON/uninstall_close.png", "Res\\progress\\Sip.png"})
    EXPECT_TRUE(GoesLast(last)) << last;
  for (const char* other : {"Tavrin.exe", "Res\\button\\other.png", "notes.txt", "Res", "Res\\progress"})
    EXPECT_FALSE(GoesLast(other)) << other;
}

TEST(SetupUninstall, WhatStayedIsNamed) {
  EXPECT_EQ(LeftoverText({}), "");
  EXPECT_EQ(LeftoverText({"Tavrin.XML"}), "无法删除 Tavrin.XML");
  EXPECT_EQ(LeftoverText({"Tavrin.XML", "Res\\a.png", "user.dat"}), "无法删除 Tavrin.XML 等3个文件");
}

}  // namespace
