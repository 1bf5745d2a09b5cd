// Install folders as this machine sees them, in a Wine prefix of its own: the
// protected folders are the system's real ones; odd folders (GBK characters
// whose trail byte is "\", "!x!", blanks, "/", a lower-case drive) install
// where typed and uninstall completely; an uninstall closed half-way can be run
// again; and what fails is said, not shown as done.
#include <gtest/gtest.h>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "SetupTestSupport.h"
#include "window_capture.h"
#include "setup/installer/InstallerIds.h"
#include "setup/installer/PayloadExtractor.h"
#include "setup/logic/InstallPaths.h"
#include "setup/logic/Uninstall.h"
#include "setup/shared/ClientProcess.h"
#include "setup/shared/InstallFolder.h"
#include "setup/shared/SetupTexts.h"
#include "setup/shared/ShellFolders.h"
#include "setup/shared/UninstallEntry.h"
#include "setup/uninstaller/UninstallerIds.h"

using namespace setuptest;

namespace {

const std::string kYun = "\xDF\x5C";  // 運, its trail byte that of "\"
// More than a window of flat fills and text shows: set from the login dialog
// as the client draws it with and without its Res folder.
constexpr std::size_t kSkinnedColours = 300;

std::string KnownFolder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  std::string narrow;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path))) {
    char text[MAX_PATH * 2] = {};
    ::WideCharToMultiByte(CP_ACP, 0, path, -1, text, sizeof text, nullptr, nullptr);
    narrow = text;
  }
  ::CoTaskMemFree(path);
  return narrow;
}

// What the installer knows of its payload.
const zqsetup::PayloadFacts& Payload() {
  static const zqsetup::PayloadFacts facts = [] {
    std::string zip;
    ReadWholeFile(Env("ZQ_PAYLOAD_ZIP"), &zip);
    return ReadPayloadFacts(zip.data(), static_cast<unsigned>(zip.size()));
  }();
  return facts;
}

zqsetup::FolderCheck Check(const std::string& folder) { return zqsetup::CheckFolderForInstall(folder, Payload()).check; }

