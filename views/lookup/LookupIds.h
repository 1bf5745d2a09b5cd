// Dialog templates and control ids of the finding-a-stock windows.
#pragma once
#define IDD_OWNER_STOCK 154
#define IDD_INPUT_STOCK 165
#define IDD_SEARCH 166
#define IDD_JPJL 167

// IDC_STOCK_LIST is the watch list's list control, bound in DoDataExchange and named in its notify
// handlers.
#define IDC_STOCK_LIST 1016
#define IDC_WIZARD_EDIT 1018
#define IDC_WIZARD_CLOSE 1041
#define IDC_RANGE_TODAY 1069
#define IDC_RANGE_WEEK 1070
#define IDC_RANGE_MONTH 1071
#define IDC_RANGE_CUSTOM 1072
#define IDC_RANGE_FROM 1073
#define IDC_RANGE_TO 1074
#define IDC_RANGE_QUERY 1075
#define IDC_RANGE_TO_LABEL 1076

// The right-click menu's only command, returned by TrackPopupMenu.
#define ID_REMOVE_WATCH 101
