// The update check and dialog against local HTTPS services (see run_update_test.sh): one
// whose certificate the test trusts in its Wine prefix while it runs, one nobody trusts.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TextCodec.h"
#include "app/LoginResultDlg.h"
#include "app/UpdateDlg.h"
#include "app/UpdateFetch.h"
#include "app/UpdateLogic.h"
#include "app_test_support.h"
#include "gdiplus_session.h"
#include "modal_loops.h"

UpdateInfo g_UpdateInfo;

namespace {

GdiplusSession g_gdiplus;

std::string ReadFile(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
void WriteFile(const char* path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
bool Exists(const char* path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }
bool LogHolds(const char* path) { return ReadFile("requests.log").find(path) != std::string::npos; }
// Whether the service saw the client close the connection of a dripping reply to `path`.
bool ServiceSawClose(const char* path) {
  std::istringstream closed(ReadFile("closed.log"));
  std::string line;
  while (std::getline(closed, line))
    if (line == path) return true;
  return false;
}
// How soon a stopped request's connection is closed: the tunnel looks for the stop every
// 50 ms, and a tunnel that missed it would hold the connection for as long as the server
// sends (40 s). The rest is room for a loaded machine.
constexpr DWORD kCutWithinMs = 2000;
// How long past its deadline a check may return on a loaded machine; a check that waited
// for the service instead would take the service's 40 s.
constexpr DWORD kCheckLateMs = 5000;

// Installers ("zqsetup.exe") this process started that still run; -1 when processes
// cannot be listed. A started one is listed from the moment CreateProcess returns.
int InstallersRunning() {
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  int running = 0;
  for (BOOL more = ::Process32First(snapshot, &entry); more; more = ::Process32Next(snapshot, &entry))
    running += entry.th32ParentProcessID == ::GetCurrentProcessId() && ::lstrcmpiA(entry.szExeFile, "zqsetup.exe") == 0;
  ::CloseHandle(snapshot);
  return running;
}

std::string Port(const char* name) {
  const char* port = std::getenv(name);
  return port ? port : "";
}
std::string TrustedHost() { return "localhost:" + Port("ZQ_HTTPS_PORT"); }

void Configure(const std::string& host) {
  ::DeleteFileA("config.ini");
  if (!host.empty()) ::WritePrivateProfileStringA("Update", "Host", host.c_str(), ".\\config.ini");
}

// "淺" ends in 0x5C in GBK, the JSON escape character.
std::string Offer(const std::string& url, const char* notes = "修复登录问题;新增淺色主题;提升行情速度") {
  // Sent as UTF-8, as the service does; the program reads it in GBK.
  return std::string(u8"{\"state\":1,\"data\":{\"updateContent\":\"") + GbkToUtf8(notes) +
         "\",\"updateUrl\":\"" + url + "\",\"v\":\"1.2.0\",\"isUpdate\":\"1\",\"createDate\":1481000000000}}";
}

// The memory this process holds for itself (its private bytes), in bytes.
long long PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<long long>(counters.PagefileUsage);
}
// What a request with a bounded head may cost: a plain check peaks 2 to 3 MB above where
// it started (under Wine), a head read without bound costs tens of MB within seconds.
constexpr long long kFewMegabytes = 8ll << 20;

// Makes one plain check, so that what the first secure request of a process loads is not
// counted as the cost of a later one.
void WarmUpHttps() {
  Configure(TrustedHost());
  WriteFile("reply.json", "{\"state\":0}");
  CUpdateDlg().CheckVersion();
}

// The most the process's private bytes grew above where they stood at construction, sampled
// every 20 ms until Stop.
class PrivateBytesPeak {
 public:
  PrivateBytesPeak() : m_start(PrivateBytes()), m_peak(m_start), m_sampler([this] {
      while (!m_stop) {
        const long long now = PrivateBytes();
        if (now > m_peak) m_peak = now;
        ::Sleep(20);
      }
    }) {}
  ~PrivateBytesPeak() { Stop(); }
  long long Stop() {
    m_stop = true;
    if (m_sampler.joinable()) m_sampler.join();
    return m_peak - m_start;
  }

 private:
  const long long m_start;
  std::atomic<long long> m_peak;
  std::atomic<bool> m_stop{false};
  std::thread m_sampler;
};

// Removes what an earlier test left. The installer an earlier test started may still be
// ending, and its file cannot be removed while it runs, so this waits for it.
bool StartClean() {
  g_UpdateInfo = UpdateInfo();
  return WaitUntil([] {
    bool clean = InstallersRunning() == 0;
    for (const char* f : {"zqsetup.exe", "zqsetup.exe.part", "installer_ran.txt", "requests.log", "check.mode",
                          "huge_sent.txt", "headflood_sent.txt", "proxy.log", "proxy.mode", "proxy_flood_sent.txt",
                          "proxy_left.txt", "closed.log"}) {
      ::DeleteFileA(f);
      clean = clean && !Exists(f);
    }
    return clean;
  }, kPatienceMs);
}

class Update : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartClean()); }
  void TearDown() override { Configure(""); }
};

// Records the end of the process instead of ending it.
class TestUpdateDlg : public CUpdateDlg {
 public:
  bool ended = false;

 protected:
  void EndProcess() override { ended = true; }
};

TEST_F(Update, NoHostMeansNoCheck) {
  Configure("");
  CUpdateDlg dlg;
  EXPECT_EQ(dlg.CheckVersion(), 0);
  EXPECT_FALSE(Exists("requests.log"));
}

