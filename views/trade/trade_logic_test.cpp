// The trading panel's pure rules: order entry, steps, maximum-quantity texts, the rows
// built from replies and their texts, the cancellable filter, the queries per tab, the
// date-range choice and the layout arithmetic.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <vector>

#include "AccountBoxes.h"
#include "AskCallback.h"
#include "NQR_AKS_USATRA_QERY_ASSETS.pb.h"
#include "NQR_ASK_USACLEAR_QUERY_HISENTRUST.pb.h"
#include "NQR_ASK_USATRA_ENTRUST.pb.h"
#include "NQR_ASK_USATRA_GET_CANSELLBUY_NUM.pb.h"
#include "NQR_ASK_USATRA_QRYDEAL.pb.h"
#include "NQR_ASK_USATRA_QRYENTRUST.pb.h"
#include "NQR_STOCK_PANKOU.pb.h"
#include "OrderEntry.h"
#include "OrderEntryState.h"
#include "PanelKeys.h"
#include "RequestBuilders.h"
#include "TradeLayout.h"
#include "TradePanelData.h"
#include "TradeQueries.h"
#include "TradeRowTexts.h"

namespace {

// Each row fills one form and compares CheckOrder's verdict. form.code is always USBABA while
// codeText varies, so the rows show how the typed text is matched to the chosen stock. "BABA" and
// "baba" pass. "AAPL", "" and "BAB" are refused, so the match is whole-word and ignores case. The
// first row is otherwise valid and fails on the account alone, which shows the account is checked
// before the stock. Quantity faults come next, and price faults last, with box mode 3 instead of
// 2.
TEST(OrderEntry, Checks) {
  struct Case {
    int account;
    const char* codeText;  // what the code edit shows; the stock chosen is USBABA
    const char* qty;
    PriceMode mode;
    const char* price;
    bool ok;
    // 0 on success; 2 for account, stock and quantity refusals; 3 for price refusals, as the rows
    // below show.
    int boxMode;
    const char* message;
    // sentQty, sentPrice and sentType are compared only for rows with ok set; a refused check's
    // numeric fields go unchecked.
    int sentQty;
    double sentPrice;
    int sentType;
  } cases[] = {
      {-1, "BABA", "100", PriceMode::Limit, "10", false, 2, "请选择账号", 0, 0, 0},
      {30001, "AAPL", "100", PriceMode::Market, "", false, 2, "请选择股票", 0, 0, 0},  // typed, not picked
      {30001, "", "100", PriceMode::Market, "", false, 2, "请选择股票", 0, 0, 0},
      {30001, "BAB", "100", PriceMode::Market, "", false, 2, "请选择股票", 0, 0, 0},
      {30001, "baba", "100", PriceMode::Market, "", true, 0, "", 100, 0, 1},
      {30001, "BABA", "0", PriceMode::Limit, "10", false, 2, "请输入股票数量", 0, 0, 0},
      {30001, "BABA", "", PriceMode::Limit, "10", false, 2, "请输入股票数量", 0, 0, 0},
      {30001, "BABA", "abc", PriceMode::Limit, "10", false, 2, "请输入股票数量", 0, 0, 0},
      {30001, "BABA", "-5", PriceMode::Limit, "10", false, 2, "请输入股票数量", 0, 0, 0},
      // A quantity is digits alone and a limit price a plain decimal: a text that only
      // starts with a number is refused, not ordered as that number ("100abc" included).
      {30001, "BABA", "100abc", PriceMode::Limit, "10", false, 2, "请输入股票数量", 0, 0, 0},
      {30001, "BABA", "1,000", PriceMode::Market, "", false, 2, "请输入股票数量", 0, 0, 0},
      {30001, "BABA", "1.5", PriceMode::Market, "", false, 2, "请输入股票数量", 0, 0, 0},
      {30001, "BABA", "100 200", PriceMode::Market, "", false, 2, "请输入股票数量", 0, 0, 0},
      {30001, "BABA", "+100", PriceMode::Market, "", false, 2, "请输入股票数量", 0, 0, 0},
      {30001, "BABA", "1e3", PriceMode::Market, "", false, 2, "请输入股票数量", 0, 0, 0},
      {30001, "BABA", "000", PriceMode::Market, "", false, 2, "请输入股票数量", 0, 0, 0},
      {30001, "BABA", " 1000\t", PriceMode::Market, "", true, 0, "", 1000, 0, 1},  // blanks around
      {30001, "BABA", "0100", PriceMode::Market, "", true, 0, "", 100, 0, 1},
      {30001, "BABA", "100", PriceMode::Limit, "1e2", false, 3, "请输入正确的价格", 0, 0, 0},
      {30001, "BABA", "100", PriceMode::Limit, "12.5abc", false, 3, "请输入正确的价格", 0, 0, 0},
      {30001, "BABA", "100", PriceMode::Limit, "1,234.5", false, 3, "请输入正确的价格", 0, 0, 0},
      {30001, "BABA", "100", PriceMode::Limit, "1.2.3", false, 3, "请输入正确的价格", 0, 0, 0},
      {30001, "BABA", "100", PriceMode::Limit, "-12", false, 3, "请输入正确的价格", 0, 0, 0},
      {30001, "BABA", "100", PriceMode::Limit, "0x10", false, 3, "请输入正确的价格", 0, 0, 0},
      {30001, "BABA", "100", PriceMode::Limit, ".", false, 3, "请输入正确的价格", 0, 0, 0},
      {30001, "BABA", "100", PriceMode::Limit, " 12.50 ", true, 0, "", 100, 12.5, 2},
      {30001, "BABA", "100", PriceMode::Limit, "12.", true, 0, "", 100, 12, 2},
      {30001, "BABA", "100", PriceMode::Limit, ".5", true, 0, "", 100, 0.5, 2},
      {30001, "BABA", "100", PriceMode::Limit, "0.1", true, 0, "", 100, 0.1, 2},
      {30001, "BABA", "100", PriceMode::Limit, "0.09", false, 3, "请输入正确的价格", 0, 0, 0},
      {30001, "BABA", "100", PriceMode::Limit, "", false, 3, "请输入正确的价格", 0, 0, 0},
      {30001, "BABA", "100", PriceMode::Limit, "inf", false, 3, "请输入正确的价格", 0, 0, 0},
      {30001, "BABA", "100", PriceMode::Limit, "nan", false, 3, "请输入正确的价格", 0, 0, 0},
      {30001, "BABA", "100", PriceMode::Market, "12.5", true, 0, "", 100, 0, 1},
      {30001, "BABA", "100", PriceMode::Market, "junk", true, 0, "", 100, 0, 1},
      {30001, "BABA", "2147483647", PriceMode::Market, "", true, 0, "", INT_MAX, 0, 1},
      {30001, "BABA", "2147483648", PriceMode::Market, "", false, 2, "请输入股票数量", 0, 0, 0},  // beyond int
      {30001, "BABA", "99999999999", PriceMode::Market, "", false, 2, "请输入股票数量", 0, 0, 0},
      {30001, "BABA", "99999999999999999999999", PriceMode::Market, "", false, 2, "请输入股票数量", 0, 0, 0},
  };
  // Market rows ignore the price text entirely ("junk" passes) and send price 0 with order type 1.
  // Limit rows send order type 2. The smallest limit price accepted here is "0.1", while "0.09" is
  // refused.
  for (const Case& c : cases) {
    // About forty rows share one loop, so the trace tags each failure with the code, quantity and
    // price texts of the row that failed.
    SCOPED_TRACE(std::string(c.codeText) + " / " + c.qty + " / " + c.price);
    OrderForm form;
    form.accountId = c.account;
    form.codeText = c.codeText;
    // Fixed for every row: only the typed code text differs, so the checks test the text against
    // this chosen stock.
    form.code = StockCode("USBABA");
    form.quantityText = c.qty;
    form.mode = c.mode;
    form.priceText = c.price;
    // Quantities are trimmed of blanks and must be plain digits. "0100" is read as 100, "000" is
    // refused as zero, and "2147483648" is refused as beyond int rather than wrapped.
    const OrderCheck check = CheckOrder(form);
    EXPECT_EQ(check.ok, c.ok);
    EXPECT_EQ(check.boxMode, c.boxMode);
    EXPECT_EQ(check.message, c.message);
    if (c.ok) {
      EXPECT_EQ(check.quantity, c.sentQty);
      // EXPECT_DOUBLE_EQ because decimals such as "0.1" have no exact binary form; "12." is read
      // as 12 and ".5" as 0.5.
      EXPECT_DOUBLE_EQ(check.price, c.sentPrice);
      EXPECT_EQ(check.orderType, c.sentType);
    }
  }
}

// A position is closed for its whole quantity; one with nothing to sell is refused with
// the reason, not sent as an order for 0.
TEST(OrderEntry, CloseChecks) {
  // 1 is the smallest quantity accepted; 0 and -100 take the refusal branch.
  const struct Case {
    int quantity;
    bool ok;
  } cases[] = {{300, true}, {1, true}, {0, false}, {-100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantity);
    // CheckClose takes only the held quantity and sends it unchanged when it is positive.
    const OrderCheck check = CheckClose(c.quantity);
    EXPECT_EQ(check.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(check.quantity, c.quantity);
      // A close uses its own order type, not the 1 or 2 that CheckOrder gives market and limit
      // orders.
      EXPECT_EQ(check.orderType, kOrderTypeClose);
    } else {
      EXPECT_EQ(check.boxMode, 2);
      EXPECT_EQ(check.message, "该持仓没有可平仓的数量");
    }
  }
}

// One press orders at most one side; a key that is both the buy and the sell key orders nothing.
TEST(OrderEntry, OrderKeySide) {
  // OrderKeySide returns 1 for the buy key, 2 for the sell key and 0 otherwise. In the last row,
  // key 0 equals an unset buy key of 0 and still yields 0, so a zero key code never orders.
  struct Case {
    int key, buy, sell, side;
  } cases[] = {
      {0x75, 0x75, 0x76, 1}, {0x76, 0x75, 0x76, 2}, {0x77, 0x75, 0x76, 0},
      {0x76, 0x76, 0x76, 0},  // 快买 = 快卖 = F7
      {0, 0, 0x76, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(OrderKeySide(c.key, c.buy, c.sell), c.side);
  }
}

// The order and cancel keys act only on their own tab and only while the panel is on
// screen: collapsed, the account, stock and quantity they would order are out of sight.
TEST(PanelKeys, AKeySendsOnlyFromAPanelOnScreen) {
  // The names give the virtual-key values the rows use: 0x75 and 0x76 for the quick buy and sell
  // keys, 0x20 for Space.
  constexpr int F6 = 0x75, F7 = 0x76, Space = 0x20;
  struct Case {
    const char* what;
    int key;
    bool repeat;
    int tab;
    bool shown;
    PanelKeyAction action;
  } cases[] = {
      {"buy key", F6, false, kTabTrade, true, PanelKeyAction::Buy},
      {"sell key", F7, false, kTabTrade, true, PanelKeyAction::Sell},
      {"held buy key", F6, true, kTabTrade, true, PanelKeyAction::None},
      {"buy key, collapsed", F6, false, kTabTrade, false, PanelKeyAction::None},
      {"sell key, collapsed", F7, false, kTabTrade, false, PanelKeyAction::None},
      {"Space", Space, false, kTabTrade, true, PanelKeyAction::None},
      {"buy key on 撤单", F6, false, kTabCancel, true, PanelKeyAction::None},
      {"Escape on 撤单", kEscapeKey, false, kTabCancel, true, PanelKeyAction::CancelFirst},
      {"held Escape on 撤单", kEscapeKey, true, kTabCancel, true, PanelKeyAction::CancelFirst},
      {"key 192 on 撤单", kCancelLastKey, false, kTabCancel, true, PanelKeyAction::CancelLast},
      {"Escape on 撤单, collapsed", kEscapeKey, false, kTabCancel, false, PanelKeyAction::None},
      {"key 192 on 撤单, collapsed", kCancelLastKey, false, kTabCancel, false, PanelKeyAction::None},
      {"Escape on 交易", kEscapeKey, false, kTabTrade, true, PanelKeyAction::None},
      {"buy key on 委托", F6, false, kTabOrders, true, PanelKeyAction::None},
  };
  // Only key, repeat, tab and shown vary per row. An auto-repeated buy key does nothing, yet a
  // held Escape on the cancel tab still cancels. A collapsed panel turns every key into None.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PanelKeyPress press;
    press.key = c.key;
    press.repeat = c.repeat;
    press.tab = c.tab;
    press.panelShown = c.shown;
    // The buy and sell bindings are fixed for every row, so a row's result depends only on the
    // pressed key and the panel's state.
    press.buyKey = F6;
    press.sellKey = F7;
    EXPECT_EQ(ActionOfKey(press), c.action);
  }
  // In these three calls PanelShown is true only when its first argument is true and its third is
  // non-zero; a third argument of 0 counts as collapsed even with the first true.
  EXPECT_TRUE(PanelShown(true, 1000, 180));
  EXPECT_FALSE(PanelShown(true, 1000, 0)) << "collapsed by its close button";
  EXPECT_FALSE(PanelShown(false, 1000, 180));
}

// Space takes the focus out of the panel to the chart, and into the panel only while it
// is shown.
TEST(PanelKeys, SpaceNeverPutsTheFocusIntoACollapsedPanel) {
  // Of the four combinations, only first false and second true gives Panel; every other pair sends
  // the focus to the chart.
  EXPECT_EQ(SpaceFocusTarget(false, true), SpaceFocus::Panel);
  EXPECT_EQ(SpaceFocusTarget(true, true), SpaceFocus::Chart);
  EXPECT_EQ(SpaceFocusTarget(false, false), SpaceFocus::Chart);
  EXPECT_EQ(SpaceFocusTarget(true, false), SpaceFocus::Chart);
}

// Quantities step by 100 and prices by 0.01, written with three decimals. "150" down gives "50".
// "100" down gives "" because the result would reach 0. "" up gives "100", so empty text counts as
// 0. INT_MAX up stays at INT_MAX instead of overflowing.
TEST(OrderEntry, Steps) {
  struct Case {
    bool price;
    const char* text;
    bool up;
    const char* result;  // "" = nothing happens
  } cases[] = {
      {false, "100", false, ""},      {false, "150", false, "50"},   {false, "100", true, "200"},
      {false, "", true, "100"},       {false, "abc", false, ""},     {false, "2147483647", true, "2147483647"},
      {true, "0.1", false, ""},       {true, "0.105", false, "0.095"}, {true, "10", true, "10.010"},
      {true, "", true, "0.010"},      {true, "nan", true, "0.010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // One table serves both steppers: the price flag picks which one this row calls.
    EXPECT_EQ(c.price ? StepPrice(c.text, c.up) : StepQuantity(c.text, c.up), c.result);
  }
}

// Numbers above 100000000 are shown in 亿 and numbers above 10000 in 万, both with two decimals.
// Both thresholds are strict: exactly 100000000 shows "10000.00万" and exactly 10000 stays a plain
// integer. 0 and negatives are printed as they are. Only the prefix differs between buy and sell.
TEST(OrderEntry, MaximumQuantityTexts) {
  struct Case {
    int n;
    const char* buy;
    const char* sell;
  } cases[] = {
      {100000001, "最大可买: 1.00亿", "最大可卖: 1.00亿"},
      {100000000, "最大可买: 10000.00万", "最大可卖: 10000.00万"},
      {10001, "最大可买: 1.00万", "最大可卖: 1.00万"},
      {10000, "最大可买: 10000", "最大可卖: 10000"},
      {0, "最大可买: 0", "最大可卖: 0"},
      {-5, "最大可买: -5", "最大可卖: -5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaxQuantityText(c.n, true), c.buy);
    EXPECT_EQ(MaxQuantityText(c.n, false), c.sell);
  }
}

TEST(TradeRows, OrdersTodayAndHistory) {
  ZQ::ZQ_NQR_ASK_USATRA_QRYENTRUST_RES today;
  auto* a = today.add_m_pack();
  // Built with an explicit length of 11 so the NUL and the bytes after it really sit in the field.
  // The row keeps the text up to the NUL.
  a->set_m_stockid(std::string("USAAPL\0junk", 11));
  // The order id is cut to 31 characters, which leaves room for the terminator in the row's
  // 32-byte field.
  a->set_m_orderid(std::string(100, 'X'));  // longer than the record's 32 bytes
  // 1e30 does not fit an int; the row clamps it to INT_MAX.
  a->set_m_leavessqty(1e30);                 // out of int range
  a->set_m_ordstatus(1);
  const std::vector<OrderRow> rows = OrdersFromToday(today);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].code.Text(), "USAAPL");
  EXPECT_EQ(std::string(rows[0].orderId), std::string(31, 'X'));
  EXPECT_EQ(rows[0].leavesQty, INT_MAX);

  // For history rows, the remaining quantity is derived: 100 ordered less 40 matched gives 60.
  // lastPrice is the matched price of 9.5. avgPrice stays 0 although a business price of 10 is
  // set.
  ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_RES history;
  auto* h = history.add_m_pack();
  h->set_m_orderqty(100);
  h->set_m_machedqty(40);
  h->set_m_machedprice(9.5);
  h->set_m_bussprice(10);
  const std::vector<OrderRow> past = OrdersFromHistory(history);
  ASSERT_EQ(past.size(), 1u);
  EXPECT_EQ(past[0].leavesQty, 60);
  EXPECT_EQ(past[0].lastPrice, 9.5);
  EXPECT_EQ(past[0].avgPrice, 0);
  // Cell 9 shows the derived remaining quantity and cell 8 the average price in three-decimal
  // form.
  EXPECT_EQ(OrderCells(past[0]).cells[9], "60");
  EXPECT_EQ(OrderCells(past[0]).cells[8], "0.000");

  // kMaxTradeRows + 5 empty packs go in; the conversion stops at kMaxTradeRows rows and drops the
  // rest.
  ZQ::ZQ_NQR_ASK_USATRA_QRYENTRUST_RES many;
  for (std::size_t i = 0; i < kMaxTradeRows + 5; ++i) many.add_m_pack();
  EXPECT_EQ(OrdersFromToday(many).size(), kMaxTradeRows);
}

// The first position's cost price of 15 agrees with 3000 over its 200 shares. The second position
// holds no shares and gets 0, not a quotient by zero.
TEST(TradeRows, PositionsAndSums) {
  ZQ::ZQ_NQR_AKS_USATRA_QERY_ASSETS_RES assets;
  auto* p = assets.add_m_pack();
  p->set_m_stockid("USA");
  p->set_m_holdnum(200);
  p->set_m_holdcost(-3000);
  p->set_m_newprice(16);
  p->set_m_holdprofit(200);
  auto* zero = assets.add_m_pack();
  zero->set_m_stockid("USB");
  zero->set_m_holdcost(500);
  zero->set_m_newprice(3);
  const std::vector<PositionRow> rows = PositionsFrom(assets);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows[0].costPrice, 15);
  EXPECT_EQ(rows[1].costPrice, 0);
  // The market value of 3200 is 200 shares at 16; the empty second row adds nothing. The floating
  // profit of 200 likewise comes from the first row alone.
  const PositionSums sums = SumPositions(rows);
  EXPECT_DOUBLE_EQ(sums.marketValue, 3200);
  EXPECT_DOUBLE_EQ(sums.floatProfit, 200);

