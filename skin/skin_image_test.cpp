// The image cache and nine-grid drawing, with pictures of known colours
// written into a scratch working directory.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "skin/SkinRender.h"
#include "skin_test_fixtures.h"

namespace {

// Colours in 0xAARRGGBB form, fully opaque, as the PNG writers take them; kRed is what the
// nine-grid test later reads back as RGB(255, 0, 0).
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// Each test must give back every image it takes: SetUp records the cache size and the number of
// live SkinImage objects, and TearDown expects both to be back at those values.
class SkinImageCache : public ::testing::Test {
 protected:
  void SetUp() override {
    render = SkinRender::Instance();
    cachedBefore = render->GetCachedCount();
    liveBefore = SkinImage::LiveCount();
    // Names passed to GetImage are relative, so they are found under the scratch directory; the 15
    // x 15 size gives tests a known width to check.
    ASSERT_TRUE(WriteSolidPng(work.path() + "\\Res\\Test\\check.png", 15, 15, kGreen));
  }
  void TearDown() override {
    EXPECT_EQ(render->GetCachedCount(), cachedBefore);
    EXPECT_EQ(SkinImage::LiveCount(), liveBefore);
  }
  ScratchWorkDir work;
  SkinRender* render = nullptr;
  int cachedBefore = 0;
  long liveBefore = 0;
};

// Two requests for one name return the same pointer with a count of 2, and each release lowers the
// count by one.
TEST_F(SkinImageCache, OneDecodedCopyPerNameUntilTheLastRelease) {
  SkinImage* a = render->GetImage("Res\\Test\\check.png");
  SkinImage* b = render->GetImage("Res\\Test\\check.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->GetWidth(), 15);
  EXPECT_EQ(render->GetRefCount("Res\\Test\\check.png"), 2);
  // ReleaseImage takes the caller's pointer by reference and sets it to nullptr, while the other
  // holder's pointer stays usable until the count reaches 0.
  render->ReleaseImage(a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(render->GetRefCount("Res\\Test\\check.png"), 1);
  EXPECT_FALSE(b->IsNull());
  render->ReleaseImage(b);
  EXPECT_EQ(render->GetRefCount("Res\\Test\\check.png"), 0);
  // Once the count has reached 0 the name can be requested again, and the count starts over at 1.
  SkinImage* again = render->GetImage("Res\\Test\\check.png");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(render->GetRefCount("Res\\Test\\check.png"), 1);
  render->ReleaseImage(again);
}

// A popup built on a pool thread takes and gives back images while the UI thread does:
// every reference is counted and the cache ends as it began.
TEST_F(SkinImageCache, ThreadsTakingAndGivingBackImagesKeepTheCountsWhole) {
  // Four threads each make 400 get-and-release pairs, alternating the names with (i + t) % 2 so
  // the threads start out of step; `held` keeps check.png cached, so its count must end at 1 and
  // other.png's at 0.
  const std::vector<std::string> names{"Res\\Test\\check.png", "Res\\Test\\other.png"};
  ASSERT_TRUE(WriteSolidPng(work.path() + "\\Res\\Test\\other.png", 5, 5, kBlue));
  SkinImage* held = render->GetImage(names[0].c_str());  // one reference kept throughout
  ASSERT_NE(held, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop variable changes; the rest is captured by reference
    // and stays valid until the joins below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 400; ++i) {
        SkinImage* image = render->GetImage(names[(i + t) % 2].c_str());
        if (image) render->ReleaseImage(image);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(render->GetRefCount(names[0].c_str()), 1);
  EXPECT_EQ(render->GetRefCount(names[1].c_str()), 0);
  render->ReleaseImage(held);
}

// Names are compared case-sensitively: both spellings load from the same file yet get separate
// entries, each of which must be released.
TEST_F(SkinImageCache, NamesDifferingInCaseAreSeparateEntries) {
  SkinImage* upper = render->GetImage("Res\\Test\\check.png");
  SkinImage* lower = render->GetImage("res\\Test\\check.png");
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_NE(upper, lower);
  render->ReleaseImage(upper);
  render->ReleaseImage(lower);
}

// With no file named 133 in the working directory, the numeric name loads a 4 x 4 PNG resource
// whose pixel (1, 1) must come out as RGB(0x11, 0x22, 0x33), within a tolerance of 2.
TEST_F(SkinImageCache, NumericNameFallsBackToThePngResource) {
  SkinImage* image = render->GetImage("133");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 4);
  DibDC dib(4, 4, 0xFFFFFF);
  CDC* dc = CDC::FromHandle(dib.dc());
  image->Draw(dc, 0, 0);
  EXPECT_TRUE(NearColor(dib.At(1, 1), RGB(0x11, 0x22, 0x33), 2));
  render->ReleaseImage(image);
  // No such resource: nothing is cached and the next request tries again.
  EXPECT_EQ(render->GetImage("134"), nullptr);
  EXPECT_EQ(render->GetCachedCount(), cachedBefore);
  // Empty and null names also return nullptr.
  EXPECT_EQ(render->GetImage(""), nullptr);
  EXPECT_EQ(render->GetImage(nullptr), nullptr);
}

// A file named 133 in the working directory is used before the resource, so the width is 6 and not
// 4; the file is then deleted so that later tests see the resource again.
TEST_F(SkinImageCache, AFileOfTheNumericNameWins) {
  ASSERT_TRUE(WriteSolidPng(work.path() + "\\133", 6, 6, kRed));
  SkinImage* image = render->GetImage("133");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 6);
  render->ReleaseImage(image);
  DeleteFileA((work.path() + "\\133").c_str());
}

TEST_F(SkinImageCache, MissingAndOverlongNamesLoadNothing) {
  EXPECT_EQ(render->GetImage("Res\\Test\\missing.png"), nullptr);
  // A name of more than 300 characters loads nothing, and neither it nor the missing file leaves a
  // cache entry.
  const std::string overlong = "Res\\Test\\" + std::string(300, 'x') + ".png";
  EXPECT_EQ(render->GetImage(overlong.c_str()), nullptr);
  EXPECT_EQ(render->GetCachedCount(), cachedBefore);
}

// ReleaseImage leaves a pointer the cache never handed out alone: the pointer is not cleared, and
// the fixture's TearDown sees unchanged counts.
TEST_F(SkinImageCache, ReleasingAPointerNotCachedLeavesIt) {
  SkinImage own;
  SkinImage* pointer = &own;
  render->ReleaseImage(pointer);
  EXPECT_EQ(pointer, &own);
}

// Corners red, edges green, centre blue: an 8 x 8 picture with 2-pixel margins.
uint32_t NineGridFixture(int x, int y) {
  // With 2-pixel margins on an 8-pixel side, columns and rows 0–1 and 6–7 are margin; a pixel in
  // the margin on both axes is a corner.
  const bool edgeX = x < 2 || x >= 6, edgeY = y < 2 || y >= 6;
  if (edgeX && edgeY) return kRed;
  if (edgeX || edgeY) return kGreen;
  return kBlue;
}

// Destination 100 x 30 at (10, 10): the corners stay 2 x 2, the top and bottom edges stretch from
// 4 to 96 columns, and the side edges stretch from 4 to 26 rows. The centre fills the remaining 96
// x 26, covering x 12–107 and y 12–37.
TEST_F(SkinImageCache, NineGridKeepsCornersAndStretchesEdgesAndCentre) {
  ASSERT_TRUE(WritePng(work.path() + "\\Res\\Test\\grid.png", 8, 8, NineGridFixture));
  SkinImage* image = render->GetImage("Res\\Test\\grid.png");
  ASSERT_NE(image, nullptr);
  const RECT margins = {2, 2, 2, 2};
  image->SetNineGrid(&margins);
  DibDC dib(120, 50, 0xFFFFFF);
  const RECT dst = {10, 10, 110, 40};  // 100 x 30
  image->DrawNineGrid(CDC::FromHandle(dib.dc()), &dst);
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
  struct Probe {
    int x, y;
    COLORREF color;
  } probes[] = {
      {10, 10, red},   {11, 11, red},   {109, 10, red},  {10, 39, red}, {109, 39, red},  // 2 x 2 corners
      {60, 10, green}, {60, 39, green}, {10, 25, green}, {109, 25, green},             // edges
      {13, 13, blue},  {60, 25, blue},  {106, 36, blue},                               // 96 x 26 centre
      // The pieces meet without a gap: the first and last stretched rows and columns.
      {12, 10, green}, {107, 10, green}, {10, 12, green}, {10, 37, green}, {12, 39, green},
      {12, 12, blue},  {107, 37, blue},  {12, 37, blue},  {107, 12, blue},
      {9, 9, RGB(255, 255, 255)},     {110, 40, RGB(255, 255, 255)},                   // nothing outside
  };
  // On a mismatch the message shows the probe's coordinates and the pixel read, in hex.
  for (const Probe& p : probes)
    EXPECT_TRUE(NearColor(dib.At(p.x, p.y), p.color)) << p.x << "," << p.y << " " << std::hex << dib.At(p.x, p.y);
  render->ReleaseImage(image);
}

}  // namespace
