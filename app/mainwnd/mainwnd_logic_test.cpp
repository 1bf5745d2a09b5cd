// Layout of the main window and the settings dialog, the status strip's texts, the
// ticker's steps and which hot keys may share a key, without a window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "HotKeyRules.h"
#include "MainLayout.h"
#include "StatusTexts.h"

// Printed by the checks below when a box differs.
std::ostream& operator<<(std::ostream& os, const LayoutBox& b) {
  return os << "(" << b.x << ", " << b.y << ") " << b.cx << " x " << b.cy;
}

namespace {

TEST(MainLayoutTest, CaptionButtonsTabBarAndPageForSeveralSizes) {
  struct Case {
    int cx, cy, t;
    LayoutBox close, max, min, set, verTab, page;
  } cases[] = {
      {1440, 870, 34, {1417, 10, 13, 13}, {1394, 10, 13, 13}, {1371, 10, 13, 13}, {1348, 10, 13, 13},
       {0, 34, 78, 836}, {78, 34, 1362, 802}},
      {1000, 720, 34, {977, 10, 13, 13}, {954, 10, 13, 13}, {931, 10, 13, 13}, {908, 10, 13, 13},
       {0, 34, 78, 686}, {78, 34, 922, 652}},
      {1920, 1040, 40, {1897, 13, 13, 13}, {1874, 13, 13, 13}, {1851, 13, 13, 13}, {1828, 13, 13, 13},
       {0, 40, 78, 1000}, {78, 40, 1842, 960}},
      // Minimised: the client shrinks to nothing; no negative sizes.
      {0, 0, 34, {-23, 10, 13, 13}, {-46, 10, 13, 13}, {-69, 10, 13, 13}, {-92, 10, 13, 13},
       {0, 34, 78, 0}, {78, 34, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cx << " x " << c.cy << " T " << c.t);
    const MainLayout l = LayoutMainWindow(c.cx, c.cy, c.t);
    EXPECT_EQ(l.close, c.close);
    EXPECT_EQ(l.max, c.max);
    EXPECT_EQ(l.min, c.min);
    EXPECT_EQ(l.set, c.set);
    EXPECT_EQ(l.verTab, c.verTab);
    EXPECT_EQ(l.page, c.page);
  }
}

TEST(MainLayoutTest, VerticalTabsStackEightyPixelsApart) {
  EXPECT_EQ(VerTabButton(0, 78), (LayoutBox{0, 0, 78, 80}));
  EXPECT_EQ(VerTabButton(5, 78), (LayoutBox{0, 400, 78, 80}));
}

TEST(SettingsLayoutTest, DialogSizeFromTheWorkArea) {
  struct Case {
    int workW, workH, w, h, strip;
  } cases[] = {
      {1920, 1040, 595, 468, 119},
      {1613, 956, 500, 430, 100},   // the edges: 31 % and 45 % give exactly the minimum
      {1612, 955, 500, 430, 100},   // narrower and lower: the minimum
      {1024, 768, 500, 430, 100},
      {2560, 1400, 793, 630, 158},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.workW << " x " << c.workH);
    const SetBaseSize s = SettingsDialogSize(c.workW, c.workH);
    EXPECT_EQ(s.width, c.w);
    EXPECT_EQ(s.height, c.h);
    EXPECT_EQ(s.stripWidth, c.strip);
  }
}

TEST(SettingsLayoutTest, TabsSwitchButtonAndPage) {
  const SetBaseLayout l = LayoutSettingsDialog(SettingsDialogSize(1024, 768));  // 500 x 430
  // G = 26, RH = 32
  EXPECT_EQ(l.close, (LayoutBox{475, 7, 15, 15}));
  EXPECT_EQ(l.tabs[0], (LayoutBox{10, 56, 80, 32}));
  EXPECT_EQ(l.tabs[1], (LayoutBox{10, 114, 80, 32}));
  EXPECT_EQ(l.tabs[2], (LayoutBox{10, 172, 80, 32}));
  EXPECT_EQ(l.switchAccount, (LayoutBox{10, 372, 80, 32}));
  EXPECT_EQ(l.page, (LayoutBox{100, 30, 400, 400}));
}

TEST(SettingsLayoutTest, BasicPageRowsAndHotKeyBoxes) {
  EXPECT_EQ(BasicSetRow(0, 400), (LayoutBox{30, 30, 370, 30}));
  EXPECT_EQ(BasicSetRow(4, 400), (LayoutBox{30, 180, 370, 30}));
  // 400 x 400 page: header 66, rows 33 high.
  EXPECT_EQ(KeyHeaderHeight(400), 66);
  EXPECT_EQ(KeyRowHeight(400), 33);
  EXPECT_EQ(KeyRowBox(0, 400, 400), (LayoutBox{0, 66, 400, 33}));
  EXPECT_EQ(KeyBox(0, 400, 400), (LayoutBox{133, 71, 133, 23}));
  EXPECT_EQ(KeyBox(9, 400, 400), (LayoutBox{133, 71 + 9 * 33, 133, 23}));
}

TEST(StatusTextsTest, LinkStates) {
  EXPECT_STREQ(LinkStateLook(1).text, "已连接");
  EXPECT_EQ(LinkStateLook(1).color, 0xCD7120u);
  EXPECT_STREQ(LinkStateLook(2).text, "连接中");
  EXPECT_EQ(LinkStateLook(2).color, 0x3291E3u);
  for (int other : {0, 3, 7, -1}) {
    EXPECT_STREQ(LinkStateLook(other).text, "已断开");
    EXPECT_EQ(LinkStateLook(other).color, 0x0000FFu);
    EXPECT_EQ(LinkStateLook(other).image, LinkImage::Disconnected);
  }
}

TEST(StatusTextsTest, TickerLines) {
  struct Case {
    const char* code;
    double last, prev;
    const char *label, *price, *change, *percent;
    int direction;
  } cases[] = {
      {"USSPY", 452.125, 450.0, "标普500ETF : ", "452.125", "+2.125", "+0.47%", 1},
      {"USQQQ", 380.5, 385.0, "纳指100ETF : ", "380.500", "-4.500", "-1.17%", -1},
      {"usspy", 10, 10, "标普500ETF : ", "10.000", "0.000", "0.00%", 0},
      // No previous close: the percentage is 0 whatever the change.
      {"USSPY", 12.5, 0.0, "标普500ETF : ", "12.500", "+12.500", "0.00%", 1},
      {"USQQQ", 12.5, 0.009, "纳指100ETF : ", "12.500", "+12.491", "0.00%", 1},
      {"USSPY", 0, 0, "标普500ETF : ", "0.000", "0.000", "0.00%", 0},  // before the first reply
      {"USAAPL", 1, 2, "", "1.000", "-1.000", "-50.00%", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const TickerLine l = MakeTickerLine(c.code, c.last, c.prev);
    EXPECT_EQ(l.label, c.label);
    EXPECT_EQ(l.price, c.price);
    EXPECT_EQ(l.change, c.change);
    EXPECT_EQ(l.percent, c.percent);
    EXPECT_EQ(l.direction, c.direction);
  }
}

TEST(StatusTextsTest, TickerRestsOnEachLineThenScrollsAPixelEvery100ms) {
  const int t = 34;
  EXPECT_EQ(AdvanceTicker(0, t).offset, 1);
  EXPECT_EQ(AdvanceTicker(0, t).delayMs, 100);
  EXPECT_EQ(AdvanceTicker(t - 1, t).offset, t);
  EXPECT_EQ(AdvanceTicker(t - 1, t).delayMs, 1000);
  EXPECT_EQ(AdvanceTicker(2 * t - 1, t).offset, 0);
  EXPECT_EQ(AdvanceTicker(2 * t - 1, t).delayMs, 1000);
  // A whole loop: 2T steps, two rests.
  int offset = 0, rests = 0, steps = 0;
  do {
    const TickerStep s = AdvanceTicker(offset, t);
    offset = s.offset;
    rests += s.delayMs == 1000;
    ++steps;
  } while (offset != 0);
  EXPECT_EQ(steps, 2 * t);
  EXPECT_EQ(rests, 2);
}

// The clock across both daylight-time edges of 2026 (second Sunday of March, first
// Sunday of November, 2:00 New York time) and a year's end, in several machine zones:
// the text is the same in every zone.
TEST(StatusTextsTest, NewYorkClockAcrossDaylightEdgesInEveryZone) {
  struct Case {
    std::int64_t t;
    const char* text;
  } cases[] = {
      {1772953199, "EST 03/08 01:59:59"},  // 06:59:59 UTC
      {1772953200, "EDT 03/08 03:00:00"},  // clocks jump forward
      {1793512799, "EDT 11/01 01:59:59"},
      {1793512800, "EST 11/01 01:00:00"},  // clocks fall back
      {1798759800, "EST 12/31 18:30:00"},
      {1798779600, "EST 01/01 00:00:00"},
  };
  for (const char* zone : {"CST-8", "EST5EDT", "UTC0"}) {
#ifdef _WIN32
    _putenv_s("TZ", zone);
    _tzset();
#else
    setenv("TZ", zone, 1);
    tzset();
#endif
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << zone << " " << c.t);
      EXPECT_EQ(NewYorkClockText(c.t), c.text);
    }
  }
}

