// The application object and the process entry point (AfxWinMain, called by
// the WinMain of this library in GUI programs).
#pragma once
#include "mfc/wnd.h"

class CWinApp {
 public:
  explicit CWinApp(const char* appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  // Message loop for programs whose InitInstance returns TRUE.
  virtual int Run();
  CWnd* GetMainWnd() const { return m_pMainWnd; }
  void SetRegistryKey(const char* company) { m_strRegistryKey = company; }

  CWnd* m_pMainWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  const char* m_pszAppName;
  CString m_strRegistryKey;
  DWORD m_dwRestartManagerSupportFlags = 0;
};

void AfxEnableControlContainer();
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int show);

// The shell services of the framework; the programs only keep one alive
// while their windows run.
class CShellManager {};
