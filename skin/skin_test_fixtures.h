// Fixtures of the skin tests: GDI+ for the whole program, a scratch working
// directory holding pictures of known colours, and a 32-bit memory DC.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

// Writes a w x h PNG whose pixel (x, y) is argb(x, y) (0xAARRGGBB).
bool WritePng(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& argb);
inline bool WriteSolidPng(const std::string& path, int w, int h, uint32_t argb) {
  return WritePng(path, w, h, [argb](int, int) { return argb; });
}

// A fresh directory made the working directory for the object's life, with
// an empty "Res\Test" folder in it.
class ScratchWorkDir {
 public:
  explicit ScratchWorkDir(const char* tag = "");
  ~ScratchWorkDir();
  const std::string& path() const { return m_path; }

 private:
  std::string m_path, m_previous;
};

// A top-down 32-bit DIB selected into a memory DC.
class DibDC {
 public:
  DibDC(int w, int h, COLORREF fill = 0);
  ~DibDC();
  HDC dc() const { return m_dc; }
  // 0x00BBGGRR like COLORREF.
  COLORREF At(int x, int y) const;

 private:
  int m_w, m_h;
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
  uint32_t* m_bits = nullptr;
};

// Within `tolerance` on every channel.
bool NearColor(COLORREF a, COLORREF b, int tolerance = 8);

// Reads a colour off the screen until it is near `want` or the time is up: under
// load the screen shows a window's latest drawing a little late (a deadline costs
// nothing when the colour comes). The failure names the colour last read.
testing::AssertionResult ShowsColorSoon(const std::function<COLORREF()>& read, COLORREF want, int tolerance = 8,
                                        DWORD timeout_ms = 10000);

// Captures the window until `drawn` accepts the capture or the time is up, for the
// same reason; the last capture either way.
struct Capture;
Capture CaptureShowing(HWND window, const std::function<bool(const Capture&)>& drawn, DWORD timeout_ms = 10000);
