/*
 * Maps the trading server's numeric codes to display texts in two ways. Direction, order status
 * and order type codes are sparse, so each has a small code/text table that Lookup searches in
 * order. Fund-flow codes form two dense runs, 0–35 and 1000–1016, so they index two arrays
 * directly. Every function returns a pointer to a static string, and a code outside its table gets
 * a fallback text rather than an error.
 */
#include "CodeText.h"

#include <iterator>

namespace {

const char kUnknown[] = "未知类型";

struct CodeName {
  int code;
  const char* text;
};

// Returns the text of the first entry whose code matches, or `otherwise` when none does. N comes
// from the array itself, so adding an entry needs no other change.
template <std::size_t N>
const char* Lookup(const CodeName (&table)[N], int code, const char* otherwise) {
  for (const CodeName& entry : table)
    if (entry.code == code) return entry.text;
  return otherwise;
}

const CodeName kDirections[] = {{1, "买入"}, {2, "卖出"}, {3, "空开"},
                                {4, "卖多"}, {5, "卖空"}, {6, "平仓"}};

// Codes 5 and 6 have no entry, so they fall back to kUnknown.
const CodeName kOrderStatuses[] = {{0, "已报"}, {1, "部成"}, {2, "成交"}, {3, "当日成交"},
                                   {4, "已撤"}, {7, "停止"}, {8, "被拒"}, {9, "暂停"}};

const CodeName kOrderTypes[] = {{1, "市价"}, {2, "限价"}};

const char* const kFundFlowLow[] = {
    "不存在的类型", "分红之现金分红", "分红之送股", "配股入账", "利息归正", "资金转入",
    "资金转出", "证券买入", "证券卖出", "债券回购", "债券购回", "缴款",
    "转托转出", "转托转出", "债券兑付", "债券兑息", "融资买入", "融券卖出",
    "买券还券", "卖券还款", "直接还券", "直接还款", "融资平仓", "融券平仓",
    "融资", "融券", "平仓标志所有", "未平仓", "平仓", "申购返款",
    "申购新股", "新股中签", "权证入账", "特定融券卖出", "特定买券还券", "卖空"};

const char* const kFundFlowHigh[] = {
    "现金转入", "现金转出", "借入现金", "归还现金", "股票折现", "现金购股",
    "股票转入", "股票转出", "强制拆借现金", "强制归还现金", "利息支出", "管理费支出",
    "分成支出", "罚款利息", "现金结算", "负债增加", "负债减少"};

const char* const kWeekdays[] = {"星期日", "星期一", "星期二", "星期三",
                                 "星期四", "星期五", "星期六"};

// FundFlowTypeText takes its bounds from these sizes, so adding or removing a text moves the range
// of codes that resolve; the assert makes that change deliberate.
static_assert(std::size(kFundFlowLow) == 36 && std::size(kFundFlowHigh) == 17, "fund-flow codes");

}  // namespace

const char* DirectionText(int code) { return Lookup(kDirections, code, kUnknown); }

const char* OrderStatusText(int code) { return Lookup(kOrderStatuses, code, kUnknown); }

const char* OrderTypeText(int code) { return Lookup(kOrderTypes, code, kUnknown); }

const char* FundFlowTypeText(int code) {
  // Code 1000 reads index 0 of the second array. For example, 1016 gives its last text, while 999
  // and 1017 fall through to kUnknown.
  if (code >= 0 && code < static_cast<int>(std::size(kFundFlowLow))) return kFundFlowLow[code];
  if (code >= 1000 && code < 1000 + static_cast<int>(std::size(kFundFlowHigh)))
    return kFundFlowHigh[code - 1000];
  return kUnknown;
}

// Days outside 1..7 get their own placeholder text, not kUnknown.
const char* WeekdayText(int day) {
  if (day >= 1 && day <= 7) return kWeekdays[day - 1];
  return "星期几";
}
