#pragma once
// Which queries the trading panel sends for a function tab, and how a date range
// chooses between today's queries and the history ones.
#include <cstdint>
#include <vector>

// Ask types sent for the tab's current data, in order (the assets first, always).
std::vector<int> CurrentQueries(int tab);
// The history query of a tab: orders, deals or fund bills; 0 for tabs 0 and 2.
int HistoryQuery(int tab);
// The ask type a reply is reported under on the window: history replies under the
// matching current-day query. 0 for ask types the panel does not list.
int ReportedAsk(int askType);

// What the tab shows besides its list.
struct TabFlags {
  bool orderEntryShown;
  bool pickerShown;
};
TabFlags FlagsOfTab(int tab);

// The picker's range: both ends 0 ("今日") means today's queries.
struct RangeChoice {
  bool current = true;
  int fromYmd = 0;
  int toYmd = 0;
};
RangeChoice ChooseRange(std::int64_t from, std::int64_t to);

// yyyymmdd of a local date.
int LocalYmd(std::int64_t t);
