// The gallery program: GDI+ around one modal gallery window.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "mfc/mfc.h"
#include "skin/UiTheme.h"
#include "skin/gallery/GalleryDlg.h"

namespace {

class CGalleryApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    int style = 1;
    std::wstring screenshot;
    // Each flag reads its value from the next argument, so a flag given last is ignored. Any style
    // other than 2 becomes 1, and the screenshot name is widened one char at a time.
    for (int i = 1; i + 1 < __argc; ++i) {
      if (strcmp(__argv[i], "--style") == 0) style = atoi(__argv[i + 1]) == 2 ? 2 : 1;
      if (strcmp(__argv[i], "--screenshot") == 0) {
        const char* name = __argv[i + 1];
        screenshot.assign(name, name + strlen(name));
      }
    }
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&icc);
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    // Without GDI+, the program ends with code 2 before any window opens.
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) {
      m_exitCode = 2;
      return FALSE;
    }
    // The style is applied before the dialog is built, so every colour it reads comes from the
    // chosen palette.
    g_theme.SetStyle(style);
    {
      CGalleryDlg dlg(style, screenshot);
      // The main window points at the stack dialog only while it runs, and is cleared before the
      // dialog goes out of scope.
      m_pMainWnd = &dlg;
      dlg.DoModal();
      m_pMainWnd = nullptr;
      // The exit code is 1 when a screenshot was asked for but not saved.
      if (!screenshot.empty() && !dlg.ScreenshotSaved()) m_exitCode = 1;
    }
    Gdiplus::GdiplusShutdown(token);
    return FALSE;
  }
  int ExitInstance() override { return m_exitCode; }

 private:
  int m_exitCode = 0;
};

CGalleryApp theApp;

}  // namespace
