// The installer while it unpacks, as a user meets it in a Wine prefix of its
// own: an update whose client file stays in use, one whose client lets go in
// time, and closing the installer (Alt+F4, its close button) half-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "SetupTestSupport.h"

#include <commctrl.h>
#include "setup/installer/InstallerIds.h"
#include "setup/shared/UninstallEntry.h"

using namespace setuptest;

namespace {

const std::string kFolder = "C:\\apps\\zq";

// Started with this argument, the test program stands in for a running
// client: a process whose image is the install's Tavrin.exe.
const char kStandInArg[] = "--stand-in-client";
struct StandInClient {
  StandInClient() {
    if (std::strstr(::GetCommandLineA(), kStandInArg)) {
      ::Sleep(120000);
      ::ExitProcess(3);
    }
  }
} g_standIn;

// Tavrin.exe held open without sharing (a second client, a scanner) until
// Release or, once asked to, `ms` milliseconds from then.
class ClientLock {
 public:
  ClientLock() {
    m_file = ::CreateFileA((kFolder + "\\Tavrin.exe").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  void ReleaseIn(DWORD ms) {
    m_timer = std::thread([this, ms] {
      ::Sleep(ms);
      Release();
    });
  }
  ~ClientLock() {
    if (m_timer.joinable()) m_timer.join();
    Release();
  }
  bool Held() const { return m_file != INVALID_HANDLE_VALUE; }
  void Release() {
    HANDLE h = ::InterlockedExchangePointer(&m_file, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }

 private:
  HANDLE volatile m_file;
  std::thread m_timer;
};

// The update's folder as the previous version left it (with its record of
// its files), with the installer the client downloaded into it and a file of
// the user's.
const std::string kOldRecord = "ZQSETUP FILES 1\r\nTavrin.exe\r\nTavrin.XML\r\n";
const std::vector<std::pair<std::string, std::string>> kOldFiles = {
    {"Tavrin.exe", "old client"}, {"Tavrin.XML", "old server list"}, {"mine.txt", "mine"}, {"zqsetup.lst", kOldRecord}};

void PrepareOldInstall() {
  RemoveTree(kFolder);
  ::CreateDirectoryA("C:\\apps", nullptr);
  ::CreateDirectoryA(kFolder.c_str(), nullptr);
  for (const auto& [name, data] : kOldFiles) ASSERT_TRUE(WriteWholeFile(kFolder + "\\" + name, data));
  ASSERT_TRUE(::CopyFileA(Env("ZQ_SETUP_EXE").c_str(), (kFolder + "\\zqsetup.exe").c_str(), FALSE));
  zqsetup::DeleteUninstallEntry();
}

// The old files and nothing else: no payload file, no staging copy, no backup.
void ExpectOldInstallWhole() {
  std::vector<std::string> files = ListFiles(kFolder);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Tavrin.XML", "Tavrin.exe", "mine.txt", "zqsetup.exe", "zqsetup.lst"}));
  for (const auto& [name, data] : kOldFiles) {
    std::string got;
    EXPECT_TRUE(ReadWholeFile(kFolder + "\\" + name, &got)) << name;
    EXPECT_EQ(got, data) << name;
  }
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "");
}

struct Installer {
  Program program;
  HWND frame = nullptr;
  HWND progress = nullptr;

  bool StartUpdate() {
    if (!program.Start(kFolder + "\\zqsetup.exe", "update", kFolder)) return false;
    frame = WaitTopWindow(program);
    WaitFor([&] { return frame && (progress = VisiblePageWith(frame, IDC_PROGRESS)) != nullptr; }, kPatienceMs);
    return progress != nullptr;
  }
  std::string Status() const { return TextOf(::GetDlgItem(progress, IDC_STATUS)); }
};

const char kFailed[] = "\xB0\xB2\xD7\xB0\xCA\xA7\xB0\xDC";  // "安装失败"
const char kInUse[] = "\xD3\xD0\xCE\xC4\xBC\xFE\xD5\xFD\xD4\xDA\xCA\xB9\xD3\xC3";  // "有文件正在使用"

// The client stays in use past 5 s: nothing is replaced, the page says why,
// and the installer still closes.
TEST(SetupExtractClose, AClientInUseFailsTheUpdateAndKeepsTheOldFiles) {
  PrepareOldInstall();
  ClientLock lock;
  ASSERT_TRUE(lock.Held());
  Installer setup;
  ASSERT_TRUE(setup.StartUpdate());
  // Every file written, the client's waited for: the page still says it is at work.
  HWND bar = ::GetDlgItem(setup.progress, IDC_PROGRESS);
  if (WaitFor([&] { return ::SendMessageA(bar, PBM_GETPOS, 0, 0) >= 90; }, kPatienceMs) &&
      setup.Status().find(kFailed) == std::string::npos)
    Screenshot(setup.frame, L"setup_progress_working.png");
  ASSERT_TRUE(WaitFor([&] { return setup.Status().find(kFailed) == 0; }, kPatienceMs)) << setup.Status();
  EXPECT_NE(setup.Status().find(kInUse), std::string::npos) << setup.Status();
  EXPECT_TRUE(WaitPainted(setup.frame));
  EXPECT_TRUE(Screenshot(setup.frame, L"setup_progress_in_use.png"));
  EXPECT_EQ(VisiblePageWith(setup.frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER), nullptr);  // no done page
  lock.Release();
  ExpectOldInstallWhole();
  ClickControl(::GetDlgItem(setup.progress, IDC_CLOSE_BTN));
  EXPECT_TRUE(setup.program.WaitExit(kPatienceMs));
}

// The roll-back cannot put a file back: another program opened the new
// Tavrin.XML while the update waited for the client. The page then does not
// claim the old files are untouched: it says so and names the folder.
TEST(SetupExtractClose, ARollBackThatCannotPutAFileBackSaysSo) {
  PrepareOldInstall();
  ClientLock lock;  // Tavrin.exe in use past 5 s: the update fails and rolls back
  ASSERT_TRUE(lock.Held());
  Installer setup;
  ASSERT_TRUE(setup.StartUpdate());
  // Tavrin.XML is put in place before Tavrin.exe, which is then waited for.
  HANDLE xml = INVALID_HANDLE_VALUE;
  ASSERT_TRUE(WaitFor(
      [&] {
        std::string now;
        if (!ReadWholeFile(kFolder + "\\Tavrin.XML", &now) || now == "old server list") return false;
        xml = ::CreateFileA((kFolder + "\\Tavrin.XML").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        return xml != INVALID_HANDLE_VALUE;
      },
      kPatienceMs));
  ASSERT_TRUE(WaitFor([&] { return setup.Status().find(kFailed) == 0; }, kPatienceMs)) << setup.Status();
  EXPECT_EQ(setup.Status().find("\xD4\xAD\xD3\xD0\xCE\xC4\xBC\xFE\xCE\xB4\xB8\xC4\xB6\xAF"),  // 原有文件未改动
            std::string::npos)
      << setup.Status();
  EXPECT_NE(setup.Status().find(kFolder), std::string::npos) << setup.Status();
  EXPECT_TRUE(WaitPainted(setup.frame));
  EXPECT_TRUE(Screenshot(setup.frame, L"setup_progress_not_restored.png"));
  ::CloseHandle(xml);
  lock.Release();
  ClickControl(::GetDlgItem(setup.progress, IDC_CLOSE_BTN));
  EXPECT_TRUE(setup.program.WaitExit(kPatienceMs));
}

// The client lets go within 5 s (it was on its way out): the update waits
// for it and installs everything.
TEST(SetupExtractClose, AClientThatLetsGoInTimeIsWaitedFor) {
  PrepareOldInstall();
  ClientLock lock;
  ASSERT_TRUE(lock.Held());
  Installer setup;
  ASSERT_TRUE(setup.StartUpdate());
  // Tavrin.XML is put in place before Tavrin.exe: the update now waits for the client,
  // which lets go 2 s later, on its way out.
  ASSERT_TRUE(WaitFor(
      [&] {
        std::string now;
        return ReadWholeFile(kFolder + "\\Tavrin.XML", &now) && now != "old server list";
      },
      kPatienceMs));
  lock.ReleaseIn(2000);
  HWND done = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (done = VisiblePageWith(setup.frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER)) != nullptr; },
                      kPatienceMs))
      << setup.Status();
  for (const auto& [name, source] : PayloadManifest()) {
    std::string want, got;
    ASSERT_TRUE(ReadWholeFile(source, &want)) << source;
    ASSERT_TRUE(ReadWholeFile(kFolder + "\\" + name, &got)) << name;
    EXPECT_TRUE(want == got) << name;
  }
  std::string mine;
  EXPECT_TRUE(ReadWholeFile(kFolder + "\\mine.txt", &mine));
  EXPECT_EQ(mine, "mine");
  // Quoted: an install folder may hold a space.
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "\"" + kFolder + "\\zqunsetup.exe\"");
  ClickControl(::GetDlgItem(done, IDC_BTN_PRIMARY));  // 完成
  EXPECT_TRUE(setup.program.WaitExit(kPatienceMs));
}

