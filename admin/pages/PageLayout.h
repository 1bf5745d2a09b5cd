// Layout arithmetic of the risk-control, finance, channel and basic-management
// pages: where each control goes for a client size. Pure integer rules, kept
// apart from the windows so that they are checked without one.
#pragma once
#include <array>

namespace admin {

// A control's place: left, top, width, height.
struct Box {
  int x = 0, y = 0, cx = 0, cy = 0;
  int Right() const { return x + cx; }
  int Bottom() const { return y + cy; }
  bool operator==(const Box& o) const { return x == o.x && y == o.y && cx == o.cx && cy == o.cy; }
};

// Truncates a product to an integer as the layout rules do.
int Scaled(int value, double factor);

// Pages with an account tree on the left and a header band on top.
constexpr int kTreeWidth = 170;
constexpr int kHeaderHeight = 50;

struct RiskPageLayout {
  Box tree, treeSearch, topSearch, tabs, subPage;
};
RiskPageLayout LayoutRiskPage(int cx, int cy);

struct AccountMonitorLayout {
  std::array<Box, 4> buttons;  // 到期时间, 担保比例, 净值, 总资产
  Box accounts, lowerLeft, lowerRight;
};
AccountMonitorLayout LayoutAccountMonitor(int cx, int cy);

struct ErrorLogLayout {
  std::array<Box, 4> radios;  // 当日, 近一周, 近一月, 自定义
  Box startDate, endDate, confirm, exportButton, log;
};
ErrorLogLayout LayoutErrorLog(int cx, int cy);

struct FinancePageLayout {
  Box tree, search, subPage;
};
FinancePageLayout LayoutFinancePage(int cx, int cy);
// The rectangle a finance sub-page is first shown in (one pixel lower than
// the one OnSize gives it afterwards).
Box FinanceFirstShowBox(int cx, int cy);

// The two curves of a finance sub-page: mode 1 (return rate), mode 2 (assets).
struct CurvePairLayout {
  Box returnRate, totalAssets;
};

struct SuperAccountLayout {
  CurvePairLayout curves;
  Box tabs, exportButton, list;
};
SuperAccountLayout LayoutSuperAccount(int cx, int cy);

struct GroupManagerLayout {
  CurvePairLayout curves;
  Box tabs, search, list;
};
GroupManagerLayout LayoutGroupManager(int cx, int cy);

struct UserAccountLayout {
  CurvePairLayout curves;
  Box search, groupTabs, recordTabs, exportButton, startDate, endDate, query, list;
};
UserAccountLayout LayoutUserAccount(int cx, int cy);
// Where the connector image sits between the two date pickers.
Box ConnectorBox(const Box& startDate, int imageWidth, int imageHeight);

// The summary panel of the super-account and user-account pages.
constexpr int kSummaryWidth = 240;
constexpr int kSummaryHeight = 115;
struct SummaryPanelLayout {
  Box fill, total, figures;
  int dividerX = 0;            // the short vertical line, from y 50 to 80
  std::array<int, 3> leftY{};  // 市值, 净值, 担保比例 at x = 15
  std::array<int, 2> rightY{}; // 可用资金, 授权额度 at x = dividerX + 15
  int rightX = 0;
};
SummaryPanelLayout LayoutSummaryPanel(int textHeight);

// The return-rate curve pane.
struct CurvePaneLayout {
  Box title, plot;
  bool hasTabs = false;
  int tabItemWidth = 0, tabItemHeight = 25;
  Box tabs;
};
CurvePaneLayout LayoutCurvePane(int cx, int cy, bool hasTabs);

// Pages with a tab strip across the top (basic management).
constexpr int kBasicTabHeight = 40;
struct BasicPageLayout {
  Box tabs, subPage;
};
BasicPageLayout LayoutBasicPage(int cx, int cy);

// The stock-pool sub-page; a control that does not exist is skipped and
// does not advance the run of controls.
struct StockPoolPresence {
  bool search = true, label = true, combo = true, confirm = true;
};
struct StockPoolLayout {
  Box search, label, combo, confirm, exportButton, list;
};
StockPoolLayout LayoutStockPool(int cx, int cy, StockPoolPresence present = {});

// The password form: three rows whose tops follow the drawn row images.
struct PasswordRows {
  std::array<int, 3> top{};  // 0 before the first paint
};
// Row tops after a paint given the heights of the three row images: the
// first row is at 40, each next one 40 below the image above it. A negative
// height is an image that could not be drawn: the row after it keeps its
// previous top, and the rows below follow from the images drawn there.
PasswordRows PasswordRowTops(const PasswordRows& previous, const std::array<int, 3>& imageHeights);
int PasswordImageX(int cx);
struct PasswordFormLayout {
  std::array<Box, 3> labels, edits;
  Box save;
};
PasswordFormLayout LayoutPasswordForm(int cx, const PasswordRows& rows);

}  // namespace admin
