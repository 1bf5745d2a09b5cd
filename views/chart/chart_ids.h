#pragma once
// Resource and control ids of the stock detail view and its chart.
#define IDD_KLINE_VIEW 152
#define IDD_DAYLINE_CHART 155
#define IDC_KLINE_PERIOD_TABS 1003
#define IDC_KLINE_TICK_LIST 1016
#define IDC_KLINE_WATCH 1041
#define IDC_KLINE_TRADE 1068
