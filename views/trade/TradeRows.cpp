/*
 * Converts server reply messages into the panel's fixed row records. Each converter walks the
 * reply's packed records through Rows, which caps the count at kMaxTradeRows and fills one
 * default-constructed row per record through a lambda. Numbers that the rows keep narrower than
 * the server sends are clamped or truncated here. Codes are cut at their first NUL, and text
 * fields go through CopyFixedText. SumPositions and IsCancellable hold the two rules that the
 * other files apply to these rows.
 */
#include "TradeRows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "FixedText.h"
#include "NQR_AKS_USATRA_QERY_ASSETS.pb.h"
#include "NQR_ASK_USACLEAR_QUERY_FUNDBILL.pb.h"
#include "NQR_ASK_USACLEAR_QUERY_HISENTRUST.pb.h"
#include "NQR_ASK_USACLEAR_QUERY_HISTURNOVER.pb.h"
#include "NQR_ASK_USATRA_QRYDEAL.pb.h"
#include "NQR_ASK_USATRA_QRYENTRUST.pb.h"

namespace {

// Numbers from the server narrowed without undefined conversions.
std::int32_t ToInt32(double value) {
  // value == value is false only for NaN, which maps to 0 instead of going through an undefined
  // cast.
  if (!(value == value)) return 0;
  // Values at or beyond the int32 ends clamp to them, so 3e9 gives 2147483647. Inside the range
  // the cast truncates toward zero, so -1.7 gives -1.
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::int32_t ToInt32(std::int64_t value) {
  // This overload clamps 64-bit input the same way: 5000000000 becomes 2147483647.
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// The low 32 bits, as the records keep the server's 64-bit counts.
std::int32_t Low32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

template <class Pack, class Row, class Fill>
std::vector<Row> Rows(const Pack& pack, Fill fill) {
  std::vector<Row> rows;
  // Records beyond kMaxTradeRows are ignored rather than rejected. Each lambda writes into a
  // freshly emplaced default row, so any field it does not set keeps its default.
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(pack.size()), kMaxTradeRows);
  rows.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    rows.emplace_back();
    fill(pack.Get(static_cast<int>(i)), &rows.back());
  }
  return rows;
}

}  // namespace

// find returns npos when the field has no NUL, and substr(0, npos) then keeps the whole field.
// "AB\0\0" becomes "AB".
StockCode CodeFromField(const std::string& field) { return StockCode(field.substr(0, field.find('\0'))); }

std::vector<OrderRow> OrdersFromToday(const ZQ::ZQ_NQR_ASK_USATRA_QRYENTRUST_RES& reply) {
  using Rec = ZQ::ZQ_NQR_ASK_USATRA_QRYENTRUST_RES_ZQ_NQR_PACK_USENTRUST;
  return Rows<decltype(reply.m_pack()), OrderRow>(reply.m_pack(), [](const Rec& r, OrderRow* o) {
    o->code = CodeFromField(r.m_stockid());
    o->time = r.m_entrust();
    CopyFixedText(o->orderId, r.m_orderid());
    CopyFixedText(o->exchange, r.m_exdestination());
    CopyFixedText(o->note, r.m_notemsg());
    o->side = r.m_side();
    o->orderType = r.m_ordertype();
    o->qty = r.m_orderqty();
    o->price = r.m_entrustprice();
    o->stopPrice = r.m_stoppx();
    o->status = r.m_ordstatus();
    // Today's reply carries the leaves quantity directly; ToInt32 clamps it into the row's int.
    o->leavesQty = ToInt32(r.m_leavessqty());
    o->lastPrice = r.m_lastprice();
    o->avgPrice = r.m_avgprice();
  });
}

std::vector<OrderRow> OrdersFromHistory(const ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_RES& reply) {
  using Rec = ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_RES_ZQ_NQR_PACK_USA_ENTRUST;
  return Rows<decltype(reply.m_pack()), OrderRow>(reply.m_pack(), [](const Rec& r, OrderRow* o) {
    o->code = CodeFromField(r.m_stockid());
    o->time = static_cast<std::int64_t>(r.m_entrusttime());
    CopyFixedText(o->orderId, r.m_orderid());
    CopyFixedText(o->exchange, r.m_exdestination());
    CopyFixedText(o->note, r.m_ordernote());
    o->side = r.m_side();
    o->orderType = r.m_ordertype();
    o->qty = r.m_orderqty();
    o->price = r.m_bussprice();
    o->status = r.m_orderstatus();
    // History records carry no leaves quantity, so it is the ordered quantity minus the matched
    // quantity, widened before subtracting and then clamped: 100 ordered and 30 matched give 70.
    // The stop price and the average price keep their defaults.
    o->leavesQty = ToInt32(static_cast<std::int64_t>(r.m_orderqty()) - r.m_machedqty());
    o->lastPrice = r.m_machedprice();
  });
}

