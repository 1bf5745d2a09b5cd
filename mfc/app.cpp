/*
 * Keeps one process-wide application object and resource handle, and drives startup: AfxWinMain
 * runs InitInstance on the registered app, then the message loop, then ExitInstance. A CWinApp
 * must already be constructed before AfxWinMain runs, or it returns -1.
 */
#include "mfc/app.h"

#include <atomic>

namespace {
CWinApp* g_app = nullptr;
std::atomic<HINSTANCE> g_resourceHandle{nullptr};
}  // namespace

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName) {
  // The most recently constructed app replaces any earlier one, and the destructor clears the
  // pointer only while it still points here.
  g_app = this;
  m_hInstance = ::GetModuleHandleA(nullptr);
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

int CWinApp::Run() {
  static const volatile bool never = false;
  CWnd::RunMessageLoop(nullptr, &never);  // returns on WM_QUIT
  return ExitInstance();
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

HINSTANCE AfxGetInstanceHandle() { return g_app && g_app->m_hInstance ? g_app->m_hInstance : ::GetModuleHandleA(nullptr); }

HINSTANCE AfxGetResourceHandle() {
  HINSTANCE h = g_resourceHandle;
  // A null override falls back to the instance handle.
  return h ? h : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE instance) { g_resourceHandle = instance; }

void AfxEnableControlContainer() {}

int AfxWinMain(HINSTANCE instance, HINSTANCE, char*, int) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  app->m_hInstance = instance;
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}
