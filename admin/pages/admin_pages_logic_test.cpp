// The pages' rules without a window: layout tables from the edge cases, the
// curve's axis, the fee table's editing, sub-page switching and the samples.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CurveAxis.h"
#include "FeeTable.h"
#include "PageLayout.h"
#include "PageSamples.h"

using namespace admin;

namespace {
::testing::AssertionResult IsBox(const Box& b, int x, int y, int cx, int cy) {
  // Compares with Box's == and, on failure, prints the actual and expected boxes as (x, y) cx x
  // cy.
  if (b == Box{x, y, cx, cy}) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << b.x << ", " << b.y << ") " << b.cx << " x " << b.cy << " instead of ("
                                       << x << ", " << y << ") " << cx << " x " << cy;
}
}  // namespace

TEST(PageLayout, RiskPageAt800x600) {
  const RiskPageLayout page = LayoutRiskPage(800, 600);
  // Tree and sub-page share the top 51 and run to the bottom: 600 - 51 = 549.
  EXPECT_TRUE(IsBox(page.tree, 0, 51, 170, 549));
  EXPECT_TRUE(IsBox(page.treeSearch, 2, 10, 166, 29));
  // The top search box ends 20 pixels from the right edge: 614 + 166 = 780.
  EXPECT_TRUE(IsBox(page.topSearch, 614, 10, 166, 29));
  EXPECT_TRUE(IsBox(page.tabs, 172, 22, 300, 28));
  // The sub-page starts 2 pixels right of the 170-wide tree and reaches the edge: 172 + 628 = 800.
  EXPECT_TRUE(IsBox(page.subPage, 172, 51, 628, 549));

  const AccountMonitorLayout monitor = LayoutAccountMonitor(800, 600);
  // The accounts list takes 0.6 of the 550 pixels below y 50, which is 330; the lower lists take
  // 0.4, which is 220, starting at 50 + 330 = 380.
  EXPECT_TRUE(IsBox(monitor.accounts, 1, 50, 799, 330));
  EXPECT_TRUE(IsBox(monitor.lowerLeft, 1, 380, 399, 220));
  EXPECT_TRUE(IsBox(monitor.lowerRight, 400, 380, 399, 220));
  // Buttons 98 wide with 20-pixel gaps step by 118: x 20, 138, 256, 374.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(IsBox(monitor.buttons[i], 20 + 118 * i, 12, 98, 25)) << i;
}

TEST(PageLayout, AccountMonitorTruncatesItsProducts) {
  // (557 - 50) x 0.6 = 304.2 and x 0.4 = 202.8; an even width leaves a pixel over.
  const AccountMonitorLayout monitor = LayoutAccountMonitor(640, 557);
  EXPECT_TRUE(IsBox(monitor.accounts, 1, 50, 639, 304));
  // The lower lists start at 50 + 304 = 354 and end at 556, so the truncation leaves the bottom
  // row of the 557 unused.
  EXPECT_TRUE(IsBox(monitor.lowerLeft, 1, 354, 319, 202));
  EXPECT_TRUE(IsBox(monitor.lowerRight, 320, 354, 319, 202));
}

TEST(PageLayout, ErrorLogRow) {
  const ErrorLogLayout log = LayoutErrorLog(900, 500);
  // Radio 3 ends at 295. The export button ends 20 from the right edge (780 + 100 = 880), and the
  // log fills everything below 51.
  EXPECT_TRUE(IsBox(log.radios[3], 235, 13, 60, 25));
  EXPECT_TRUE(IsBox(log.endDate, 455, 13, 120, 25));
  EXPECT_TRUE(IsBox(log.exportButton, 780, 13, 100, 25));
  EXPECT_TRUE(IsBox(log.log, 0, 51, 900, 449));
}

TEST(PageLayout, UserAccountPageAt1000x700) {
  const UserAccountLayout user = LayoutUserAccount(1000, 700);
  // The list starts 2 pixels right of the 240-wide curve panes: 1000 - 242 = 758, and 700 - 90 =
  // 610.
  EXPECT_TRUE(IsBox(user.list, 242, 90, 758, 610));
  EXPECT_TRUE(IsBox(user.curves.returnRate, 0, 145, 240, 222));
  EXPECT_TRUE(IsBox(user.curves.totalAssets, 0, 422, 240, 222));
  EXPECT_TRUE(IsBox(user.recordTabs, 242, 30, 610, 30));
  EXPECT_TRUE(IsBox(user.exportButton, 880, 34, 98, 22));
  EXPECT_TRUE(IsBox(ConnectorBox(user.startDate, 20, 10), 422, 70, 20, 10));
}

