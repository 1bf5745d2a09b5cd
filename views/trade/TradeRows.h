#pragma once
// The trading panel's row records, each built from one record of a server reply. The
// records are plain values; texts are cut to their arrays, codes to a StockCode.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "StockCode.h"

namespace ZQ {
class ZQ_NQR_ASK_USATRA_QRYENTRUST_RES;
class ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_RES;
class ZQ_NQR_ASK_USATRA_QRYDEAL_RES;
class ZQ_NQR_ASK_USACLEAR_QUERY_HISTURNOVER_RES;
class ZQ_NQR_AKS_USATRA_QERY_ASSETS_RES;
class ZQ_NQR_ASK_USACLEAR_QUERY_FUNDBILL_RES;
}  // namespace ZQ

// A reply never yields more rows than this; the rest is dropped.
constexpr std::size_t kMaxTradeRows = 10000;

struct OrderRow {
  StockCode code;
  std::int64_t time = 0;
  char orderId[32] = {};
  char exchange[10] = {};
  char note[128] = {};
  std::int32_t side = 0;
  std::int32_t orderType = 0;
  std::int32_t qty = 0;
  double price = 0;
  double stopPrice = 0;
  std::int32_t status = 0;
  std::int32_t leavesQty = 0;
  double lastPrice = 0;
  double avgPrice = 0;
};

struct DealRow {
  StockCode code;
  char orderRef[32] = {};
  char dealId[32] = {};
  char note[64] = {};
  std::int32_t side = 0;
  std::int32_t orderType = 0;
  double price = 0;
  std::int32_t qty = 0;
  double amount = 0;
  std::int64_t time = 0;
};

struct PositionRow {
  StockCode code;
  std::int32_t qty = 0;
  std::int32_t longFrozen = 0;
  std::int32_t shortFrozen = 0;
  double frozenAmount = 0;
  double frozenAmount2 = 0;
  double closeProfit = 0;
  double holdProfit = 0;
  double holdCost = 0;
  double costPrice = 0;
  double newPrice = 0;
  std::int64_t lastDealTime = 0;
};

struct FundBillRow {
  std::int64_t operTime = 0;
  std::int32_t tradeDate = 0;
  std::int32_t settleDate = 0;
  std::int32_t bizCode = 0;
  StockCode code;
  double capitalAmount = 0;
  std::int32_t shareBalance = 0;
  char orderId[40] = {};
  std::int32_t tradeNum = 0;
  double tradePrice = 0;
  double matchedAmount = 0;
  double commission = 0;
  double stampDuty = 0;
  double transFee = 0;
  double tradeFee = 0;
  double clearFee = 0;
  double gzlx = 0;
  double xTransFee = 0;
  double otherFee = 0;
  double balance = 0;
  double totalAmount = 0;
  double nsccFee = 0;
  double ecnFee = 0;
};

// The code as the server sent it, up to its first NUL, in a StockCode.
StockCode CodeFromField(const std::string& field);

std::vector<OrderRow> OrdersFromToday(const ZQ::ZQ_NQR_ASK_USATRA_QRYENTRUST_RES& reply);
std::vector<OrderRow> OrdersFromHistory(const ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_RES& reply);
std::vector<DealRow> DealsFromToday(const ZQ::ZQ_NQR_ASK_USATRA_QRYDEAL_RES& reply);
std::vector<DealRow> DealsFromHistory(const ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_HISTURNOVER_RES& reply);
std::vector<PositionRow> PositionsFrom(const ZQ::ZQ_NQR_AKS_USATRA_QERY_ASSETS_RES& reply);
std::vector<FundBillRow> FundBillsFrom(const ZQ::ZQ_NQR_ASK_USACLEAR_QUERY_FUNDBILL_RES& reply);

struct PositionSums {
  double floatProfit = 0;  // sum of holdProfit
  double marketValue = 0;  // sum of |qty × newPrice|
};
PositionSums SumPositions(const std::vector<PositionRow>& positions);

// Orders the "撤单" tab lists: status 0 ("已报") and 1 ("部成"), in vector order.
bool IsCancellable(const OrderRow& order);
