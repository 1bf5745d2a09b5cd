// The installer as a user meets it, in a Wine prefix of its own: the update
// path the client takes, then a normal install through the four pages.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "SetupTestSupport.h"
#include "setup/installer/InstallerIds.h"
#include "setup/logic/InstallPaths.h"
#include "setup/shared/ClientProcess.h"
#include "setup/shared/SetupTexts.h"
#include "setup/shared/ShellFolders.h"
#include "setup/shared/ShortcutReader.h"
#include "setup/shared/UninstallEntry.h"

using namespace setuptest;

namespace {

bool PayloadHasClient() {
  for (const auto& m : PayloadManifest())
    if (m.first == zqsetup::kClientExe) return true;
  return false;
}

struct LinkInfo {
  bool ok = false;
  std::string target, folder;
};
LinkInfo ReadLink(const std::string& path) {
  ShortcutReader reader;
  LinkInfo info;
  info.ok = reader.Load(path.c_str()) != FALSE;
  info.target = static_cast<const char*>(reader.GetPath());
  info.folder = static_cast<const char*>(reader.GetWorkingDirectory());
  return info;
}

// The output of a console command (GBK).
std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* p = _popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    _pclose(p);
  }
  return out;
}

void ExpectLinksAndEntry(const std::string& folder) {
  const std::string programs = zqsetup::ShellFolderPath(CSIDL_PROGRAMS) + "\\vivevir\\";
  const std::string desktop = zqsetup::ShellFolderPath(CSIDL_DESKTOPDIRECTORY) + "\\";
  const std::string clientLink = std::string(zqsetup::kDisplayName) + ".lnk";
  const struct {
    std::string path, target;
  } links[] = {
      {programs + clientLink, folder + "\\Tavrin.exe"},
      {programs + zqsetup::kUninstallLink, folder + "\\zqunsetup.exe"},
      {desktop + clientLink, folder + "\\Tavrin.exe"},
  };
  for (const auto& l : links) {
    const LinkInfo info = ReadLink(l.path);
    EXPECT_TRUE(info.ok) << l.path;
    EXPECT_EQ(info.target, l.target) << l.path;
    EXPECT_EQ(info.folder, folder) << l.path;
  }
  EXPECT_FALSE(FileExists(desktop + zqsetup::kUninstallLink));

  EXPECT_EQ(zqsetup::ReadUninstallValue("DisplayName"), zqsetup::kDisplayName);
  EXPECT_EQ(zqsetup::ReadUninstallValue("Publisher"), zqsetup::kPublisher);
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "\"" + folder + "\\zqunsetup.exe\"");
  EXPECT_EQ(zqsetup::ReadUninstallValue("DisplayIcon"), folder + "\\zqunsetup.exe");
  // DisplayName: "Corvane证券" without a terminating NUL (stored as UTF-16 here).
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, zqsetup::kUninstallKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  wchar_t data[64] = {};
  DWORD type = 0, size = sizeof data;
  EXPECT_EQ(::RegQueryValueExW(key, L"DisplayName", nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
            ERROR_SUCCESS);
  ::RegCloseKey(key);
  EXPECT_EQ(type, DWORD(REG_SZ));
  // The value is written without its NUL; the system adds one, as Windows does too.
  std::wstring stored(data, size / sizeof(wchar_t));
  if (!stored.empty() && stored.back() == L'\0') stored.pop_back();
  EXPECT_EQ(stored, std::wstring(L"Corvane\u8BC1\u5238"));
  // And as reg.exe shows it.
  const std::string shown = RunCommand(std::string("reg query \"HKCU\\") + zqsetup::kUninstallKey + "\" 2>&1");
  EXPECT_NE(shown.find(folder + "\\zqunsetup.exe"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Zanquil\xBF\xC6\xBC\xBC"), std::string::npos) << shown;
}

TEST(SetupInstall, UpdateModeInstallsIntoItsOwnFolder) {
  const std::string folder = "C:\\apps\\zq";
  ::CreateDirectoryA("C:\\apps", nullptr);
  Program setup;
  HWND frame = StartUpdateInstaller(&setup, folder);
  ASSERT_NE(frame, nullptr);
  // One third of the work area each way.
  RECT work = {}, rc = {};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  ::GetWindowRect(frame, &rc);
  EXPECT_EQ(rc.right - rc.left, (work.right - work.left) / 3);
  EXPECT_EQ(rc.bottom - rc.top, (work.bottom - work.top) / 3);

  HWND done = WaitPage(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER);
  ASSERT_NE(done, nullptr) << "no done page";
  EXPECT_EQ(VisiblePageWith(frame, IDC_EDIT_FOLDER), nullptr);
  ExpectPayloadIn(folder);
  ExpectLinksAndEntry(folder);

  ClickControl(::GetDlgItem(done, IDC_BTN_PRIMARY));  // 完成
  EXPECT_TRUE(setup.WaitExit(kPatienceMs));
}

TEST(SetupInstall, NormalInstallThroughThePages) {
  // Quick install into the default folder; the welcome page ends a running client.
  {
    RunningClient running;
    ASSERT_TRUE(running.Start("C:\\running"));
    Program setup;
    ASSERT_TRUE(setup.Start(Env("ZQ_SETUP_EXE"), "", "C:\\"));
    HWND frame = WaitTopWindow(setup);
    ASSERT_NE(frame, nullptr);
    HWND welcome = WaitPage(frame, IDC_BTN_PRIMARY, IDC_BTN_SECOND);
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(running.program.WaitExit(kPatienceMs)) << "the running client was not ended";
    EXPECT_TRUE(Screenshot(frame, L"setup_welcome.png"));
    // Esc and Enter neither close the installer nor start the install.
    HWND quick = ::GetDlgItem(welcome, IDC_BTN_PRIMARY);
    for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
      ::PostMessageA(quick, WM_KEYDOWN, key, 0);
      ::PostMessageA(quick, WM_KEYUP, key, 0);
    }
    // Judged once the keys and what they set off have been handled.
    ASSERT_TRUE(SettlePosted(quick)) << "the installer closed";
    EXPECT_FALSE(setup.WaitExit(0));
    EXPECT_TRUE(::IsWindowVisible(welcome));
    EXPECT_EQ(VisiblePageWith(frame, IDC_PROGRESS), nullptr);
    ClickControl(quick);  // 快速安装
    // The progress page shows only while the payload unpacks: caught at once when it can be.
    if (WaitFor([&] { return VisiblePageWith(frame, IDC_PROGRESS) != nullptr; }, kPatienceMs) &&
        !VisiblePageWith(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER))
      Screenshot(frame, L"setup_progress.png");
    HWND done = WaitPage(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER);
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(Screenshot(frame, L"setup_done.png"));
    ExpectPayloadIn("C:\\vivevir");
    ExpectLinksAndEntry("C:\\vivevir");
    ClickControl(::GetDlgItem(done, IDC_BTN_PRIMARY));  // 完成
    EXPECT_TRUE(setup.WaitExit(kPatienceMs));
  }

  // Then a custom folder, and the client started from the done page.
  Program setup;
  HWND frame = nullptr;
  HWND custom = StartAtCustomPage(&setup, &frame);
  ASSERT_NE(custom, nullptr) << "the link did not lead to the custom page";
  HWND edit = ::GetDlgItem(custom, IDC_EDIT_FOLDER);
  EXPECT_EQ(TextOf(edit), "C:\\vivevir\\");
  EXPECT_TRUE(std::regex_match(TextOf(::GetDlgItem(custom, IDC_FREE_SPACE)), std::regex("[0-9]+\\.[0-9]{2}G")))
      << TextOf(::GetDlgItem(custom, IDC_FREE_SPACE));
  EXPECT_TRUE(Screenshot(frame, L"setup_custom.png"));

  // Refused folders: each says why in a box, and nothing starts or is written.
  ::CreateDirectoryA("C:\\MyData", nullptr);
  ::CreateDirectoryA("C:\\MyData\\Res", nullptr);
  ASSERT_TRUE(WriteWholeFile("C:\\MyData\\notes.txt", "mine"));
  ASSERT_TRUE(WriteWholeFile("C:\\MyData\\Res\\mine.png", "mine too"));
  char missing[] = "M:\\zq";
  for (const DWORD drives = ::GetLogicalDrives(); drives & (1u << (missing[0] - 'A'));) ++missing[0];
  const std::string tooLong = "C:\\" + std::string(239, 'a');  // 242 characters
  const struct {
    std::string folder;
    zqsetup::FolderCheck check;
    const wchar_t* shot;
  } refusals[] = {
      {"C:\\", zqsetup::FolderCheck::kDriveRoot, nullptr},
      {"C:\\MyData", zqsetup::FolderCheck::kNotEmpty, L"setup_custom_refused.png"},
      {"C:\\windows\\zq", zqsetup::FolderCheck::kProtected, nullptr},
      {zqsetup::ShellFolderPath(CSIDL_PROGRAM_FILES_COMMON), zqsetup::FolderCheck::kProtected, nullptr},
      {missing, zqsetup::FolderCheck::kNoDrive, nullptr},
      {tooLong, zqsetup::FolderCheck::kTooLong, nullptr},
      // A device name in any part: the system would open the device.
      {"C:\\zq\\aux", zqsetup::FolderCheck::kBadName, L"setup_custom_device.png"},
      {"C:\\NUL.txt\\zq", zqsetup::FolderCheck::kBadName, nullptr},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.folder);
    TypeInto(edit, r.folder);
    ASSERT_TRUE(WaitFor([&] { return TextOf(edit) == r.folder; }, kPatienceMs)) << TextOf(edit);
    ClickControl(::GetDlgItem(custom, IDC_BTN_INSTALL));
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = PopupOf(setup.pi.dwProcessId, frame)) != nullptr; }, kPatienceMs));
    EXPECT_TRUE(WaitFor([&] { return MessageTextOf(box) == zqsetup::FolderCheckText(r.check); }, kPatienceMs))
        << MessageTextOf(box);
    if (r.shot && WaitPainted(box)) Screenshot(box, r.shot);
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box); }, kPatienceMs));
    EXPECT_NE(VisiblePageWith(frame, IDC_EDIT_FOLDER), nullptr);
  }
  std::vector<std::string> kept = ListFiles("C:\\MyData");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"Res/mine.png", "notes.txt"}));
  EXPECT_FALSE(FolderExists("C:\\windows\\zq"));
  EXPECT_FALSE(FolderExists(tooLong));
  EXPECT_FALSE(FolderExists("C:\\zq"));

  TypeInto(edit, "C:\\custom\\vivevir\\");
  ASSERT_TRUE(WaitFor([&] { return TextOf(edit) == "C:\\custom\\vivevir\\"; }, kPatienceMs));
  ClickControl(::GetDlgItem(custom, IDC_BTN_INSTALL));  // 安装
  HWND done = WaitPage(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER);
  ASSERT_NE(done, nullptr);
  ExpectPayloadIn("C:\\custom\\vivevir");
  ExpectLinksAndEntry("C:\\custom\\vivevir");

  ClickControl(::GetDlgItem(done, IDC_BTN_SECOND));  // 立即体验
  EXPECT_TRUE(setup.WaitExit(kPatienceMs));
  if (PayloadHasClient()) ExpectClientStartedIn("C:\\custom\\vivevir");
}