TEST(SetupFolder, TheSystemsOwnFoldersAreProtected) {
  const struct {
    const char* name;
    REFKNOWNFOLDERID id;
  } known[] = {
      {"Profile", FOLDERID_Profile},     {"Desktop", FOLDERID_Desktop},   {"Documents", FOLDERID_Documents},
      {"Downloads", FOLDERID_Downloads}, {"Pictures", FOLDERID_Pictures}, {"Music", FOLDERID_Music},
      {"Videos", FOLDERID_Videos},       {"Favorites", FOLDERID_Favorites}, {"ProgramData", FOLDERID_ProgramData},
      {"Public", FOLDERID_Public},       {"ProgramFilesCommon", FOLDERID_ProgramFilesCommon},
  };
  for (const auto& k : known) {
    const std::string folder = KnownFolder(k.id);
    ASSERT_FALSE(folder.empty()) << k.name;
    EXPECT_EQ(Check(folder), zqsetup::FolderCheck::kProtected) << k.name << " " << folder;
  }
  // Nothing below the system's folder; an empty new folder below a user's is fine.
  EXPECT_EQ(Check(zqsetup::ShellFolderPath(CSIDL_WINDOWS) + "\\zq"), zqsetup::FolderCheck::kProtected);
  EXPECT_EQ(Check(KnownFolder(FOLDERID_Downloads) + "\\zq"), zqsetup::FolderCheck::kOk);

  // A short (8.3) name is checked in its long form, and the long form is what installs.
  const std::string programs = zqsetup::ShellFolderPath(CSIDL_PROGRAM_FILES);
  char shortName[MAX_PATH] = {};
  ASSERT_GT(::GetShortPathNameA(programs.c_str(), shortName, sizeof shortName), 0u);
  ASSERT_NE(std::string(shortName), programs);
  EXPECT_EQ(Check(shortName), zqsetup::FolderCheck::kProtected) << shortName;
  const zqsetup::FolderVerdict below = zqsetup::CheckFolderForInstall(std::string(shortName) + "\\zq", Payload());
  EXPECT_EQ(below.check, zqsetup::FolderCheck::kOk);
  EXPECT_EQ(below.folder, programs + "\\zq\\");

  // What a folder holds: files not ours refuse it, even beside a copied client;
  // empty, missing, the suite's files alone or the suite's record do not.
  const struct {
    const char* folder;
    std::vector<std::pair<std::string, std::string>> files;
    zqsetup::FolderCheck check;
  } holding[] = {
      {"C:\\photos", {{"a.jpg", "x"}}, zqsetup::FolderCheck::kNotEmpty},
      {"C:\\copied", {{"Tavrin.exe", "x"}, {"notes.txt", "x"}}, zqsetup::FolderCheck::kNotEmpty},
      {"C:\\nested", {{"Tavrin.exe", "x"}, {"Res\\mine.png", "x"}}, zqsetup::FolderCheck::kNotEmpty},
      {"C:\\empty", {}, zqsetup::FolderCheck::kOk},
      {"C:\\norecord", {{"Tavrin.exe", "x"}, {"Res\\button\\done.png", "x"}, {"user.dat", "x"}, {"Tavrin.exe~0000", "x"}},
       zqsetup::FolderCheck::kOk},
      // Without a record, the names the client writes alone do not make a folder the suite's.
      {"C:\\download", {{"zqsetup.exe", "x"}}, zqsetup::FolderCheck::kNotEmpty},
      {"C:\\settings", {{"config.ini", "x"}, {"user.dat", "x"}}, zqsetup::FolderCheck::kNotEmpty},
      {"C:\\batch", {{"del.bat", "x"}}, zqsetup::FolderCheck::kNotEmpty},
      {"C:\\emptydirs", {{"Res\\button\\", ""}}, zqsetup::FolderCheck::kOk},
      {"C:\\recorded", {{"zqsetup.lst", "ZQSETUP FILES 1\r\nTavrin.exe\r\n"}, {"notes.txt", "x"}},
       zqsetup::FolderCheck::kOk},
      {"C:\\badrecord", {{"zqsetup.lst", "ZQSETUP FILES 1\r\n../x\r\n"}, {"notes.txt", "x"}},
       zqsetup::FolderCheck::kNotEmpty},
  };
  for (const auto& h : holding) {
    ::CreateDirectoryA(h.folder, nullptr);
    for (const auto& [name, data] : h.files) {
      const std::string path = std::string(h.folder) + "\\" + name;
      for (std::size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
        ::CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
      if (path.back() != '\\') ASSERT_TRUE(WriteWholeFile(path, data)) << path;
    }
    EXPECT_EQ(Check(h.folder), h.check) << h.folder;
  }
  EXPECT_EQ(Check("C:\\missing\\zq"), zqsetup::FolderCheck::kOk);
  EXPECT_EQ(Check("C:\\photos\\a.jpg"), zqsetup::FolderCheck::kBadName);  // a file, not a folder
  EXPECT_EQ(zqsetup::CheckFolderForInstall("C:/fwd/slash", Payload()).folder, "C:\\fwd\\slash\\");
  EXPECT_EQ(zqsetup::CheckFolderForInstall("C:\\" + std::string(239, 'a'), Payload()).check,
            zqsetup::FolderCheck::kTooLong);
}

// Installs through the custom page with the folder typed as given.
void InstallThroughCustomPage(const std::string& typed) {
  Program setup;
  HWND frame = nullptr;
  HWND custom = StartAtCustomPage(&setup, &frame);
  ASSERT_NE(custom, nullptr);
  HWND edit = ::GetDlgItem(custom, IDC_EDIT_FOLDER);
  TypeInto(edit, typed);
  ASSERT_TRUE(WaitFor([&] { return TextOf(edit) == typed; }, kPatienceMs)) << ::testing::PrintToString(TextOf(edit));
  ClickControl(::GetDlgItem(custom, IDC_BTN_INSTALL));
  HWND done = WaitPage(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER);
  ASSERT_NE(done, nullptr) << "no done page";
  ClickControl(::GetDlgItem(done, IDC_BTN_PRIMARY));  // 完成
  ASSERT_TRUE(setup.WaitExit(kPatienceMs));
}

// The batch file has emptied the folder (Wine's cmd keeps the folder itself, see the README).
// The folder is read once the batch has ended: a listing taken while its rd runs holds
// the subfolders open, and rd then stops at the first it cannot remove.
void ExpectEmptied(const std::string& folder) {
  EXPECT_TRUE(WaitFor([] { return zqsetup::FindProcessIdByName("cmd.exe") == 0; }, kPatienceMs)) << "the batch runs on";
  EXPECT_TRUE(ListFiles(folder).empty()) << folder << " still holds " << ::testing::PrintToString(ListFiles(folder));
}

// Runs the folder's uninstaller to the end and waits until the batch file has emptied the folder.
void UninstallCompletely(const std::string& folder) {
  Program uninstall;
  HWND wnd = StartUninstaller(&uninstall, folder + "\\zqunsetup.exe");
  ASSERT_NE(wnd, nullptr);
  HWND button = ::GetDlgItem(wnd, IDC_UNINSTALL);
  ASSERT_TRUE(::IsWindowEnabled(button)) << "the uninstaller refused " << folder;
  ClickControl(button);
  ASSERT_TRUE(WaitFor([&] { return TextOf(button) == kDone; }, kPatienceMs));
  ClickControl(button);
  std::string batch;
  EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(folder + "\\del.bat", &batch) && !batch.empty(); }, kPatienceMs));
  EXPECT_NE(batch.find(" & rd \"" + folder + "\""), std::string::npos) << batch;
  ASSERT_TRUE(uninstall.WaitExit(kPatienceMs));
  ExpectEmptied(folder);
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "");
}