// Closing while files are written (the client held, so the run is still at
// work): the installer does not end before the extraction has put every file
// back, and it makes no link or entry.
TEST(SetupExtractClose, ClosingHalfWayPutsTheOldFilesBack) {
  const struct {
    const char* how;
    bool altF4;
  } closers[] = {{"Alt+F4", true}, {"close button", false}};
  for (const auto& c : closers) {
    SCOPED_TRACE(c.how);
    PrepareOldInstall();
    ClientLock lock;
    ASSERT_TRUE(lock.Held());
    Installer setup;
    ASSERT_TRUE(setup.StartUpdate());
    if (c.altF4) ::PostMessageA(setup.frame, WM_SYSCOMMAND, SC_CLOSE, 0);
    else ClickControl(::GetDlgItem(setup.progress, IDC_CLOSE_BTN));
    EXPECT_TRUE(setup.program.WaitExit(kPatienceMs));
    lock.Release();
    ExpectOldInstallWhole();
  }
}

// A client of an earlier install still runs from the default folder: the
// welcome page ends it, and the quick install then replaces its file.
TEST(SetupExtractClose, TheWelcomePageEndsARunningClientBeforeTheInstall) {
  const std::string folder = "C:\\vivevir";
  RemoveTree(folder);
  ::CreateDirectoryA(folder.c_str(), nullptr);
  char self[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, self, sizeof self);
  ASSERT_TRUE(::CopyFileA(self, (folder + "\\Tavrin.exe").c_str(), FALSE));
  Program client;
  ASSERT_TRUE(client.Start(folder + "\\Tavrin.exe", kStandInArg, folder));
  ASSERT_FALSE(client.WaitExit(500));

  Program setup;
  ASSERT_TRUE(setup.Start(Env("ZQ_SETUP_EXE"), "", "C:\\"));
  HWND frame = WaitTopWindow(setup), welcome = nullptr, done = nullptr;
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return (welcome = VisiblePageWith(frame, IDC_BTN_PRIMARY, IDC_BTN_SECOND)) != nullptr; },
                      kPatienceMs));
  ASSERT_TRUE(client.WaitExit(kPatienceMs)) << "the client still runs";
  DWORD code = 0;
  ::GetExitCodeProcess(client.pi.hProcess, &code);
  EXPECT_EQ(code, 0u);  // ended by the installer, not by its own time running out

  ClickControl(::GetDlgItem(welcome, IDC_BTN_PRIMARY));  // 快速安装
  ASSERT_TRUE(WaitFor([&] { return (done = VisiblePageWith(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER)) != nullptr; },
                      kPatienceMs));
  std::string want, got;
  for (const auto& [name, source] : PayloadManifest())
    if (name == "Tavrin.exe") ASSERT_TRUE(ReadWholeFile(source, &want));
  ASSERT_TRUE(ReadWholeFile(folder + "\\Tavrin.exe", &got));
  EXPECT_TRUE(!want.empty() && want == got);
  ClickControl(::GetDlgItem(done, IDC_BTN_PRIMARY));  // 完成
  EXPECT_TRUE(setup.WaitExit(kPatienceMs));
}

}  // namespace
