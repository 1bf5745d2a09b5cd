// The uninstaller's application object: GDI+ and COM around its one window,
// run from its own folder so that the images under Res are found. One
// uninstaller runs at a time: two removing the same folder undo each other's
// ending (the second finds the entry gone and keeps itself for good).
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <gdiplus.h>

#include <string>

#include "mfc/mfc.h"
#include "setup/logic/Uninstall.h"
#include "setup/shared/SetupTexts.h"
#include "setup/uninstaller/UninstallDlg.h"

namespace {

// Held while an uninstaller runs, in this session.
constexpr char kRunningName[] = "Local\\zqunsetup.running";

// Brings the running uninstaller's window to the front. Started at the same
// moment, it may not have its window yet: it is looked for a few seconds.
void ShowRunningUninstaller() {
  for (int tries = 0; tries < 50; ++tries) {
    if (HWND wnd = ::FindWindowA("#32770", zqsetup::kUninstallerTitle)) {
      if (::IsIconic(wnd)) ::ShowWindow(wnd, SW_RESTORE);
      ::SetForegroundWindow(wnd);
      return;
    }
    ::Sleep(100);
  }
}

}  // namespace

class CzqunsetupApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    HANDLE running = ::CreateMutexA(nullptr, FALSE, kRunningName);
    if (running && ::GetLastError() == ERROR_ALREADY_EXISTS) {
      ::CloseHandle(running);
      ShowRunningUninstaller();
      return FALSE;
    }
    INITCOMMONCONTROLSEX icc = {sizeof icc, 0xFF};
    ::InitCommonControlsEx(&icc);
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    CWinApp::InitInstance();
    ::CoInitialize(nullptr);

    char exe[260] = {};
    const DWORD n = ::GetModuleFileNameA(nullptr, exe, sizeof exe);
    if (n > 0 && n < sizeof exe) {
      const std::string folder = zqsetup::UninstallerWorkingFolder(exe);
      if (!folder.empty()) ::SetCurrentDirectoryA(folder.c_str());
    }
    AfxEnableControlContainer();
    CShellManager* shellManager = new CShellManager;
    SetRegistryKey("Local AppWizard-Generated Applications");
    {
      CzqunsetupDlg dlg;
      m_pMainWnd = &dlg;
      dlg.DoModal();
      m_pMainWnd = nullptr;
    }
    delete shellManager;
    ::CoUninitialize();
    Gdiplus::GdiplusShutdown(token);
    if (running) ::CloseHandle(running);
    return FALSE;
  }
};

CzqunsetupApp theApp;
