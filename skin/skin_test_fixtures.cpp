/*
 * Implements the skin tests' fixtures: a program-wide GDI+ session opened before any test, PNG
 * writing through GDI+, a scratch working directory, a memory DC over a top-down 32-bit DIB, and
 * polling helpers that wait for the screen to catch up. WritePng relies on the GDI+ session that
 * GdiplusEnvironment opens, so it works only after gtest has run the global SetUp. CaptureShowing
 * and ShowsColorSoon both loop against a GetTickCount deadline and hand back the last result when
 * time runs out.
 */
#include "skin_test_fixtures.h"

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "gdiplus_session.h"
#include "png_file.h"
#include "window_capture.h"

namespace {

class GdiplusEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { m_session = new GdiplusSession; }
  // GDI+ stays up until exit: cached pictures may still be alive then.
  void TearDown() override {}

 private:
  GdiplusSession* m_session = nullptr;
};

::testing::Environment* const g_gdiplus = ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

// Converts with the ANSI code page into a buffer holding one wide character per input byte plus
// the terminator. n counts the terminator, so n - 1 characters are kept, and a failed conversion
// (n == 0) gives an empty string.
std::wstring Wide(const std::string& s) {
  std::wstring w(s.size() + 1, L'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, &w[0], static_cast<int>(w.size()));
  w.resize(n > 0 ? n - 1 : 0);
  return w;
}

}  // namespace

bool WritePng(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& argb) {
  Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bitmap.SetPixel(x, y, Gdiplus::Color(argb(x, y)));
  return SaveBitmapPng(bitmap, Wide(path));
}

ScratchWorkDir::ScratchWorkDir(const char* tag) {
  char previous[MAX_PATH] = {}, temp[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  m_previous = previous;
  GetTempPathA(MAX_PATH, temp);
  // Example: temp path T\, pid 1234 and tag "_user_tree" give T\zq_skin_test_1234_user_tree. The
  // pid keeps concurrent runs apart, and an existing directory is reused as it is.
  m_path = std::string(temp) + "zq_skin_test_" + std::to_string(GetCurrentProcessId()) + tag;
  CreateDirectoryA(m_path.c_str(), nullptr);
  CreateDirectoryA((m_path + "\\Res").c_str(), nullptr);
  CreateDirectoryA((m_path + "\\Res\\Test").c_str(), nullptr);
  SetCurrentDirectoryA(m_path.c_str());
}

// Only the previous working directory is restored; the scratch directory and its files stay on
// disk.
ScratchWorkDir::~ScratchWorkDir() { SetCurrentDirectoryA(m_previous.c_str()); }

DibDC::DibDC(int w, int h, COLORREF fill) : m_w(w), m_h(h) {
  BITMAPINFO bi = TopDownBitmapInfo(w, h);
  void* bits = nullptr;
  m_dc = CreateCompatibleDC(nullptr);
  m_bitmap = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  m_bits = static_cast<uint32_t*>(bits);
  m_old = SelectObject(m_dc, m_bitmap);
  RECT rc = {0, 0, w, h};
  SetBkColor(m_dc, fill);
  // An opaque ExtTextOut with no text fills the whole rectangle with the background colour,
  // painting the entire DIB in `fill`.
  ExtTextOutA(m_dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
}

DibDC::~DibDC() {
  SelectObject(m_dc, m_old);
  DeleteObject(m_bitmap);
  DeleteDC(m_dc);
}

COLORREF DibDC::At(int x, int y) const {
  // Flushes queued GDI drawing so the bits read directly reflect it. The DIB stores 0x00RRGGBB, so
  // red and blue are swapped back into COLORREF order; x and y must lie inside the bitmap.
  GdiFlush();
  const uint32_t px = m_bits[size_t(y) * m_w + x];  // 0x00RRGGBB
  return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}

// Example with tolerance 8: RGB(100,0,0) against RGB(108,0,0) passes, but against RGB(109,0,0) it
// fails. Only the low three bytes are compared.
bool NearColor(COLORREF a, COLORREF b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

Capture CaptureShowing(HWND window, const std::function<bool(const Capture&)>& drawn, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    PumpMessages(50);
    Capture shot = CaptureWindow(window);
    // A zero-width capture is never passed to `drawn`; in that case the loop returns only once the
    // deadline has passed.
    if ((shot.width > 0 && drawn(shot)) || GetTickCount() - start > timeout_ms) return shot;
  }
}

testing::AssertionResult ShowsColorSoon(const std::function<COLORREF()>& read, COLORREF want, int tolerance,
                                        DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  COLORREF got = read();
  while (!NearColor(got, want, tolerance)) {
    if (GetTickCount() - start > timeout_ms) {
      char text[64];
      snprintf(text, sizeof text, "read %06lX, wanted %06lX (0xBBGGRR)", static_cast<unsigned long>(got),
               static_cast<unsigned long>(want));
      return testing::AssertionFailure() << text;
    }
    got = read();
  }
  return testing::AssertionSuccess();
}