// Each tick falls 50 ms into a second, whenever the one before came.
TEST(StatusTextsTest, TheClockTicksJustAfterEachSecondBegins) {
  struct Case {
    int msIntoSecond, delay;
  } cases[] = {{0, 50}, {49, 1}, {50, 1000}, {51, 999}, {500, 550}, {998, 52}, {999, 51}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msIntoSecond);
    EXPECT_EQ(ClockTickDelayMs(c.msIntoSecond), c.delay);
    EXPECT_EQ((c.msIntoSecond + c.delay) % 1000, 50);
  }
}

}  // namespace

namespace {

// The defaults: F6 buy, F7 sell, Up/Down/Right/Left for the chart, the same four for the
// price and quantity steps.
const std::vector<int> kDefaultKeys = {0x75, 0x76, 0x26, 0x28, 0x27, 0x25, 0x26, 0x28, 0x27, 0x25};

TEST(HotKeyRulesTest, AKeyOfAnotherActionOfTheSameWindowIsTaken) {
  struct Case {
    int row, key, takenBy;
  } cases[] = {
      {kHotKeyBuy, 0x76, kHotKeySell},       // 快买 = F7 while 快卖 is F7
      {kHotKeySell, 0x75, kHotKeyBuy},
      {kHotKeyBuy, 0x26, kHotKeyAddPrice},   // one press would buy and step the price
      {kHotKeyAddNum, 0x28, kHotKeyDelPrice},
      {kHotKeyBig, 0x28, kHotKeySmall},      // the chart's own keys
      {kHotKeyBuy, 0x75, -1},                // its own key again
      {kHotKeyBuy, 0x70, -1},                // a free key
      {kHotKeyBig, 0x26, -1},                // Up: the chart's zoom and the panel's price step
      {kHotKeyAddPrice, 0x26, -1},
      {kHotKeyBig, 0x75, -1},                // F6 buys in the panel, the chart may zoom with it
      {-1, 0x75, -1},
      {kHotKeyRows, 0x75, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " / " + std::to_string(c.key));
    EXPECT_EQ(HotKeyTakenBy(kDefaultKeys, c.row, c.key), c.takenBy);
  }
  EXPECT_EQ(HotKeyTakenBy({0x75}, kHotKeySell, 0x75), kHotKeyBuy) << "a short list is read as far as it goes";
}

}  // namespace
