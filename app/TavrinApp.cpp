// The request layer brings in Winsock, which must come before windows.h.
#include "ClientAsk.h"

#include "app/TavrinApp.h"

#include <commctrl.h>
#include <objidl.h>  // GDI+ needs it; the lean windows.h of the request layer leaves it out
#include <gdiplus.h>

#include <list>
#include <memory>
#include <string>

#include "ConfigFile.h"
#include "app/LoginDlg.h"
#include "app/UpdateDlg.h"
#include "app/UpdateInfo.h"
#include "app/mainwnd/TavrinDlg.h"

// Built in this order after the request layer, the user store, the settings and the theme
// (libraries linked after this object are initialised before it), destroyed before them.
UpdateInfo g_UpdateInfo;
CTavrinApp theApp;

CTavrinApp::CTavrinApp() : m_gdiplusToken(0) { m_dwRestartManagerSupportFlags = 1; }

BOOL CTavrinApp::InitInstance() {
  auto config = std::make_unique<ConfigFile>("Tavrin.XML");
  auto servers = std::make_unique<std::list<std::string>>(config->GetTradeIPs());
  for (const std::string& server : *servers) g_ClientAsk.AddServer(server);

  INITCOMMONCONTROLSEX controls;
  controls.dwSize = 8;
  controls.dwICC = 0xFF;
  ::InitCommonControlsEx(&controls);
  CWinApp::InitInstance();

  Gdiplus::GdiplusStartupInput startup;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &startup, nullptr);
  AfxEnableControlContainer();
  auto* shellManager = new CShellManager;
  SetRegistryKey("Local AppWizard-Generated Applications");

  auto update = std::make_unique<CUpdateDlg>(nullptr);
  if (update->CheckVersion()) update->DoModal();

  auto login = std::make_unique<CLoginDlg>(nullptr);
  std::unique_ptr<CTavrinDlg> mainWindow;
  if (login->DoModal() == IDOK) {
    mainWindow = std::make_unique<CTavrinDlg>(nullptr);
    m_pMainWnd = mainWindow.get();
    mainWindow->DoModal();
  }

  delete shellManager;
  // The windows give their images back while GDI+ still runs: none of its objects may
  // outlive its shutdown.
  m_pMainWnd = nullptr;
  mainWindow.reset();
  login.reset();
  update.reset();
  Gdiplus::GdiplusShutdown(m_gdiplusToken);
  return FALSE;
}