TEST_F(Update, StateZeroOffersNothingAndTheRequestIsWhatTheServiceExpects) {
  Configure(TrustedHost());
  WriteFile("reply.json", "{\"state\":0,\"data\":{}}");
  CUpdateDlg dlg;
  EXPECT_EQ(dlg.CheckVersion(), 0);
  const std::string log = ReadFile("requests.log");
  const std::string version = dlg.m_szVersion;
  EXPECT_EQ(log, TrustedHost() + " /nqrVersion/checkVersion?version=KX_WINDOWS_V" + version +
                     "_161206 application/x-www-form-urlencoded\n");
}

TEST_F(Update, OffersThatMayNotBeFetchedAndUntrustedServicesOfferNothing) {
  const std::string port = Port("ZQ_HTTPS_PORT");
  const struct {
    const char* name;
    std::string host, url;
  } cases[] = {
      {"plain http download", TrustedHost(), "http://localhost:" + port + "/download/whole"},
      {"download on another host", TrustedHost(), "https://127.0.0.1:" + port + "/download/whole"},
      {"download on another port", TrustedHost(), "https://localhost:1/download/whole"},
      {"untrusted certificate", "localhost:" + Port("ZQ_HTTPS_UNTRUSTED_PORT"),
       "https://localhost:" + Port("ZQ_HTTPS_UNTRUSTED_PORT") + "/download/whole"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Configure(c.host);
    WriteFile("reply.json", Offer(c.url));
    CUpdateDlg dlg;
    EXPECT_EQ(dlg.CheckVersion(), 0);
  }
}

struct DialogRun {
  bool offered = false;
  INT_PTR result = 0;
  bool ended = false;
  std::string failureText, buttonWhileDownloading;
  int progressSeen = 0;
};

// Runs the check against the reply.json at hand and, when it takes the offer, presses
// "立即更新" and then "立即安装" once it shows, or closes the failure box.
DialogRun RunDialog(const wchar_t* screenshot) {
  Configure(TrustedHost());
  TestUpdateDlg dlg;
  DialogRun run;
  run.offered = dlg.CheckVersion() == 1;
  if (!run.offered) return run;
  const DWORD self = ::GetCurrentThreadId();
  std::thread driver([&] {
    HWND wnd = WaitForDialog(self, kPatienceMs);
    if (!wnd) {
      ADD_FAILURE() << "no update dialog";
      return dlg.EndDialog(-1);
    }
    HWND update = ::GetDlgItem(wnd, IDC_UPDATE_UPDATE), progress = ::GetDlgItem(wnd, IDC_UPDATE_PROGRESS);
    PostClick(update);
    PostClick(update);  // a second press finds "正在下载" and starts nothing
    WaitUntil(
        [&] {
          run.progressSeen = static_cast<int>(::SendMessageA(progress, PBM_GETPOS, 0, 0));
          return run.progressSeen > 0 || !::IsWindow(wnd);
        },
        kPatienceMs);
    run.buttonWhileDownloading = WindowText(update);
    if (screenshot) SaveScreenshot(wnd, screenshot);
    WaitUntil([&] {
      if (WindowText(update) == "立即安装") return true;
      HWND box = WaitForWindow(self, [wnd](HWND w) { return w != wnd; }, 10);
      if (auto* b = box ? dynamic_cast<CLoginResultDlg*>(CWnd::FromHandlePermanent(box)) : nullptr) {
        run.failureText = b->m_strText.GetString();
        PostClick(::GetDlgItem(box, IDOK));
        return true;
      }
      return false;
    }, kPatienceMs);
    if (run.failureText.empty()) PostClick(update);
    // A dialog that a failed step left open is ended, with a box open over it: DoModal
    // would never return.
    if (!WaitForGone(wnd, kPatienceMs)) {
      ADD_FAILURE() << "the update dialog stayed open";
      EndModalLoops(self);
    }
  });
  run.result = dlg.DoModal();
  driver.join();
  run.ended = dlg.ended;
  return run;
}

// The same with an offer of `url`.
DialogRun RunOfferOf(const std::string& url, const wchar_t* screenshot) {
  WriteFile("reply.json", Offer(url));
  return RunDialog(screenshot);
}

DialogRun RunOffer(const std::string& path, const wchar_t* screenshot) {
  return RunOfferOf("https://" + TrustedHost() + path, screenshot);
}

// Lines of requests.log whose Host header is not the configured host.
std::string RequestsToOtherHosts() {
  std::string others, line;
  std::istringstream log(ReadFile("requests.log"));
  while (std::getline(log, line))
    if (line.compare(0, TrustedHost().size() + 1, TrustedHost() + " ") != 0) others += line + "\n";
  return others;
}

TEST_F(Update, AnOfferShowsTheDialogDownloadsWholeAndStartsTheInstallerWithUpdate) {
  const DialogRun run = RunOffer("/download/slow", L"app_update_downloading.png");
  EXPECT_EQ(g_UpdateInfo.m_strVersion, CString("1.2.0"));
  EXPECT_EQ(g_UpdateInfo.m_nDate, 20161206);
  EXPECT_EQ(g_UpdateInfo.m_strContent, CString("修复登录问题;新增淺色主题;提升行情速度"));
  EXPECT_EQ(run.buttonWhileDownloading, "正在下载");
  EXPECT_GT(run.progressSeen, 0);
  EXPECT_EQ(run.failureText, "");
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(ReadFile("zqsetup.exe"), ReadFile("payload.bin"));
  EXPECT_FALSE(Exists("zqsetup.exe.part"));
  ASSERT_TRUE(
      WaitUntil([] { return Exists("installer_ran.txt") && !ReadFile("installer_ran.txt").empty(); }, kPatienceMs));
  EXPECT_EQ(ReadFile("installer_ran.txt"), "update");
}

TEST_F(Update, ATruncatedOrUnmeasuredDownloadStartsNothingAndStartUpGoesOn) {
  for (const char* path : {"/download/short", "/download/nolength"}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(StartClean());
    const DialogRun run = RunOffer(path, nullptr);
    EXPECT_EQ(run.failureText, "下载失败,请稍后重试");
    EXPECT_EQ(run.result, IDOK);
    EXPECT_FALSE(run.ended);
    EXPECT_FALSE(Exists("zqsetup.exe"));
    EXPECT_FALSE(Exists("zqsetup.exe.part"));
    // An installer the dialog started has left its mark once it has ended.
    ASSERT_TRUE(WaitUntil([] { return InstallersRunning() == 0; }, kPatienceMs));
    EXPECT_FALSE(Exists("installer_ran.txt"));
  }
}

TEST_F(Update, LaterDuringADownloadEndsTheDownloadBeforeTheDialogGoes) {
  Configure(TrustedHost());
  WriteFile("reply.json", Offer("https://" + TrustedHost() + "/download/slow"));
  TestUpdateDlg dlg;
  ASSERT_EQ(dlg.CheckVersion(), 1);
  const DWORD self = ::GetCurrentThreadId();
  std::thread driver([&] {
    HWND wnd = WaitForDialog(self, kPatienceMs);
    if (!wnd) return dlg.EndDialog(-1);
    HWND progress = ::GetDlgItem(wnd, IDC_UPDATE_PROGRESS);
    PostClick(::GetDlgItem(wnd, IDC_UPDATE_UPDATE));
    WaitUntil([&] { return ::SendMessageA(progress, PBM_GETPOS, 0, 0) > 0; }, kPatienceMs);
    PostClick(::GetDlgItem(wnd, IDC_UPDATE_LATER));
    if (!WaitForGone(wnd, kPatienceMs)) EndModalLoops(self);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  driver.join();
  // The download thread has ended and cleaned up by the time DoModal returned.
  EXPECT_FALSE(Exists("zqsetup.exe.part"));
  EXPECT_FALSE(Exists("zqsetup.exe"));
  EXPECT_FALSE(dlg.ended);
}

// An offer that names only its installer still shows the dialog, its other fields empty
// (the date of 0 ms is 1970-01-01).
TEST_F(Update, AnOfferWithOnlyItsUrlShowsTheDialogWithEmptyFields) {
  Configure(TrustedHost());
  WriteFile("reply.json", "{\"state\":1,\"data\":{\"updateUrl\":\"https://" + TrustedHost() + "/download/whole\"}}");
  CUpdateDlg dlg;
  ASSERT_EQ(dlg.CheckVersion(), 1);
  EXPECT_EQ(g_UpdateInfo.m_strVersion, CString(""));
  EXPECT_EQ(g_UpdateInfo.m_strContent, CString(""));
  EXPECT_EQ(g_UpdateInfo.m_nDate, 19700101);
  const DWORD self = ::GetCurrentThreadId();
  std::string shown;
  std::thread driver([&] {
    HWND wnd = WaitForDialog(self, kPatienceMs);
    if (!wnd) return dlg.EndDialog(-1);
    shown = WindowText(::GetDlgItem(wnd, IDC_UPDATE_UPDATE));
    SaveScreenshot(wnd, L"app_update_empty_offer.png");
    PostClick(::GetDlgItem(wnd, IDC_UPDATE_LATER));
    if (!WaitForGone(wnd, kPatienceMs)) EndModalLoops(self);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  driver.join();
  EXPECT_EQ(shown, "立即更新");
}

// The offer's URL reads as the configured host to one parser and as 127.0.0.1 (whose
// certificate verifies as well) to another.
TEST_F(Update, AnOfferThatHidesAnotherHostFetchesNothingThereAndStartsNothing) {
  const std::string other = "127.0.0.1:" + Port("ZQ_HTTPS_PORT");
  for (const std::string& url : {"https://" + other + "#@" + TrustedHost() + "/download/whole",
                                 "https://" + other + "\\@" + TrustedHost() + "/download/whole",
                                 "https://" + other + "/download/whole#@" + TrustedHost() + "/",
                                 "https://" + TrustedHost() + "@" + other + "/download/whole",
                                 "https://" + TrustedHost() + "/download/\twhole"}) {
    SCOPED_TRACE(url);
    ASSERT_TRUE(StartClean());
    const DialogRun run = RunOfferOf(url, nullptr);
    EXPECT_FALSE(run.offered);
    EXPECT_EQ(RequestsToOtherHosts(), "");
    EXPECT_FALSE(run.ended);
    ASSERT_TRUE(WaitUntil([] { return InstallersRunning() == 0; }, kPatienceMs));
    EXPECT_FALSE(Exists("installer_ran.txt"));
  }
}

// A 16 MiB body without a line break or a length: the check gives up once the cap is
// passed, and the service (sending through a small buffer) got out little more than that.
TEST_F(Update, AReplyPastTheCapIsLeftUnreadAndOffersNothing) {
  Configure(TrustedHost());
  WriteFile("check.mode", "huge");
  CUpdateDlg dlg;
  EXPECT_EQ(dlg.CheckVersion(), 0);
  ASSERT_TRUE(WaitUntil([] { return Exists("huge_sent.txt"); }, kPatienceMs));
  const long long sent = std::atoll(ReadFile("huge_sent.txt").c_str());
  EXPECT_GT(sent, static_cast<long long>(kMaxUpdateReply));
  EXPECT_LT(sent, 2ll << 20);
}

// A reply whose body or headers drip: the check gives up at its deadline, and its request is
// cut then, not when the service has had its say.
TEST_F(Update, AServiceThatDripsItsReplyHoldsTheCheckNoLongerThanTheDeadlineAndIsLeftThen) {
  for (const char* mode : {"drip", "headdrip"}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(StartClean());
    Configure(TrustedHost());
    WriteFile("check.mode", mode);
    CUpdateDlg dlg;
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(dlg.CheckVersion(), 0);
    const DWORD deadline = ::GetTickCount();
    EXPECT_LT(deadline - start, kUpdateCheckDeadlineMs + kCheckLateMs);
    EXPECT_TRUE(LogHolds("/nqrVersion/checkVersion"));
    if (WaitUntil([] { return ServiceSawClose("/nqrVersion/checkVersion"); }, 5000))
      EXPECT_LT(::GetTickCount() - deadline, kCutWithinMs) << "the connection closed that long after the deadline";
    else
      ADD_FAILURE() << "the service still sends to the client 5 s after the deadline";
  }
}

// Starts the client with no server to sign in to.
bool StartClientWithoutServers(PROCESS_INFORMATION* process) {
  { std::ofstream("Tavrin.XML") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<config><tradeip></tradeip></config>\n"; }
  return StartClient(process);
}

// Leaves through the login's 退出 when it is there; ends the client otherwise.
void EndClient(PROCESS_INFORMATION* process, HWND login) {
  if (login) PostClick(::GetDlgItem(login, IDC_LOGIN_EXIT));
  if (::WaitForSingleObject(process->hProcess, 10000) != WAIT_OBJECT_0) ::TerminateProcess(process->hProcess, 99);
  ::CloseHandle(process->hThread);
  ::CloseHandle(process->hProcess);
}

// The client itself, with a dripping service configured: its login comes up once the
// check's deadline has passed.
TEST_F(Update, WithADrippingServiceTheClientsLoginComesUpWithinTheDeadline) {
  Configure(TrustedHost());
  WriteFile("check.mode", "drip");
  PROCESS_INFORMATION process;
  const DWORD start = ::GetTickCount();
  ASSERT_TRUE(StartClientWithoutServers(&process));
  // The deadline, and a few seconds for the process to start and draw its first window.
  HWND login = WaitForProcessWindow(process.dwProcessId, IDC_LOGIN_LOGIN, kUpdateCheckDeadlineMs + 7000);
  const DWORD took = ::GetTickCount() - start;
  EXPECT_NE(login, nullptr) << "no login after " << took << " ms";
  // It was the dripping service that the client met.
  EXPECT_NE(ReadFile("requests.log").find("/nqrVersion/checkVersion"), std::string::npos);
  EndClient(&process, login);
}

// The client started at log-on from its Run key entry, in the system folder: the update
// named by its own folder's config.ini downloads the installer into that folder and starts
// it there, so that the installer's update mode installs into the install folder.
TEST_F(Update, AClientStartedInAnotherFolderUpdatesItsOwnFolder) {
  Configure(TrustedHost());
  WriteFile("reply.json", Offer("https://" + TrustedHost() + "/download/whole"));
  { std::ofstream("Tavrin.XML") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<config><tradeip></tradeip></config>\n"; }
  char own[MAX_PATH] = {}, system[MAX_PATH] = {};
  ASSERT_NE(::GetCurrentDirectoryA(MAX_PATH, own), 0u);
  ASSERT_NE(::GetSystemDirectoryA(system, MAX_PATH), 0u);
  const std::string exe = std::string(own) + "\\Tavrin.exe", strayInstaller = std::string(system) + "\\zqsetup.exe";
  ASSERT_TRUE(::CopyFileA(std::getenv("ZQ_TAVRIN_EXE"), exe.c_str(), FALSE));
  ASSERT_FALSE(Exists(strayInstaller.c_str()));
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION process = {};
  std::string command = "\"" + exe + "\"";
  ASSERT_TRUE(::CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, system, &si, &process));
  HWND dlg = WaitForProcessWindow(process.dwProcessId, IDC_UPDATE_UPDATE, kPatienceMs);
  if (dlg) {
    HWND update = ::GetDlgItem(dlg, IDC_UPDATE_UPDATE);
    SaveScreenshot(dlg, L"app_update_other_folder.png");
    PostClick(update);
    EXPECT_TRUE(WaitUntil([&] { return WindowText(update) == "立即安装"; }, kPatienceMs)) << WindowText(update);
    PostClick(update);
    EXPECT_EQ(::WaitForSingleObject(process.hProcess, kPatienceMs), WAIT_OBJECT_0) << "the client ends to update";
  }
  EXPECT_NE(dlg, nullptr) << "no update dialog: the client read no config.ini of its own folder";
  EXPECT_TRUE(WaitUntil([] { return !ReadFile("installer_ran.txt").empty(); }, kPatienceMs))
      << "the installer ran in the client's own folder";
  EXPECT_EQ(ReadFile("installer_ran.txt"), "update");
  EXPECT_EQ(ReadFile("zqsetup.exe"), ReadFile("payload.bin"));
  EXPECT_FALSE(Exists(strayInstaller.c_str())) << "an installer downloaded into the system folder";
  ::DeleteFileA(strayInstaller.c_str());
  EndClient(&process, nullptr);
  WaitUntil([] { return ::DeleteFileA("Tavrin.exe") != FALSE; }, kPatienceMs);
}

// The client itself: 稍后更新 while the installer's server sends the headers of its reply
// a byte at a time closes the dialog, brings the login up at once and cuts the download's
// connection.
void ExpectLaterWhileTheInstallersHeadersDripBringsTheLoginUpAtOnce() {
  Configure(TrustedHost());
  WriteFile("reply.json", Offer("https://" + TrustedHost() + "/download/headdrip"));
  PROCESS_INFORMATION process;
  ASSERT_TRUE(StartClientWithoutServers(&process));
  HWND dlg = WaitForProcessWindow(process.dwProcessId, IDC_UPDATE_UPDATE, kPatienceMs);
  HWND login = nullptr;
  if (dlg) {
    PostClick(::GetDlgItem(dlg, IDC_UPDATE_UPDATE));
    // The download's request is out: the client now waits for the rest of the headers.
    EXPECT_TRUE(WaitUntil([] { return LogHolds("/download/headdrip"); }, kPatienceMs));
    const DWORD start = ::GetTickCount();
    PostClick(::GetDlgItem(dlg, IDC_UPDATE_LATER));
    DWORD loginAt = 0, closedAt = 0;
    WaitUntil([&] {
      const DWORD now = ::GetTickCount();
      // Found by its user edit: the update dialog's buttons have the ids of the login's.
      if (!login && (login = WaitForProcessWindow(process.dwProcessId, IDC_LOGIN_USER, 0))) loginAt = now;
      if (!closedAt && ServiceSawClose("/download/headdrip")) closedAt = now;
      return login && closedAt;
    }, kPatienceMs);
    if (login)
      EXPECT_LT(loginAt - start, kCheckLateMs) << "not at once after 稍后更新";
    else
      ADD_FAILURE() << "no login 10 s after 稍后更新";
    EXPECT_FALSE(::IsWindow(dlg));
    if (closedAt)
      EXPECT_LT(closedAt - start, kCutWithinMs) << "the download's connection closed that long after 稍后更新";
    else
      ADD_FAILURE() << "the installer's server still sends 10 s after 稍后更新";
  }
  EXPECT_NE(dlg, nullptr) << "no update dialog";
  EndClient(&process, login);
}

TEST_F(Update, LaterWhileTheInstallersHeadersDripBringsTheLoginUpAtOnce) {
  ExpectLaterWhileTheInstallersHeadersDripBringsTheLoginUpAtOnce();
}

// A service that sends header lines without end: the check offers nothing within its
// deadline, its request is cut (the service sees the client go), and what the headers cost
// in memory stays small.
TEST_F(Update, AServiceFloodingHeadersIsCutAndFillsNoMemory) {
  WarmUpHttps();
  WriteFile("check.mode", "headflood");
  PrivateBytesPeak peak;
  CUpdateDlg dlg;
  const DWORD start = ::GetTickCount();
  EXPECT_EQ(dlg.CheckVersion(), 0);
  EXPECT_LT(::GetTickCount() - start, kUpdateCheckDeadlineMs + kCheckLateMs);
  EXPECT_TRUE(WaitUntil([] { return Exists("headflood_sent.txt"); }, kPatienceMs)) << "the request was not cut";
  EXPECT_LT(peak.Stop(), kFewMegabytes);
}

// The installer's request, its stop never set: a server flooding headers fails the download
// within a receive time-out, with the headers' cost in memory kept small all along.
TEST_F(Update, AnInstallerServerFloodingHeadersFailsTheDownloadAndFillsNoMemory) {
  WarmUpHttps();
  ::DeleteFileA("requests.log");
  const std::atomic<bool> stop{false};
  PrivateBytesPeak peak;
  const DWORD start = ::GetTickCount();
  EXPECT_FALSE(DownloadInstaller("https://" + TrustedHost() + "/download/headflood", TrustedHost(), "zqsetup.exe",
                                 stop, [](int) {}));
  EXPECT_LT(::GetTickCount() - start, 15000u);
  EXPECT_LT(peak.Stop(), kFewMegabytes);
  EXPECT_TRUE(LogHolds("/download/headflood"));
  EXPECT_FALSE(Exists("zqsetup.exe"));
  EXPECT_FALSE(Exists("zqsetup.exe.part"));
}

// "錦" ends in the byte of "\": a folder whose name ends in it still gets its installer.
TEST_F(Update, AFolderWhoseNameEndsInAGbkTrailBackslashGetsTheInstaller) {
  char home[MAX_PATH] = {};
  ::GetCurrentDirectoryA(MAX_PATH, home);
  const std::string folder = std::string(home) + "\\陳錦";
  ::CreateDirectoryA(folder.c_str(), nullptr);
  for (const char* f : {"zqsetup.exe", "installer_ran.txt"}) ::DeleteFileA((folder + "\\" + f).c_str());
  WriteFile("reply.json", Offer("https://" + TrustedHost() + "/download/whole"));
  ASSERT_TRUE(::SetCurrentDirectoryA(folder.c_str()));
  const DialogRun run = RunDialog(nullptr);
  Configure("");
  ::SetCurrentDirectoryA(home);
  std::string target = home;  // the run folder's own path is ASCII
  for (char& c : target) c = c == '\\' ? '/' : c;
  EXPECT_EQ(std::string(g_UpdateInfo.m_strTarget.GetString()), target + "/陳錦/zqsetup.exe");
  EXPECT_EQ(run.failureText, "");
  EXPECT_TRUE(run.ended);
  EXPECT_TRUE(ReadFile((folder + "\\zqsetup.exe").c_str()) == ReadFile("payload.bin"));
  EXPECT_TRUE(WaitUntil([&] { return ReadFile((folder + "\\installer_ran.txt").c_str()) == "update"; }, kPatienceMs));
}

// The download on its own, as the dialog's thread runs it: it keeps to the configured host
// even when handed another URL, follows no redirect and keeps the certificate check.
TEST_F(Update, TheDownloadItselfKeepsToTheHostTheCertificateAndTakesNoRedirect) {
  const std::string port = Port("ZQ_HTTPS_PORT"), untrusted = "localhost:" + Port("ZQ_HTTPS_UNTRUSTED_PORT");
  const std::string other = "127.0.0.1:" + port;
  const struct {
    const char* name;
    std::string host, url;
    bool whole;
    std::string log;  // what the services were asked
  } cases[] = {
      {"on the host", TrustedHost(), "https://" + TrustedHost() + "/download/whole", true,
       TrustedHost() + " /download/whole \n"},
      // The other host's certificate verifies: configured, it is fetched from.
      {"127.0.0.1 configured", other, "https://" + other + "/download/whole", true, other + " /download/whole \n"},
      {"another host", TrustedHost(), "https://" + other + "/download/whole", false, ""},
      {"another host behind #", TrustedHost(), "https://" + other + "#@" + TrustedHost() + "/download/whole", false, ""},
      {"plain http", TrustedHost(), "http://" + TrustedHost() + "/download/whole", false, ""},
      {"redirect", TrustedHost(), "https://" + TrustedHost() + "/download/redirect", false,
       TrustedHost() + " /download/redirect \n"},
      {"untrusted certificate", untrusted, "https://" + untrusted + "/download/whole", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(StartClean());
    const std::atomic<bool> stop{false};
    int last = -1;
    EXPECT_EQ(DownloadInstaller(c.url, c.host, "zqsetup.exe", stop, [&](int percent) { last = percent; }), c.whole);
    EXPECT_EQ(ReadFile("requests.log"), c.log);
    EXPECT_EQ(Exists("zqsetup.exe"), c.whole);
    EXPECT_FALSE(Exists("zqsetup.exe.part"));
    if (c.whole) {
      EXPECT_TRUE(ReadFile("zqsetup.exe") == ReadFile("payload.bin"));
      EXPECT_EQ(last, 100);
    }
  }
}

// The current user's proxy settings in the prefix's registry, as the system's Internet
// settings hold them, set for as long as the object lives and then put back as they were.
class SystemProxySettings {
 public:
  // `bypass` null: no bypass list.
  SystemProxySettings(const std::string& proxies, const char* bypass) {
    ::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0, nullptr,
                      0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &m_key, nullptr);
    for (const char* name : {"ProxyEnable", "ProxyServer", "ProxyOverride"}) Save(name);
    const DWORD on = 1;
    ::RegSetValueExA(m_key, "ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    SetText("ProxyServer", proxies.c_str());
    if (bypass)
      SetText("ProxyOverride", bypass);
    else
      ::RegDeleteValueA(m_key, "ProxyOverride");
  }
  ~SystemProxySettings() {
    for (const Saved& saved : m_saved) {
      if (saved.present)
        ::RegSetValueExA(m_key, saved.name, 0, saved.type, saved.data.data(), static_cast<DWORD>(saved.data.size()));
      else
        ::RegDeleteValueA(m_key, saved.name);
    }
    ::RegCloseKey(m_key);
  }
  SystemProxySettings(const SystemProxySettings&) = delete;
  SystemProxySettings& operator=(const SystemProxySettings&) = delete;

 private:
  struct Saved {
    const char* name;
    bool present;
    DWORD type;
    std::vector<BYTE> data;
  };
  void Save(const char* name) {
    Saved saved{name, false, 0, {}};
    DWORD size = 0;
    if (::RegQueryValueExA(m_key, name, nullptr, &saved.type, nullptr, &size) == ERROR_SUCCESS) {
      saved.data.resize(size);
      saved.present = ::RegQueryValueExA(m_key, name, nullptr, &saved.type, saved.data.data(), &size) == ERROR_SUCCESS;
    }
    m_saved.push_back(saved);
  }
  void SetText(const char* name, const char* text) {
    ::RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1));
  }

  HKEY m_key = nullptr;
  std::vector<Saved> m_saved;
};

std::string LocalProxy() { return "127.0.0.1:" + Port("ZQ_PROXY_PORT"); }
// What the local proxy logs for a tunnel to the trusted service.
std::string ConnectToTheService() { return "CONNECT " + TrustedHost() + " HTTP/1.1\n"; }

// A machine that reaches the update service through a proxy named in its system settings:
// the local CONNECT proxy of run_update_test.sh. The service is on loopback, which goes
// round a proxy unless the bypass list says "<-loopback>".
class UpdateThroughProxy : public Update {
 protected:
  SystemProxySettings m_settings{LocalProxy(), "<-loopback>"};
};

TEST_F(UpdateThroughProxy, TheCheckAndTheDownloadGoThroughTheSystemsProxy) {
  const DialogRun run = RunOffer("/download/whole", nullptr);
  EXPECT_TRUE(run.offered);
  EXPECT_EQ(g_UpdateInfo.m_strVersion, CString("1.2.0"));
  EXPECT_EQ(run.failureText, "");
  EXPECT_TRUE(run.ended);
  EXPECT_TRUE(ReadFile("zqsetup.exe") == ReadFile("payload.bin"));
  // One tunnel through the proxy for each request, to the service's own host and port.
  EXPECT_EQ(ReadFile("proxy.log"), ConnectToTheService() + ConnectToTheService());
  EXPECT_TRUE(LogHolds("/nqrVersion/checkVersion"));
  EXPECT_TRUE(LogHolds("/download/whole"));
  EXPECT_TRUE(WaitUntil([] { return ReadFile("installer_ran.txt") == "update"; }, kPatienceMs));
}

TEST_F(UpdateThroughProxy, AHostTheBypassListNamesIsAskedDirectly) {
  const struct {
    const char* bypass;
    bool direct;
  } cases[] = {
      {nullptr, true},  // loopback goes round the proxy
      {"<-loopback>;localhost", true},
      {"<-loopback> *.example.com; <local>", true},
      {"<-loopback>;*.example.com;127.*", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bypass ? c.bypass : "no bypass list");
    ASSERT_TRUE(StartClean());
    const SystemProxySettings settings(LocalProxy(), c.bypass);
    Configure(TrustedHost());
    WriteFile("reply.json", Offer("https://" + TrustedHost() + "/download/whole"));
    EXPECT_EQ(CUpdateDlg().CheckVersion(), 1);
    EXPECT_EQ(ReadFile("proxy.log"), c.direct ? "" : ConnectToTheService());
  }
}

// A proxy that wants its users to sign in (out of this client's reach) refuses the tunnel:
// the check fails at once and the service is never asked.
TEST_F(UpdateThroughProxy, AProxyThatRefusesTheTunnelFailsTheCheckAtOnce) {
  WriteFile("proxy.mode", "refuse");
  Configure(TrustedHost());
  WriteFile("reply.json", Offer("https://" + TrustedHost() + "/download/whole"));
  const DWORD start = ::GetTickCount();
  EXPECT_EQ(CUpdateDlg().CheckVersion(), 0);
  EXPECT_LT(::GetTickCount() - start, 3000u);
  EXPECT_EQ(ReadFile("proxy.log"), ConnectToTheService());
  EXPECT_FALSE(Exists("requests.log"));
}

// A proxy answering the CONNECT with header lines without end: the answer is read up to a
// small bound, then the check fails and the proxy sees the client go.
TEST_F(UpdateThroughProxy, AProxyFloodingItsAnswerIsCutAfterLittle) {
  WriteFile("proxy.mode", "flood");
  Configure(TrustedHost());
  WriteFile("reply.json", Offer("https://" + TrustedHost() + "/download/whole"));
  const DWORD start = ::GetTickCount();
  EXPECT_EQ(CUpdateDlg().CheckVersion(), 0);
  EXPECT_LT(::GetTickCount() - start, 3000u);
  EXPECT_EQ(ReadFile("proxy.log"), ConnectToTheService());
  ASSERT_TRUE(WaitUntil([] { return Exists("proxy_flood_sent.txt"); }, kPatienceMs)) << "the proxy was not left";
  EXPECT_LT(std::atoll(ReadFile("proxy_flood_sent.txt").c_str()), 1ll << 20);
  EXPECT_FALSE(Exists("requests.log"));
}

// The installer's request, waiting on a proxy that never answers its CONNECT, ends at once
// when it is stopped, and lets go of the proxy.
TEST_F(UpdateThroughProxy, StopEndsARequestWhoseProxyNeverAnswers) {
  WriteFile("proxy.mode", "silent");
  std::atomic<bool> stop{false};
  bool fetched = true;
  DWORD ended = 0;
  std::thread download([&] {
    fetched = DownloadInstaller("https://" + TrustedHost() + "/download/whole", TrustedHost(), "zqsetup.exe", stop,
                                [](int) {});
    ended = ::GetTickCount();
  });
  EXPECT_TRUE(WaitUntil([] { return ReadFile("proxy.log") == ConnectToTheService(); }, kPatienceMs));
  const DWORD stopped = ::GetTickCount();
  stop = true;
  download.join();
  EXPECT_FALSE(fetched);
  EXPECT_LT(ended - stopped, 1000u);
  EXPECT_TRUE(WaitUntil([] { return Exists("proxy_left.txt"); }, kPatienceMs)) << "the proxy was not left";
  EXPECT_FALSE(Exists("zqsetup.exe"));
}

TEST_F(UpdateThroughProxy, LaterWhileTheInstallersHeadersDripThroughTheProxyBringsTheLoginUpAtOnce) {
  ExpectLaterWhileTheInstallersHeadersDripBringsTheLoginUpAtOnce();
  EXPECT_EQ(ReadFile("proxy.log"), ConnectToTheService() + ConnectToTheService());
}

TEST(UpdateLogic, ReadsTheServicesReply) {
  const struct {
    const char* name;
    const char* body;
    bool offered;
    int date;
    const char *url, *notes, *version;
  } cases[] = {
      {"offer", "{\"state\":1,\"data\":{\"updateContent\":\"a;b\",\"updateUrl\":\"u\",\"v\":\"2\",\"createDate\":1481000000000}}",
       true, 20161206, "u", "a;b", "2"},
      {"date in seconds shows 1970", "{\"state\":2,\"data\":{\"updateContent\":\"\",\"updateUrl\":\"u\",\"v\":\"2\",\"createDate\":1481000000}}",
       true, 19700118, "u", "", "2"},
      {"comments allowed", "// note\n{\"state\":1,\"data\":{\"updateContent\":\"\",\"updateUrl\":\"u\",\"v\":\"2\",\"createDate\":0}}",
       true, 19700101, "u", "", "2"},
      // Missing fields read as empty, as the dialog then shows them.
      {"fields missing", "{\"state\":1,\"data\":{\"updateUrl\":\"u\"}}", true, 19700101, "u", "", ""},
      {"no data", "{\"state\":1}", true, 19700101, "", "", ""},
      {"url a number", "{\"state\":1,\"data\":{\"updateContent\":\"n\",\"updateUrl\":5,\"v\":\"2\",\"createDate\":0}}", true,
       19700101, "5", "n", "2"},
      {"url an object", "{\"state\":1,\"data\":{\"updateContent\":\"n\",\"updateUrl\":{},\"v\":\"2\",\"createDate\":\"x\"}}",
       true, 19700101, "", "n", "2"},
      {"state 0", "{\"state\":0,\"data\":{\"updateContent\":\"\",\"updateUrl\":\"u\",\"v\":\"2\",\"createDate\":0}}", false, 0,
       "", "", ""},
      {"not JSON", "<html>busy</html>", false, 0, "", "", ""},
      {"state a string", "{\"state\":\"1\",\"data\":{}}", false, 0, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateInfo info;
    info.m_strUrl = info.m_strContent = info.m_strVersion = "before";
    EXPECT_EQ(ParseUpdateReply(c.body, &info), c.offered);
    if (c.offered) {
      EXPECT_EQ(info.m_nDate, c.date);
      EXPECT_EQ(info.m_strUrl, CString(c.url));
      EXPECT_EQ(info.m_strContent, CString(c.notes));
      EXPECT_EQ(info.m_strVersion, CString(c.version));
    }
  }
}

TEST(UpdateLogic, OnlyHttpsOnTheConfiguredHostIsFetched) {
  const struct {
    const char *url, *host;
    bool allowed;
  } cases[] = {
      {"https://up.example.com/x.exe", "up.example.com", true},
      {"https://UP.example.com:443/x.exe", "up.example.com", true},
      {"https://localhost:8443/x", "localhost:8443", true},
      {"http://up.example.com/x.exe", "up.example.com", false},
      {"https://up.example.com.evil.net/x.exe", "up.example.com", false},
      {"https://up.example.com:8443/x.exe", "up.example.com", false},
      {"ftp://up.example.com/x.exe", "up.example.com", false},
      {"https://up.example.com/x.exe", "", false},
      // Characters on which parsers disagree about where the host ends.
      {"https://evil.example.net#@up.example.com/zqsetup.exe", "up.example.com", false},
      {"https://evil.example.net\\@up.example.com/zqsetup.exe", "up.example.com", false},
      {"https://evil.example.net\\.up.example.com/zqsetup.exe", "up.example.com", false},
      {"https://user@up.example.com/zqsetup.exe", "up.example.com", false},
      {"https://up.example.com/zqsetup.exe#top", "up.example.com", false},
      {"https://up.example.com/zq\tsetup.exe", "up.example.com", false},
      {"https://up.example.com\r\n/zqsetup.exe", "up.example.com", false},
      {"https://up.example.com/zq\x7Fsetup.exe", "up.example.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAllowedUpdateUrl(c.url, c.host), c.allowed) << c.url << " on " << c.host;

  // The request is made of what was checked.
  UpdateEndpoint endpoint;
  ASSERT_TRUE(ResolveUpdateUrl("https://UP.example.com:8443/dl/zqsetup.exe?v=2", "up.example.com:8443", &endpoint));
  EXPECT_EQ(endpoint.server, "UP.example.com");
  EXPECT_EQ(endpoint.port, 8443);
  EXPECT_EQ(endpoint.object, "/dl/zqsetup.exe?v=2");
}

TEST(UpdateLogic, TheDownloadGoesToTheWorkingFolderWithSlashes) {
  // "陳錦", "運" and "誠" end in the byte of "\" in GBK.
  const struct {
    const char *folder, *target;
  } cases[] = {
      {"C:\\Program Files\\Tavrin", "C:/Program Files/Tavrin/zqsetup.exe"},
      {"C:\\", "C:/zqsetup.exe"},
      {"C:\\Users\\陳錦", "C:/Users/陳錦/zqsetup.exe"},
      {"D:\\運\\誠", "D:/運/誠/zqsetup.exe"},
      {"D:\\運\\", "D:/運/zqsetup.exe"},
      {"D:/mixed\\運/", "D:/mixed/運/zqsetup.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(DownloadTarget(c.folder), c.target) << c.folder;
  EXPECT_EQ(DownloadPercent(0x30000000ull, 0x40000000ull), 75);  // past 32 bits when times 100
  EXPECT_EQ(DownloadPercent(5, 0), 0);
}

}  // namespace