TEST(SetupFolder, OddFoldersInstallWhereTypedAndUninstallCompletely) {
  const struct {
    std::string parent, typed, folder;
  } cases[] = {
      {"C:\\data", "C:\\data\\" + kYun + "\\", "C:\\data\\" + kYun},
      {"C:\\" + kYun, "C:\\" + kYun + "\\" + kYun, "C:\\" + kYun + "\\" + kYun},
      {"C:\\apps", "C:\\apps\\!x!", "C:\\apps\\!x!"},
      {"C:\\Two Words", "C:\\Two Words\\A2", "C:\\Two Words\\A2"},
      {"C:\\fwd", "C:/fwd/slash", "C:\\fwd\\slash"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    ::CreateDirectoryA(c.parent.c_str(), nullptr);
    ASSERT_TRUE(WriteWholeFile(c.parent + "\\keep.txt", "the user's"));
    ASSERT_NO_FATAL_FAILURE(InstallThroughCustomPage(c.typed));
    EXPECT_TRUE(FileExists(c.folder + "\\Tavrin.exe"));
    EXPECT_TRUE(FileExists(c.folder + "\\zqunsetup.exe"));
    EXPECT_EQ(ListFiles(c.parent).size(), ListFiles(c.folder).size() + 1) << "files outside the folder";
    EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "\"" + c.folder + "\\zqunsetup.exe\"");
    EXPECT_EQ(zqsetup::ReadUninstallValue("DisplayIcon"), c.folder + "\\zqunsetup.exe");

    ASSERT_NO_FATAL_FAILURE(UninstallCompletely(c.folder));
    EXPECT_TRUE(FileExists(c.parent + "\\keep.txt")) << "the parent lost a file";
  }
}

