#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// A window's pixels as the screen shows them, top-down, 0x00RRGGBB.
struct Capture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
  bool SavePng(const std::wstring& path) const;
};

// A 32-bit top-down DIB of width x height, its pixels 0x00RRGGBB.
BITMAPINFO TopDownBitmapInfo(int width, int height);

// Copies the screen's pixels in `rc` (screen coordinates). Empty on failure.
Capture CaptureScreen(const RECT& rc);

// Copies the window's area (frame included) from the screen. Empty on failure.
Capture CaptureWindow(HWND hwnd);

// Where tests keep their screenshots (ZQ_SCREENSHOT_DIR), with the file name appended.
std::wstring ScreenshotPath(const wchar_t* file_name);

// Pumps the thread's messages for the given time, so that windows paint.
void PumpMessages(DWORD milliseconds);