  // The first cell drops the "US" market prefix, leaving "A". Money cells use three decimals. A
  // profit of 200 is coloured 0x00FF00.
  const RowCells cells = PositionCells(rows[0]);
  const std::vector<std::string> expected = {"A", "200", "0/0", "3200.000", "15.000", "16.000", "200.000"};
  EXPECT_EQ(cells.cells, expected);
  EXPECT_EQ(cells.color, 0x00FF00u);
  EXPECT_EQ(PositionCells(rows[1]).cells[4], "0.000");
  EXPECT_EQ(PositionCells(rows[1]).color, 0x0000FFu) << "a profit of exactly 0 is drawn red";
}

// The same timestamp feeds every row type. Order cells split it into a date cell and a time cell
// joined by a colon; deal cells use a hyphen between hour and minute.
TEST(TradeRows, CellsOfOrdersDealsAndBills) {
  OrderRow o;
  o.code = StockCode("USSPY");
  o.time = 1700000000;  // 2023-11-15 06:13 at UTC+8
  // side 1 reads 买入, orderType 2 reads 限价 and status 0 reads 已报 in the expected cells.
  o.side = 1;
  o.orderType = 2;
  o.price = 450.5;
  o.qty = 100;
  o.status = 0;
  o.leavesQty = 100;
  // The order id is a fixed char array, so it is written with snprintf bounded by its size.
  std::snprintf(o.orderId, sizeof o.orderId, "D42");
  const std::vector<std::string> orderCells = {"2023-11-15", "06:13", "SPY", "买入", "限价", "450.500",
                                               "100", "已报", "0.000", "100", "D42"};
  EXPECT_EQ(OrderCells(o).cells, orderCells);
  EXPECT_EQ(OrderCells(o).color, 0x0000FFu);
  // CancelCells reorders the same fields: the code comes first, the order id second to last, and
  // the date and time are joined in the last cell.
  const std::vector<std::string> cancelCells = {"SPY", "买入", "限价", "450.500", "100", "0.000",
                                                "100", "已报", "D42", "2023-11-15 06:13"};
  EXPECT_EQ(CancelCells(o).cells, cancelCells);

  DealRow d;
  d.code = StockCode("USSPY");
  d.time = 1700000000;
  d.side = 1;
  // orderType 1 reads 市价; the amount is set to match 1.5 × 3 and is shown as "4.500".
  d.orderType = 1;
  d.price = 1.5;
  d.qty = 3;
  d.amount = 4.5;
  std::snprintf(d.orderRef, sizeof d.orderRef, "C1");
  const std::vector<std::string> dealCells = {"2023-11-15", "06-13", "SPY", "买入", "市价", "1.500", "3", "4.500", "C1"};
  EXPECT_EQ(DealCells(d).cells, dealCells);
  // A deal's colour follows its side: 0x00FF00 for side 1 and 0x0000FF for side 2.
  EXPECT_EQ(DealCells(d).color, 0x00FF00u);
  d.side = 2;
  EXPECT_EQ(DealCells(d).color, 0x0000FFu);

  FundBillRow b;
  // bizCode 7 reads 证券买入. The bill's date cell is eight digits, year first, with no separators.
  // The negative amount keeps its sign. Cell 16 stays empty, and the row has no colour (0).
  b.bizCode = 7;
  b.code = StockCode("USSPY");
  b.operTime = 1700000000;
  b.tradeNum = 3;
  b.capitalAmount = -4.5;
  const RowCells bill = FundBillCells(b);
  // ASSERT stops the test before cells[15] and cells[16] are read if the count differs from the
  // tab's column list.
  ASSERT_EQ(bill.cells.size(), TabColumns(kTabFundBill).size());
  EXPECT_EQ(bill.cells[0], "证券买入");
  EXPECT_EQ(bill.cells[4], "20231115");
  EXPECT_EQ(bill.cells[15], "-4.500");
  EXPECT_EQ(bill.cells[16], "");
  EXPECT_EQ(bill.color, 0u);
  // Each cell builder yields exactly as many cells as TabColumns lists for its tab, so the rows
  // line up with the headers.
  EXPECT_EQ(OrderCells(o).cells.size(), TabColumns(kTabOrders).size());
  EXPECT_EQ(CancelCells(o).cells.size(), TabColumns(kTabCancel).size());
  EXPECT_EQ(DealCells(d).cells.size(), TabColumns(kTabDeals).size());
}