std::vector<DealRow> DealsFromToday(const ZQ::ZQ_NQR_ASK_USATRA_QRYDEAL_RES& reply) {
  using Rec = ZQ::ZQ_NQR_ASK_USATRA_QRYDEAL_RES_ZQ_NQR_PACK_USTURNOVER;
  return Rows<decltype(reply.m_pack()), DealRow>(reply.m_pack(), [](const Rec& r, DealRow* d) {
    d->code = CodeFromField(r.m_stockid());
    CopyFixedText(d->orderRef, r.m_clordid());
    CopyFixedText(d->dealId, r.m_turnoverid());
    CopyFixedText(d->note, r.m_ordernote());
    d->side = r.m_side();
    d->orderType = r.m_ordtype();
    d->price = r.m_tranprice();
    d->qty = r.m_matchedqty();
    d->amount = r.m_matchedamt();
    d->time = r.m_tturnover();
  });
}

std::vector<DealRow> DealsFromHistory(const ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_HISTURNOVER_RES& reply) {
  using Rec = ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_HISTURNOVER_RES_ZQ_NQR_PACK_USA_TURNOVER;
  return Rows<decltype(reply.m_pack()), DealRow>(reply.m_pack(), [](const Rec& r, DealRow* d) {
    d->code = CodeFromField(r.m_stockid());
    CopyFixedText(d->orderRef, r.m_orderid());
    CopyFixedText(d->dealId, r.m_turnoverid());
    CopyFixedText(d->note, r.m_ordernote());
    // History deals take their side from m_usside; today's deals take it from m_side.
    d->side = r.m_usside();
    d->orderType = r.m_ordertype();
    d->price = r.m_machedprice();
    d->qty = r.m_machedqty();
    d->amount = r.m_machedamt();
    d->time = static_cast<std::int64_t>(r.m_turnovertime());
  });
}

std::vector<PositionRow> PositionsFrom(const ZQ::ZQ_NQR_AKS_USATRA_QERY_ASSETS_RES& reply) {
  using Rec = ZQ::ZQ_NQR_AKS_USATRA_QERY_ASSETS_RES_ZQ_NQR_PACK_US_POSITION;
  return Rows<decltype(reply.m_pack()), PositionRow>(reply.m_pack(), [](const Rec& r, PositionRow* p) {
    p->code = CodeFromField(r.m_stockid());
    // The counts keep only the low 32 bits, so an out-of-range value wraps instead of clamping:
    // 4294967396 becomes 100.
    p->qty = Low32(r.m_holdnum());
    p->longFrozen = Low32(r.m_mulfreeze());
    p->shortFrozen = Low32(r.m_emptyfreeze());
    p->frozenAmount = r.m_freezeamt();
    p->frozenAmount2 = r.m_freezeamt();
    p->closeProfit = r.m_closeprofit();
    p->holdProfit = r.m_holdprofit();
    p->holdCost = r.m_holdcost();
    // The cost price is the total holding cost divided by the quantity, made positive: a cost of
    // 1250 over 100 shares gives 12.5. A zero quantity gives 0 instead of dividing by zero.
    p->costPrice = p->qty == 0 ? 0 : std::fabs(r.m_holdcost() / p->qty);
    p->newPrice = r.m_newprice();
    p->lastDealTime = static_cast<std::int64_t>(r.m_lastdealtime());
  });
}

std::vector<FundBillRow> FundBillsFrom(const ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_FUNDBILL_RES& reply) {
  using Rec = ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_FUNDBILL_RES_ZQ_NQR_PACK_USA_HISFLOW_FUNDS;
  return Rows<decltype(reply.m_pack()), FundBillRow>(reply.m_pack(), [](const Rec& r, FundBillRow* f) {
    f->operTime = static_cast<std::int64_t>(r.m_operattime());
    f->tradeDate = static_cast<std::int32_t>(r.m_trddate());
    f->settleDate = static_cast<std::int32_t>(r.m_seltdate());
    f->bizCode = static_cast<std::int32_t>(r.m_buzcode());
    f->code = CodeFromField(r.m_stockid());
    f->capitalAmount = r.m_cptlamt();
    f->shareBalance = static_cast<std::int32_t>(r.m_sharebin());
    CopyFixedText(f->orderId, r.m_orderid());
    f->tradeNum = static_cast<std::int32_t>(r.m_trancenum());
    f->tradePrice = r.m_tranceprice();
    f->matchedAmount = r.m_matchedtmt();
    f->commission = r.m_commission();
    f->stampDuty = r.m_stampquty();
    f->transFee = r.m_transfee();
    f->tradeFee = r.m_tradefee();
    f->clearFee = r.m_clearfee();
    f->gzlx = r.m_gzlx();
    f->xTransFee = r.m_xtransfee();
    f->otherFee = r.m_otherfee();
    f->balance = r.m_balance();
    f->totalAmount = r.m_totalamt();
    f->nsccFee = r.m_nsccfee();
    f->ecnFee = r.m_ecnfee();
  });
}

PositionSums SumPositions(const std::vector<PositionRow>& positions) {
  PositionSums sums;
  for (const PositionRow& p : positions) {
    // Floating profit is a signed sum. Market value sums the absolute value of quantity times
    // price, so short positions add to it: -100 at 3 plus 50 at 2 gives 400.
    sums.floatProfit += p.holdProfit;
    sums.marketValue += std::fabs(p.qty * p.newPrice);
  }
  return sums;
}

// Only statuses 0 and 1 count; CancellableOrders, and through it the cancel tab, relies on this.
bool IsCancellable(const OrderRow& order) { return order.status == 0 || order.status == 1; }
