// What the gallery's two screenshots show: a drawn window, not a blank one, each in its
// own style's palette where the two palettes differ.
#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "gdiplus_session.h"

namespace {

struct StyleShot {
  int style;
  COLORREF dialogBack, titleBack;  // the style's palette where the two differ
};
const StyleShot kShots[] = {{1, 0xF9F1EA, 0x7A4A1F}, {2, 0xFAFAF7, 0x8A9A1E}};

// Pixel counts by colour (0x00BBGGRR) of one screenshot; empty when it cannot be read.
std::map<COLORREF, long> Histogram(int style, long* total) {
  const wchar_t* dir = _wgetenv(L"ZQ_SCREENSHOT_DIR");
  std::wstring path = dir ? dir : L".";
  path += L"\\skin_gallery_style" + std::to_wstring(style) + L".png";
  std::map<COLORREF, long> counts;
  Gdiplus::Bitmap bitmap(path.c_str());
  *total = 0;
  if (bitmap.GetLastStatus() != Gdiplus::Ok) return counts;
  for (UINT y = 0; y < bitmap.GetHeight(); ++y) {
    for (UINT x = 0; x < bitmap.GetWidth(); ++x) {
      Gdiplus::Color c;
      bitmap.GetPixel(x, y, &c);
      ++counts[RGB(c.GetR(), c.GetG(), c.GetB())];
      ++*total;
    }
  }
  return counts;
}

TEST(GalleryScreenshots, AreDrawnAndEachInItsOwnPalette) {
  GdiplusSession gdiplus;
  ASSERT_TRUE(gdiplus.ok());
  for (const StyleShot& shot : kShots) {
    SCOPED_TRACE(shot.style);
    long total = 0;
    const std::map<COLORREF, long> counts = Histogram(shot.style, &total);
    ASSERT_GT(total, 200 * 200) << "screenshot missing or tiny";
    long largest = 0;
    for (const auto& entry : counts) largest = std::max(largest, entry.second);
    EXPECT_GE(counts.size(), 32u) << "hardly any colours: a blank window";
    EXPECT_LT(largest, total * 9 / 10) << "one colour covers the window";
    const StyleShot& other = kShots[shot.style == 1 ? 1 : 0];
    const auto count = [&](COLORREF c) {
      const auto found = counts.find(c);
      return found == counts.end() ? 0L : found->second;
    };
    EXPECT_GT(count(shot.dialogBack), total / 10) << "the style's dialog background";
    EXPECT_GT(count(shot.titleBack), total / 100) << "the style's title band";
    // A few pixels may meet the other palette by chance (edges of pictures and text).
    EXPECT_LT(count(other.dialogBack), total / 1000) << "the other style's dialog background";
    EXPECT_LT(count(other.titleBack), total / 1000) << "the other style's title band";
  }
}

}  // namespace
