// The installer's application object.
#pragma once
#include "mfc/mfc.h"

class CzqsetupApp : public CWinApp {
 public:
  BOOL InitInstance() override;
  // Takes `typed` as the install folder when this machine allows it (its long
  // form, ending in "\"); otherwise says why in a box owned by `owner`.
  BOOL ChooseInstallDir(HWND owner, const char* typed);

  ULONG_PTR m_gdiplusToken = 0;
  // The install folder: from the pages (ending in "\") or, in update mode,
  // the current directory (without one).
  CString m_strInstallDir;
};

extern CzqsetupApp theApp;
