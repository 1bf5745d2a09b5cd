// The uninstaller in a Wine prefix of its own: after an install it removes the
// folder, the entry and the links into the folder, and nothing else; a copy
// started in a folder without the suite removes nothing; running it again is
// harmless; a record listing too little still takes the whole suite; one runs
// at a time for each install folder; the entry goes only while it names the
// uninstaller's folder, and an install the entry does not name is still removed
// from its own folder, however the uninstaller's path was written, also through
// a link to its folder or a drive mapped onto it.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <shlguid.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SetupTestSupport.h"
#include "setup/installer/InstallerIds.h"
#include "setup/logic/Uninstall.h"
#include "setup/shared/ClientProcess.h"
#include "setup/shared/InstallFolder.h"
#include "setup/shared/SetupTexts.h"
#include "setup/shared/ShellFolders.h"
#include "setup/shared/ShortcutReader.h"
#include "setup/shared/UninstallEntry.h"
#include "setup/uninstaller/UninstallerIds.h"

using namespace setuptest;

namespace {

const std::string kFolder = "C:\\vivevir";
const std::string kSibling = "C:\\vivevir2";
const std::string kCopy = "C:\\copy";

bool MakeLink(const std::string& path, const std::string& target) {
  IShellLinkA* link = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
    return false;
  link->SetPath(target.c_str());
  IPersistFile* file = nullptr;
  bool saved = false;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t wide[MAX_PATH] = {};
    ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    saved = SUCCEEDED(file->Save(wide, TRUE));
    file->Release();
  }
  link->Release();
  return saved;
}