// With delayed expansion on (a user's cmd settings; Wine's cmd takes it from
// /V:ON only), "!x!" in the folder must not read as a variable: the batch file
// then removed the parent folder instead.
TEST(SetupFolder, TheBatchFileRemovesABangFolderWithDelayedExpansionOn) {
  const std::string parent = "C:\\bang", folder = parent + "\\!x!";
  ::CreateDirectoryA(parent.c_str(), nullptr);
  ::CreateDirectoryA(folder.c_str(), nullptr);
  ASSERT_TRUE(WriteWholeFile(parent + "\\keep.txt", "the user's"));
  ASSERT_TRUE(WriteWholeFile(folder + "\\zqunsetup.exe", "ours"));  // what the batch file removes itself
  // Kept outside the folder here: Wine's cmd does not run a batch file whose own path holds a '!'
  // under /V:ON.
  const std::string batch = "C:\\bang-del.bat";
  ASSERT_TRUE(WriteWholeFile(batch, zqsetup::DeleteBatchText(folder, zqsetup::FilesOfTheBatch())));
  Program cmd;
  ASSERT_TRUE(cmd.Start(zqsetup::ShellFolderPath(CSIDL_SYSTEM) + "\\cmd.exe", "/V:ON /c \"" + batch + "\"", "C:\\"));
  ASSERT_TRUE(cmd.WaitExit(kPatienceMs));
  EXPECT_TRUE(FileExists(parent + "\\keep.txt")) << "the parent lost a file";
  EXPECT_TRUE(ListFiles(folder).empty());
}

// A folder typed with a lower-case drive is stored in one form (drive letter in
// upper case) in the links and the entry, so that the uninstaller, started
// from the path Explorer gives it, finds every link by the exact comparison.
TEST(SetupFolder, AFolderTypedWithALowerCaseDriveLeavesNoLinkBehind) {
  ::CreateDirectoryA("C:\\lower", nullptr);
  ASSERT_NO_FATAL_FAILURE(InstallThroughCustomPage("c:\\lower\\Zq"));
  const std::string folder = "C:\\lower\\Zq";
  const std::string programs = zqsetup::ShellFolderPath(CSIDL_PROGRAMS) + "\\vivevir\\";
  const std::string desktop = zqsetup::ShellFolderPath(CSIDL_DESKTOPDIRECTORY) + "\\";
  const std::string clientLink = std::string(zqsetup::kDisplayName) + ".lnk";
  const std::string links[] = {programs + clientLink, programs + zqsetup::kUninstallLink, desktop + clientLink};
  for (const std::string& link : links) ASSERT_TRUE(FileExists(link)) << link;
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "\"" + folder + "\\zqunsetup.exe\"");
  EXPECT_EQ(zqsetup::ReadUninstallValue("DisplayIcon"), folder + "\\zqunsetup.exe");

  ASSERT_NO_FATAL_FAILURE(UninstallCompletely(folder));
  for (const std::string& link : links) EXPECT_FALSE(FileExists(link)) << link << " was left";
}

TEST(SetupFolder, AnUninstallClosedHalfWayCanBeRunAgain) {
  const std::string folder = "C:\\halfway";
  ASSERT_NO_FATAL_FAILURE(InstallByUpdate(folder));
  {
    Program uninstall;
    HWND wnd = StartUninstaller(&uninstall, folder + "\\zqunsetup.exe");
    ASSERT_NE(wnd, nullptr);
    HWND button = ::GetDlgItem(wnd, IDC_UNINSTALL);
    ClickControl(button);  // 卸载
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowEnabled(button); }, kPatienceMs));
    ::PostMessageA(wnd, WM_SYSCOMMAND, SC_CLOSE, 0);  // Alt+F4 while it removes
    ASSERT_TRUE(uninstall.WaitExit(kPatienceMs));
  }
  // The suite's files went at once; the uninstaller, its record and the entry stay for another run.
  EXPECT_FALSE(FileExists(folder + "\\Tavrin.exe"));
  EXPECT_TRUE(FileExists(folder + "\\zqunsetup.exe"));
  EXPECT_TRUE(FileExists(folder + "\\zqsetup.lst"));
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "\"" + folder + "\\zqunsetup.exe\"");
  ASSERT_NO_FATAL_FAILURE(UninstallCompletely(folder));
}