// Statuses 0 and 1 count as cancellable, while 2, 4 and 8 do not. The result holds indices into
// the input, so both orders with status 0 (0 and 5) are kept in order.
TEST(TradeRows, CancellableFilter) {
  std::vector<OrderRow> orders(6);
  const int statuses[] = {0, 2, 1, 4, 8, 0};
  for (int i = 0; i < 6; ++i) orders[i].status = statuses[i];
  EXPECT_EQ(CancellableOrders(orders), (std::vector<std::size_t>{0, 2, 5}));
}

TEST(TradeQueries, PerTabAndRange) {
  // Every tab asks for the assets. The orders and cancel tabs share the entrust query, while deals
  // and fund bills each add their own.
  EXPECT_EQ(CurrentQueries(kTabTrade), (std::vector<int>{Ask::kQueryAssets}));
  EXPECT_EQ(CurrentQueries(kTabOrders), (std::vector<int>{Ask::kQueryAssets, Ask::kQryEntrust}));
  EXPECT_EQ(CurrentQueries(kTabCancel), (std::vector<int>{Ask::kQueryAssets, Ask::kQryEntrust}));
  EXPECT_EQ(CurrentQueries(kTabDeals), (std::vector<int>{Ask::kQueryAssets, Ask::kQryDeal}));
  EXPECT_EQ(CurrentQueries(kTabFundBill), (std::vector<int>{Ask::kQueryAssets, Ask::kFundBill}));
  // Indexed by tab number, so the tab constants run 0 to 4 in this order. Tabs with 0 have no
  // history query. The fund-bill tab uses the same ask for history as for the current data.
  const int history[] = {0, Ask::kHisEntrust, 0, Ask::kHisTurnover, Ask::kFundBill};
  for (int tab = 0; tab < kTradeTabCount; ++tab) EXPECT_EQ(HistoryQuery(tab), history[tab]);
  // A history ask's reply is reported as the matching current ask; an ask with no history form
  // maps to 0.
  EXPECT_EQ(ReportedAsk(Ask::kHisEntrust), Ask::kQryEntrust);
  EXPECT_EQ(ReportedAsk(Ask::kHisTurnover), Ask::kQryDeal);
  EXPECT_EQ(ReportedAsk(Ask::kEntrust), 0);

  // Two zero times choose today's data. Two real times choose a range whose ends are eight-digit
  // year-month-day integers.
  const RangeChoice today = ChooseRange(0, 0);
  EXPECT_TRUE(today.current);
  const RangeChoice range = ChooseRange(1699900000, 1700000000);  // 2023-11-14 .. 2023-11-15 at UTC+8
  EXPECT_FALSE(range.current);
  EXPECT_EQ(range.fromYmd, 20231114);
  EXPECT_EQ(range.toYmd, 20231115);

  // Only the trade tab shows order entry. The date picker appears exactly on the tabs that have a
  // history query in the array above.
  const bool entry[] = {true, false, false, false, false};
  const bool picker[] = {false, true, false, true, true};
  for (int tab = 0; tab < kTradeTabCount; ++tab) {
    EXPECT_EQ(FlagsOfTab(tab).orderEntryShown, entry[tab]);
    EXPECT_EQ(FlagsOfTab(tab).pickerShown, picker[tab]);
  }
}