// Update mode started from a drive root: refused before anything is written,
// the progress page says so, and no link or entry is made.
TEST(SetupInstall, UpdateFromADriveRootInstallsNothing) {
  const std::string setupCopy = "C:\\zqsetup.exe";
  ASSERT_TRUE(::CopyFileA(Env("ZQ_SETUP_EXE").c_str(), setupCopy.c_str(), FALSE));
  zqsetup::DeleteUninstallEntry();
  Program setup;
  ASSERT_TRUE(setup.Start(setupCopy, "update", "C:\\"));
  HWND frame = WaitTopWindow(setup);
  ASSERT_NE(frame, nullptr);
  HWND progress = WaitPage(frame, IDC_PROGRESS, 0);
  ASSERT_NE(progress, nullptr);
  HWND status = ::GetDlgItem(progress, IDC_STATUS);
  ASSERT_TRUE(WaitFor([&] { return TextOf(status).find("\xB0\xB2\xD7\xB0\xCA\xA7\xB0\xDC") == 0; }, kPatienceMs))
      << TextOf(status);  // "安装失败..."
  EXPECT_TRUE(WaitPainted(frame));
  EXPECT_TRUE(Screenshot(frame, L"setup_progress_refused.png"));
  EXPECT_FALSE(FileExists("C:\\Tavrin.XML"));
  EXPECT_FALSE(FileExists("C:\\zqunsetup.exe"));
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "");
  EXPECT_EQ(VisiblePageWith(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER), nullptr);
  ClickControl(::GetDlgItem(progress, IDC_CLOSE_BTN));
  EXPECT_TRUE(setup.WaitExit(kPatienceMs));
  ::DeleteFileA(setupCopy.c_str());
}

