/*
 * Supplies the fixed sample content of the admin pages: list columns with widths plus one row to
 * repeat, the account tree, the risk menu and the tab texts, together with the pure decisions used
 * when switching sub-pages. Lists are built either with Widths, which gives the first column one
 * width and every other column another, or from explicit title and width pairs. Rows may hold
 * fewer cells than there are columns, and several lists share kAccountRow or kNamedRow.
 * DecideSubPage, SubPageIndex and FinanceSubPageFor need no window, so the tests call them
 * directly.
 */
#include "PageSamples.h"

#include <cstddef>

namespace admin {

namespace {
// Pairs each title with a width by position: index 0 gets `first` and the rest get `others`. The
// 14 account titles with 150 and 100 give one 150 column, then thirteen of 100; no titles give no
// columns.
std::vector<ListColumn> Widths(std::vector<const char*> titles, int first, int others) {
  std::vector<ListColumn> columns;
  for (std::size_t i = 0; i < titles.size(); ++i) columns.push_back({titles[i], i == 0 ? first : others});
  return columns;
}

// Five cells, shared by the 14-column account list and the 7-column holdings list, so both leave
// their later columns blank.
const std::vector<const char*> kAccountRow = {"默认组", "1234", "组一", "11.23万", "1.23"};
const std::vector<const char*> kNamedRow = {"默认组", "用户一", "1234"};
}  // namespace

ListSample AccountMonitorAccounts() {
  return {Widths({"用户名", "用户ID", "组别", "总资产", "净值", "授信额度", "授信到期", "担保比例", "市值", "可用资金",
                  "平仓盈亏", "浮动盈亏", "交易权限", "账户状态"},
                 150, 100),
          kAccountRow};
}

ListSample AccountMonitorHoldings() {
  return {Widths({"用户名", "ID", "代码", "数量", "多空冻结", "实价", "成本"}, 150, 100), kAccountRow};
}

ListSample ErrorLogSample() {
  return {{{"用户名", 150}, {"用户ID", 100}, {"渠道", 150}, {"时间", 200}, {"事件", 200}, {"报错", 150}}, kNamedRow};
}

// Ten cells for eleven columns, so the last column (详情) stays empty in every row.
ListSample FinanceRecordsSample() {
  return {{{"用户名", 100}, {"用户ID", 100}, {"渠道", 100}, {"时间", 150}, {"操作", 60}, {"股票", 60}, {"数量", 60},
           {"价格", 60}, {"金额", 60}, {"费用", 60}, {"详情", 60}},
          {"默认组", "用户一", "1234", "2013-10-17 18:13", "10", "1000", "1000", "1000", "1000", "开启"}};
}

ListSample FinanceGroupSample() {
  return {{{"用户名", 100}, {"用户ID", 100}, {"总资产", 100}, {"净值", 150}, {"授信额度", 60}, {"担保比例", 60},
           {"市值", 60}, {"可用资金", 60}, {"盈亏", 60}},
          {"默认组", "用户一", "1234", "2013-10-17 18:13", "10", "1000", "1000", "1000", "1000"}};
}

ListSample StockPoolSample() {
  return {{{"代码", 100}, {"名称", 100}, {"做多", 150}, {"做空", 150}, {"质押比例", 150}, {"权限操作", 300}},
          {"BIDU", "百度", "打开", "限制", "30%", "限制做多"}};
}

ListSample RoleSample() { return {{{"角色", 150}, {"权限", 100}, {"操作", 500}}, kNamedRow}; }

TreeSample AccountTreeSample() {
  return {"超级账户", "Res\\TreeCtrl\\root.png", {"默认组", "组一"}, {"用户一", "用户二"}};
}

std::vector<MenuEntry> RiskMenuEntries() {
  return {{4000, "查看个人挂单持仓", "Res\\Menu\\个人挂单持仓1.png"},
          {4001, "查看所有挂单持仓", "Res\\Menu\\所有挂单持仓1.png"},
          {0, nullptr, nullptr},
          {kCmdTradePurview, "交易权限", "Res\\Menu\\交易权限1.png"},
          {4004, "禁止交易", "Res\\Menu\\禁止交易1.png"},
          {0, nullptr, nullptr},
          {4006, "全部禁止做空", "Res\\Menu\\全部禁止做空1.png"},
          {4006, "全部禁止做多", "Res\\Menu\\全部禁止交易1.png"}};
}

std::vector<const char*> RiskTabs() { return {"账户监控", "报错日志"}; }
std::vector<const char*> SuperAccountTabs() { return {"账户持仓", "交割单"}; }
std::vector<const char*> GroupTabs() { return {"分组汇总", "用户账单"}; }
std::vector<const char*> UserRecordTabs() { return {"账户持仓", "交割单", "历史资产", "授信记录"}; }
std::vector<const char*> CurvePeriodTabs() { return {"全部", "近三月", "近一月"}; }
std::vector<const char*> BasicTabs() { return {"费用设置", "股票池管理", "角色管理", "修改密码"}; }

// Keeps the low 16 bits as a value from 0 to 65535: 0x10001 gives 1, 0x10000 gives 0 and -1 gives
// 65535.
int SubPageIndex(int index) { return static_cast<unsigned short>(index); }

// The 16-bit page is compared with `current` before the range check, so the same page refocuses
// even when count is smaller. A negative index becomes at least 65535 and is ignored for any
// smaller count, and a `current` of -1 never matches, so the first request always switches.
SubPageStep DecideSubPage(int index, int current, int count) {
  const int page = SubPageIndex(index);
  if (page == current) return SubPageStep::Refocus;
  return page < count ? SubPageStep::Switch : SubPageStep::Ignore;
}

// The root check comes first, so a root with children still gives 0.
int FinanceSubPageFor(bool isRoot, bool hasChildren) { return isRoot ? 0 : hasChildren ? 1 : 2; }

}  // namespace admin