bool IsEmptyFolder(const std::string& folder) {
  WIN32_FIND_DATAA f;
  HANDLE h = ::FindFirstFileA((folder + "\\*").c_str(), &f);
  if (h == INVALID_HANDLE_VALUE) return true;
  bool empty = true;
  do {
    const std::string name = f.cFileName;
    if (name != "." && name != "..") empty = false;
  } while (empty && ::FindNextFileA(h, &f));
  ::FindClose(h);
  return empty;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(SetupUninstall, RemovesOnlyWhatTheInstallMade) {
  ASSERT_NO_FATAL_FAILURE(InstallByUpdate(kFolder));
  ASSERT_TRUE(FileExists(kFolder + "\\zqunsetup.exe"));
  const std::string programs = zqsetup::ShellFolderPath(CSIDL_PROGRAMS) + "\\vivevir";
  const std::string desktop = zqsetup::ShellFolderPath(CSIDL_DESKTOPDIRECTORY);
  const std::string clientLink = std::string(zqsetup::kDisplayName) + ".lnk";
  ASSERT_TRUE(FileExists(programs + "\\" + clientLink));

  // What is not ours: a sibling folder and links elsewhere. A link naming the
  // folder in another case leads into it all the same: it goes.
  ::CreateDirectoryA(kSibling.c_str(), nullptr);
  ASSERT_TRUE(WriteWholeFile(kSibling + "\\Tavrin.exe", "not the client"));
  ASSERT_TRUE(MakeLink(desktop + "\\other.lnk", kSibling + "\\Tavrin.exe"));
  ASSERT_TRUE(MakeLink(desktop + "\\upper.lnk", "C:\\VIVEVIR\\Tavrin.exe"));
  ASSERT_TRUE(MakeLink(programs + "\\other.lnk", kSibling + "\\Tavrin.exe"));

  // A copy started from a folder without the suite removes nothing, and its button does nothing.
  ::CreateDirectoryA(kCopy.c_str(), nullptr);
  ASSERT_TRUE(WriteWholeFile(kCopy + "\\notes.txt", "mine"));
  ASSERT_TRUE(::CopyFileA((kFolder + "\\zqunsetup.exe").c_str(), (kCopy + "\\zqunsetup.exe").c_str(), FALSE));
  {
    Program copy;
    HWND wnd = StartUninstaller(&copy, kCopy + "\\zqunsetup.exe");
    ASSERT_NE(wnd, nullptr);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(wnd, IDC_UNINSTALL)));
    EXPECT_TRUE(Screenshot(wnd, L"uninstall_elsewhere.png"));
    ClickControl(::GetDlgItem(wnd, IDC_UNINSTALL));
    EXPECT_TRUE(SettlePosted(::GetDlgItem(wnd, IDC_CLOSE_BTN))) << "the click on the disabled 卸载 handled";
    ClickControl(::GetDlgItem(wnd, IDC_CLOSE_BTN));
    EXPECT_TRUE(copy.WaitExit(10000));
  }
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "\"" + kFolder + "\\zqunsetup.exe\"");
  EXPECT_TRUE(FileExists(programs + "\\" + clientLink));
  EXPECT_TRUE(FileExists(desktop + "\\" + clientLink));
  EXPECT_FALSE(FileExists(kCopy + "\\del.bat"));

  // The real one, which ends a running client.
  RunningClient running;
  ASSERT_TRUE(running.Start("C:\\running"));
  Program uninstall;
  HWND wnd = StartUninstaller(&uninstall, kFolder + "\\zqunsetup.exe");
  ASSERT_NE(wnd, nullptr);
  EXPECT_TRUE(running.program.WaitExit(10000)) << "the running client was not ended";
  HWND button = ::GetDlgItem(wnd, IDC_UNINSTALL);
  EXPECT_TRUE(::IsWindowEnabled(button));
  EXPECT_EQ(TextOf(button), "\xD0\xB6\xD4\xD8");  // 卸载
  EXPECT_TRUE(Screenshot(wnd, L"uninstall_before.png"));
  ClickControl(button);
  ASSERT_TRUE(WaitFor([&] { return TextOf(button) == "\xCD\xEA\xB3\xC9"; }, 10000));  // 完成
  WaitPainted(wnd);
  EXPECT_TRUE(Screenshot(wnd, L"uninstall_after.png"));

  EXPECT_FALSE(FileExists(programs + "\\" + clientLink));
  EXPECT_FALSE(FileExists(programs + "\\" + zqsetup::kUninstallLink));
  EXPECT_FALSE(FileExists(desktop + "\\" + clientLink));
  EXPECT_TRUE(FileExists(programs + "\\other.lnk"));
  EXPECT_TRUE(FileExists(desktop + "\\other.lnk"));
  EXPECT_FALSE(FileExists(desktop + "\\upper.lnk"));
  // The entry goes with the folder, when 完成 hands it to the batch file.
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "\"C:\\vivevir\\zqunsetup.exe\"");

  ClickControl(button);  // 完成: the batch file takes the folder
  // Read while its pings run, before its "rd" takes it with the folder.
  std::string batch;
  EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(kFolder + "\\del.bat", &batch) && !batch.empty(); }, 3000));
  EXPECT_EQ(batch, zqsetup::DeleteBatchText(kFolder, zqsetup::FilesOfTheBatch()));
  EXPECT_TRUE(uninstall.WaitExit(10000));
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "");
  HKEY key = nullptr;
  EXPECT_NE(::RegOpenKeyExA(HKEY_CURRENT_USER, zqsetup::kUninstallKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  // Wine's cmd empties the folder but cannot remove it while it runs the batch
  // file from it; Windows removes the folder as well.
  EXPECT_TRUE(WaitFor([&] { return !FolderExists(kFolder) || IsEmptyFolder(kFolder); }, 30000))
      << "the folder still holds files";
  EXPECT_TRUE(FileExists(kSibling + "\\Tavrin.exe"));
  EXPECT_TRUE(FolderExists(programs));  // holds a link that is not ours

  // Again, from the copy, with the entry gone too: still nothing.
  Program again;
  HWND wnd2 = StartUninstaller(&again, kCopy + "\\zqunsetup.exe");
  ASSERT_NE(wnd2, nullptr);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(wnd2, IDC_UNINSTALL)));
  ClickControl(::GetDlgItem(wnd2, IDC_CLOSE_BTN));
  EXPECT_TRUE(again.WaitExit(10000));
  EXPECT_EQ(Sorted(ListFiles(kCopy)), Sorted({"notes.txt", "zqunsetup.exe"}));
  EXPECT_TRUE(FileExists(kSibling + "\\Tavrin.exe"));
  EXPECT_TRUE(FileExists(desktop + "\\other.lnk"));
}

// The uninstall of `folder` to its end, where the window says the folder was
// kept for other files (shown in `shot`), and the batch file has run.
void UninstallKeepingTheFolder(const std::string& folder, const wchar_t* shot) {
  Program uninstall;
  HWND wnd = StartUninstaller(&uninstall, folder + "\\zqunsetup.exe");
  ASSERT_NE(wnd, nullptr);
  ASSERT_EQ(RemoveAndWait(wnd), kDone);
  EXPECT_EQ(TextOf(::GetDlgItem(wnd, IDC_NOTE)), zqsetup::kFolderKeptText);
  EXPECT_TRUE(Screenshot(wnd, shot));
  ASSERT_NO_FATAL_FAILURE(FinishAndWaitForTheBatch(&uninstall, wnd));
}

