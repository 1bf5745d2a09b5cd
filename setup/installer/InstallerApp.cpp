/*
 * Starts the installer. A static object initialises COM before InitInstance and registers
 * CoUninitialize to run at exit. InitInstance runs the round frame modally, in update mode when
 * the command line asks for it. ChooseInstallDir and ChooseUpdateDir check a folder against the
 * payload's facts and store the accepted folder in m_strInstallDir, which later pages read.
 */
#include "setup/installer/InstallerApp.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdlib>

#include "setup/installer/ParentDlg.h"
#include "setup/installer/PayloadExtractor.h"
#include "setup/logic/InstallPaths.h"

namespace {

// COM for the shell links, on the main thread for the whole run.
struct ComForProcess {
  ComForProcess() {
    ::CoInitialize(nullptr);
    std::atexit([] { ::CoUninitialize(); });
  }
} g_com;

}  // namespace

CzqsetupApp theApp;

BOOL CzqsetupApp::InitInstance() {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&icc);
  CWinApp::InitInstance();
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
  AfxEnableControlContainer();
  CShellManager* shellManager = new CShellManager;
  SetRegistryKey("Local AppWizard-Generated Applications");
  {
    CParentDlg frame;
    frame.m_bUpdate = zqsetup::IsUpdateCommandLine(::GetCommandLineA());
    m_pMainWnd = &frame;
    frame.DoModal();
    m_pMainWnd = nullptr;
  }
  delete shellManager;
  Gdiplus::GdiplusShutdown(m_gdiplusToken);
  // Returning FALSE ends the application once the frame has closed, instead of starting MFC's own
  // message loop.
  return FALSE;
}

BOOL CzqsetupApp::ChooseInstallDir(HWND owner, const char* typed) {
  const zqsetup::FolderVerdict verdict = zqsetup::CheckFolderForInstall(typed, OwnPayloadFacts());
  if (verdict.check != zqsetup::FolderCheck::kOk) {
    ::MessageBoxA(owner, zqsetup::FolderCheckText(verdict.check), "zqsetup", MB_OK | MB_ICONWARNING);
    return FALSE;
  }
  m_strInstallDir = verdict.folder.c_str();
  return TRUE;
}

void CzqsetupApp::ChooseUpdateDir() {
  char folder[MAX_PATH * 2] = {};
  // GetCurrentDirectoryA returns 0 on failure and the needed size when the buffer is too small, so
  // both cases pass an empty folder to the check.
  const DWORD n = ::GetCurrentDirectoryA(sizeof folder, folder);
  const zqsetup::FolderVerdict verdict =
      zqsetup::CheckFolderForInstall(n > 0 && n < sizeof folder ? folder : "", OwnPayloadFacts());
  // The refusal is kept, not shown, so the progress page can report it and install nothing.
  m_updateRefusal = verdict.check;
  m_strInstallDir = verdict.folder.c_str();
}