TEST(SetupFolder, FailuresAreSaidNotShownAsDone) {
  // The uninstaller cannot write its batch file: it says so, keeps the entry and can try again.
  const std::string folder = "C:\\blocked";
  ASSERT_NO_FATAL_FAILURE(InstallByUpdate(folder));
  ASSERT_TRUE(::CreateDirectoryA((folder + "\\del.bat").c_str(), nullptr));
  {
    Program uninstall;
    HWND wnd = StartUninstaller(&uninstall, folder + "\\zqunsetup.exe");
    ASSERT_NE(wnd, nullptr);
    HWND button = ::GetDlgItem(wnd, IDC_UNINSTALL);
    ClickControl(button);
    ASSERT_TRUE(WaitFor([&] { return TextOf(button) == kDone; }, kPatienceMs));
    ClickControl(button);
    EXPECT_TRUE(WaitFor([&] { return TextOf(button) == kRetry; }, kPatienceMs)) << TextOf(button);
    EXPECT_FALSE(uninstall.WaitExit(0));
    EXPECT_TRUE(WaitPainted(wnd));
    EXPECT_TRUE(Screenshot(wnd, L"uninstall_failed.png"));
    EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "\"" + folder + "\\zqunsetup.exe\"");
    EXPECT_TRUE(FileExists(folder + "\\zqunsetup.exe"));
    EXPECT_TRUE(FileExists(folder + "\\zqsetup.lst"));
    ASSERT_TRUE(::RemoveDirectoryA((folder + "\\del.bat").c_str()));
    ClickControl(button);  // 重试
    ASSERT_TRUE(uninstall.WaitExit(kPatienceMs));
  }
  ExpectEmptied(folder);

  // The installer cannot make a link, or the entry: the done page says which.
  const std::string desktopLink =
      zqsetup::ShellFolderPath(CSIDL_DESKTOPDIRECTORY) + "\\" + zqsetup::kDisplayName + ".lnk";
  ASSERT_TRUE(::CreateDirectoryA(desktopLink.c_str(), nullptr));  // a folder where the link goes
  const std::string uninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  const struct {
    bool volatileEntryParent;
    const char* text;
    const wchar_t* shot;
  } cases[] = {
      {false, "\xCE\xC4\xBC\xFE\xD2\xD1\xB0\xB2\xD7\xB0,\xB5\xAB\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xBF\xEC\xBD\xDD\xB7\xBD"
              "\xCA\xBD",  // 文件已安装,但无法创建快捷方式
       L"setup_done_no_link.png"},
      {true, "\xB0\xB2\xD7\xB0\xCE\xB4\xCD\xEA\xB3\xC9:\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xD0\xB6\xD4\xD8\xD0\xC5\xCF\xA2,"
             "\xC7\xEB\xD6\xD8\xD0\xC2\xB0\xB2\xD7\xB0",  // 安装未完成:无法写入卸载信息,请重新安装
       L"setup_done_no_entry.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volatileEntryParent);
    if (c.volatileEntryParent) {
      // A key that lasts only this session cannot hold the lasting entry.
      zqsetup::DeleteUninstallEntry();
      ASSERT_EQ(::RegDeleteKeyA(HKEY_CURRENT_USER, uninstallKey.c_str()), ERROR_SUCCESS);
      HKEY key = nullptr;
      ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, uninstallKey.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                ERROR_SUCCESS);
      ::RegCloseKey(key);
    }
    Program setup;
    HWND frame = StartUpdateInstaller(&setup, "C:\\shown");
    ASSERT_NE(frame, nullptr);
    HWND done = WaitPage(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(TextOf(::GetDlgItem(done, IDC_STATUS)), c.text);
    EXPECT_TRUE(Screenshot(frame, c.shot));
    ClickControl(::GetDlgItem(done, IDC_BTN_PRIMARY));
    ASSERT_TRUE(setup.WaitExit(kPatienceMs));
  }
  // The prefix as it was for the tests after this one: a lasting key, room for the link.
  zqsetup::DeleteUninstallEntry();
  EXPECT_EQ(::RegDeleteKeyA(HKEY_CURRENT_USER, uninstallKey.c_str()), ERROR_SUCCESS);
  EXPECT_TRUE(::RemoveDirectoryA(desktopLink.c_str()));
}