bool IsReadOnly(const std::string& path) {
  const DWORD a = ::GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

// The uninstall takes what the suite put there and nothing else: the user's
// files in the folder and in its Res folder (read-only ones too) stay, with
// the folders that hold them, and the window says the folder was kept.
TEST(SetupUninstall, TheUsersFilesInTheFolderSurvive) {
  const std::string folder = "C:\\kept";
  ASSERT_NO_FATAL_FAILURE(InstallByUpdate(folder));
  ::DeleteFileA((folder + "\\zqsetup.exe").c_str());
  // What the client writes there itself.
  ASSERT_TRUE(WriteWholeFile(folder + "\\user.dat", "remembered"));
  ASSERT_TRUE(WriteWholeFile(folder + "\\config.ini", "[Update]"));
  const std::string notes = "\xCE\xD2\xB5\xC4\xB1\xCA\xBC\xC7.txt";  // 我的笔记.txt
  const std::vector<std::pair<std::string, std::string>> mine = {
      {notes, "mine"},         {"backup\\trades.csv", "1,2"}, {"my notes.txt", "mine too"},
      {"readonly.txt", "ro"},  {"Res\\mine.png", "png"},      {"Res\\Button\\ro.png", "ro png"},
  };
  ::CreateDirectoryA((folder + "\\backup").c_str(), nullptr);
  for (const auto& [name, data] : mine) ASSERT_TRUE(WriteWholeFile(folder + "\\" + name, data)) << name;
  for (const char* ro : {"readonly.txt", "Res\\Button\\ro.png"})
    ASSERT_TRUE(::SetFileAttributesA((folder + "\\" + ro).c_str(), FILE_ATTRIBUTE_READONLY));

  ASSERT_NO_FATAL_FAILURE(UninstallKeepingTheFolder(folder, L"uninstall_kept.png"));

  std::vector<std::string> want;
  for (const auto& [name, data] : mine) {
    std::string got;
    EXPECT_TRUE(ReadWholeFile(folder + "\\" + name, &got)) << name;
    EXPECT_EQ(got, data) << name;
    std::string slashed = name;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    want.push_back(slashed);
  }
  EXPECT_TRUE(IsReadOnly(folder + "\\readonly.txt"));
  // Every file of the suite went, the uninstaller, its record and the batch file too.
  EXPECT_EQ(Sorted(ListFiles(folder)), Sorted(want));
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "");
  const std::string programs = zqsetup::ShellFolderPath(CSIDL_PROGRAMS) + "\\vivevir";
  const std::string desktop = zqsetup::ShellFolderPath(CSIDL_DESKTOPDIRECTORY);
  const std::string clientLink = std::string(zqsetup::kDisplayName) + ".lnk";
  EXPECT_FALSE(FileExists(programs + "\\" + clientLink));
  EXPECT_FALSE(FileExists(programs + "\\" + zqsetup::kUninstallLink));
  EXPECT_FALSE(FileExists(desktop + "\\" + clientLink));
}

// A suite file held open by another program: the uninstaller does not say it
// is done, names what stayed and keeps its entry and itself; once the file is
// let go, 重试 removes it and the uninstall ends as usual.
TEST(SetupUninstall, AFileInUseIsNamedAndTriedAgain) {
  const std::string folder = "C:\\held";
  ASSERT_NO_FATAL_FAILURE(InstallByUpdate(folder));
  HANDLE held = ::CreateFileA((folder + "\\Tavrin.XML").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  Program uninstall;
  HWND wnd = StartUninstaller(&uninstall, folder + "\\zqunsetup.exe");
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(RemoveAndWait(wnd), kRetry);
  EXPECT_TRUE(Screenshot(wnd, L"uninstall_file_in_use.png"));
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "\"" + folder + "\\zqunsetup.exe\"");
  EXPECT_TRUE(FileExists(folder + "\\Tavrin.XML"));
  EXPECT_TRUE(FileExists(folder + "\\zqunsetup.exe"));
  EXPECT_FALSE(FileExists(folder + "\\Tavrin.exe"));
  EXPECT_FALSE(FileExists(folder + "\\del.bat"));

  ::CloseHandle(held);
  HWND button = ::GetDlgItem(wnd, IDC_UNINSTALL);
  ClickControl(button);  // 重试
  ASSERT_TRUE(WaitFor([&] { return TextOf(button) == kDone; }, 10000)) << TextOf(button);
  EXPECT_EQ(TextOf(::GetDlgItem(wnd, IDC_NOTE)), "");
  ASSERT_NO_FATAL_FAILURE(FinishAndWaitForTheBatch(&uninstall, wnd));
  EXPECT_TRUE(ListFiles(folder).empty()) << ::testing::PrintToString(ListFiles(folder));
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "");
}

