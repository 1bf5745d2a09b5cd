#pragma once
#include <windows.h>

#include "WindowNotice.h"

// Posts `message` (wParam 0, lParam 0) to `window`.
WindowNoticePtr MakeWindowNotice(HWND window, UINT message);