// A folder of C:\ as the prefix holds it, for LinkInPrefix.
std::string InDriveC(const std::string& folder) {
  std::string path = "drive_c/" + folder.substr(3);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// A folder typed through a link is judged where it is on disk: a folder link
// (a junction on Windows) or a drive letter (subst) into the Windows folder is
// refused with the reason the Windows folder gets, on the custom page and by the
// extraction itself, and nothing is written there; a link to an ordinary empty
// folder installs into that folder. The text alone was checked, and the suite
// went into C:\windows\zq.
TEST(SetupFolder, AFolderTypedThroughALinkIsJudgedWhereItIsOnDisk) {
  const std::string windows = zqsetup::ShellFolderPath(CSIDL_WINDOWS);
  char letter[] = "M:";
  for (const DWORD drives = ::GetLogicalDrives(); drives & (1u << (letter[0] - 'A'));) ++letter[0];
  const std::string drive(letter), dosDevice = "dosdevices/" + std::string(1, char(letter[0] - 'A' + 'a')) + ":";
  ASSERT_TRUE(LinkInPrefix("drive_c/wl", InDriveC(windows), "C:\\wl\\system32"));
  ::CreateDirectoryA("C:\\plain", nullptr);
  ASSERT_TRUE(LinkInPrefix("drive_c/pl", "drive_c/plain", "C:\\pl"));
  ASSERT_TRUE(ListFiles("C:\\plain").empty());

  Program setup;
  HWND frame = nullptr;
  HWND custom = StartAtCustomPage(&setup, &frame);
  ASSERT_NE(custom, nullptr);
  HWND edit = ::GetDlgItem(custom, IDC_EDIT_FOLDER);
  const std::string refused = zqsetup::FolderCheckText(zqsetup::FolderCheck::kProtected);
  const struct {
    std::string typed;
    bool mapDriveFirst;  // a letter mapped onto the Windows folder, which Wine then names it by
    const wchar_t* shot;
  } cases[] = {
      {windows + "\\zq", false, nullptr},  // as typed: refused before too
      {"C:\\wl\\zq", false, L"setup_custom_through_link.png"},
      {"C:\\wl", false, nullptr},
      {drive + "\\zq", true, nullptr},
      {"C:\\wl", false, nullptr},
      {"C:\\wl\\zq", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    if (c.mapDriveFirst) ASSERT_TRUE(LinkInPrefix(dosDevice, InDriveC(windows), drive + "\\system32"));
    TypeInto(edit, c.typed);
    ASSERT_TRUE(WaitFor([&] { return TextOf(edit) == c.typed; }, kPatienceMs)) << TextOf(edit);
    ClickControl(::GetDlgItem(custom, IDC_BTN_INSTALL));
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = PopupOf(setup.pi.dwProcessId, frame)) != nullptr; }, kPatienceMs))
        << "taken";
    EXPECT_TRUE(WaitFor([&] { return MessageTextOf(box) == refused; }, kPatienceMs)) << MessageTextOf(box);
    if (c.shot && WaitPainted(box)) Screenshot(box, c.shot);
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box); }, kPatienceMs));
    EXPECT_NE(VisiblePageWith(frame, IDC_EDIT_FOLDER), nullptr);
  }
  EXPECT_FALSE(FolderExists(windows + "\\zq"));

  // The extraction's own guard, whoever hands it the folder.
  std::string zip;
  ASSERT_TRUE(ReadWholeFile(Env("ZQ_PAYLOAD_ZIP"), &zip));
  for (const std::string& folder : {std::string("C:\\wl\\zq\\"), drive + "\\zq\\"}) {
    const ExtractOutcome outcome =
        ExtractPayload(zip.data(), static_cast<unsigned>(zip.size()), folder, [](int) {}, nullptr);
    EXPECT_EQ(outcome.result, kZipBadFolder) << folder;
  }
  EXPECT_FALSE(FolderExists(windows + "\\zq"));

  // Through a link to an ordinary empty folder: taken, and the suite lands in that folder.
  TypeInto(edit, "C:\\pl");
  ASSERT_TRUE(WaitFor([&] { return TextOf(edit) == "C:\\pl"; }, kPatienceMs));
  ClickControl(::GetDlgItem(custom, IDC_BTN_INSTALL));
  HWND done = WaitPage(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER);
  ASSERT_NE(done, nullptr) << "the link to an empty folder was refused";
  ClickControl(::GetDlgItem(done, IDC_BTN_PRIMARY));  // 完成
  ASSERT_TRUE(setup.WaitExit(kPatienceMs));
  EXPECT_TRUE(FileExists("C:\\plain\\Tavrin.exe"));
  EXPECT_TRUE(FileExists("C:\\plain\\zqunsetup.exe"));
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "\"C:\\pl\\zqunsetup.exe\"");
  ASSERT_NO_FATAL_FAILURE(UninstallCompletely("C:\\plain"));

  EXPECT_TRUE(UnlinkInPrefix(dosDevice, drive + "\\system32"));
  EXPECT_TRUE(UnlinkInPrefix("drive_c/wl", "C:\\wl"));
  EXPECT_TRUE(UnlinkInPrefix("drive_c/pl", "C:\\pl"));
  EXPECT_TRUE(FolderExists(windows + "\\system32"));
}