// Names of the suite in the folder that are links to the user's files elsewhere
// (Wine shows such a link as a plain file, and deleting it deletes the file it
// leads to): the uninstall takes neither the links nor those files, says it is
// done and that the folder was kept, and removes the rest of the suite.
TEST(SetupUninstall, NamesLeadingToTheUsersFilesElsewhereKeepThoseFiles) {
  const std::string folder = "C:\\linked";
  const std::string user = "C:\\userdata2";
  ASSERT_NO_FATAL_FAILURE(InstallByUpdate(folder));
  ::CreateDirectoryA(user.c_str(), nullptr);
  // Name in the folder, the user's file it leads to, and that file's content.
  const struct {
    std::string name, file, data;
  } links[] = {
      {"Tavrin.XML", "important.ini", "[mine]"},       // a file of the record
      {"config.ini", "secret.key", "key"},             // a file the client writes
      {"Tavrin.exe~0003", "old.exe", "old"},           // a staging copy an update left
      {"zqsetup.lst", "list.txt", "my list"},          // the record
      {"Res\\button\\done.png", "pic.png", "png"},     // an image the batch file deletes
      {"zqunsetup.exe", "zqunsetup.exe", ""},          // the uninstaller: the user's copy, started by it
  };
  std::vector<std::string> linked;  // as ListFiles names them
  for (const auto& l : links) {
    const std::string file = user + "\\" + l.file;
    if (l.data.empty()) ASSERT_TRUE(::CopyFileA((folder + "\\" + l.name).c_str(), file.c_str(), FALSE));
    else ASSERT_TRUE(WriteWholeFile(file, l.data)) << file;
    ::DeleteFileA((folder + "\\" + l.name).c_str());
    ASSERT_TRUE(FileLinkInPrefix(folder + "\\" + l.name, file)) << l.name;
    std::string name = zqsetup::StoredFormOf(folder + "\\" + l.name).substr(folder.size() + 1);
    std::replace(name.begin(), name.end(), '\\', '/');
    linked.push_back(name);
  }
  std::string uninstaller;
  ASSERT_TRUE(ReadWholeFile(user + "\\zqunsetup.exe", &uninstaller));
  // A shortcut into the folder on the desktop that is a link to the user's own.
  const std::string desktop = zqsetup::ShellFolderPath(CSIDL_DESKTOPDIRECTORY);
  ASSERT_TRUE(MakeLink(user + "\\mine.lnk", folder + "\\Tavrin.exe"));
  ASSERT_TRUE(FileLinkInPrefix(desktop + "\\mine.lnk", user + "\\mine.lnk"));
  std::string shortcut;
  ASSERT_TRUE(ReadWholeFile(user + "\\mine.lnk", &shortcut));

  ASSERT_NO_FATAL_FAILURE(UninstallKeepingTheFolder(folder, L"uninstall_links_kept.png"));

  for (const auto& l : links) {
    std::string got;
    EXPECT_TRUE(ReadWholeFile(user + "\\" + l.file, &got)) << l.file;
    EXPECT_EQ(got, l.data.empty() ? uninstaller : l.data) << l.file;
  }
  std::string got;
  EXPECT_TRUE(ReadWholeFile(user + "\\mine.lnk", &got) && got == shortcut) << "the user's shortcut";
  EXPECT_TRUE(FileExists(desktop + "\\mine.lnk"));
  // The links stay; everything else of the suite went, its shortcuts and entry too.
  EXPECT_EQ(Sorted(ListFiles(folder)), Sorted(linked));
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "");
  EXPECT_FALSE(FileExists(desktop + "\\" + zqsetup::kDisplayName + ".lnk"));
}

// The record is a file anyone may edit: one that names files outside the
// folder is refused whole, and the uninstaller removes the names it carries.
TEST(SetupUninstall, ARecordNamingFilesOutsideTheFolderIsRefused) {
  const std::string folder = "C:\\victims\\inst";
  ::CreateDirectoryA("C:\\victims", nullptr);
  ASSERT_NO_FATAL_FAILURE(InstallByUpdate(folder));
  ASSERT_TRUE(WriteWholeFile("C:\\victims\\outside.txt", "theirs"));
  ASSERT_TRUE(WriteWholeFile(folder + "\\notes.txt", "mine"));
  ASSERT_TRUE(WriteWholeFile(folder + "\\zqsetup.lst",
                             "ZQSETUP FILES 1\r\nTavrin.exe\r\n..\\outside.txt\r\nnotes.txt\r\n"));

  Program uninstall;
  HWND wnd = StartUninstaller(&uninstall, folder + "\\zqunsetup.exe");
  ASSERT_NE(wnd, nullptr);
  ASSERT_EQ(RemoveAndWait(wnd), kDone);
  ASSERT_NO_FATAL_FAILURE(FinishAndWaitForTheBatch(&uninstall, wnd));
  EXPECT_TRUE(FileExists("C:\\victims\\outside.txt"));
  EXPECT_EQ(ListFiles(folder), std::vector<std::string>{"notes.txt"});
}