// Update mode takes the folder it was started in only when the suite may use
// it, as the custom page would: a folder of the user's files, with or without
// a client copied into it, is refused on the progress page, which says why,
// and nothing is written into it.
TEST(SetupInstall, UpdateModeRefusesAFolderOfTheUsersFiles) {
  const struct {
    std::string folder, installer, args;
    std::vector<std::pair<std::string, std::string>> files;
    const wchar_t* shot;
  } cases[] = {
      // An installer saved as zqsetup_update.exe and double-clicked: "update" is in its path.
      {"C:\\soft", "zqsetup_update.exe", "", {{"notes.txt", "mine"}, {"photos\\a.jpg", "jpg"}},
       L"setup_update_refused.png"},
      // The client run from a data folder downloads there; a client copied in does not make it the suite's.
      {"C:\\data", "zqsetup.exe", "update", {{"notes.txt", "mine"}, {"Tavrin.exe", "a copy"}}, nullptr},
  };
  const std::string desktopLink =
      zqsetup::ShellFolderPath(CSIDL_DESKTOPDIRECTORY) + "\\" + zqsetup::kDisplayName + ".lnk";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    zqsetup::DeleteUninstallEntry();
    ::DeleteFileA(desktopLink.c_str());
    ::CreateDirectoryA(c.folder.c_str(), nullptr);
    ::CreateDirectoryA((c.folder + "\\photos").c_str(), nullptr);
    for (const auto& [name, data] : c.files) ASSERT_TRUE(WriteWholeFile(c.folder + "\\" + name, data));
    const std::string installer = c.folder + "\\" + c.installer;
    ASSERT_TRUE(::CopyFileA(Env("ZQ_SETUP_EXE").c_str(), installer.c_str(), FALSE));
    std::vector<std::string> before = ListFiles(c.folder);
    std::sort(before.begin(), before.end());

    Program setup;
    ASSERT_TRUE(setup.Start(installer, c.args, c.folder));
    HWND frame = WaitTopWindow(setup);
    ASSERT_NE(frame, nullptr);
    HWND progress = WaitPage(frame, IDC_PROGRESS, 0);
    ASSERT_NE(progress, nullptr);
    HWND status = ::GetDlgItem(progress, IDC_STATUS);
    const std::string why = std::string("\xB0\xB2\xD7\xB0\xCA\xA7\xB0\xDC:") +  // "安装失败:"
                            zqsetup::FolderCheckText(zqsetup::FolderCheck::kNotEmpty);
    EXPECT_TRUE(WaitFor([&] { return TextOf(status) == why; }, kPatienceMs)) << TextOf(status);
    if (c.shot) {
      EXPECT_TRUE(WaitPainted(frame));
      EXPECT_TRUE(Screenshot(frame, c.shot));
    }
    // Once what the refusal set off has been handled, nothing is written and no done page
    // comes.
    HWND close = ::GetDlgItem(progress, IDC_CLOSE_BTN);
    ASSERT_TRUE(SettlePosted(close));
    EXPECT_EQ(VisiblePageWith(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER), nullptr);
    std::vector<std::string> after = ListFiles(c.folder);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "");
    EXPECT_FALSE(FileExists(desktopLink));
    ClickControl(close);
    EXPECT_TRUE(setup.WaitExit(kPatienceMs));
  }
}