TEST(PageLayout, FinanceSubPages) {
  const FinancePageLayout page = LayoutFinancePage(1200, 800);
  EXPECT_TRUE(IsBox(page.subPage, 172, 0, 1028, 800));
  // The first-show box starts one pixel lower and is one pixel shorter than the sub-page box.
  EXPECT_TRUE(IsBox(FinanceFirstShowBox(1200, 800), 172, 1, 1028, 799));

  const SuperAccountLayout super = LayoutSuperAccount(1028, 800);
  EXPECT_TRUE(IsBox(super.curves.returnRate, 0, 115, 240, 274));     // 685 x 0.4
  EXPECT_TRUE(IsBox(super.curves.totalAssets, 0, 457, 240, 274));    // 115 + 342
  EXPECT_TRUE(IsBox(super.list, 242, 30, 786, 770));
  const GroupManagerLayout group = LayoutGroupManager(1028, 800);
  // The group page puts its curves on the right, at 1028 - 240 = 788, with the list 2 pixels short
  // of them at 786 wide.
  EXPECT_TRUE(IsBox(group.curves.returnRate, 788, 30, 240, 308));
  EXPECT_TRUE(IsBox(group.curves.totalAssets, 788, 415, 240, 308));
  EXPECT_TRUE(IsBox(group.list, 0, 30, 786, 770));
  EXPECT_TRUE(IsBox(group.search, 848, 4, 160, 22));
}

TEST(PageLayout, SummaryPanelSpacesItsLinesEvenly) {
  const SummaryPanelLayout s = LayoutSummaryPanel(15);  // g = (75 - 45) / 4 = 7
  // Lines step by the font height plus g: 47 + 22 = 69, 69 + 22 = 91. The right column shares the
  // first two tops.
  EXPECT_EQ(s.leftY, (std::array<int, 3>{47, 69, 91}));
  EXPECT_EQ(s.rightY, (std::array<int, 2>{47, 69}));
  EXPECT_EQ(s.dividerX, 120);
  // The right column starts one font height past the divider: 120 + 15 = 135.
  EXPECT_EQ(s.rightX, 135);
  EXPECT_TRUE(IsBox(s.fill, 0, 0, 241, 115));
}

TEST(PageLayout, CurvePaneTabsIn300px) {
  const CurvePaneLayout pane = LayoutCurvePane(300, 222, true);
  // Three tabs of 83 make 249 inside the 252-wide strip. The plot ends at 40 + 153 = 193, three
  // pixels above the tabs at 196.
  EXPECT_EQ(pane.tabItemWidth, 83);
  EXPECT_TRUE(IsBox(pane.tabs, 10, 196, 252, 25));
  EXPECT_TRUE(IsBox(pane.plot, 10, 40, 250, 153));
  EXPECT_FALSE(LayoutCurvePane(300, 222, false).hasTabs);
}

TEST(PageLayout, FeeTableWidth) {
  struct Case {
    int cx, width, left;
  } cases[] = {{1200, 800, 200}, {600, 480, 60}, {1000, 800, 100}, {1001, 800, 100}, {7, 5, 1}};
  for (const Case& c : cases) {
    const FeeTableGeometry t = LayoutFeeTable(c.cx);
    EXPECT_EQ(t.width, c.width) << c.cx;
    EXPECT_EQ(t.left, c.left) << c.cx;
  }
  const FeeTableGeometry t = LayoutFeeTable(1200);
  // The title strip is 30 high at 120, and the row box follows directly at 150, 40 high.
  EXPECT_TRUE(IsBox(FeeTitleBox(t, 1), 200, 120, 800, 30));
  EXPECT_TRUE(IsBox(FeeRowBox(t, 1), 200, 150, 800, 40));
  // Item cells are 266 wide, so cell 2 starts at 200 + 2 × 266 = 732 and the three cells end at
  // 998, short of the 1000 edge.
  EXPECT_TRUE(IsBox(FeeItemCell(t, 1, 2), 732, 150, 266, 40));
  const FeeItemPaint item = LayoutFeeItem(FeeItemCell(t, 0, 0), 16, 16, 24);
  EXPECT_EQ(item.iconX, 283);
  // The 16-high icon is centred in the 40-high row at y 80: 80 + (40 - 16) / 2 = 92.
  EXPECT_EQ(item.iconY, 92);
  EXPECT_TRUE(IsBox(item.label, 304, 80, 162, 40));
  // Label and value boxes end at the same x: 304 + 162 = 466 and 343 + 123 = 466.
  EXPECT_TRUE(IsBox(item.value, 343, 80, 123, 40));
  EXPECT_EQ(FeeButtonTop(5), 470);
  // The 109-wide button is centred with truncation: (1200 - 109) / 2 = 545.
  EXPECT_TRUE(IsBox(FeeButtonBox(1200, 470), 545, 470, 109, 23));
}