// A record that reads as valid but lists too little: the names the
// uninstaller carries go with it, so done means the suite is gone.
TEST(SetupUninstall, ARecordCutToItsFirstLineStillRemovesTheSuite) {
  const std::string folder = "C:\\cut";
  ASSERT_NO_FATAL_FAILURE(InstallByUpdate(folder));
  std::string record;
  ASSERT_TRUE(ReadWholeFile(folder + "\\zqsetup.lst", &record));
  ASSERT_TRUE(WriteWholeFile(folder + "\\zqsetup.lst", record.substr(0, record.find('\n') + 1)));
  ASSERT_GT(ListFiles(folder).size(), 10u);

  Program uninstall;
  HWND wnd = StartUninstaller(&uninstall, folder + "\\zqunsetup.exe");
  ASSERT_NE(wnd, nullptr);
  ASSERT_EQ(RemoveAndWait(wnd), kDone);
  EXPECT_TRUE(Screenshot(wnd, L"uninstall_cut_record.png"));
  ASSERT_NO_FATAL_FAILURE(FinishAndWaitForTheBatch(&uninstall, wnd));
  EXPECT_TRUE(ListFiles(folder).empty()) << ::testing::PrintToString(ListFiles(folder));
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "");
}

// The 卸载 link clicked twice: one uninstaller runs, a second start brings it
// to the front and ends, and the uninstall completes with nothing left.
TEST(SetupUninstall, OneUninstallerRunsAtATime) {
  const std::string folder = "C:\\twice";
  ASSERT_NO_FATAL_FAILURE(InstallByUpdate(folder));
  const std::string exe = folder + "\\zqunsetup.exe";
  Program first, second;
  ASSERT_TRUE(first.Start(exe, "", "C:\\"));
  ASSERT_TRUE(second.Start(exe, "", "C:\\"));
  ASSERT_TRUE(WaitFor([&] { return first.WaitExit(0) || second.WaitExit(0); }, 15000)) << "both run";
  Program& running = first.WaitExit(0) ? second : first;
  HWND wnd = WaitTopWindow(running);
  ASSERT_NE(wnd, nullptr);
  ::Sleep(500);
  EXPECT_FALSE(running.WaitExit(0));

  // Started again while its window is minimised: the window comes back.
  ::ShowWindow(wnd, SW_MINIMIZE);
  ASSERT_TRUE(WaitFor([&] { return ::IsIconic(wnd) != FALSE; }, 5000));
  Program third;
  ASSERT_TRUE(third.Start(exe, "", "C:\\"));
  EXPECT_TRUE(third.WaitExit(15000));
  EXPECT_TRUE(WaitFor([&] { return !::IsIconic(wnd); }, 5000)) << "the running uninstaller stayed minimised";

  ASSERT_EQ(RemoveAndWait(wnd), kDone);
  ASSERT_NO_FATAL_FAILURE(FinishAndWaitForTheBatch(&running, wnd));
  EXPECT_TRUE(ListFiles(folder).empty()) << ::testing::PrintToString(ListFiles(folder));
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "");
}

// At 完成 the entry goes only while it names this folder: one already gone is
// no failure, and one that an install into another folder made while this
// uninstaller stood open stays, with that install's links.
TEST(SetupUninstall, TheEntryGoesOnlyWhileItNamesThisFolder) {
  const std::string desktopLink =
      zqsetup::ShellFolderPath(CSIDL_DESKTOPDIRECTORY) + "\\" + zqsetup::kDisplayName + ".lnk";
  const struct {
    std::string folder, other;  // other: installed meanwhile; empty: the entry deleted meanwhile
  } cases[] = {{"C:\\gone", ""}, {"C:\\open", "C:\\other"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    ASSERT_NO_FATAL_FAILURE(InstallByUpdate(c.folder));
    Program uninstall;
    HWND wnd = StartUninstaller(&uninstall, c.folder + "\\zqunsetup.exe");
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(wnd, IDC_UNINSTALL)));
    if (c.other.empty()) {
      ASSERT_TRUE(zqsetup::DeleteUninstallEntry());
    } else {
      ASSERT_NO_FATAL_FAILURE(InstallByUpdate(c.other));
    }
    ASSERT_EQ(RemoveAndWait(wnd), kDone);
    ASSERT_NO_FATAL_FAILURE(FinishAndWaitForTheBatch(&uninstall, wnd));
    EXPECT_TRUE(ListFiles(c.folder).empty()) << ::testing::PrintToString(ListFiles(c.folder));
    EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"),
              c.other.empty() ? "" : "\"" + c.other + "\\zqunsetup.exe\"");
    EXPECT_EQ(FileExists(desktopLink), !c.other.empty());
  }
}

