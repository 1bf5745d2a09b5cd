// A window of our own draws a PNG through GDI+ and Chinese text through GDI;
// its screenshot shows both.
#include <windows.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>

#include "gdiplus_session.h"
#include "png_file.h"
#include "window_capture.h"

namespace {

const wchar_t kFixturePng[] = L"window_smoke_fixture.png";
const char kChineseText[] = "行情报价";

// Left half opaque blue, right half black at half alpha.
bool WriteFixturePng(const std::wstring& path) {
  Gdiplus::Bitmap bitmap(64, 32, PixelFormat32bppARGB);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      bitmap.SetPixel(x, y, x < 32 ? Gdiplus::Color(255, 32, 128, 224) : Gdiplus::Color(128, 0, 0, 0));
  return SaveBitmapPng(bitmap, path);
}

LRESULT CALLBACK SmokeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    {
      Gdiplus::Graphics g(dc);
      Gdiplus::Image image(ScreenshotPath(kFixturePng).c_str());
      g.DrawImage(&image, 10, 10, 64, 32);
    }
    HFONT font = CreateFontA(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, 10, 60, kChineseText, int(strlen(kChineseText)));
    SelectObject(dc, old);
    DeleteObject(font);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

int Channel(uint32_t px, int shift) { return int((px >> shift) & 0xFF); }

}  // namespace

TEST(WindowSmoke, LiteralsReachTheProgramInGbk) {
  EXPECT_EQ(strlen(kChineseText), 8u);
  EXPECT_EQ(static_cast<unsigned char>(kChineseText[0]), 0xD0);  // 行 = D0 D0
  EXPECT_EQ(static_cast<unsigned char>(kChineseText[1]), 0xD0);
  EXPECT_EQ(GetACP(), 936u);
}

TEST(WindowSmoke, PngAndChineseTextAppearOnScreen) {
  GdiplusSession gdiplus;
  ASSERT_TRUE(gdiplus.ok());
  ASSERT_TRUE(WriteFixturePng(ScreenshotPath(kFixturePng)));

  WNDCLASSW wc = {};
  wc.lpfnWndProc = SmokeProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ZqWindowSmoke";
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  ASSERT_TRUE(RegisterClassW(&wc));
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"smoke", WS_POPUP | WS_VISIBLE, 100, 100, 300,
                              110, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(hwnd, nullptr);
  UpdateWindow(hwnd);
  PumpMessages(300);

  Capture shot = CaptureWindow(hwnd);
  ASSERT_EQ(shot.width, 300);
  ASSERT_EQ(shot.height, 110);
  EXPECT_TRUE(shot.SavePng(ScreenshotPath(L"window_smoke.png")));

  // The opaque half of the image as drawn, the translucent half blended over white.
  uint32_t blue = shot.at(20, 20), grey = shot.at(60, 20);
  EXPECT_NEAR(Channel(blue, 16), 32, 3);
  EXPECT_NEAR(Channel(blue, 8), 128, 3);
  EXPECT_NEAR(Channel(blue, 0), 224, 3);
  for (int shift : {16, 8, 0}) EXPECT_NEAR(Channel(grey, shift), 127, 4);

  // Four CJK glyphs of 24 px leave many dark pixels in their band and none below it.
  int dark_in_text = 0, dark_below = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      bool dark = Channel(shot.at(x, y), 8) < 80;
      if (y >= 58 && y < 90 && x >= 8 && x < 120) dark_in_text += dark;
      if (y >= 95) dark_below += dark;
    }
  EXPECT_GT(dark_in_text, 150);
  EXPECT_EQ(dark_below, 0);
  // The glyphs are Chinese: each is about as wide as it is tall (24 px), so four fill about 96 px.
  int rightmost = 0;
  for (int y = 58; y < 90; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (Channel(shot.at(x, y), 8) < 80) rightmost = std::max(rightmost, x);
  EXPECT_GT(rightmost, 90);
  EXPECT_LT(rightmost, 120);

  DestroyWindow(hwnd);
}
