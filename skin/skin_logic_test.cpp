// The toolkit's pure logic, without windows: geometry, progress arithmetic,
// the splitter, quote-list slides, grouped rows, menu sizes, theme fonts,
// image paths and tab layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/MenuMetrics.h"
#include "skin/ProgressMath.h"
#include "skin/SkinGeometry.h"
#include "skin/SkinImagePath.h"
#include "skin/SkinTabLayout.h"
#include "skin/SortListRows.h"
#include "skin/Split.h"
#include "skin/StockRowAnimations.h"
#include "skin/ThemeFonts.h"

namespace {

// Compares all four edges in left, top, right, bottom order, so rr is the right edge and b the
// bottom.
bool SameRect(const RECT& r, int l, int t, int rr, int b) {
  return r.left == l && r.top == t && r.right == rr && r.bottom == b;
}

// Pieces are not stored row by row: index 1 is the left edge, 2 the top edge, 6 the bottom-right
// corner and 8 the centre. With 2-pixel margins, a 100 x 30 target gives a centre of 2..98 by
// 2..28, drawn from source 2..6 of the 8 x 8 image.
TEST(NineGrid, CornersKeepTheirSizeEdgesStretchOneWayCentreBoth) {
  NineGridPiece p[9];
  ASSERT_EQ(ComputeNineGrid(0, 0, 100, 30, 2, 2, 2, 2, 8, 8, p), 9);
  EXPECT_TRUE(SameRect(p[0].dst, 0, 0, 2, 2) && SameRect(p[0].src, 0, 0, 2, 2));        // top-left
  EXPECT_TRUE(SameRect(p[1].dst, 0, 2, 2, 28) && SameRect(p[1].src, 0, 2, 2, 6));       // left edge
  EXPECT_TRUE(SameRect(p[2].dst, 2, 0, 98, 2) && SameRect(p[2].src, 2, 0, 6, 2));       // top edge
  EXPECT_TRUE(SameRect(p[6].dst, 98, 28, 100, 30) && SameRect(p[6].src, 6, 6, 8, 8));   // bottom-right
  EXPECT_TRUE(SameRect(p[8].dst, 2, 2, 98, 28) && SameRect(p[8].src, 2, 2, 6, 6));      // centre 96 x 26
}

// With every margin zero, the whole 8 x 8 source becomes a single piece placed at 5,6 with size 40
// x 20, so its right edge is 45 and its bottom edge is 26.
TEST(NineGrid, ZeroMarginsStretchTheWholeImage) {
  NineGridPiece p[9];
  ASSERT_EQ(ComputeNineGrid(5, 6, 40, 20, 0, 0, 0, 0, 8, 8, p), 1);
  EXPECT_TRUE(SameRect(p[0].dst, 5, 6, 45, 26) && SameRect(p[0].src, 0, 0, 8, 8));
}

// A width of 4 minus margins of 2 + 2 leaves 0 for the middle column, so its three pieces are
// dropped and six remain. Margins of 4 + 4 on an 8-pixel image leave no source between them, so
// only the four corners remain.
TEST(NineGrid, PiecesWithNothingToShowAreSkipped) {
  NineGridPiece p[9];
  // A destination no wider than the side margins leaves no top, bottom or centre.
  EXPECT_EQ(ComputeNineGrid(0, 0, 4, 30, 2, 2, 2, 2, 8, 8, p), 6);
  // An image no bigger than its margins has no edges or centre to stretch.
  EXPECT_EQ(ComputeNineGrid(0, 0, 50, 50, 4, 4, 4, 4, 8, 8, p), 4);
}

// A 10 x 30 rectangle in a 20 x 20 box would start at top -5; that offset is raised to 0, so the
// rectangle overhangs at the bottom (0..30). A 30-wide rectangle keeps its negative left of -4 and
// spills past both sides.
TEST(CenterRect, ClampsOnlyANegativeVerticalOffset) {
  const RECT outer = {0, 0, 20, 20};
  RECT out;
  CenterRectIn(&outer, 10, 30, &out);
  EXPECT_TRUE(SameRect(out, 5, 0, 15, 30));
  CenterRectIn(&outer, 30, 10, &out);
  EXPECT_TRUE(SameRect(out, -4, 5, 26, 15));
}

// The fill is pos * extent / (hi - lo), clamped to 0..extent. For example, 30 * 200 / 60 = 100. An
// empty or inverted range gives 0.
TEST(ProgressFill, Table) {
  struct Case {
    int extent, pos, lo, hi, fill;
  } cases[] = {
      {200, 50, 0, 100, 100},  // half the range, half the bar
      {200, 0, 0, 100, 0},     {200, 100, 0, 100, 200},
      {200, 50, 0, 0, 0},      // empty range: nothing filled, no division
      {200, 50, 10, 5, 0},     // inverted range
      {200, 150, 0, 100, 200}, // past the end stays inside the bar
      {200, -5, 0, 100, 0},    {200, 30, 20, 80, 100},  // position not taken relative to lo
  };
  // Streaming pos and hi labels which case failed.
  for (const Case& c : cases) EXPECT_EQ(ProgressFill(c.extent, c.pos, c.lo, c.hi), c.fill) << c.pos << " " << c.hi;
}

// The offset grows by 5 until it is greater than the fill, then restarts at minus the third
// argument. An offset of 100 with a fill of 100 is not yet past the fill, so it becomes 100.
TEST(ProgressShimmer, SlidesFiveAtATimeAndRestartsPastTheFill) {
  EXPECT_EQ(NextShimmerOffset(-60, 0, 60), -55);
  EXPECT_EQ(NextShimmerOffset(0, 0, 60), 5);  // 0 is not past a fill of 0
  EXPECT_EQ(NextShimmerOffset(5, 0, 60), -60);
  EXPECT_EQ(NextShimmerOffset(95, 100, 60), 100);
}

// When the separator is present, the caller's text is trimmed of its surrounding breaks first.
// Empty pieces between two separators are kept, and empty text gives no pieces.
TEST(Split, Table) {
  struct Case {
    const char* text;
    std::vector<std::string> parts;
    // Split writes back into its argument, so the text after the call is checked as well.
    const char* after;  // the caller's text afterwards
  } cases[] = {
      {"a\n\nb", {"a", "", "b"}, "a\n\nb"},
      {" abc ", {" abc "}, " abc "},  // no separator: untouched
      {"", {}, ""},
      {" 12.50\n+1.2%\n", {"12.50", "+1.2%"}, "12.50\n+1.2%"},
      {"\nx", {"x"}, "x"},  // the leading break goes with the trimming
  };
  for (const Case& c : cases) {
    CString text(c.text);
    std::vector<CString> out;
    Split(text, out, "\n");
    std::vector<std::string> got;
    for (const CString& s : out) got.emplace_back(s.GetString());
    EXPECT_EQ(got, c.parts) << c.text;
    EXPECT_STREQ(text, c.after);
  }
}

// Start(row, direction, rowCount) accepts rows 0..rowCount-1 only. Restarting a row that is
// already sliding returns true but leaves its offset and direction unchanged. Tick(step, width)
// returns true while any slide is still moving.
TEST(StockRowAnimations, StartsOncePerRowAndOnlyInsideTheList) {
  StockRowAnimations anims;
  EXPECT_TRUE(anims.Start(1, 1, 3));
  ASSERT_TRUE(anims.Tick(10, 100));
  EXPECT_TRUE(anims.Start(1, 2, 3));  // already sliding: kept as it was
  EXPECT_EQ(anims.Find(1)->nOffset, 10);
  EXPECT_EQ(anims.Find(1)->nDirection, 1);
  EXPECT_FALSE(anims.Start(3, 1, 3));
  EXPECT_FALSE(anims.Start(-1, 1, 3));
  EXPECT_EQ(anims.Rows().size(), 1u);
}

TEST(StockRowAnimations, EndsOnTheEleventhTickOfAHundredPixelList) {
  StockRowAnimations anims;
  // With a step of 10 across a 100-pixel list, ten ticks report motion and the eleventh reports
  // that the slide has finished.
  anims.Start(0, 1, 1);
  for (int tick = 1; tick <= 10; ++tick) ASSERT_TRUE(anims.Tick(100 / 10, 100)) << tick;
  EXPECT_FALSE(anims.Tick(10, 100));
  // A list under ten pixels wide never moves its slides on.
  anims.Start(0, 2, 1);
  for (int tick = 0; tick < 50; ++tick) ASSERT_TRUE(anims.Tick(9 / 10, 9));
}

// ShiftFrom(2) moves each slide at row 2 or below down by one. The direction-2 slide ends up at
// row 3, the old row 3 slide at row 4, row 2 is left empty, and row 0 is untouched.
TEST(StockRowAnimations, AnInsertedRowPushesTheSlidesBelowIt) {
  StockRowAnimations anims;
  anims.Start(0, 1, 5);
  anims.Start(2, 2, 5);
  anims.Start(3, 1, 5);
  anims.ShiftFrom(2);
  EXPECT_NE(anims.Find(0), nullptr);
  EXPECT_EQ(anims.Find(2), nullptr);
  EXPECT_EQ(anims.Find(3)->nDirection, 2);
  EXPECT_EQ(anims.Find(4)->nDirection, 1);
}

// Lists the keys of the visible rows in display order.
std::vector<int> Keys(const SortListModel& model) {
  std::vector<int> keys;
  for (const SortListRow* row : model.VisibleRows()) keys.push_back(row->nKey);
  return keys;
}

// Builds a group row with the given key and one child row per member key.
SortListGroup Group(int key, std::vector<int> members) {
  SortListGroup g;
  g.row.nKey = key;
  g.row.cells = {"group"};
  for (int m : members) {
    SortListRow r;
    r.nKey = m;
    r.cells = {"member"};
    g.children.push_back(r);
  }
  return g;
}

// Groups are shown in ascending key order whatever order they were added in. Toggle flips
// expansion and succeeds only for a group key. Re-adding key 10 replaces that group, so expanding
// it now shows no members.
TEST(SortListModel, GroupsInKeyOrderWithMembersWhileExpanded) {
  SortListModel model;
  model.AddGroup(Group(20, {201, 202, 203}));
  model.AddGroup(Group(10, {101}));
  EXPECT_EQ(Keys(model), (std::vector<int>{10, 20}));
  ASSERT_TRUE(model.Toggle(20));
  EXPECT_EQ(Keys(model), (std::vector<int>{10, 20, 201, 202, 203}));
  ASSERT_TRUE(model.Toggle(20));
  EXPECT_EQ(Keys(model), (std::vector<int>{10, 20}));
  EXPECT_FALSE(model.Toggle(201));  // a member is no group
  model.AddGroup(Group(10, {}));    // same key: replaced
  model.Toggle(10);
  EXPECT_EQ(Keys(model), (std::vector<int>{10, 20}));
}

// A text item's width is its text width plus 37 (50 becomes 87). The frame for six items, two of
// them separators, is 4 * 30 + 2 * 3 = 126.
TEST(MenuMetrics, TextItemsThirtySeparatorsThree) {
  EXPECT_EQ(MenuItemHeight(0), 30);
  EXPECT_EQ(MenuItemHeight(1), 3);
  EXPECT_EQ(MenuItemWidth(0, 50), 87);
  EXPECT_EQ(MenuItemWidth(1, 50), 0);
  EXPECT_EQ(MenuFrameHeight(6, 2, 30), 4 * 30 + 2 * 3);
}

// A work area of 900 or less gives the smaller heights; 901 gives a normal font of 19 and a medium
// font of 23.
TEST(ThemeFonts, WorkAreaOfNineHundredIsTheSmallColumn) {
  EXPECT_EQ(PlanThemeFonts(true, 900).fonts[THEME_FONT_NORMAL].height, 18);
  EXPECT_EQ(PlanThemeFonts(true, 901).fonts[THEME_FONT_NORMAL].height, 19);
  EXPECT_EQ(PlanThemeFonts(true, 901).fonts[THEME_FONT_MEDIUM].height, 23);
  EXPECT_STREQ(PlanThemeFonts(true, 900).face, "微软雅黑");
}

// With the first argument false, the second face is used. Exactly eight fonts are flagged for
// creation, and the huge and text fonts are not among them.
TEST(ThemeFonts, FallbackFaceMakesEightFonts) {
  const ThemeFontPlan plan = PlanThemeFonts(false, 1200);
  EXPECT_STREQ(plan.face, "宋体");
  EXPECT_EQ(plan.fonts[THEME_FONT_NORMAL].height, 14);
  EXPECT_EQ(plan.fonts[THEME_FONT_BOLD].height, 19);
  int made = 0;
  for (const ThemeFontSpec& f : plan.fonts) made += f.create;
  EXPECT_EQ(made, 8);
  EXPECT_FALSE(plan.fonts[THEME_FONT_HUGE].create);
  EXPECT_FALSE(plan.fonts[THEME_FONT_TEXT].create);
  EXPECT_TRUE(plan.fonts[THEME_FONT_LINK].underline);
  EXPECT_EQ(plan.fonts[THEME_FONT_HEAVY].weight, 1500);
}

// A face counts only when it appears past the first character of a listed name, as in the
// @-prefixed entry. An exact match at position 0 and an empty list both give false.
TEST(ThemeFonts, AFaceCountsOnlyAfterTheStartOfAName) {
  EXPECT_FALSE(HasFaceAfterStart({"Arial", "微软雅黑"}, "微软雅黑"));
  EXPECT_FALSE(HasFaceAfterStart({}, "微软雅黑"));
  EXPECT_TRUE(HasFaceAfterStart({"Arial", "@微软雅黑"}, "微软雅黑"));
}

// A 6-character folder, one backslash and an 8-character name make 15 characters plus the NUL,
// which fills 16 bytes exactly. One more character fails and leaves out empty. A 300-character
// name does not fit within MAX_PATH.
TEST(ImagePath, JoinIsBoundedByTheBuffer) {
  char out[16];
  EXPECT_TRUE(JoinImagePath("C:\\app", "abcd.png", out, sizeof out));  // 15 characters and the NUL
  EXPECT_STREQ(out, "C:\\app\\abcd.png");
  EXPECT_FALSE(JoinImagePath("C:\\app", "abcde.png", out, sizeof out));
  EXPECT_STREQ(out, "");
  const std::string longName(300, 'x');
  char path[MAX_PATH];
  EXPECT_FALSE(JoinImagePath("C:\\app", longName.c_str(), path, sizeof path));
}

// Only a non-empty name made entirely of digits counts as a resource number.
TEST(ImagePath, OnlyDigitsNameAResource) {
  EXPECT_TRUE(IsResourceNumberName("133"));
  EXPECT_FALSE(IsResourceNumberName("133a"));
  EXPECT_FALSE(IsResourceNumberName("Res\\Button\\check.png"));
  EXPECT_FALSE(IsResourceNumberName(""));
}

TEST(TabLayout, TabsFollowEachOtherWithTheirGaps) {
  SkinTabItem a, b, c;
  for (SkinTabItem* t : {&a, &b, &c}) {
    t->cx = 80;
    t->cy = 28;
  }
  const std::vector<SkinTabItem*> items = {&a, &b, &c};
  RECT rc;
  ASSERT_TRUE(SkinTabRect(items, 2, &rc));
  EXPECT_TRUE(SameRect(rc, 162, 0, 242, 28));
  EXPECT_FALSE(SkinTabRect(items, 3, &rc));
  EXPECT_EQ(SkinTabHitTest(items, 80, 5), -1);  // in the gap
  EXPECT_EQ(SkinTabHitTest(items, 81, 5), 1);
  EXPECT_EQ(SkinTabHitTest(items, 81, 28), -1);
}

}  // namespace
