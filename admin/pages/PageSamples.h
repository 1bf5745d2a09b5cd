// The fixed samples the risk-control, finance and basic-management pages
// show: list columns and rows, tree items, tab texts and the risk menu.
// None of it comes from the server.
#pragma once
#include <vector>

namespace admin {

struct ListColumn {
  const char* title;
  int width;
};

// A list's columns and the one row it shows `rowCount` times; the row may
// fill fewer cells than there are columns.
struct ListSample {
  std::vector<ListColumn> columns;
  std::vector<const char*> row;
  int rowCount = 8;
};

ListSample AccountMonitorAccounts();  // the 14-column account list
ListSample AccountMonitorHoldings();  // each of the two lower lists
ListSample ErrorLogSample();
ListSample FinanceRecordsSample();    // super-account and user-account lists
ListSample FinanceGroupSample();
ListSample StockPoolSample();
ListSample RoleSample();

// The account tree of the risk-control and finance pages: the root, two
// groups, and two users in each group.
struct TreeSample {
  const char* root;
  const char* rootIcon;
  std::vector<const char*> groups;
  std::vector<const char*> users;
};
TreeSample AccountTreeSample();

struct MenuEntry {
  unsigned command;  // 0 for a separator
  const char* text;
  const char* icon;
};
constexpr unsigned kCmdTradePurview = 4003;
std::vector<MenuEntry> RiskMenuEntries();

// Tab texts.
std::vector<const char*> RiskTabs();
std::vector<const char*> SuperAccountTabs();
std::vector<const char*> GroupTabs();  // the group and user-account pages' strip 1003
std::vector<const char*> UserRecordTabs();
std::vector<const char*> CurvePeriodTabs();
std::vector<const char*> BasicTabs();

// What a container page does when asked to show sub-page `index` (taken as
// 16 bits) while `current` is shown, among `count` sub-pages.
enum class SubPageStep { Refocus, Switch, Ignore };
SubPageStep DecideSubPage(int index, int current, int count);
int SubPageIndex(int index);

// The finance sub-page for a tree item: 0 super account (the root), 1 group
// (an item with children), 2 user (any other item).
int FinanceSubPageFor(bool isRoot, bool hasChildren);

}  // namespace admin