TEST(PageLayout, BeforeThePasswordFormIsPaintedItsRowsAreAtZero) {
  const PasswordRows none;
  EXPECT_TRUE(IsBox(LayoutPasswordForm(600, none).labels[0], 250, 0, 60, 25));
  EXPECT_TRUE(IsBox(LayoutPasswordForm(600, none).save, 251, 70, 98, 28));
  const PasswordRows drawn = PasswordRowTops(none, {30, 30, 30});
  // With three 30-high images the rows step by 70: 40, 110, 180, and the save button sits a
  // further 70 below the last, at 250.
  EXPECT_EQ(drawn.top, (std::array<int, 3>{40, 110, 180}));
  const PasswordFormLayout form = LayoutPasswordForm(600, drawn);
  EXPECT_TRUE(IsBox(form.edits[1], 330, 106, 120, 33));
  EXPECT_TRUE(IsBox(form.save, 251, 250, 98, 28));
  // An image missing: the row below it keeps the top it had; the rows after that follow
  // from the images drawn above them.
  EXPECT_EQ(PasswordRowTops(drawn, {20, -1, 30}).top, (std::array<int, 3>{40, 100, 180}));
  EXPECT_EQ(PasswordRowTops(drawn, {-1, 20, 30}).top, (std::array<int, 3>{40, 110, 170}));
  // The image column for a 600-wide form starts at 200.
  EXPECT_EQ(PasswordImageX(600), 200);
}

TEST(PageLayout, StockPoolRunSkipsMissingControls) {
  const StockPoolLayout all = LayoutStockPool(900, 500);
  EXPECT_TRUE(IsBox(all.label, 245, 10, 60, 24));
  EXPECT_TRUE(IsBox(all.combo, 315, 5, 130, 27));
  EXPECT_TRUE(IsBox(all.confirm, 455, 7, 98, 25));
  // The run steps by each width plus 10: label 245 + 60 + 10 = 315, and combo 315 + 130 + 10 =
  // 455. Export ends 20 from the edge: 900 - 98 - 20 = 782.
  EXPECT_TRUE(IsBox(all.exportButton, 782, 7, 98, 25));
  StockPoolPresence noSearch;
  noSearch.search = false;
  // Without the search box, the label moves to the start of the row at 15.
  EXPECT_TRUE(IsBox(LayoutStockPool(900, 500, noSearch).label, 15, 10, 60, 24));
}

TEST(CurveAxis, LabelsFromTheLargestDistanceToOne) {
  std::vector<CurvePoint> points;
  for (int i = 0; i < 10; ++i) points.push_back({20150601 + i, 1.0 + i / 10.0});
  const Box plot{10, 40, 250, 153};
  const auto labels = CurveAxisLabels(kCurveReturnRate, CalcCurveBounds(points), plot);
  ASSERT_EQ(labels.size(), 3u);
  // Values run from 1.0 to 1.9, so 0.9 is the largest distance from 1.0; the bounds are 1.1 times
  // that, ±0.99, printed as 99.0%.
  EXPECT_EQ(labels[0].text, "99.0%");
  EXPECT_EQ(labels[1].text, "-99.0%");
  EXPECT_EQ(labels[2].text, "0");
  // The labels sit 2 pixels right of the plot (10 + 250 + 2) and 10 pixels above the top, the
  // bottom (193) and the middle (40 + 76) respectively.
  EXPECT_EQ(labels[0].x, 262);
  EXPECT_EQ(labels[0].y, 30);
  EXPECT_EQ(labels[1].y, 183);
  EXPECT_EQ(labels[2].y, 106);
  // Only the return-rate pane gets axis labels.
  EXPECT_TRUE(CurveAxisLabels(kCurveTotalAssets, CalcCurveBounds(points), plot).empty());
}

