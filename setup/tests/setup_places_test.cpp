// The setup's one place for files over Wine's file system, where only Wine
// shows it: a dangling symbolic link at a staging name, which no look finds
// yet no file can be made at, folders made by the zip wrapper below a folder
// link to the user's, and a hard link to a read-only file of the user's.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SetupTestSupport.h"
#include "TestZip.h"
#include "setup/installer/PayloadExtractor.h"
#include "setup/installer/ZipReader.h"
#include "setup/logic/InstallRecord.h"
#include "setup/logic/OwnFiles.h"
#include "setup/shared/RecordFile.h"
#include "setup/shared/WinFolderAccess.h"

using namespace setuptest;

namespace {

const std::string kBase = "C:\\zqplaces";
const std::string kInstall = kBase + "\\inst";
const std::string kUsers = "C:\\userdata";

class SetupPlaces : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveTree(kBase);
    ::CreateDirectoryA(kBase.c_str(), nullptr);
    ::CreateDirectoryA(kUsers.c_str(), nullptr);
  }
  void TearDown() override {
    // No look finds a dangling link: its name is free again once the link is gone.
    for (const std::string& link : m_links)
      EXPECT_TRUE(UnlinkInPrefix(PrefixPathOf(link), link) && WaitFor([&] { return !Dangles(link); }, 5000)) << link;
    RemoveTree(kBase);
  }
  // A symbolic link at `path` to a file that is gone.
  bool DanglingLinkAt(const std::string& path) {
    const std::string gone = kUsers + "\\gone.txt";
    if (!WriteWholeFile(gone, "gone") || !FileLinkInPrefix(path, gone)) return false;
    m_links.push_back(path);
    return ::DeleteFileA(gone.c_str()) && Dangles(path);
  }
  // Nothing a look finds, yet the name is taken.
  static bool Dangles(const std::string& path) {
    if (::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_EXISTS;
    ::CloseHandle(file);
    ::DeleteFileA(path.c_str());
    return false;
  }

  std::vector<std::string> m_links;
};

ZipResult InstallServerList(const std::string& folder, const std::string& data) {
  const std::string zip = BuildTestZip({{"Tavrin.XML", data}});
  return ExtractPayload(zip.data(), static_cast<unsigned>(zip.size()), folder + "\\", nullptr).result;
}