// The uninstaller started through a link into the Windows folder does not take
// the folder for an install of its own: it refuses, and its button removes
// nothing. Judged by its text the folder passed, and the suite's names in it went.
TEST(SetupFolder, TheUninstallerThroughALinkIntoTheWindowsFolderRemovesNothing) {
  const std::string windows = zqsetup::ShellFolderPath(CSIDL_WINDOWS);
  const std::string folder = windows + "\\zqu";
  ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
  ASSERT_TRUE(::CopyFileA(Env("ZQ_UNSETUP_EXE").c_str(), (folder + "\\zqunsetup.exe").c_str(), FALSE));
  ASSERT_TRUE(WriteWholeFile(folder + "\\Tavrin.exe", "a file of the system's folder"));
  ASSERT_TRUE(LinkInPrefix("drive_c/wlu", InDriveC(windows), "C:\\wlu\\zqu\\zqunsetup.exe"));
  {
    Program uninstall;
    HWND wnd = StartUninstaller(&uninstall, "C:\\wlu\\zqu\\zqunsetup.exe");
    ASSERT_NE(wnd, nullptr);
    std::string image, working;
    ASSERT_TRUE(ProcessImageAndFolder(uninstall.pi.dwProcessId, &image, &working));
    ASSERT_EQ(image, "C:\\wlu\\zqu\\zqunsetup.exe") << "started through the link";
    HWND button = ::GetDlgItem(wnd, IDC_UNINSTALL);
    EXPECT_FALSE(::IsWindowEnabled(button)) << "the uninstaller took the folder for an install";
    EXPECT_TRUE(Screenshot(wnd, L"uninstall_through_link_refused.png"));
    ClickControl(button);
    ASSERT_TRUE(SettlePosted(button));
    EXPECT_TRUE(FileExists(folder + "\\Tavrin.exe"));
    ClickControl(::GetDlgItem(wnd, IDC_CLOSE_BTN));
    ASSERT_TRUE(uninstall.WaitExit(kPatienceMs));
  }
  EXPECT_TRUE(FileExists(folder + "\\Tavrin.exe"));
  EXPECT_TRUE(FileExists(folder + "\\zqunsetup.exe"));
  EXPECT_TRUE(UnlinkInPrefix("drive_c/wlu", "C:\\wlu"));
  RemoveTree(folder);
}

