// What the login dialog computes without a window: its size from the work area, where
// every control stands, the captcha's text, glyph cells and comparison, and the record of
// the remembered user.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/LoginLogic.h"

bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::ostream& operator<<(std::ostream& os, const RECT& r) {
  return os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

RECT Box(int x, int y, int cx, int cy) { return RECT{x, y, x + cx, y + cy}; }

// The products worked out by hand for each size, every one truncated on its own: edit
// width EW, right margin RM, label width LW, edit x EX, label x LX (EX less the gap and
// LW), row height RH, row step RS, first row Y1, glyph width CW, button width BW.
TEST(LoginLayoutTest, SizeAndEveryControlForSeveralWorkAreas) {
  const struct Case {
    const char* name;
    RECT work;
    int w, h, ew, rm, lw, ex, lx, rh, rs, y1, cw, bw;
  } cases[] = {
      // RS is 25 + 12, not 342 x 0.1125 = 38.
      {"1440 x 900", {0, 0, 1440, 900}, 576, 342, 164, 28, 49, 384, 319, 25, 37, 102, 64, 74},
      // EW - 100 = 119, the glyphs rounded up to 120.
      {"1920 x 1040", {0, 0, 1920, 1040}, 768, 395, 219, 38, 65, 511, 425, 29, 43, 118, 120, 102},
      // 768 x 0.38 = 291, raised to 300; 409 wide would leave 4-px glyphs: raised to 576.
      {"1024 x 768", {0, 0, 1024, 768}, 576, 300, 164, 28, 49, 384, 319, 22, 33, 90, 64, 74},
      // 320 wide would give the glyphs a negative width.
      {"800 x 600", {0, 0, 800, 600}, 576, 300, 164, 28, 49, 384, 319, 22, 33, 90, 64, 74},
      // Narrower than 576: the whole width, glyphs still 11 px.
      {"500 x 400", {0, 0, 500, 400}, 500, 300, 142, 25, 42, 333, 277, 22, 33, 90, 44, 63},
      // The work area's width and height, not its right and bottom edges.
      {"taskbar at the left", {60, 0, 1560, 900}, 600, 342, 171, 30, 51, 399, 331, 25, 37, 102, 72, 78},
      {"taskbar at the top", {0, 40, 1600, 1024}, 640, 373, 182, 32, 54, 426, 354, 27, 40, 111, 84, 83},
      // 199.99, 19.999 and 59.99 are cut, not rounded.
      {"products just below whole numbers", {0, 0, 1750, 1053}, 700, 400, 199, 35, 59, 466, 388, 30, 45, 120, 100,
       92},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SIZE size = LoginDialogSize(c.work);
    EXPECT_EQ(size.cx, c.w);
    EXPECT_EQ(size.cy, c.h);

    const LoginLayout l = ComputeLoginLayout(c.w, c.h);
    const int y1 = c.y1, y2 = y1 + c.rs, y3 = y2 + c.rs, y4 = y3 + c.rs, y5 = y4 + c.rs;
    EXPECT_EQ(l.userLabel, Box(c.lx, y1 + 5, c.lw, c.rh));
    EXPECT_EQ(l.user, Box(c.ex, y1, c.ew, c.rh));
    EXPECT_EQ(l.passwordLabel, Box(c.lx, y2 + 5, c.lw, c.rh));
    EXPECT_EQ(l.password, Box(c.ex, y2, c.ew, c.rh));
    EXPECT_EQ(l.captchaLabel, Box(c.lx, y3 + 5, c.lw, c.rh));
    EXPECT_EQ(l.captcha, Box(c.ex, y3, 90, c.rh));
    EXPECT_EQ(l.captchaGlyphs, Box(c.ex + 100, y3, c.cw, c.rh));
    EXPECT_EQ(l.hint, Box(c.w - c.rm - 100, y4, 100, c.rh));
    EXPECT_EQ(l.remember, Box(c.ex, y4, 90, c.rh));
    EXPECT_EQ(l.exit, Box(c.ex, y5, c.bw, c.rh));
    EXPECT_EQ(l.login, Box(c.ex + c.bw + 15, y5, c.bw, c.rh));
  }
}

// The dialog as this machine's 1440 x 900 screen shows it, every number written out.
TEST(LoginLayoutTest, TheDialogOnA1440By900Screen) {
  const LoginLayout l = ComputeLoginLayout(576, 342);
  EXPECT_EQ(l.userLabel, (RECT{319, 107, 368, 132}));
  EXPECT_EQ(l.user, (RECT{384, 102, 548, 127}));
  EXPECT_EQ(l.captchaGlyphs, (RECT{484, 176, 548, 201}));
  EXPECT_EQ(l.hint, (RECT{448, 213, 548, 238}));
  EXPECT_EQ(l.login, (RECT{473, 250, 547, 275}));
}

TEST(CaptchaTest, TheTypedTextAgainstTheShownOne) {
  const struct {
    const char* name;
    const char* typed;
    const char* shown;
    bool matches;
  } cases[] = {
      {"as shown", "a1b2", "a1b2", true},
      {"in capitals", "A1B2", "a1b2", true},
      {"mixed case", "x9Yz", "x9yz", true},
      {"one character differs", "a1b3", "a1b2", false},
      {"letter o for digit 0", "aob2", "a0b2", false},
      {"one short", "a1b", "a1b2", false},
      {"one too many", "a1b2c", "a1b2", false},
      {"nothing typed", "", "a1b2", false},
      {"a full-width A (GBK A3 C1) for an a", "\xA3\xC1" "1b", "a1b2", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CaptchaMatches(c.typed, c.shown), c.matches);
  }
}

TEST(CaptchaTest, CodesNameTheAlphabetInOrderAndNeverReadPastIt) {
  const int first[kCaptchaLength] = {0, 9, 10, 35};
  EXPECT_EQ(CaptchaText(first), "10az");
  const int outside[kCaptchaLength] = {36, 71, -1, 45};
  EXPECT_EQ(CaptchaText(outside), "1zz0");
}

TEST(CaptchaTest, GlyphCellsNineAcrossFourDown) {
  const struct {
    int code, sheetWidth, sheetHeight;
    RECT cell;
  } cases[] = {
      // The glyph sheet the client ships: 216 x 128, cells of 24 x 32.
      {0, 216, 128, {0, 0, 24, 32}},       // "1"
      {8, 216, 128, {192, 0, 216, 32}},    // "9", the end of the first row
      {9, 216, 128, {0, 32, 24, 64}},      // "0" opens the second
      {10, 216, 128, {24, 32, 48, 64}},    // "a"
      {35, 216, 128, {192, 96, 216, 128}}, // "z", the last cell
      {36, 216, 128, {0, 0, 24, 32}},      // past the alphabet: taken mod 36
      // A sheet that does not divide evenly: cells of 100 / 9 = 11 by 50 / 4 = 12.
      {17, 100, 50, {88, 12, 99, 24}},
      {35, 100, 50, {88, 36, 99, 48}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " on " << c.sheetWidth << " x " << c.sheetHeight);
    EXPECT_EQ(CaptchaCell(c.code, c.sheetWidth, c.sheetHeight), c.cell);
  }
}

TEST(RememberedUserRecordTest, NamesRoundTripCutTo63BytesWithTheirNul) {
  const struct {
    const char* name;
    std::string user, read;
  } cases[] = {
      {"plain", "demo", "demo"},
      {"empty", "", ""},
      {"GBK", "管理员", "管理员"},
      {"63 bytes, the most that fits", std::string(63, 'n'), std::string(63, 'n')},
      {"70 bytes", std::string(70, 'n'), std::string(63, 'n')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string record = EncodeUserRecord(c.user);
    ASSERT_EQ(record.size(), kUserRecordSize);
    EXPECT_EQ(record[kUserFieldSize - 1], '\0');
    EXPECT_EQ(record.substr(kUserFieldSize), std::string(kUserFieldSize, '\0')) << "the password field stays empty";
    std::string name = "stale";
    ASSERT_TRUE(DecodeUserRecord(record, &name));
    EXPECT_EQ(name, c.read);
  }
  std::string name;
  EXPECT_FALSE(DecodeUserRecord(EncodeUserRecord("demo") + "x", &name)) << "129 bytes";
}

}  // namespace
