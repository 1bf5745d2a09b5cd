/*
 * Copies screen pixels into a Capture. CaptureScreen blits a screen rectangle into a 32-bit
 * top-down DIB section and copies the pixels out with the top byte cleared; CaptureWindow does
 * this for a window's screen rectangle. SavePng sets the alpha back to opaque and passes the
 * pixels to GDI+. PumpMessages dispatches pending messages so that windows paint before they are
 * captured.
 */
#include "window_capture.h"

#include <cstdlib>

#include "png_file.h"

BITMAPINFO TopDownBitmapInfo(int width, int height) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, so row 0 is the top row, as Capture::at(x, y)
  // expects.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

Capture CaptureScreen(const RECT& rc) {
  Capture shot;
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (w <= 0 || h <= 0) return shot;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = TopDownBitmapInfo(w, h);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib && bits) {
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
    // Makes sure the BitBlt has finished writing into bits before they are read.
    GdiFlush();
    shot.width = w;
    shot.height = h;
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    shot.pixels.assign(p, p + size_t(w) * h);
    // The blit leaves the top byte undefined; clearing it lets pixels compare as 0x00RRGGBB.
    for (uint32_t& px : shot.pixels) px &= 0x00FFFFFF;
    SelectObject(mem, old);
  }
  if (dib) DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return shot;
}

Capture CaptureWindow(HWND hwnd) {
  RECT rc;
  if (!GetWindowRect(hwnd, &rc)) return Capture();
  return CaptureScreen(rc);
}

bool Capture::SavePng(const std::wstring& path) const {
  if (width <= 0 || height <= 0) return false;
  std::vector<uint32_t> copy(pixels);
  // Captured pixels have a zero top byte, which as ARGB would save fully transparent, so a copy is
  // made opaque first.
  for (uint32_t& px : copy) px |= 0xFF000000u;
  // The stride is width*4 bytes, and the Bitmap draws straight from copy's memory, which lives
  // until Save returns.
  Gdiplus::Bitmap bitmap(width, height, width * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(copy.data()));
  return SaveBitmapPng(bitmap, path);
}

std::wstring ScreenshotPath(const wchar_t* file_name) {
  const wchar_t* dir = _wgetenv(L"ZQ_SCREENSHOT_DIR");
  std::wstring path = dir && *dir ? dir : L".";
  return path + L"/" + file_name;
}

void PumpMessages(DWORD milliseconds) {
  DWORD end = GetTickCount() + milliseconds;
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  } while (int(end - GetTickCount()) > 0);
}