TEST(TradeLayout, PanelRowsAndLists) {
  // The third argument shows the order entry and the fourth the picker, judging by the second
  // call, where entry is hidden and the picker takes 20 pixels.
  const TradePanelLayout l = LayoutTradePanel(1200, 200, true, false);
  EXPECT_EQ(l.tabHeight, 28);
  EXPECT_EQ(l.rowHeight, 20);
  // Integer division: (200 − 28 − 120) / 7 = 52 / 7 = 7. The code row then starts at 28 + 7 = 35
  // and the price-type row at 35 + 20 + 7 = 62.
  EXPECT_EQ(l.gap, (200 - 28 - 120) / 7);
  // The function tabs start at x 210 and take the remaining 1200 − 210 = 990 pixels; the close
  // button sits 30 pixels from the right edge.
  EXPECT_EQ(l.functionTabs, (LayoutRect{210, 0, 990, 28}));
  EXPECT_EQ(l.closeButton, (LayoutRect{1170, 5, 17, 17}));
  EXPECT_EQ(l.code, (LayoutRect{230, 35, 200, 20}));
  EXPECT_EQ(l.priceType, (LayoutRect{230, 62, 200, 20}));
  EXPECT_EQ(l.price, (LayoutRect{260, 92, 170, 20}));
  EXPECT_EQ(l.quantity, (LayoutRect{260, 119, 170, 20}));
  EXPECT_EQ(l.maxQuantity, (LayoutRect{230, 146, 200, 20}));
  EXPECT_EQ(l.buy, (LayoutRect{250, 170, 60, 20}));
  EXPECT_EQ(l.sell, (LayoutRect{350, 170, 60, 20}));
  // With no picker its height is 0, and the lists fill from y 28 to the bottom: 200 − 28 = 172.
  EXPECT_EQ(l.picker, (LayoutRect{450, 28, 750, 0}));
  EXPECT_EQ(l.lists, (LayoutRect{450, 28, 750, 172}));
  EXPECT_EQ(l.listRowHeight, 24);

  const TradePanelLayout h = LayoutTradePanel(1200, 100, false, true);
  // tabHeight is held at a minimum of 20 even though the panel is only 100 tall.
  EXPECT_EQ(h.tabHeight, 20) << "never below 20";
  EXPECT_EQ(h.maxQuantity, LayoutRect{});
  // Without order entry the picker and lists start at x 211 and are 989 wide. The lists begin
  // under the 20-pixel picker at y 40 and take 100 − 40 = 60.
  EXPECT_EQ(h.picker, (LayoutRect{211, 20, 989, 20}));
  EXPECT_EQ(h.lists, (LayoutRect{211, 40, 989, 60}));
}

