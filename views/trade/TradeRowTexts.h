#pragma once
// What the trading panel's lists show: the columns of each function tab and the cell
// texts and colour of each row. Dates and times are the machine's local time.
#include <string>
#include <vector>

#include "PriceColor.h"
#include "TradeRows.h"

// The function tabs, left to right.
enum TradeTab { kTabTrade = 0, kTabOrders = 1, kTabCancel = 2, kTabDeals = 3, kTabFundBill = 4, kTradeTabCount = 5 };

struct ListColumn {
  const char* title;
  int width;
};

// The columns of the orders list on tabs 1 to 4 (empty for tab 0, which shows positions).
const std::vector<ListColumn>& TabColumns(int tab);
const std::vector<ListColumn>& PositionColumns();

struct RowCells {
  std::vector<std::string> cells;
  ColorRef color = 0;
};

RowCells OrderCells(const OrderRow& order);   // tab "委托"
RowCells CancelCells(const OrderRow& order);  // tab "撤单"
RowCells DealCells(const DealRow& deal);
RowCells FundBillCells(const FundBillRow& bill);
RowCells PositionCells(const PositionRow& position);

// Indices into `orders` of the rows the "撤单" tab lists.
std::vector<std::size_t> CancellableOrders(const std::vector<OrderRow>& orders);
