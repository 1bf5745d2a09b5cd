#pragma once
// Texts for the trading server's numeric codes, as the trading panel's lists show them.
// The texts are in the programs' narrow character set (GBK in the Windows tree).

const char* DirectionText(int code);
const char* OrderStatusText(int code);
const char* OrderTypeText(int code);
const char* FundFlowTypeText(int code);
// 1 = Sunday ... 7 = Saturday.
const char* WeekdayText(int day);