TEST(TradeLayout, PageAndPanelHeight) {
  // The panel's height grows with the page: 180 at 600, 200 at 800 and 250 at 1200.
  EXPECT_EQ(TradePanelHeight(600), 180);
  EXPECT_EQ(TradePanelHeight(800), 200);
  EXPECT_EQ(TradePanelHeight(1200), 250);

  // The tree runs from the top offset of 50 to the bottom, 800 − 50 = 750. The toggle is 20 wide
  // at the tree's right edge (170 − 20 = 150) and vertically centred: (800 − 68) / 2 = 366.
  const TradePageLayout open = LayoutTradePage(1400, 800, true, 170, 50, 210, 200);
  EXPECT_EQ(open.search, (LayoutRect{10, 10, 150, 29}));
  EXPECT_EQ(open.tree, (LayoutRect{0, 50, 170, 750}));
  EXPECT_EQ(open.toggle, (LayoutRect{150, 366, 20, 68}));
  // The panel spans the page right of the tree, 1400 − 170 = 1230 wide, in its last 200 rows (800
  // − 200 = 600). The watch list and detail share the space above it, with the detail starting at
  // 170 + 210 = 380.
  EXPECT_EQ(open.panel, (LayoutRect{170, 600, 1230, 200}));
  EXPECT_EQ(open.watch, (LayoutRect{170, 0, 210, 600}));
  EXPECT_EQ(open.detail, (LayoutRect{380, 0, 1020, 600}));

  // A 20-pixel tree width with the tree closed empties the search and tree rects. The toggle moves
  // to x 0, a panel height of 0 places the panel at the bottom edge, and the detail takes the full
  // height from x 20 + 210 = 230.
  const TradePageLayout closed = LayoutTradePage(1400, 800, false, 20, 50, 210, 0);
  EXPECT_EQ(closed.search, LayoutRect{});
  EXPECT_EQ(closed.tree, LayoutRect{});
  EXPECT_EQ(closed.toggle, (LayoutRect{0, 366, 20, 68}));
  EXPECT_EQ(closed.panel, (LayoutRect{20, 800, 1380, 0}));
  EXPECT_EQ(closed.detail, (LayoutRect{230, 0, 1170, 800}));
}

TEST(TradeLayout, InfoBoxes) {
  const bool open[3] = {true, true, true};
  const InfoBoxes a = LayoutInfoBoxes(200, open);
  // Open boxes are stacked from y 1 with heights 59, 80 and 60, so the last one ends exactly at
  // 200.
  EXPECT_EQ(a.box[0], (LayoutRect{0, 1, 210, 59}));
  EXPECT_EQ(a.box[1], (LayoutRect{0, 60, 210, 80}));
  EXPECT_EQ(a.box[2], (LayoutRect{0, 140, 210, 60}));
  const bool firstClosed[3] = {false, true, true};
  const InfoBoxes b = LayoutInfoBoxes(200, firstClosed);
  // A closed box keeps only its 19-pixel title strip, and the next box starts at 1 + 19 = 20.
  EXPECT_EQ(b.box[0], (LayoutRect{0, 1, 210, 19}));
  EXPECT_EQ(b.box[1].y, 20) << "the next box follows right under the closed title";
}

TEST(AccountBoxes, TextsAndColours) {
  AccountFigures f;
  f.accountName = "trader1";
  f.enabled = true;
  f.totalAssets = 1234.5;
  f.closeProfit = -2;
  f.floatProfit = 3;
  // Amounts are written with three decimals. The enabled flag chooses the text 开启 with
  // kBuyTextColor, or 关闭.
  const AccountBoxTexts b = BuildAccountBoxes(f);
  EXPECT_STREQ(b.title[1].text, "资产");
  EXPECT_STREQ(b.label[0].text, "账号:       ");
  EXPECT_STREQ(b.value[0].text, "trader1");
  EXPECT_STREQ(b.value[1].text, "开启");
  EXPECT_EQ(b.value[1].color, kBuyTextColor);
  EXPECT_STREQ(b.value[2].text, "1234.500");
  // Values 5 and 6 take different colours for the figures set above, one negative and one
  // positive.
  EXPECT_EQ(b.value[5].color, 0x0000FFu);
  EXPECT_EQ(b.value[6].color, 0x00A90Cu);
  f.enabled = false;
  f.accountName = std::string(300, 'n');
  const AccountBoxTexts c = BuildAccountBoxes(f);
  EXPECT_STREQ(c.value[1].text, "关闭");
  // A 300-character account name is cut to 127 characters in the box's text.
  EXPECT_EQ(std::string(c.value[0].text).size(), 127u);
}

}  // namespace

