// The installer's application object.
#pragma once
#include "mfc/mfc.h"

class CzqsetupApp : public CWinApp {
 public:
  BOOL InitInstance() override;

  ULONG_PTR m_gdiplusToken = 0;
  // The install folder: from the pages (ending in "\") or, in update mode,
  // the current directory (without one).
  CString m_strInstallDir;
};

extern CzqsetupApp theApp;
