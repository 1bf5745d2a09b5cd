/*
 * Turns trade records into list rows. Each tab has a fixed column table, and each record becomes
 * cell strings in that column order plus a row colour. Times go through a local-time conversion
 * that falls back to a zeroed tm when it fails. CancellableOrders returns positions within the
 * given vector rather than copies.
 */
#include "TradeRowTexts.h"

#include <cstdio>
#include <ctime>

#include "CodeText.h"
#include "FixedText.h"
#include "FormatText.h"
#include "LocalTime.h"

namespace {

std::tm Local(std::int64_t t) {
  std::tm fields{};
  // A failed conversion yields all-zero fields instead of partial ones. Such a time prints as date
  // 1900-01-00 and time 00:00.
  if (!LocalFields(t, &fields)) fields = std::tm{};
  return fields;
}

std::string DateText(std::int64_t t) {
  const std::tm f = Local(t);
  return FormatText("%04d-%02d-%02d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday);
}

constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kGreen = 0x00FF00;

}  // namespace

// The tables are function-local statics built once and returned by reference. Each cell function
// below must produce the same count and order as its table: 11 for orders, 10 for cancel, 9 for
// deals, 17 for fund bills and 7 for positions.
const std::vector<ListColumn>& TabColumns(int tab) {
  static const std::vector<ListColumn> kNone;
  static const std::vector<ListColumn> kOrders = {
      {"日期", 100},     {"时间", 100}, {"股票", 100},     {"交易方向", 100},
      {"订单类型", 100}, {"价格", 100}, {"股数", 100},     {"订单状态", 100},
      {"成交均价", 100}, {"未成交数量", 100}, {"委托编号", 150}};
  static const std::vector<ListColumn> kCancel = {
      {"股票", 100},     {"交易方向", 100}, {"订单类型", 100}, {"价格", 100}, {"股数", 100},
      {"成交均价", 100}, {"未成交", 100},   {"状态", 100},     {"委托编号", 100}, {"时间", 100}};
  static const std::vector<ListColumn> kDeals = {
      {"日期", 100},     {"时间", 100},     {"股票", 100},     {"交易方向", 100}, {"订单类型", 100},
      {"成交价格", 100}, {"成交数量", 100}, {"成交金额", 100}, {"委托编号", 150}};
  static const std::vector<ListColumn> kFund = {
      {"业务类型", 120}, {"股票代码", 120}, {"成交价格", 80}, {"成交数量", 80},  {"操作时间", 150},
      {"手续费", 80},    {"清算费用", 80},  {"TAFFEE", 80},  {"SECFEE", 80},    {"NSCCFEE", 80},
      {"ECNFEE", 80},    {"成交金额", 100}, {"委托单号", 120}, {"剩余股份", 100}, {"资金余额", 100},
      {"变动金额", 100}, {"备注", 150}};
  // The trade tab and any value out of range get the empty table.
  switch (tab) {
    case kTabOrders: return kOrders;
    case kTabCancel: return kCancel;
    case kTabDeals: return kDeals;
    case kTabFundBill: return kFund;
    default: return kNone;
  }
}

const std::vector<ListColumn>& PositionColumns() {
  static const std::vector<ListColumn> kColumns = {{"代码", 80}, {"数量", 80}, {"多空冻结", 80}, {"市值", 80},
                                                   {"成本", 80}, {"现价", 80}, {"盈亏", 80}};
  return kColumns;
}

RowCells OrderCells(const OrderRow& o) {
  const std::tm f = Local(o.time);
  RowCells row;
  // Order rows are always red. Prices use three decimals and quantities print as plain integers.
  row.color = kRed;
  row.cells = {DateText(o.time),
               FormatText("%02d:%02d", f.tm_hour, f.tm_min),
               o.code.Ticker(),
               DirectionText(o.side),
               OrderTypeText(o.orderType),
               FormatText("%.3f", o.price),
               FormatText("%d", o.qty),
               OrderStatusText(o.status),
               FormatText("%.3f", o.avgPrice),
               FormatText("%d", o.leavesQty),
               FixedTextString(o.orderId)};
  return row;
}

RowCells CancelCells(const OrderRow& o) {
  const std::tm f = Local(o.time);
  RowCells row;
  row.color = kRed;
  // This is the same record as OrderCells in a different order, with the date and time joined in
  // the last cell.
  row.cells = {o.code.Ticker(),
               DirectionText(o.side),
               OrderTypeText(o.orderType),
               FormatText("%.3f", o.price),
               FormatText("%d", o.qty),
               FormatText("%.3f", o.avgPrice),
               FormatText("%d", o.leavesQty),
               OrderStatusText(o.status),
               FixedTextString(o.orderId),
               FormatText("%04d-%02d-%02d %02d:%02d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min)};
  return row;
}

RowCells DealCells(const DealRow& d) {
  const std::tm f = Local(d.time);
  RowCells row;
  // Side 1 is green, and any other side is red.
  row.color = d.side == 1 ? kGreen : kRed;
  row.cells = {DateText(d.time),
               FormatText("%02d-%02d", f.tm_hour, f.tm_min),
               d.code.Ticker(),
               DirectionText(d.side),
               OrderTypeText(d.orderType),
               FormatText("%.3f", d.price),
               FormatText("%d", d.qty),
               FormatText("%.3f", d.amount),
               FixedTextString(d.orderRef)};
  return row;
}

RowCells FundBillCells(const FundBillRow& b) {
  RowCells row;
  // Fund bill rows have colour 0, and their remark cell is always empty.
  row.color = 0;
  row.cells = {FundFlowTypeText(b.bizCode),
               b.code.Ticker(),
               FormatText("%.3f", b.tradePrice),
               FormatText("%d", b.tradeNum),
               FormatText("%d", TimeToYmd(&b.operTime)),
               FormatText("%.3f", b.commission),
               FormatText("%.3f", b.clearFee),
               FormatText("%.3f", b.transFee),
               FormatText("%.3f", b.xTransFee),
               FormatText("%.3f", b.nsccFee),
               FormatText("%.3f", b.ecnFee),
               FormatText("%.3f", b.matchedAmount),
               FixedTextString(b.orderId),
               FormatText("%d", b.shareBalance),
               FormatText("%.3f", b.balance),
               FormatText("%.3f", b.capitalAmount),
               std::string()};
  return row;
}

RowCells PositionCells(const PositionRow& p) {
  RowCells row;
  // Only a strictly positive holding profit is green; zero and losses are red.
  row.color = p.holdProfit > 0 ? kGreen : kRed;
  row.cells = {p.code.Ticker(),
               FormatText("%d", p.qty),
               FormatText("%d/%d", p.longFrozen, p.shortFrozen),
               FormatText("%.3f", p.qty * p.newPrice),
               FormatText("%.3f", p.costPrice),
               FormatText("%.3f", p.newPrice),
               FormatText("%.3f", p.holdProfit)};
  return row;
}

// IsCancellable decides each row. The returned indices are only valid for the same vector that was
// passed in.
std::vector<std::size_t> CancellableOrders(const std::vector<OrderRow>& orders) {
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < orders.size(); ++i)
    if (IsCancellable(orders[i])) rows.push_back(i);
  return rows;
}