// The suite's three links (the client's and 卸载 in the Programs menu, the
// client's on the desktop), each with the folder its target is in; a link that
// is missing or cannot be read has an empty folder.
std::vector<std::pair<std::string, std::string>> SuiteLinks() {
  const std::string programs = zqsetup::ShellFolderPath(CSIDL_PROGRAMS) + "\\vivevir\\";
  const std::string desktop = zqsetup::ShellFolderPath(CSIDL_DESKTOPDIRECTORY) + "\\";
  const std::string client = std::string(zqsetup::kDisplayName) + ".lnk";
  std::vector<std::pair<std::string, std::string>> links;
  for (const std::string& link : {programs + client, programs + zqsetup::kUninstallLink, desktop + client}) {
    ShortcutReader reader;
    const bool loaded = FileExists(link) && reader.Load(link.c_str());
    links.emplace_back(link, loaded ? zqsetup::TargetFolderOf(static_cast<const char*>(reader.GetPath())) : "");
  }
  return links;
}

// An install that the entry does not name (another install made since, or the
// entry lost) is uninstalled from its own folder, through its window: none of
// the suite's files stay there, the user's file does, and the other install
// keeps its files, its entry and its links.
TEST(SetupUninstall, AnInstallTheEntryDoesNotNameIsUninstalledFromItsFolder) {
  const struct {
    std::string folder, other;  // other: installed after it; empty: the entry lost
  } cases[] = {{"C:\\first", "C:\\second"}, {"C:\\lost", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    ASSERT_NO_FATAL_FAILURE(InstallByUpdate(c.folder));
    if (c.other.empty()) {
      ASSERT_TRUE(zqsetup::DeleteUninstallEntry());
    } else {
      ASSERT_NO_FATAL_FAILURE(InstallByUpdate(c.other));
    }
    ASSERT_TRUE(WriteWholeFile(c.folder + "\\mine.txt", "mine"));
    const std::vector<std::string> otherFiles = c.other.empty() ? std::vector<std::string>() : ListFiles(c.other);
    const std::string otherEntry = c.other.empty() ? "" : "\"" + c.other + "\\zqunsetup.exe\"";
    ASSERT_EQ(zqsetup::ReadUninstallValue("UninstallString"), otherEntry);

    Program uninstall;
    HWND wnd = StartUninstaller(&uninstall, c.folder + "\\zqunsetup.exe");
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(wnd, IDC_UNINSTALL))) << "the uninstall button is disabled";
    ASSERT_EQ(RemoveAndWait(wnd), kDone);
    ASSERT_NO_FATAL_FAILURE(FinishAndWaitForTheBatch(&uninstall, wnd));

    EXPECT_EQ(ListFiles(c.folder), std::vector<std::string>{"mine.txt"});
    EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), otherEntry);
    for (const auto& [link, folder] : SuiteLinks()) {
      if (c.other.empty()) {
        EXPECT_FALSE(FileExists(link)) << link;
      } else {
        EXPECT_EQ(folder, c.other) << link;
      }
    }
    if (!c.other.empty()) EXPECT_EQ(ListFiles(c.other), otherFiles);
  }
}

// Started by a path that is another form of its folder than the stored one
// (other letter case, an 8.3 name), as a user types it, the uninstaller still
// works on the folder as stored: the links into it and its entry go.
TEST(SetupUninstall, StartedByAnotherFormOfItsPathItRemovesItsLinksAndEntry) {
  const struct {
    std::string folder;
    bool shortName;  // start it by the folder's 8.3 name, else by the folder in upper case
  } cases[] = {{"C:\\lc2", false}, {"C:\\Long Folder Of Zq", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    ASSERT_NO_FATAL_FAILURE(InstallByUpdate(c.folder));
    std::string start = c.folder;
    if (c.shortName) {
      char shortPath[MAX_PATH] = {};
      const DWORD n = ::GetShortPathNameA(c.folder.c_str(), shortPath, sizeof shortPath);
      ASSERT_TRUE(n > 0 && n < sizeof shortPath);
      start = shortPath;
    } else {
      CharUpperA(&start[0]);
    }
    ASSERT_NE(start, c.folder) << "the start path is the stored form";
    for (const auto& [link, folder] : SuiteLinks()) ASSERT_EQ(folder, c.folder) << link;

    Program uninstall;
    HWND wnd = StartUninstallerAsWritten(&uninstall, start + "\\zqunsetup.exe");
    ASSERT_NE(wnd, nullptr);
    std::string image, working;
    ASSERT_TRUE(ProcessImageAndFolder(uninstall.pi.dwProcessId, &image, &working));
    ASSERT_EQ(image, start + "\\zqunsetup.exe") << "started by the path as written";
    ASSERT_EQ(RemoveAndWait(wnd), kDone);
    for (const auto& [link, folder] : SuiteLinks()) EXPECT_FALSE(FileExists(link)) << link;
    ASSERT_NO_FATAL_FAILURE(FinishAndWaitForTheBatch(&uninstall, wnd));
    EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "");
    EXPECT_TRUE(ListFiles(c.folder).empty()) << ::testing::PrintToString(ListFiles(c.folder));
  }
}