namespace {

// The price edit as the panel drives it: a change of stock shows the cue (empty), the
// panel writes what the state asks, and the user's keys go in at the caret. A write puts
// the caret before the first character, as the edit control does: digits typed then
// would stand in front of the written price.
struct PriceEditModel {
  // Starts on the same stock as the tests' default, so an unchanged code keeps the state's view of
  // the edit.
  OrderEntryState state{StockCode("USBABA")};
  std::string text;
  std::size_t caret = 0;
  bool enabled = false;
  bool focused = false;
  // A write replaces the whole text and puts the caret at 0, like the real control. The enabled
  // flag follows every update, written or not.
  void Apply(const PriceEditUpdate& u) {
    if (u.setText) {
      text = u.text;
      caret = 0;
    }
    enabled = u.enabled;
  }
};

// One user or feed event in a scripted sequence; text and price are read only by the kinds that
// need them.
struct PriceStep {
  enum Kind {
    kCode,    // another stock chosen
    kMarket,  // 市价 clicked
    kLimit,   // 限价 clicked
    kPush,    // a push of the stock
    kEnter,   // a click into the price edit: the caret goes to the end of its text
    kLeave,   // the focus goes elsewhere
    kKeys,    // keys typed at the caret
    kDelete,  // all selected, then Delete
    kType,    // all selected, then the text typed over it
  } kind;
  const char* text;  // the code, or the typed text
  double price;      // the pushed price, or the last price a switch of mode sees
};

// Each row replays its steps on a fresh model. It then checks the final text, and that the edit is
// enabled exactly when the state is in limit mode.
TEST(OrderEntryState, OnlyTheUserChangesATypedLimitPrice) {
  using S = PriceStep;
  struct Row {
    const char* name;
    std::vector<PriceStep> steps;
    const char* shown;  // the price edit at the end
  } rows[] = {
      {"market, then limit, typed, push",
       {{S::kCode, "USLUJY", 0}, {S::kPush, "", 269.87}, {S::kLimit, "", 269.87}, {S::kType, "500", 0},
        {S::kPush, "", 270.1}, {S::kPush, "", 270.2}},
       "500"},
      {"limit, a new stock, typed before its first push, push",
       {{S::kLimit, "", 0}, {S::kCode, "USLUJY", 0}, {S::kType, "250", 0}, {S::kPush, "", 256.07}},
       "250"},
      {"limit, a new stock, its first push fills and the next leaves it",
       {{S::kLimit, "", 0}, {S::kCode, "USLUJY", 0}, {S::kPush, "", 256.07}, {S::kPush, "", 257}},
       "256.070"},
      {"typed, then market and back, restores and pushes leave it",
       {{S::kLimit, "", 0}, {S::kCode, "USX", 0}, {S::kType, "400", 0}, {S::kMarket, "", 270.94},
        {S::kPush, "", 270.95}, {S::kLimit, "", 270.95}, {S::kPush, "", 271}},
       "400"},
      {"market shows every push greyed",
       {{S::kCode, "USLUJY", 0}, {S::kPush, "", 10}, {S::kPush, "", 11.5}},
       "11.500"},
      {"being in the edit is no typed price: 市价 and back shows the market price",
       {{S::kLimit, "", 0}, {S::kCode, "USLUJY", 0}, {S::kEnter, "", 0}, {S::kLeave, "", 0},
        {S::kMarket, "", 30}, {S::kLimit, "", 30}},
       "30.000"},
      {"limit, the caret in the empty edit, the first push, typed: the typed digits alone",
       {{S::kLimit, "", 0}, {S::kCode, "USNBK", 0}, {S::kEnter, "", 0}, {S::kPush, "", 201.29},
        {S::kKeys, "300", 0}},
       "300"},
      {"limit, in the edit and out again untyped: no push fills it for this stock",
       {{S::kLimit, "", 0}, {S::kCode, "USNBK", 0}, {S::kEnter, "", 0}, {S::kLeave, "", 0},
        {S::kPush, "", 201.29}},
       ""},
      {"market, limit, emptied with Delete, push, typed",
       {{S::kCode, "USLUJY", 0}, {S::kPush, "", 270.2}, {S::kLimit, "", 270.2}, {S::kEnter, "", 0},
        {S::kDelete, "", 0}, {S::kPush, "", 270.3}, {S::kKeys, "188", 0}},
       "188"},
      {"market, limit, emptied and left: it stays the user's empty edit",
       {{S::kCode, "USLUJY", 0}, {S::kPush, "", 270.2}, {S::kLimit, "", 270.2}, {S::kEnter, "", 0},
        {S::kDelete, "", 0}, {S::kLeave, "", 0}, {S::kPush, "", 270.3}},
       ""},
      {"market, limit, untouched: the next push brings the price up to date",
       {{S::kCode, "USLUJY", 0}, {S::kPush, "", 270.2}, {S::kLimit, "", 270.2}, {S::kPush, "", 270.3}},
       "270.300"},
      {"a new stock may be filled again after the user was in the previous one's edit",
       {{S::kLimit, "", 0}, {S::kCode, "USA", 0}, {S::kEnter, "", 0}, {S::kLeave, "", 0}, {S::kCode, "USB", 0},
        {S::kPush, "", 20}},
       "20.000"},
      {"a price the user cleared stays cleared",
       {{S::kLimit, "", 0}, {S::kCode, "USLUJY", 0}, {S::kType, "12", 0}, {S::kType, "", 0}, {S::kPush, "", 13}},
       ""},
      {"another stock's first push fills, whatever was typed for the one before",
       {{S::kLimit, "", 0}, {S::kCode, "USA", 0}, {S::kType, "12", 0}, {S::kCode, "USB", 0}, {S::kPush, "", 20}},
       "20.000"},
      {"a stock chosen again does not bring back the price typed before",
       {{S::kLimit, "", 0}, {S::kCode, "USA", 0}, {S::kType, "12", 0}, {S::kCode, "USB", 0}, {S::kCode, "USA", 0},
        {S::kMarket, "", 30}, {S::kLimit, "", 30}},
       "30.000"},
      {"choosing the same stock again keeps the typed price",
       {{S::kLimit, "", 0}, {S::kCode, "USA", 0}, {S::kType, "12", 0}, {S::kCode, "usa", 0}, {S::kPush, "", 20}},
       "12"},
  };
  // The last row picks "usa" after "USA" and keeps "12". The row before it shows that returning to
  // a stock after another does not bring back its earlier typed price.
  for (const Row& row : rows) {
    PriceEditModel edit;
    for (const PriceStep& step : row.steps) {
      switch (step.kind) {
        case S::kCode:
          // The edit is cleared only for a different stock, to show its empty cue. The same code
          // in other letter case keeps whatever was typed.
          if (!SameCode(StockCode(step.text), edit.state.Code())) {
            edit.text.clear();
            edit.caret = 0;
          }
          edit.state.SetCode(StockCode(step.text));
          break;
        // A mode switch passes the last price the panel knows, which the state may write into the
        // edit.
        case S::kMarket: edit.Apply(edit.state.OnPriceTypeChange(PriceMode::Market, step.price)); break;
        case S::kLimit: edit.Apply(edit.state.OnPriceTypeChange(PriceMode::Limit, step.price)); break;
        case S::kPush:
          // Every push in these scripts carries the current stock, so a refusal here means the
          // state lost track of its code.
          ASSERT_TRUE(edit.state.AcceptsPush(edit.state.Code())) << row.name;
          // The state is told whether the caret is in the edit. While it is, a push does not write
          // over what the user may be about to type.
          edit.Apply(edit.state.OnPush(step.price, edit.focused));
          break;
        case S::kEnter:
          // A greyed (market-mode) edit cannot take the focus, so a script that enters it there is
          // itself wrong.
          ASSERT_TRUE(edit.enabled) << row.name << ": a greyed edit takes no caret";
          edit.focused = true;
          edit.caret = edit.text.size();
          edit.state.OnPriceEditEntered();
          break;
        case S::kLeave: edit.focused = false; break;
        case S::kKeys:
          // Keys go in at the caret. If a push had written the price while the caret sat at 0,
          // these digits would land in front of it. That is why the "300" row expects the typed
          // digits alone.
          edit.text.insert(edit.caret, step.text);
          edit.caret += std::strlen(step.text);
          edit.state.OnPriceTyped(edit.text);
          break;
        case S::kDelete:
          // All selected then Delete: the state sees an empty text typed by the user, which later
          // pushes leave empty.
          edit.text.clear();
          edit.caret = 0;
          edit.state.OnPriceTyped(edit.text);
          break;
        case S::kType:
          // Typing over a full selection replaces the text and leaves the caret at its end.
          edit.text = step.text;
          edit.caret = edit.text.size();
          edit.state.OnPriceTyped(step.text);
          break;
      }
    }
    EXPECT_EQ(edit.text, row.shown) << row.name;
    EXPECT_EQ(edit.enabled, edit.state.Mode() == PriceMode::Limit) << row.name;
  }
  // Push codes are matched ignoring case; any other stock's push is refused.
  OrderEntryState s(StockCode("USBABA"));
  EXPECT_TRUE(s.AcceptsPush(StockCode("usbaba")));
  EXPECT_FALSE(s.AcceptsPush(StockCode("USAAPL"))) << "a push for another code is dropped";
}

// In market mode the query asks once per stock, as soon as the last price is above 0. RequeryMax
// arms one more ask. After a change of stock, the ask waits for that stock's own price, and that
// one ask also answers a pending RequeryMax.
TEST(OrderEntryState, MaximumQuantityQueries) {
  OrderEntryState s(StockCode("USBABA"));
  EXPECT_FALSE(s.OnPriceChange("", 0).send) << "market mode: no price yet, nothing to reckon with";
  MaxQuantityQuery q = s.OnPriceChange("", 80);
  EXPECT_TRUE(q.send) << "the stock's first price asks";
  EXPECT_EQ(q.priceType, 1);
  EXPECT_EQ(q.code.Text(), "USBABA");
  EXPECT_DOUBLE_EQ(q.price, 80);
  EXPECT_FALSE(s.OnPriceChange("", 81).send) << "market mode asks once per stock";
  s.RequeryMax();
  EXPECT_TRUE(s.OnPriceChange("", 81).send) << "and again after an account change";
  s.SetCode(StockCode("USAAPL"));
  s.RequeryMax();
  EXPECT_FALSE(s.OnPriceChange("", 0).send) << "another stock waits for its own price";
  q = s.OnPriceChange("", 190);
  EXPECT_TRUE(q.send);
  EXPECT_EQ(q.code.Text(), "USAAPL");
  EXPECT_DOUBLE_EQ(q.price, 190);
  EXPECT_FALSE(s.OnPriceChange("", 191).send) << "the account change was answered by that ask";

  // The edit update this returns is not needed here; the call only moves the state into limit
  // mode.
  s.OnPriceTypeChange(PriceMode::Limit, 0);
  // Limit mode reads the price from the text and asks with price type 2 on every change, even an
  // unchanged "12.5". A zero or unreadable text sends nothing.
  q = s.OnPriceChange("12.5", 0);
  EXPECT_TRUE(q.send);
  EXPECT_EQ(q.priceType, 2);
  EXPECT_DOUBLE_EQ(q.price, 12.5);
  EXPECT_TRUE(s.OnPriceChange("12.5", 0).send) << "limit mode asks on every change";
  EXPECT_FALSE(s.OnPriceChange("0", 0).send);
  EXPECT_FALSE(s.OnPriceChange("abc", 0).send);
}

}  // namespace

