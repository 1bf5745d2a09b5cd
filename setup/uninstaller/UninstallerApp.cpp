// The uninstaller's application object: GDI+ and COM around its one window,
// run from its own folder so that the images under Res are found. One
// uninstaller runs at a time for each install folder, reached by any path:
// a second start for that folder brings the first one's window to the front.
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <gdiplus.h>

#include <string>

#include "mfc/mfc.h"
#include "setup/logic/Uninstall.h"
#include "setup/shared/UninstallerInstance.h"
#include "setup/uninstaller/UninstallDlg.h"

class CzqunsetupApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    const std::string folder = zqsetup::OwnFolder();
    const zqsetup::FolderUninstallLock running(folder);
    if (!running.Held()) {
      zqsetup::ShowUninstallerOf(folder);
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
      const std::string working = zqsetup::UninstallerWorkingFolder(exe);
      if (!working.empty()) ::SetCurrentDirectoryA(working.c_str());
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
    return FALSE;
  }
};

CzqunsetupApp theApp;