// A folder of C:\ as the prefix holds it, for LinkInPrefix.
std::string InDriveC(const std::string& folder) {
  std::string path = "drive_c/" + folder.substr(3);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Started through another path to its folder, as a user reaches it on
// Windows through a junction (here a folder link inside drive_c) or a drive
// letter mapped onto the folder's parent by subst (here a letter in
// dosdevices), the uninstaller removes this install's links and entry with
// its files; with another install made since, that one keeps its entry and
// links, also a link of the user's that reaches it through a junction. The
// batch file's "rd" takes the folder itself, not the junction: it names the
// folder a junction leads to, and a mapped drive's path as started.
TEST(SetupUninstall, StartedThroughALinkToItsFolderItRemovesItsLinksAndEntry) {
  const std::string desktop = zqsetup::ShellFolderPath(CSIDL_DESKTOPDIRECTORY);
  const struct {
    std::string folder, other;  // other: installed after it
    std::string link, target;   // a link in the prefix, and where it leads
    std::string start;          // the folder as the uninstaller is started from it
    std::string batchFolder;    // the folder as the batch file names it
    const wchar_t* shot;
  } cases[] = {
      {"C:\\byjunction", "", "drive_c/jl", InDriveC("C:\\byjunction"), "C:\\jl", "C:\\byjunction",
       L"uninstall_by_junction.png"},
      {"C:\\bysubst", "", "dosdevices/m:", "drive_c", "M:\\bysubst", "M:\\bysubst", L"uninstall_by_subst.png"},
      {"C:\\first3", "C:\\second3", "drive_c/jl3", InDriveC("C:\\first3"), "C:\\jl3", "C:\\first3",
       L"uninstall_by_junction_other.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    ASSERT_NO_FATAL_FAILURE(InstallByUpdate(c.folder));
    if (!c.other.empty()) {
      ASSERT_NO_FATAL_FAILURE(InstallByUpdate(c.other));
      ASSERT_TRUE(LinkInPrefix("drive_c/otherjl", InDriveC(c.other), "C:\\otherjl\\Tavrin.exe"));
      ASSERT_TRUE(MakeLink(desktop + "\\mine.lnk", "C:\\otherjl\\Tavrin.exe"));
    }
    const std::string owner = c.other.empty() ? c.folder : c.other;  // of the entry and the links
    ASSERT_TRUE(LinkInPrefix(c.link, c.target, c.start + "\\zqunsetup.exe"));
    ASSERT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "\"" + owner + "\\zqunsetup.exe\"");
    for (const auto& [link, folder] : SuiteLinks()) ASSERT_EQ(folder, owner) << link;
    const std::vector<std::string> otherFiles = c.other.empty() ? std::vector<std::string>() : ListFiles(c.other);

    Program uninstall;
    HWND wnd = StartUninstaller(&uninstall, c.start + "\\zqunsetup.exe");
    ASSERT_NE(wnd, nullptr);
    std::string image, working;
    ASSERT_TRUE(ProcessImageAndFolder(uninstall.pi.dwProcessId, &image, &working));
    ASSERT_EQ(image, c.start + "\\zqunsetup.exe") << "started through the link";
    ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(wnd, IDC_UNINSTALL)));
    ASSERT_EQ(RemoveAndWait(wnd), kDone);
    EXPECT_TRUE(Screenshot(wnd, c.shot));
    for (const auto& [link, folder] : SuiteLinks()) {
      if (c.other.empty()) {
        EXPECT_FALSE(FileExists(link)) << link;
      } else {
        EXPECT_EQ(folder, c.other) << link;
      }
    }

    ClickControl(::GetDlgItem(wnd, IDC_UNINSTALL));  // 完成
    std::string batch;
    EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(c.folder + "\\del.bat", &batch) && !batch.empty(); }, 3000));
    EXPECT_EQ(batch, zqsetup::DeleteBatchText(c.batchFolder, zqsetup::FilesOfTheBatch()));
    ASSERT_TRUE(uninstall.WaitExit(10000));
    EXPECT_TRUE(WaitFor([] { return zqsetup::FindProcessIdByName("cmd.exe") == 0; }, 60000)) << "the batch runs on";
    EXPECT_TRUE(ListFiles(c.folder).empty()) << ::testing::PrintToString(ListFiles(c.folder));
    EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"),
              c.other.empty() ? "" : "\"" + c.other + "\\zqunsetup.exe\"");
    if (!c.other.empty()) {
      EXPECT_EQ(ListFiles(c.other), otherFiles);
      for (const auto& [link, folder] : SuiteLinks()) EXPECT_EQ(folder, c.other) << link;
      EXPECT_TRUE(FileExists(desktop + "\\mine.lnk"));
    }
  }
}