namespace {
// Builds the serialized quote push OnPush reads, carrying only the stock code and its close price.
std::string Push(const char* code, double price) {
  ZQ::ZQ_NQR_STOCK_PANKOU push;
  push.set_m_stockid(code);
  push.set_m_close(price);
  return push.SerializeAsString();
}
}  // namespace

// The window is told of the first push after a quiet spell; while pushes keep coming it
// takes them on its batch timer and is told of none, so that no notice of theirs waits in
// its queue ahead of input and paint; a tick that finds nothing ends the batching.
TEST(TradePanelPushes, EveryPushIsKeptInOrderAndOnlyTheFirstAfterAQuietSpellIsAnnounced) {
  TradePanelData data(30001, "trader1", true);
  data.SetCode(StockCode("USAAPL"));
  bool batching = true;
  // batching starts true, so an empty queue is seen to turn it off.
  EXPECT_TRUE(data.TakePushes(&batching).empty());
  EXPECT_FALSE(batching) << "nothing queued: no timer";
  // OnPush's return says whether the window must be told; only the first push after a quiet spell
  // says yes.
  EXPECT_TRUE(data.OnPush(Push("USAAPL", 10.0), kAskReplied)) << "the first push is announced";
  EXPECT_FALSE(data.OnPush(Push("USAAPL", 12.5), kAskReplied)) << "the notice already queued covers it";
  EXPECT_FALSE(data.OnPush(Push("USAAPL", 11.0), kAskReplied));
  // A push that came with an unknown outcome is neither queued nor applied, so three snapshots
  // come out, not four.
  EXPECT_FALSE(data.OnPush(Push("USAAPL", 1.0), kAskOutcomeUnknown)) << "a push that did not arrive is no push";
  const std::vector<QuoteSnapshot> pushes = data.TakePushes(&batching);
  ASSERT_EQ(pushes.size(), 3u);
  EXPECT_DOUBLE_EQ(pushes[1].lastPrice, 12.5) << "the spike between two notices is kept";
  // Every queued snapshot is handed over in arrival order, while Quote holds only the newest,
  // 11.0.
  EXPECT_DOUBLE_EQ(data.Quote().lastPrice, 11.0);
  EXPECT_TRUE(batching) << "pushes came: the next ones are taken on the timer";

  EXPECT_FALSE(data.OnPush(Push("USAAPL", 13.0), kAskReplied)) << "while batching no push is announced";
  EXPECT_FALSE(data.OnPush(Push("USAAPL", 14.0), kAskReplied));
  const std::vector<QuoteSnapshot> tick = data.TakePushes(&batching);
  ASSERT_EQ(tick.size(), 2u) << "the tick takes what came since";
  EXPECT_DOUBLE_EQ(tick[0].lastPrice, 13.0);
  EXPECT_TRUE(batching);

  EXPECT_TRUE(data.TakePushes(&batching).empty());
  EXPECT_FALSE(batching) << "a tick that finds nothing stops the timer";
  // With batching off again, the next push is announced, which restarts the cycle.
  EXPECT_TRUE(data.OnPush(Push("USAAPL", 15.0), kAskReplied)) << "after a quiet tick the next push is announced again";
}

