/*
 * Maps each function tab to the ask types the trading panel sends, and maps history replies onto
 * the ask type the window is told of. It also turns the picker's two timestamps into either
 * today's queries or a yyyymmdd range.
 */
#include "TradeQueries.h"

#include <ctime>

#include "LocalTime.h"
#include "RequestBuilders.h"
#include "TradeRowTexts.h"

std::vector<int> CurrentQueries(int tab) {
  switch (tab) {
    case kTabOrders:
    case kTabCancel: return {Ask::kQueryAssets, Ask::kQryEntrust};
    case kTabDeals: return {Ask::kQueryAssets, Ask::kQryDeal};
    case kTabFundBill: return {Ask::kQueryAssets, Ask::kFundBill};
    default: return {Ask::kQueryAssets};
  }
}

// Tabs without a history query return 0. The fund bill tab uses kFundBill for both today and a
// range.
int HistoryQuery(int tab) {
  switch (tab) {
    case kTabOrders: return Ask::kHisEntrust;
    case kTabDeals: return Ask::kHisTurnover;
    case kTabFundBill: return Ask::kFundBill;
    default: return 0;
  }
}

int ReportedAsk(int askType) {
  switch (askType) {
    case Ask::kQryEntrust:
    case Ask::kHisEntrust: return Ask::kQryEntrust;
    case Ask::kQryDeal:
    case Ask::kHisTurnover: return Ask::kQryDeal;
    case Ask::kFundBill: return Ask::kFundBill;
    case Ask::kQueryAssets: return Ask::kQueryAssets;
    case Ask::kCanSellBuyNum: return Ask::kCanSellBuyNum;
    default: return 0;
  }
}

TabFlags FlagsOfTab(int tab) {
  switch (tab) {
    case kTabTrade: return {true, false};
    case kTabCancel: return {false, false};
    default: return {false, true};
  }
}

int LocalYmd(std::int64_t t) {
  std::tm f{};
  if (!LocalFields(t, &f)) return 0;
  // tm_year counts from 1900 and tm_mon counts from 0, hence the corrections. The result compares
  // numerically in date order. A failed local conversion gives 0.
  return (f.tm_year + 1900) * 10000 + (f.tm_mon + 1) * 100 + f.tm_mday;
}

RangeChoice ChooseRange(std::int64_t from, std::int64_t to) {
  RangeChoice choice;
  // Only the two ends both being 0 means today; a single 0 end still counts as a range.
  if (from == 0 && to == 0) return choice;
  choice.current = false;
  choice.fromYmd = LocalYmd(from);
  choice.toYmd = LocalYmd(to);
  return choice;
}