// Each work goes on past the link to the next free number, and leaves the link
// as it was. Before, the first three gave up (a reinstall failed with 0x200,
// and the uninstaller's 完成 turned into 重试 for ever); the update's backup
// was moved onto the link, which Wine lets replace it.
TEST_F(SetupPlaces, ADanglingLinkAtAStagingNameIsPassedOver) {
  const struct {
    const char* what;
    const char* dangling;
    const char* name;
    bool (*act)(const std::string& folder);
  } cases[] = {
      {"an update's staging copy", "Tavrin.XML~0000", "Tavrin.XML",
       [](const std::string& folder) { return InstallServerList(folder, "new") == kZipOk; }},
      // The copy takes ~0000: the old file's backup name passes over ~0001.
      {"an update's backup", "Tavrin.XML~0001", "Tavrin.XML",
       [](const std::string& folder) { return InstallServerList(folder, "new") == kZipOk; }},
      {"the record", "zqsetup.lst~0000", "zqsetup.lst",
       [](const std::string& folder) { return zqsetup::WriteRecordFile(folder, {"new"}); }},
      {"the batch file", "del.bat~0000", "del.bat",
       [](const std::string& folder) {
         zqsetup::WinFolderAccess fs;
         return zqsetup::OwnFiles(fs, folder).Replace(zqsetup::kBatchFile, zqsetup::FileContent::Of("new"));
       }},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = kBase + "\\row" + std::to_string(++row);  // one of its own: the link stays in it
    ASSERT_EQ(InstallServerList(folder, "old"), kZipOk);
    ASSERT_TRUE(WriteWholeFile(folder + "\\" + c.name, "old"));
    ASSERT_TRUE(DanglingLinkAt(folder + "\\" + c.dangling));
    EXPECT_TRUE(c.act(folder));
    std::string got;
    EXPECT_TRUE(ReadWholeFile(folder + "\\" + c.name, &got));
    EXPECT_NE(got.find("new"), std::string::npos) << got;
    EXPECT_TRUE(Dangles(folder + "\\" + c.dangling));
    // No staging copy or backup left beside them.
    std::vector<std::string> files = ListFiles(folder), want = {"Tavrin.XML"};
    if (want.front() != c.name) want.push_back(c.name);
    std::sort(files.begin(), files.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(files, want);
  }
}

// The wrapper makes folders and writes files below its root through the one
// place: nothing in a folder of the user's that a name there leads to.
TEST_F(SetupPlaces, TheWrapperWritesNothingThroughALink) {
  const std::string mine = kUsers + "\\zipfolders";
  RemoveTree(mine);
  ASSERT_TRUE(::CreateDirectoryA(mine.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(kInstall.c_str(), nullptr));
  ASSERT_TRUE(FileLinkInPrefix(kInstall + "\\Res", mine));
  m_links.push_back(kInstall + "\\Res");
  char before[MAX_PATH] = {};
  ::GetCurrentDirectoryA(sizeof before, before);
  ASSERT_TRUE(::SetCurrentDirectoryA(kInstall.c_str()));  // the wrapper's root
  TestZipEntry linked("Res/new/", ""), own("Own/sub/", "");
  linked.external = own.external = 0x10;  // folder entries
  const std::string zip = BuildTestZip({linked, own, {"Res/x.png", "x"}, {"Own/y.png", "y"}});
  ZipHandle* h = OpenZipFromMemory(zip.data(), static_cast<unsigned>(zip.size()));
  ::SetCurrentDirectoryA(before);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->reader->Extract("Res\\new\\", 0), kZipOk);  // a folder entry: nothing to say
  EXPECT_EQ(h->reader->Extract("Own\\sub\\", 1), kZipOk);
  EXPECT_EQ(h->reader->Extract("Res/x.png", 2), kZipNoArchive);
  EXPECT_EQ(h->reader->Extract("Own/y.png", 3), kZipOk);
  EXPECT_EQ(CloseZip(h), kZipOk);
  EnsureDirectory((kInstall + "\\").c_str(), "Res\\deeper\\down");
  EnsureDirectory((kInstall + "\\").c_str(), "Own/next");
  EXPECT_TRUE(ListFiles(mine).empty()) << ::testing::PrintToString(ListFiles(mine));
  EXPECT_FALSE(FolderExists(mine + "\\new"));
  EXPECT_FALSE(FolderExists(mine + "\\deeper"));
  EXPECT_TRUE(FolderExists(kInstall + "\\Own\\sub"));
  EXPECT_TRUE(FolderExists(kInstall + "\\Own\\next"));
  EXPECT_TRUE(FileExists(kInstall + "\\Own\\y.png"));
  RemoveTree(mine);
}

// A read-only file of the user's with a second name in the install folder (a
// hard link): removing that name leaves the user's name as it was, read-only
// too, as the attribute is the file's and not the name's. A read-only file with
// no other name goes as any other.
TEST_F(SetupPlaces, RemovingAHardLinkLeavesTheOtherNameReadOnly) {
  const std::string mine = kUsers + "\\linked_notes.txt";
  ::SetFileAttributesA(mine.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileA(mine.c_str());
  ASSERT_TRUE(WriteWholeFile(mine, "my notes"));
  ASSERT_TRUE(::CreateDirectoryA(kInstall.c_str(), nullptr));
  ASSERT_TRUE(::CreateHardLinkA((kInstall + "\\config.ini").c_str(), mine.c_str(), nullptr));
  ASSERT_TRUE(::SetFileAttributesA(mine.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(WriteWholeFile(kInstall + "\\user.dat", "remembered"));
  ASSERT_TRUE(::SetFileAttributesA((kInstall + "\\user.dat").c_str(), FILE_ATTRIBUTE_READONLY));

  zqsetup::WinFolderAccess fs;
  for (const char* name : {"config.ini", "user.dat"}) {
    EXPECT_EQ(zqsetup::RemoveOwnFile(fs, kInstall, name), zqsetup::Removal::kGone) << name;
    EXPECT_FALSE(FileExists(kInstall + "\\" + name)) << name;
  }
  EXPECT_EQ(::GetFileAttributesA(mine.c_str()), DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE});
  std::string got;
  EXPECT_TRUE(ReadWholeFile(mine, &got));
  EXPECT_EQ(got, "my notes");
  ::SetFileAttributesA(mine.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileA(mine.c_str());
}

}  // namespace