TEST(TradePanelPushes, AQueueNobodyReadsKeepsTheNewestAndPricesThatAreNoNumbersReadAsNone) {
  TradePanelData data(30001, "trader1", true);
  data.SetCode(StockCode("USAAPL"));
  const std::size_t extra = 10;
  // kMaxQueuedPushes + 10 pushes go in, priced 0, 1, 2 and so on, with nothing taken. The ten
  // oldest are dropped, so the first kept price is 10.
  for (std::size_t i = 0; i < TradePanelData::kMaxQueuedPushes + extra; ++i)
    data.OnPush(Push("USAAPL", static_cast<double>(i)), kAskReplied);
  bool batching = false;
  const std::vector<QuoteSnapshot> pushes = data.TakePushes(&batching);
  ASSERT_EQ(pushes.size(), TradePanelData::kMaxQueuedPushes);
  EXPECT_DOUBLE_EQ(pushes.front().lastPrice, static_cast<double>(extra)) << "the oldest went";
  // A close price that is NaN or infinite is stored as 0 in the snapshot.
  data.OnPush(Push("USAAPL", std::numeric_limits<double>::quiet_NaN()), kAskReplied);
  data.OnPush(Push("USAAPL", std::numeric_limits<double>::infinity()), kAskReplied);
  for (const QuoteSnapshot& q : data.TakePushes(&batching)) {
    const double price = q.lastPrice;  // the record is packed: read by value
    EXPECT_EQ(price, 0.0);
  }
}

// Another stock: nothing of the previous one's quote or maxima is kept, and its pushes
// still on their way change nothing; choosing the same stock again keeps both.
TEST(TradePanelPushes, AStockChangeDropsThePreviousStocksQuoteAndMaxima) {
  TradePanelData data(30001, "trader1", true);
  data.SetCode(StockCode("USAAPL"));
  // The first push for the chosen stock is announced, which also shows the stock was set.
  EXPECT_TRUE(data.OnPush(Push("USAAPL", 190.0), kAskReplied));
  ZQ::ZQ_NQR_ASK_USATRA_GET_CANSELLBUY_NUM_RES maxima;
  maxima.set_m_buynum(500);
  maxima.set_m_sellnum(200);
  // A maximum-quantity reply under the current tag is accepted, and the effect asks the window to
  // post kCanSellBuyNum.
  EXPECT_EQ(data.OnReply(data.CurrentTag(), Ask::kCanSellBuyNum, maxima.SerializeAsString(), kAskReplied).post,
            Ask::kCanSellBuyNum);
  // The same code in lower case counts as the same stock, so neither the quote nor the maxima are
  // reset.
  data.SetCode(StockCode("usaapl"));
  EXPECT_DOUBLE_EQ(data.Quote().lastPrice, 190.0) << "the same stock keeps its quote";

  data.SetCode(StockCode("USMSFT"));
  EXPECT_DOUBLE_EQ(data.Quote().lastPrice, 0.0);
  // Seeded with −1 so that reading 0 proves MaxQuantities wrote the reset values.
  int buy = -1, sell = -1;
  data.MaxQuantities(&buy, &sell);
  EXPECT_EQ(buy, 0);
  EXPECT_EQ(sell, 0);
  bool batching = true;
  EXPECT_TRUE(data.TakePushes(&batching).empty()) << "queued pushes of the previous stock are gone";
  // A late push for the previous stock is neither announced nor applied, so the quote stays at 0.
  EXPECT_FALSE(data.OnPush(Push("USAAPL", 191.0), kAskReplied)) << "the previous stock's push is dropped";
  EXPECT_DOUBLE_EQ(data.Quote().lastPrice, 0.0);
  // The new stock's first push is announced and becomes the quote.
  EXPECT_TRUE(data.OnPush(Push("USMSFT", 410.0), kAskReplied));
  EXPECT_DOUBLE_EQ(data.Quote().lastPrice, 410.0);
}

// How an order's or a cancel's end reads, whatever came back: a request the link dropped
// before writing it was never sent (the network-failure box, nothing to query again); one
// written and then cut off, or answered with a reply that cannot be read, may have gone
// through (the unknown texts, and today's data asked for again), and only the cut-off one
// says the link broke: an unreadable reply came over a link that is up.
TEST(TradePanelResults, EachEndOfAnOrderOrACancelReadsAsWhatHappened) {
  ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_RES done;
  // An error code of 0 marks a successful order reply for the last case.
  done.set_m_errcode(0);
  struct Case {
    const char* what;
    int askType;
    std::string payload;
    std::int64_t result;
    int boxMode;
    const char* boxText;
    bool requery;
  } cases[] = {
      {"order never written", Ask::kEntrust, "", kAskNotSent, 2, kNetworkFailureText, false},
      {"cancel never written", Ask::kCancellation, "", kAskNotSent, 2, kNetworkFailureText, false},
      {"order cut off", Ask::kEntrust, "", kAskOutcomeUnknown, 2, kOrderUnknownText, true},
      {"cancel cut off", Ask::kCancellation, "", kAskOutcomeUnknown, 2, kCancelUnknownText, true},
      {"order reply unreadable", Ask::kEntrust, "\xff\xff", kAskMalformedReply, 2, kOrderUnreadableText, true},
      {"cancel reply unreadable", Ask::kCancellation, "\xff\xff", kAskMalformedReply, 2, kCancelUnreadableText, true},
      {"order done", Ask::kEntrust, done.SerializeAsString(), kAskReplied, 3, kOrderDoneText, true},
  };
  // Each case uses a fresh panel, so no earlier reply's state affects the effect read here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TradePanelData data(30001, "trader1", true);
    // Replies are tagged, and CurrentTag makes this one count as an answer to the panel's latest
    // request.
    const ReplyEffect effect = data.OnReply(data.CurrentTag(), c.askType, c.payload, c.result);
    // None of these outcomes posts a message to the window; they only choose a box and whether to
    // ask again.
    EXPECT_EQ(effect.post, 0);
    EXPECT_EQ(effect.boxMode, c.boxMode);
    EXPECT_EQ(effect.boxText, c.boxText);
    // Only a request never sent skips the requery. Any request that may have reached the server
    // asks for today's data again.
    EXPECT_EQ(effect.requery, c.requery);
  }
  // The network-failure box text is pinned to its exact wording.
  EXPECT_STREQ(kNetworkFailureText, "网络连接失败?");
}