// An update into a folder holding names that lead to the user's files
// elsewhere (Wine shows such a link as a plain file; moving or deleting it
// moves or deletes the file it leads to). A file the client writes and a
// staging copy an earlier update left stay links, with the files they lead to,
// and the update goes through; a name the payload fills is not moved aside:
// the update is refused before anything is written.
TEST(SetupInstall, AnUpdateKeepsTheUsersFilesThatNamesLeadTo) {
  const std::string folder = "C:\\upd";
  const std::string user = "C:\\userdata3";
  ASSERT_NO_FATAL_FAILURE(InstallByUpdate(folder));
  ::CreateDirectoryA(user.c_str(), nullptr);
  const struct {
    std::string name, file, data;
  } links[] = {
      {"config.ini", "secret.key", "key"},
      {"Tavrin.exe~0000", "old.exe", "old"},
      {"Tavrin.XML", "important.ini", "[mine]"},  // of the payload: the second update's
  };
  for (const auto& l : links) ASSERT_TRUE(WriteWholeFile(user + "\\" + l.file, l.data)) << l.file;
  const auto expectUsersFiles = [&] {
    for (const auto& l : links) {
      std::string got;
      EXPECT_TRUE(ReadWholeFile(user + "\\" + l.file, &got)) << l.file;
      EXPECT_EQ(got, l.data) << l.file;
    }
  };
  for (const auto& l : {links[0], links[1]})
    ASSERT_TRUE(FileLinkInPrefix(folder + "\\" + l.name, user + "\\" + l.file)) << l.name;
  ASSERT_NO_FATAL_FAILURE(InstallByUpdate(folder));
  expectUsersFiles();
  ExpectPayloadIn(folder);
  std::string got;
  EXPECT_TRUE(ReadWholeFile(folder + "\\config.ini", &got) && got == "key") << "still the link";
  EXPECT_TRUE(ReadWholeFile(folder + "\\Tavrin.exe~0000", &got) && got == "old") << "still the link";

  ASSERT_TRUE(::DeleteFileA((folder + "\\Tavrin.XML").c_str()));
  ASSERT_TRUE(FileLinkInPrefix(folder + "\\Tavrin.XML", user + "\\important.ini"));
  std::vector<std::string> before = ListFiles(folder);
  std::sort(before.begin(), before.end());
  std::string client;
  ASSERT_TRUE(ReadWholeFile(folder + "\\Tavrin.exe", &client));
  Program setup;
  HWND frame = StartUpdateInstaller(&setup, folder);
  ASSERT_NE(frame, nullptr);
  HWND progress = WaitPage(frame, IDC_PROGRESS, 0);
  ASSERT_NE(progress, nullptr);
  HWND status = ::GetDlgItem(progress, IDC_STATUS);
  // "安装失败:无法写入文件(错误 0x400),原有文件未改动"
  const std::string why =
      "\xB0\xB2\xD7\xB0\xCA\xA7\xB0\xDC:\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xCE\xC4\xBC\xFE(\xB4\xED\xCE\xF3 0x400),"
      "\xD4\xAD\xD3\xD0\xCE\xC4\xBC\xFE\xCE\xB4\xB8\xC4\xB6\xAF";
  EXPECT_TRUE(WaitFor([&] { return TextOf(status) == why; }, kPatienceMs)) << TextOf(status);
  HWND close = ::GetDlgItem(progress, IDC_CLOSE_BTN);
  ASSERT_TRUE(SettlePosted(close));
  EXPECT_EQ(VisiblePageWith(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER), nullptr);
  expectUsersFiles();
  std::vector<std::string> after = ListFiles(folder);
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
  EXPECT_TRUE(ReadWholeFile(folder + "\\Tavrin.exe", &got) && got == client) << "the client as it was";
  ClickControl(close);
  EXPECT_TRUE(setup.WaitExit(kPatienceMs));
}