TEST(CurveAxis, BoundsOfTheEdgeCases) {
  struct Case {
    std::vector<double> values;
    double top, bottom;
  } cases[] = {
      {{}, 1.2, 0.8},                    // no points
      {{1.0, 1.0, 1.0}, 0.2, -0.2},      // flat: no zero span
      {{0.5, 1.1}, 0.55, -0.55},         // the fall below 1.0 is the larger
      {{1.0, NAN, 1.5}, 0.55, -0.55},    // a value that is not a number is left out
      {{NAN}, 1.2, 0.8},
  };
  for (const Case& c : cases) {
    std::vector<CurvePoint> points;
    for (double v : c.values) points.push_back({20150601, v});
    const CurveBounds b = CalcCurveBounds(points);
    EXPECT_NEAR(b.top, c.top, 1e-9) << c.values.size();
    EXPECT_NEAR(b.bottom, c.bottom, 1e-9) << c.values.size();
    // Each case, including no points, a flat line and NaN alone, keeps top above bottom, so the
    // span is never zero.
    EXPECT_GT(b.top - b.bottom, 0.0);
  }
  const auto flat = CurveAxisLabels(kCurveReturnRate, CalcCurveBounds({{20150601, 1.0}}), Box{0, 0, 10, 10});
  // The flat case's minimum span of 0.2 prints as 20.0%.
  EXPECT_EQ(flat[0].text, "20.0%");
  EXPECT_EQ(flat[1].text, "-20.0%");
}

TEST(CurveAxis, SamplesAreRepeatableAndDifferPerPane) {
  CurveSampleSource a, b;
  const auto first = MakeCurveSamples(kCurveReturnRate, a);
  const auto second = MakeCurveSamples(kCurveReturnRate, a);
  // 29 daily points, dated 20150601 to 20150629.
  ASSERT_EQ(first.size(), 29u);
  EXPECT_EQ(first.front().date, 20150601);
  EXPECT_EQ(first.back().date, 20150629);
  bool differs = false;
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_GE(first[i].value, 1.0);
    EXPECT_LE(first[i].value, 1.9 + 1e-9);
    differs |= first[i].value != second[i].value;
  }
  // Two calls on one source differ while a fresh source repeats the first sequence, so the source
  // carries state that advances per call.
  EXPECT_TRUE(differs);
  const auto again = MakeCurveSamples(kCurveReturnRate, b);
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].value, again[i].value);
  for (const CurvePoint& p : MakeCurveSamples(kCurveTotalAssets, b)) {
    EXPECT_GE(p.value, 10000.0);
    EXPECT_LE(p.value, 10000.9 + 1e-9);
  }
}

TEST(FeeTable, DefaultsAndEditing) {
  std::vector<FeeGroup> groups = BuildDefaultFeeTable();
  ASSERT_EQ(groups.size(), 5u);
  EXPECT_STREQ(groups[1].title, "ECN默认设置");
  EXPECT_EQ(groups[1].titleColor, 0xFF0000u);
  EXPECT_STREQ(groups[1].items[1].label, "最低");
  EXPECT_STREQ(groups[1].items[1].value, "0.01");
  EXPECT_STREQ(groups[4].items[2].icon, "res\\fee_up.png");

  const int ecnLowest = FeeCell(1, 1);
  // The group sits in the high 16 bits and the item in the low: group 1, item 1 is 0x10001.
  EXPECT_EQ(ecnLowest, 0x10001);
  EXPECT_FALSE(StoreFeeValue(groups, ecnLowest, "0.01"));  // unchanged: nothing to repaint
  EXPECT_TRUE(StoreFeeValue(groups, ecnLowest, "0.02"));
  EXPECT_STREQ(groups[1].items[1].value, "0.02");
  for (size_t g = 0; g < groups.size(); ++g) {
    if (g != 1) {
      EXPECT_STREQ(groups[g].items[1].value, "0.01") << g;
    }
  }

  EXPECT_FALSE(StoreFeeValue(groups, kNoFeeCell, "1"));
  EXPECT_FALSE(StoreFeeValue(groups, FeeCell(5, 0), "1"));
  // Group 5 of five and item 3 are both out of range, and storing to them reports no change.
  EXPECT_FALSE(StoreFeeValue(groups, FeeCell(0, 3), "1"));
}