// Two installs, both uninstallers started: each has a window of its own and
// removes its own folder only. Started again, through a link to its folder,
// an uninstaller brings its own window back and ends.
TEST(SetupUninstall, EachInstallFolderHasAnUninstallerOfItsOwn) {
  const std::string one = "C:\\one", two = "C:\\two";
  ASSERT_NO_FATAL_FAILURE(InstallByUpdate(one));
  ASSERT_NO_FATAL_FAILURE(InstallByUpdate(two));  // the entry and the links are two's
  ASSERT_TRUE(LinkInPrefix("drive_c/twolink", InDriveC(two), "C:\\twolink\\zqunsetup.exe"));
  const std::vector<std::string> twoFiles = ListFiles(two);
  for (const auto& [link, folder] : SuiteLinks()) ASSERT_EQ(folder, two) << link;

  Program first, second;
  ASSERT_TRUE(first.Start(one + "\\zqunsetup.exe", "", "C:\\"));
  HWND wndOne = WaitTopWindow(first);
  ASSERT_NE(wndOne, nullptr);
  ASSERT_TRUE(second.Start(two + "\\zqunsetup.exe", "", "C:\\"));
  HWND wndTwo = WaitTopWindow(second);
  ASSERT_NE(wndTwo, nullptr) << "the second install's uninstaller has no window";
  EXPECT_FALSE(first.WaitExit(0));
  EXPECT_FALSE(second.WaitExit(0));
  // Side by side, for a look at both.
  RECT at = {};
  ::GetWindowRect(wndOne, &at);
  ::SetWindowPos(wndOne, nullptr, 100, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ::SetWindowPos(wndTwo, nullptr, 120 + at.right - at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  for (HWND wnd : {wndOne, wndTwo}) WaitPainted(wnd);
  EXPECT_TRUE(Screenshot(::GetDesktopWindow(), L"uninstall_two_installs.png"));

  // Both minimised; two's started again through its link: two's comes back.
  for (HWND wnd : {wndOne, wndTwo}) ::ShowWindow(wnd, SW_MINIMIZE);
  ASSERT_TRUE(WaitFor([&] { return ::IsIconic(wndOne) && ::IsIconic(wndTwo); }, 5000));
  Program again;
  ASSERT_TRUE(again.Start("C:\\twolink\\zqunsetup.exe", "", "C:\\"));
  EXPECT_TRUE(again.WaitExit(15000)) << "a second window for one folder";
  EXPECT_TRUE(WaitFor([&] { return !::IsIconic(wndTwo); }, 5000)) << "two's uninstaller stayed minimised";
  EXPECT_TRUE(::IsIconic(wndOne)) << "one's uninstaller came forward";
  ::ShowWindow(wndOne, SW_RESTORE);
  ASSERT_TRUE(WaitFor([&] { return !::IsIconic(wndOne); }, 5000));

  ASSERT_EQ(RemoveAndWait(wndOne), kDone);
  ASSERT_NO_FATAL_FAILURE(FinishAndWaitForTheBatch(&first, wndOne));
  EXPECT_TRUE(ListFiles(one).empty()) << ::testing::PrintToString(ListFiles(one));
  EXPECT_EQ(ListFiles(two), twoFiles);
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "\"" + two + "\\zqunsetup.exe\"");
  for (const auto& [link, folder] : SuiteLinks()) EXPECT_EQ(folder, two) << link;

  ASSERT_EQ(RemoveAndWait(wndTwo), kDone);
  ASSERT_NO_FATAL_FAILURE(FinishAndWaitForTheBatch(&second, wndTwo));
  EXPECT_TRUE(ListFiles(two).empty()) << ::testing::PrintToString(ListFiles(two));
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "");
  for (const auto& [link, folder] : SuiteLinks()) EXPECT_FALSE(FileExists(link)) << link;
}

}  // namespace
