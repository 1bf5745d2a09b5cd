// The setup in a Wine prefix without its Z: drive, where the desktop is the
// home folder and no drive letter reaches it: Wine names such a place
// "\\?\unix\...". A quick install, the client's update and the uninstall each
// make or take the desktop's shortcut and say so, as anywhere else.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <string>

#include "SetupTestSupport.h"
#include "setup/installer/InstallerIds.h"
#include "setup/shared/SetupTexts.h"
#include "setup/shared/ShellFolders.h"
#include "setup/shared/ShortcutReader.h"
#include "setup/shared/UninstallEntry.h"
#include "setup/uninstaller/UninstallerIds.h"

using namespace setuptest;

namespace {

const std::string kFolder = "C:\\vivevir";
// "Corvane证券卸载已完成!" and "部分快捷方式无法删除,请手动删除"
const std::string kUninstalled = "Corvane\xD6\xA4\xC8\xAF\xD0\xB6\xD4\xD8\xD2\xD1\xCD\xEA\xB3\xC9!";
const std::string kLinksLeft =
    "\xB2\xBF\xB7\xD6\xBF\xEC\xBD\xDD\xB7\xBD\xCA\xBD\xCE\xDE\xB7\xA8\xC9\xBE\xB3\xFD,\xC7\xEB\xCA\xD6\xB6\xAF\xC9\xBE"
    "\xB3\xFD";

std::string Desktop() { return zqsetup::ShellFolderPath(CSIDL_DESKTOPDIRECTORY); }

// The suite's three shortcuts and the files they start.
struct SuiteLink {
  std::string path, target;
};
std::vector<SuiteLink> SuiteLinks() {
  const std::string programs = zqsetup::ShellFolderPath(CSIDL_PROGRAMS) + "\\vivevir\\";
  const std::string clientLink = std::string(zqsetup::kDisplayName) + ".lnk";
  return {{Desktop() + "\\" + clientLink, kFolder + "\\Tavrin.exe"},
          {programs + clientLink, kFolder + "\\Tavrin.exe"},
          {programs + zqsetup::kUninstallLink, kFolder + "\\zqunsetup.exe"}};
}

std::string ShortcutTarget(const std::string& path) {
  ShortcutReader reader;
  return FileExists(path) && reader.Load(path.c_str()) ? static_cast<const char*>(reader.GetPath()) : "";
}

// A path of the build ("Z:/...") as Wine names it once no drive reaches it.
std::string OutsideDrives(const std::string& path) {
  std::string unix = "\\\\?\\unix" + path.substr(2);
  std::replace(unix.begin(), unix.end(), '/', '\\');
  return unix;
}

// The installer's done page, once there: what it says of a problem ("" for
// none), shown in `shot`; then 完成.
std::string DonePageSays(Program* setup, const wchar_t* shot) {
  HWND frame = WaitTopWindow(*setup);
  EXPECT_NE(frame, nullptr) << "no installer window";
  HWND done = frame ? WaitPage(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER) : nullptr;
  EXPECT_NE(done, nullptr) << "no done page";
  if (!done) return "?";
  const HWND problem = ::GetDlgItem(done, IDC_STATUS);
  const std::string says = problem ? TextOf(problem) : "";
  EXPECT_TRUE(WaitPainted(frame));
  EXPECT_TRUE(Screenshot(frame, shot));
  ClickControl(::GetDlgItem(done, IDC_BTN_PRIMARY));  // 完成
  EXPECT_TRUE(setup->WaitExit(kPatienceMs));
  return says;
}

void ExpectSuiteLinks() {
  for (const SuiteLink& link : SuiteLinks()) EXPECT_EQ(ShortcutTarget(link.path), link.target) << link.path;
}

TEST(SetupOutsideDrives, InstallUpdateAndUninstallTellTheTruthAboutTheDesktop) {
  ASSERT_EQ(FinalPathOf(Desktop()).rfind("\\\\?\\unix\\", 0), 0u) << FinalPathOf(Desktop());
  // The installer as a user downloads it, onto the desktop; screenshots where
  // the build is.
  const std::string installer = Desktop() + "\\zqsetup.exe";
  ASSERT_TRUE(::CopyFileA(OutsideDrives(Env("ZQ_SETUP_EXE")).c_str(), installer.c_str(), FALSE));
  const std::string shots = OutsideDrives(Env("ZQ_SCREENSHOT_DIR"));
  _wputenv_s(L"ZQ_SCREENSHOT_DIR", std::wstring(shots.begin(), shots.end()).c_str());

  // 快速安装: the three shortcuts, and a done page that says nothing failed.
  {
    Program setup;
    ASSERT_TRUE(setup.Start(installer, "", "C:\\"));
    HWND frame = WaitTopWindow(setup);
    ASSERT_NE(frame, nullptr);
    HWND welcome = WaitPage(frame, IDC_BTN_PRIMARY, IDC_BTN_SECOND);
    ASSERT_NE(welcome, nullptr);
    ClickControl(::GetDlgItem(welcome, IDC_BTN_PRIMARY));
    EXPECT_EQ(DonePageSays(&setup, L"setup_done_outside_drives.png"), "");
  }
  ExpectSuiteLinks();
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "\"" + kFolder + "\\zqunsetup.exe\"");

  // The client's update: the installer it downloads into its folder, started with "update".
  {
    ASSERT_TRUE(::CopyFileA(installer.c_str(), (kFolder + "\\zqsetup.exe").c_str(), FALSE));
    Program setup;
    ASSERT_TRUE(setup.Start(kFolder + "\\zqsetup.exe", "update", kFolder));
    EXPECT_EQ(DonePageSays(&setup, L"setup_update_outside_drives.png"), "");
  }
  ExpectSuiteLinks();

  // 卸载: every shortcut goes, and the window says the uninstall is complete.
  Program uninstall;
  HWND wnd = StartUninstaller(&uninstall, kFolder + "\\zqunsetup.exe");
  ASSERT_NE(wnd, nullptr);
  ASSERT_EQ(RemoveAndWait(wnd), kDone);
  for (const SuiteLink& link : SuiteLinks()) EXPECT_FALSE(FileExists(link.path)) << link.path;
  int says = -1;
  EXPECT_TRUE(WaitFor([&] { return (says = ShownStatusLine(wnd, {kUninstalled, kLinksLeft})) >= 0; },
                      kPatienceMs))
      << "neither outcome is drawn";
  EXPECT_EQ(says, 0) << "the uninstaller says some shortcuts could not be deleted";
  EXPECT_EQ(TextOf(::GetDlgItem(wnd, IDC_NOTE)), "");
  EXPECT_TRUE(Screenshot(wnd, L"uninstall_outside_drives.png"));
  ASSERT_NO_FATAL_FAILURE(FinishAndWaitForTheBatch(&uninstall, wnd));
  EXPECT_TRUE(ListFiles(kFolder).empty()) << ::testing::PrintToString(ListFiles(kFolder));
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "");
  EXPECT_TRUE(FileExists(installer)) << "the user's download went too";
}

}  // namespace