TEST(FeeTable, LongValuesAreCutTo31Bytes) {
  std::vector<FeeGroup> groups = BuildDefaultFeeTable();
  const std::string longText(511, '7');
  EXPECT_TRUE(StoreFeeValue(groups, FeeCell(0, 0), longText.c_str()));
  EXPECT_EQ(std::string(groups[0].items[0].value), std::string(31, '7'));
  EXPECT_STREQ(groups[0].items[0].label, "比例");  // neighbours untouched
  EXPECT_STREQ(groups[0].items[1].value, "0.01");
  // A two-byte character across the cut is left out whole.
  const std::string mixed = std::string(30, '1') + "\xB0\xA1" + "2";
  EXPECT_TRUE(StoreFeeValue(groups, FeeCell(0, 0), mixed.c_str()));
  // Thirty single bytes plus the two-byte character would need 32 bytes, so the character and the
  // '2' after it are dropped.
  EXPECT_EQ(std::string(groups[0].items[0].value), std::string(30, '1'));
  // A limit of 3 would split the second pair, so only 2 bytes count; the 31 limit on "ab" stops at
  // its end.
  EXPECT_EQ(GbkPrefixLength("\xB0\xA1\xB0\xA1", 3), 2u);
  EXPECT_EQ(GbkPrefixLength("ab", 31), 2u);
}

TEST(FeeTable, HitTestFindsTheValueBox) {
  std::vector<FeeGroup> groups = BuildDefaultFeeTable();
  EXPECT_EQ(FeeCellAt(groups, 5, 5), kNoFeeCell);  // before any paint every box is empty
  groups[1].items[1].valueBox = {400, 150, 100, 40};
  EXPECT_EQ(FeeCellAt(groups, 400, 150), FeeCell(1, 1));
  EXPECT_EQ(FeeCellAt(groups, 499, 189), FeeCell(1, 1));
  // The box {400, 150, 100, 40} covers x 400 to 499 and y 150 to 189; the right edge at 500
  // misses.
  EXPECT_EQ(FeeCellAt(groups, 500, 160), kNoFeeCell);
}

TEST(SubPages, ShowPageSteps) {
  struct Case {
    int index, current, count;
    SubPageStep step;
  } cases[] = {
      {0, -1, 2, SubPageStep::Switch},  {1, 0, 2, SubPageStep::Switch},  {1, 1, 2, SubPageStep::Refocus},
      {2, 0, 2, SubPageStep::Ignore},   {-1, 0, 2, SubPageStep::Ignore}, {0x10001, 0, 2, SubPageStep::Switch},
      {0x10000, 0, 2, SubPageStep::Refocus},
  };
  // 0x10001 reads as page 1 and switches, 0x10000 reads as page 0, the current page, and
  // refocuses, and -1 reads as 65535 and is ignored.
  for (const Case& c : cases) EXPECT_EQ(DecideSubPage(c.index, c.current, c.count), c.step) << c.index;
  EXPECT_EQ(FinanceSubPageFor(true, true), 0);
  EXPECT_EQ(FinanceSubPageFor(false, true), 1);
  EXPECT_EQ(FinanceSubPageFor(false, false), 2);
}

TEST(Samples, ListsAndMenu) {
  const ListSample accounts = AccountMonitorAccounts();
  ASSERT_EQ(accounts.columns.size(), 14u);
  EXPECT_EQ(accounts.columns[0].width, 150);
  EXPECT_EQ(accounts.columns[13].width, 100);
  EXPECT_STREQ(accounts.columns[13].title, "账户状态");
  EXPECT_EQ(accounts.row.size(), 5u);
  EXPECT_EQ(AccountMonitorHoldings().columns.size(), 7u);
  EXPECT_EQ(FinanceRecordsSample().columns.size(), 11u);
  EXPECT_EQ(FinanceRecordsSample().row.size(), 10u);
  EXPECT_EQ(FinanceGroupSample().columns.size(), 9u);
  EXPECT_EQ(StockPoolSample().row.size(), 6u);
  for (const ListSample& s : {accounts, ErrorLogSample(), RoleSample(), FinanceGroupSample()})
    EXPECT_LE(s.row.size(), s.columns.size());

  const auto menu = RiskMenuEntries();
  ASSERT_EQ(menu.size(), 8u);
  int separators = 0;
  for (const MenuEntry& e : menu) separators += e.command == 0;
  // Both separators are entries with command 0 and null text.
  EXPECT_EQ(separators, 2);
  EXPECT_EQ(menu[3].command, kCmdTradePurview);
  EXPECT_STREQ(menu[3].text, "交易权限");
}
