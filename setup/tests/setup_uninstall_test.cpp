// The uninstaller in a Wine prefix of its own: after an install it removes the
// folder, the entry and the links into the folder, and nothing else; a copy
// started elsewhere removes nothing; running it again is harmless.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <shlguid.h>

#include <string>

#include "SetupTestSupport.h"
#include "setup/installer/InstallerIds.h"
#include "setup/logic/Uninstall.h"
#include "setup/shared/SetupTexts.h"
#include "setup/shared/ShellFolders.h"
#include "setup/shared/UninstallEntry.h"
#include "setup/uninstaller/UninstallerIds.h"

using namespace setuptest;

namespace {

const std::string kFolder = "C:\\vivevir";
const std::string kSibling = "C:\\vivevir2";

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

TEST(SetupUninstall, RemovesOnlyWhatTheInstallMade) {
  ASSERT_NO_FATAL_FAILURE(InstallByUpdate(kFolder));
  ASSERT_TRUE(FileExists(kFolder + "\\zqunsetup.exe"));
  const std::string programs = zqsetup::ShellFolderPath(CSIDL_PROGRAMS) + "\\vivevir";
  const std::string desktop = zqsetup::ShellFolderPath(CSIDL_DESKTOPDIRECTORY);
  const std::string clientLink = std::string(zqsetup::kDisplayName) + ".lnk";
  ASSERT_TRUE(FileExists(programs + "\\" + clientLink));

  // What is not ours: a sibling folder and links elsewhere, one only differing in case.
  ::CreateDirectoryA(kSibling.c_str(), nullptr);
  ASSERT_TRUE(WriteWholeFile(kSibling + "\\Tavrin.exe", "not the client"));
  ASSERT_TRUE(MakeLink(desktop + "\\other.lnk", kSibling + "\\Tavrin.exe"));
  ASSERT_TRUE(MakeLink(desktop + "\\upper.lnk", "C:\\VIVEVIR\\Tavrin.exe"));
  ASSERT_TRUE(MakeLink(programs + "\\other.lnk", kSibling + "\\Tavrin.exe"));

  // A copy started from another folder removes nothing, and its button does nothing.
  ASSERT_TRUE(::CopyFileA((kFolder + "\\zqunsetup.exe").c_str(), (kSibling + "\\zqunsetup.exe").c_str(), FALSE));
  {
    Program copy;
    HWND wnd = StartUninstaller(&copy, kSibling + "\\zqunsetup.exe");
    ASSERT_NE(wnd, nullptr);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(wnd, IDC_UNINSTALL)));
    EXPECT_TRUE(Screenshot(wnd, L"uninstall_elsewhere.png"));
    ClickControl(::GetDlgItem(wnd, IDC_UNINSTALL));
    ::Sleep(1500);
    ClickControl(::GetDlgItem(wnd, IDC_CLOSE_BTN));
    EXPECT_TRUE(copy.WaitExit(10000));
  }
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "\"" + kFolder + "\\zqunsetup.exe\"");
  EXPECT_TRUE(FileExists(programs + "\\" + clientLink));
  EXPECT_TRUE(FileExists(desktop + "\\" + clientLink));
  EXPECT_FALSE(FileExists(kSibling + "\\del.bat"));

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
  ::Sleep(300);
  EXPECT_TRUE(Screenshot(wnd, L"uninstall_after.png"));

  EXPECT_FALSE(FileExists(programs + "\\" + clientLink));
  EXPECT_FALSE(FileExists(programs + "\\" + zqsetup::kUninstallLink));
  EXPECT_FALSE(FileExists(desktop + "\\" + clientLink));
  EXPECT_TRUE(FileExists(programs + "\\other.lnk"));
  EXPECT_TRUE(FileExists(desktop + "\\other.lnk"));
  EXPECT_TRUE(FileExists(desktop + "\\upper.lnk"));
  // The entry goes with the folder, when 完成 hands it to the batch file.
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "\"C:\\vivevir\\zqunsetup.exe\"");

  ClickControl(button);  // 完成: the batch file takes the folder
  // Read while its pings run, before its "rd" takes it with the folder.
  std::string batch;
  EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(kFolder + "\\del.bat", &batch) && !batch.empty(); }, 3000));
  EXPECT_EQ(batch, zqsetup::DeleteBatchText(kFolder));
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

  // Again, from the copy: the entry is gone, so it removes nothing.
  Program again;
  HWND wnd2 = StartUninstaller(&again, kSibling + "\\zqunsetup.exe");
  ASSERT_NE(wnd2, nullptr);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(wnd2, IDC_UNINSTALL)));
  ClickControl(::GetDlgItem(wnd2, IDC_CLOSE_BTN));
  EXPECT_TRUE(again.WaitExit(10000));
  EXPECT_TRUE(FileExists(kSibling + "\\Tavrin.exe"));
  EXPECT_TRUE(FileExists(desktop + "\\other.lnk"));
}

}  // namespace

int main(int argc, char** argv) {
  IdleIfStandIn(argc, argv);
  ::CoInitialize(nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  ::CoUninitialize();
  return rc;
}
