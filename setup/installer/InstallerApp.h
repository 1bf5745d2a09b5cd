// The installer's application object.
#pragma once
#include "mfc/mfc.h"
#include "setup/installer/FinishingSteps.h"
#include "setup/logic/InstallPaths.h"

class CzqsetupApp : public CWinApp {
 public:
  BOOL InitInstance() override;
  // Takes `typed` as the install folder when this machine allows it (its long
  // form, ending in "\"); otherwise says why in a box owned by `owner`.
  BOOL ChooseInstallDir(HWND owner, const char* typed);
  // Update mode: takes the current directory as the install folder when this
  // machine allows it, as the custom page would; otherwise keeps the reason
  // for the progress page, which then installs nothing.
  void ChooseUpdateDir();

  ULONG_PTR m_gdiplusToken = 0;
  // The install folder, checked: its long form, ending in "\".
  CString m_strInstallDir;
  // Why update mode's folder was refused; kOk when it was not.
  zqsetup::FolderCheck m_updateRefusal = zqsetup::FolderCheck::kOk;
  // What the finishing steps made, for the done page.
  FinishedInstall m_finished;
};

extern CzqsetupApp theApp;
