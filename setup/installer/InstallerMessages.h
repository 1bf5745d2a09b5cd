// Window messages between the installer's frame, its pages and the extraction thread.
#pragma once
#include <windows.h>

// A page asks the frame for another page: wParam the page's template id.
constexpr UINT UM_SHOW_PAGE = WM_USER + 2;
// The extraction thread to the progress page: wParam the percent (0 to 100).
constexpr UINT UM_EXTRACT_PROGRESS = WM_USER + 1;
// The extraction thread to the progress page: nothing was installed or the
// install stopped; wParam the zip result.
constexpr UINT UM_EXTRACT_FAILED = WM_USER + 3;
