#pragma once
// The client's application object: runs the start-up sequence in InitInstance, whose
// modal dialogs are the program's only message loops; InitInstance always returns FALSE.
#include <windows.h>

#include "mfc/mfc.h"

class CTavrinApp : public CWinApp {
 public:
  CTavrinApp();
  BOOL InitInstance() override;

  ULONG_PTR m_gdiplusToken;
};

extern CTavrinApp theApp;
