/*
 * Fills the account strip's three titles, seven row labels and seven values from one
 * AccountFigures snapshot. A fresh struct is built on every call, so nothing carries over from
 * earlier figures.
 */
#include "AccountBoxes.h"

#include <cstdio>

#include "FixedText.h"
#include "GbkFixedText.h"

namespace {

void Set(BoxText* cell, const std::string& text, ColorRef color) {
  CopyFixedText(cell->text, text);
  cell->color = color;
}

// Always three decimals: 1234.5 becomes "1234.500". snprintf cuts any longer output at the
// buffer's end rather than writing past it.
std::string Money(double value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  return buffer;
}

}  // namespace

AccountBoxTexts BuildAccountBoxes(const AccountFigures& f) {
  AccountBoxTexts b;
  Set(&b.title[0], "账户", 0xFFFFFF);
  Set(&b.title[1], "资产", 0xFFFFFF);
  Set(&b.title[2], "盈亏", 0xFFFFFF);
  const char* const labels[7] = {"账号:       ", "状态:       ", "资产总值: ", "资产市值: ",
                                 "可用资金: ",   "平仓盈亏: ",   "浮动盈亏: "};
  // Labels use color 0. value[i] sits beside label[i], so both arrays must keep the same row
  // order.
  for (int i = 0; i < 7; ++i) Set(&b.label[i], labels[i], 0);
  // The name comes from the server: cut between its GBK characters.
  CopyGbkText(b.value[0].text, f.accountName);
  Set(&b.value[1], f.enabled ? "开启" : "关闭", kBuyTextColor);
  Set(&b.value[2], Money(f.totalAssets), 0);
  Set(&b.value[3], Money(f.marketValue), 0);
  Set(&b.value[4], Money(f.currMoney), 0);
  Set(&b.value[5], Money(f.closeProfit), ChangeColorDark(f.closeProfit, 0));
  Set(&b.value[6], Money(f.floatProfit), ChangeColorDark(f.floatProfit, 0));
  return b;
}
