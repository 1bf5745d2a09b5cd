// Tavrin.exe itself: with no servers and no update host it still comes to the login
// dialog, and leaving that dialog ends the process with status 0. What is held is that it
// ends at all (a pool thread that did not stop would keep it for good), within a 5-s
// limit that leaves room for a loaded machine; how long it took is printed, not held.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/resource.h"
#include "app_test_support.h"

namespace {

TEST(Startup, WithNoServersTheLoginComesUpAndLeavingItEndsTheProcessAtOnce) {
  { std::ofstream("Tavrin.XML") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<config><tradeip></tradeip></config>\n"; }
  ::DeleteFileA("config.ini");
  PROCESS_INFORMATION process;
  ASSERT_TRUE(StartClient(&process));
  HWND login = WaitForProcessWindow(process.dwProcessId, IDC_LOGIN_LOGIN, 20000);
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(WindowText(::GetDlgItem(login, IDC_LOGIN_EXIT)), "退出");
  SaveScreenshot(login, L"app_tavrin_login.png");

  const ULONGLONG clicked = ::GetTickCount64();
  PostClick(::GetDlgItem(login, IDC_LOGIN_EXIT));
  const DWORD waited = ::WaitForSingleObject(process.hProcess, 5000);
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "the process did not end";
  if (waited == WAIT_OBJECT_0)
    std::printf("the process ended %llu ms after the exit button was clicked\n",
                static_cast<unsigned long long>(::GetTickCount64() - clicked));
  if (waited != WAIT_OBJECT_0) ::TerminateProcess(process.hProcess, 99);
  DWORD code = 1;
  ::GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

}  // namespace
