// The update check and dialog against local HTTPS services (see run_update_test.sh): one
// whose certificate the test trusts in its Wine prefix while it runs, one nobody trusts.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "TextCodec.h"
#include "app/LoginResultDlg.h"
#include "app/UpdateDlg.h"
#include "app/UpdateLogic.h"
#include "app_test_support.h"
#include "gdiplus_session.h"

UpdateInfo g_UpdateInfo;

namespace {

GdiplusSession g_gdiplus;

std::string ReadFile(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
void WriteFile(const char* path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
bool Exists(const char* path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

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

// Removes what an earlier test left. The installer an earlier test started may still be
// ending, and its file cannot be removed while it runs, so this waits for it.
bool StartClean() {
  g_UpdateInfo = UpdateInfo();
  return WaitUntil([] {
    bool clean = InstallersRunning() == 0;
    for (const char* f : {"zqsetup.exe", "zqsetup.exe.part", "installer_ran.txt", "requests.log"}) {
      ::DeleteFileA(f);
      clean = clean && !Exists(f);
    }
    return clean;
  });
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
  EXPECT_EQ(log, "/nqrVersion/checkVersion?version=KX_WINDOWS_V" + version + "_161206 application/x-www-form-urlencoded\n");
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
  INT_PTR result = 0;
  bool ended = false;
  std::string failureText, buttonWhileDownloading;
  int progressSeen = 0;
};

DialogRun RunOffer(const std::string& path, const wchar_t* screenshot) {
  Configure(TrustedHost());
  WriteFile("reply.json", Offer("https://" + TrustedHost() + path));
  TestUpdateDlg dlg;
  DialogRun run;
  if (dlg.CheckVersion() != 1) return run;
  const DWORD self = ::GetCurrentThreadId();
  std::thread driver([&] {
    HWND wnd = WaitForDialog(self);
    if (!wnd) return;
    HWND update = ::GetDlgItem(wnd, IDC_UPDATE_UPDATE), progress = ::GetDlgItem(wnd, IDC_UPDATE_PROGRESS);
    ::Sleep(200);
    PostClick(update);
    PostClick(update);  // a second press finds "正在下载" and starts nothing
    WaitUntil([&] {
      run.progressSeen = static_cast<int>(::SendMessageA(progress, PBM_GETPOS, 0, 0));
      return run.progressSeen > 0 || !::IsWindow(wnd);
    });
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
    }, 20000);
    if (run.failureText.empty()) PostClick(update);
    WaitForGone(wnd);
  });
  run.result = dlg.DoModal();
  driver.join();
  run.ended = dlg.ended;
  return run;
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
  ASSERT_TRUE(WaitUntil([] { return Exists("installer_ran.txt") && !ReadFile("installer_ran.txt").empty(); }));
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
    ASSERT_TRUE(WaitUntil([] { return InstallersRunning() == 0; }));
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
    HWND wnd = WaitForDialog(self);
    if (!wnd) return;
    HWND progress = ::GetDlgItem(wnd, IDC_UPDATE_PROGRESS);
    PostClick(::GetDlgItem(wnd, IDC_UPDATE_UPDATE));
    WaitUntil([&] { return ::SendMessageA(progress, PBM_GETPOS, 0, 0) > 0; });
    PostClick(::GetDlgItem(wnd, IDC_UPDATE_LATER));
    WaitForGone(wnd);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  driver.join();
  // The download thread has ended and cleaned up by the time DoModal returned.
  EXPECT_FALSE(Exists("zqsetup.exe.part"));
  EXPECT_FALSE(Exists("zqsetup.exe"));
  EXPECT_FALSE(dlg.ended);
}

TEST(UpdateLogic, ReadsTheServicesReply) {
  const struct {
    const char* name;
    const char* body;
    bool offered;
    int date;
  } cases[] = {
      {"offer", "{\"state\":1,\"data\":{\"updateContent\":\"a;b\",\"updateUrl\":\"u\",\"v\":\"2\",\"createDate\":1481000000000}}",
       true, 20161206},
      {"date in seconds shows 1970", "{\"state\":2,\"data\":{\"updateContent\":\"\",\"updateUrl\":\"u\",\"v\":\"2\",\"createDate\":1481000000}}",
       true, 19700118},
      {"comments allowed", "// note\n{\"state\":1,\"data\":{\"updateContent\":\"\",\"updateUrl\":\"u\",\"v\":\"2\",\"createDate\":0}}",
       true, 19700101},
      {"state 0", "{\"state\":0,\"data\":{\"updateContent\":\"\",\"updateUrl\":\"u\",\"v\":\"2\",\"createDate\":0}}", false, 0},
      {"not JSON", "<html>busy</html>", false, 0},
      {"no data", "{\"state\":1}", false, 0},
      {"url not a string", "{\"state\":1,\"data\":{\"updateContent\":\"\",\"updateUrl\":5,\"v\":\"2\",\"createDate\":0}}", false, 0},
      {"state a string", "{\"state\":\"1\",\"data\":{}}", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateInfo info;
    EXPECT_EQ(ParseUpdateReply(c.body, &info), c.offered);
    if (c.offered) {
      EXPECT_EQ(info.m_nDate, c.date);
    }
  }
}

TEST(UpdateLogic, OnlyHttpsOnTheConfiguredHostIsFetched) {
  EXPECT_TRUE(IsAllowedUpdateUrl("https://up.example.com/x.exe", "up.example.com"));
  EXPECT_TRUE(IsAllowedUpdateUrl("https://UP.example.com:443/x.exe", "up.example.com"));
  EXPECT_TRUE(IsAllowedUpdateUrl("https://localhost:8443/x", "localhost:8443"));
  EXPECT_FALSE(IsAllowedUpdateUrl("http://up.example.com/x.exe", "up.example.com"));
  EXPECT_FALSE(IsAllowedUpdateUrl("https://up.example.com.evil.net/x.exe", "up.example.com"));
  EXPECT_FALSE(IsAllowedUpdateUrl("https://up.example.com:8443/x.exe", "up.example.com"));
  EXPECT_FALSE(IsAllowedUpdateUrl("ftp://up.example.com/x.exe", "up.example.com"));
  EXPECT_FALSE(IsAllowedUpdateUrl("https://up.example.com/x.exe", ""));
  EXPECT_EQ(DownloadTarget("C:\\Program Files\\Tavrin"), "C:/Program Files/Tavrin/zqsetup.exe");
  EXPECT_EQ(DownloadTarget("C:\\"), "C:/zqsetup.exe");
  EXPECT_EQ(DownloadPercent(0x30000000ull, 0x40000000ull), 75);  // past 32 bits when times 100
  EXPECT_EQ(DownloadPercent(5, 0), 0);
}

}  // namespace