// Update mode run from a folder reached through a folder link (a junction on
// Windows) into the Windows folder: it is judged where it is, refused on the
// progress page with the reason the Windows folder gets, and nothing is written
// there. By its text the folder passed, and the suite was put into the Windows folder.
TEST(SetupInstall, UpdateThroughALinkIntoTheWindowsFolderInstallsNothing) {
  const std::string windows = zqsetup::ShellFolderPath(CSIDL_WINDOWS);
  std::string inPrefix = "drive_c/" + windows.substr(3);
  std::replace(inPrefix.begin(), inPrefix.end(), '\\', '/');
  ASSERT_TRUE(LinkInPrefix("drive_c/wlu", inPrefix, "C:\\wlu\\system32"));
  const std::string desktopLink =
      zqsetup::ShellFolderPath(CSIDL_DESKTOPDIRECTORY) + "\\" + zqsetup::kDisplayName + ".lnk";
  zqsetup::DeleteUninstallEntry();
  ::DeleteFileA(desktopLink.c_str());

  Program setup;
  HWND frame = StartUpdateInstaller(&setup, "C:\\wlu\\zq");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(FolderExists(windows + "\\zq"));  // made through the link, as the update's folder
  HWND progress = WaitPage(frame, IDC_PROGRESS, 0);
  ASSERT_NE(progress, nullptr);
  HWND status = ::GetDlgItem(progress, IDC_STATUS);
  const std::string why = std::string("\xB0\xB2\xD7\xB0\xCA\xA7\xB0\xDC:") +  // "安装失败:"
                          zqsetup::FolderCheckText(zqsetup::FolderCheck::kProtected);
  EXPECT_TRUE(WaitFor([&] { return TextOf(status) == why; }, kPatienceMs)) << TextOf(status);
  EXPECT_TRUE(WaitPainted(frame));
  EXPECT_TRUE(Screenshot(frame, L"setup_update_through_link_refused.png"));
  HWND close = ::GetDlgItem(progress, IDC_CLOSE_BTN);
  ASSERT_TRUE(SettlePosted(close));
  EXPECT_EQ(VisiblePageWith(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER), nullptr);
  EXPECT_EQ(ListFiles(windows + "\\zq"), std::vector<std::string>());
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "");
  EXPECT_FALSE(FileExists(desktopLink));
  ClickControl(close);
  EXPECT_TRUE(setup.WaitExit(kPatienceMs));
  RemoveTree(windows + "\\zq");
  EXPECT_TRUE(UnlinkInPrefix("drive_c/wlu", "C:\\wlu"));
}

}  // namespace
