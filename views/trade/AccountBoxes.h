#pragma once
// The texts of the account strip's three boxes ("账户", "资产", "盈亏").
#include <string>

#include "PriceColor.h"

struct BoxText {
  char text[128] = {};  // NUL-terminated
  ColorRef color = 0;
};

struct AccountFigures {
  std::string accountName;  // GBK
  bool enabled = false;     // the account's permission mask is non-zero
  double totalAssets = 0;
  double marketValue = 0;
  double currMoney = 0;
  double closeProfit = 0;
  double floatProfit = 0;
};

struct AccountBoxTexts {
  BoxText title[3];
  BoxText label[7];  // rows 0-1 box 1, rows 2-4 box 2, rows 5-6 box 3
  BoxText value[7];
};

constexpr ColorRef kBuyTextColor = 0x00AB00;

AccountBoxTexts BuildAccountBoxes(const AccountFigures& figures);
