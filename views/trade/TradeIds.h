// Dialog template and control ids of the trade page's windows.
#pragma once
#define IDD_TRADE_INFO 153

#define IDC_TRADE_FUNCTION_TABS 1003
#define IDC_TRADE_ORDERS 1016
#define IDC_TRADE_POSITIONS 1017
#define IDC_TRADE_CODE 1018
#define IDC_TRADE_QTY 1029
#define IDC_TRADE_PRICE 1030
#define IDC_TRADE_PRICE_TYPE 1047
#define IDC_TRADE_QTY_LABEL 1051
#define IDC_TRADE_PRICE_LABEL 1052
#define IDC_TRADE_BUY 1054
#define IDC_TRADE_SELL 1055
#define IDC_TRADE_CLOSE 3

#define ID_TRADE_MENU_ITEM 101

// The panel's own message: a result box handed from a reply callback to the UI thread
// (wParam: box mode in the low word, 1 in the high word to re-query after it; lParam: the
// posted text).
#define UM_TRADE_RESULT (WM_APP + 4015)

#define IDD_TRADE_MANAGE 147
#define IDC_MANAGE_TOGGLE 1041
#define IDC_MANAGE_TREE 1042
#define IDC_MANAGE_SEARCH 1018
