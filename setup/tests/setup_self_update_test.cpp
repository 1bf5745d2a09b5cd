// The client updates itself: the installed Tavrin.exe finds an offer at the
// local HTTPS service, downloads this build's zqsetup.exe, starts it with
// "update" and ends; the installer renews the install folder, and the client
// starts again from the done page.
#include <gtest/gtest.h>

#include <windows.h>
#include <wincrypt.h>

#include <string>

#include "SetupTestSupport.h"
#include "app/resource.h"
#include "setup/installer/InstallerIds.h"
#include "setup/shared/ClientProcess.h"

using namespace setuptest;

namespace {

const std::string kFolder = "C:\\vivevir";

// Trusts the service's certificate in this prefix only.
bool TrustServiceCertificate() {
  std::string der;
  if (!ReadWholeFile(Env("ZQ_SERVICE_CERT"), &der)) return false;
  HCERTSTORE store = ::CertOpenSystemStoreA(0, "ROOT");
  if (!store) return false;
  const BOOL added = ::CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING,
                                                        reinterpret_cast<const BYTE*>(der.data()),
                                                        static_cast<DWORD>(der.size()),
                                                        CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
  ::CertCloseStore(store, 0);
  return added != FALSE;
}

HWND WaitWindow(DWORD pid, DWORD ms) {
  HWND wnd = nullptr;
  WaitFor([&] { return (wnd = TopWindowOf(pid)) != nullptr; }, ms);
  return wnd;
}

// The installer started by the client: found by its frame's text.
HWND WaitInstallerFrame(DWORD ms) {
  HWND frame = nullptr;
  WaitFor([&] { return (frame = ::FindWindowA("#32770", "zqsetup")) != nullptr && ::IsWindowVisible(frame); }, ms);
  return frame;
}

TEST(SetupSelfUpdate, TheClientDownloadsAndRunsTheInstaller) {
  ASSERT_TRUE(TrustServiceCertificate());

  // The suite as the installer leaves it, then aged: two files no longer as shipped.
  ASSERT_NO_FATAL_FAILURE(InstallByUpdate(kFolder));
  ::DeleteFileA((kFolder + "\\zqsetup.exe").c_str());
  ASSERT_TRUE(WriteWholeFile(kFolder + "\\stockname.data", "old"));
  ASSERT_TRUE(WriteWholeFile(kFolder + "\\Tavrin.XML", "<config/>"));
  ASSERT_TRUE(::WritePrivateProfileStringA("Update", "Host", Env("ZQ_HTTPS_HOST").c_str(),
                                           (kFolder + "\\config.ini").c_str()));

  // The client offers the update; the user takes it.
  Program client;
  ASSERT_TRUE(client.Start(kFolder + "\\Tavrin.exe", "", kFolder));
  HWND dialog = WaitWindow(client.pi.dwProcessId, 30000);
  ASSERT_NE(dialog, nullptr);
  HWND update = ::GetDlgItem(dialog, IDC_UPDATE_UPDATE);
  ASSERT_NE(update, nullptr) << "no update dialog";
  WaitPainted(dialog);
  Screenshot(dialog, L"self_update_offer.png");
  ClickControl(update);  // 立即更新
  ASSERT_TRUE(WaitFor([&] { return TextOf(update) == "\xC1\xA2\xBC\xB4\xB0\xB2\xD7\xB0"; }, 60000))  // 立即安装
      << TextOf(update);
  EXPECT_TRUE(FileExists(kFolder + "\\zqsetup.exe"));
  ClickControl(update);  // 立即安装: the installer starts and the client ends
  EXPECT_TRUE(client.WaitExit(20000));

  HWND frame = WaitInstallerFrame(30000);
  ASSERT_NE(frame, nullptr) << "the installer did not start";
  HWND done = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (done = VisiblePageWith(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER)) != nullptr; },
                      60000));
  WaitPainted(frame);
  Screenshot(frame, L"self_update_done.png");
  for (const auto& [name, source] : PayloadManifest()) {
    std::string want, got;
    ASSERT_TRUE(ReadWholeFile(source, &want)) << source;
    ASSERT_TRUE(ReadWholeFile(kFolder + "\\" + name, &got)) << name;
    EXPECT_TRUE(want == got) << name << " not renewed";
  }

  // 立即体验: the client runs again, from its folder and in it.
  ClickControl(::GetDlgItem(done, IDC_BTN_SECOND));
  ExpectClientStartedIn(kFolder);
  if (HWND left = ::FindWindowA("#32770", "zqsetup")) ::PostMessageA(left, WM_CLOSE, 0, 0);
}

}  // namespace