// Distinct colours of a window as the screen shows it: a skinned window draws
// images, an unskinned one a few flat colours.
std::size_t ColoursOf(HWND wnd) {
  const Capture shot = CaptureWindow(wnd);
  std::vector<std::uint32_t> colours = shot.pixels;
  std::sort(colours.begin(), colours.end());
  return static_cast<std::size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
}

// The folder is measured in bytes, as the three programs' ANSI paths hold it:
// 134 Chinese characters (264 bytes) were taken as short enough, and the
// client then came up without its skin and the uninstaller refused its own
// folder. They are refused on the custom page now; the longest folder taken
// installs, the client draws its skin there and the uninstall completes.
TEST(SetupFolder, TheLongestFolderTakenWorksForEveryProgram) {
  std::string zheng, quan;  // 65 x 证, 65 x 券
  for (int i = 0; i < 65; ++i) zheng += "\xD6\xA4", quan += "\xC8\xAF";
  const std::string reported = "C:\\" + zheng + "\\" + quan;
  ASSERT_EQ(reported.size(), 264u);
  const std::size_t longest = Payload().maxFolderBytes;
  ASSERT_GT(longest, 100u);
  // "C:\" and Chinese characters up to the limit, an 'a' first for an odd count.
  std::string fits = "C:\\";
  if ((longest - fits.size()) % 2) fits += 'a';
  while (fits.size() < longest) fits += "\xD6\xA4";
  ASSERT_EQ(fits.size(), longest);

  Program setup;
  HWND frame = nullptr;
  HWND custom = StartAtCustomPage(&setup, &frame);
  ASSERT_NE(custom, nullptr);
  HWND edit = ::GetDlgItem(custom, IDC_EDIT_FOLDER);
  for (const std::string& typed : {reported, fits + "a"}) {
    TypeInto(edit, typed);
    ASSERT_TRUE(WaitFor([&] { return TextOf(edit) == typed; }, kPatienceMs));
    ClickControl(::GetDlgItem(custom, IDC_BTN_INSTALL));
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = PopupOf(setup.pi.dwProcessId, frame)) != nullptr; }, kPatienceMs))
        << typed.size() << " bytes taken";
    EXPECT_TRUE(WaitFor([&] { return MessageTextOf(box) == zqsetup::FolderCheckText(zqsetup::FolderCheck::kTooLong); },
                        kPatienceMs))
        << MessageTextOf(box);
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box); }, kPatienceMs));
  }
  EXPECT_FALSE(FolderExists("C:\\" + zheng));

  TypeInto(edit, fits);
  ASSERT_TRUE(WaitFor([&] { return TextOf(edit) == fits; }, kPatienceMs));
  ClickControl(::GetDlgItem(custom, IDC_BTN_INSTALL));
  HWND done = WaitPage(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER);
  ASSERT_NE(done, nullptr) << "the longest folder was not installed";
  EXPECT_EQ(TextOf(::GetDlgItem(done, IDC_STATUS)), "");
  ClickControl(::GetDlgItem(done, IDC_BTN_SECOND));  // 立即体验
  ASSERT_TRUE(setup.WaitExit(kPatienceMs));

  Program client;
  DWORD pid = 0;
  ASSERT_TRUE(WaitFor([&] { return (pid = zqsetup::FindProcessIdByName("Tavrin.exe")) != 0; }, kPatienceMs));
  client.pi.hProcess = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
  client.pi.dwProcessId = pid;
  HWND login = WaitTopWindow(client);
  ASSERT_NE(login, nullptr);
  // The skin's images have come: the login dialog, its captcha and its logo.
  EXPECT_TRUE(WaitFor([&] { return ColoursOf(login) > kSkinnedColours; }, kPatienceMs)) << ColoursOf(login) << " colours";
  EXPECT_TRUE(Screenshot(login, L"setup_longest_folder_client.png"));
  client.Kill();

  ASSERT_NO_FATAL_FAILURE(UninstallCompletely(fits));
}

}  // namespace
