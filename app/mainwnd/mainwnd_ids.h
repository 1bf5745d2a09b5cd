#pragma once
// Templates and ids of the main window, its tab bar, the settings dialog and the about box.
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101  // the string lives with the program's version resource
#define IDD_TAVRIN_DIALOG 102
#define IDD_VERTAB 130
#define IDD_SET_BASE 168
#define IDD_ABOUT_SOFT 169
#define IDD_BASIC_SET 170
#define IDD_KEY_SET 171

// Main window: caption buttons and the tabs of the tab bar.
#define IDC_CAPTION_CLOSE 3
#define IDC_CAPTION_MAX 4
#define IDC_CAPTION_MIN 5
#define IDC_CAPTION_SET 13
#define IDC_TAB_TRADE 6
#define IDC_TAB_RISK 7
#define IDC_TAB_ACCOUNT 8
#define IDC_TAB_FINANCE 9
#define IDC_TAB_TD 10
#define IDC_TAB_BASIC 11
#define IDM_ABOUTBOX 0x10

// Settings dialog and its pages.
#define IDC_SET_CLOSE 3
#define IDC_SET_SWITCH 12
#define IDC_SET_TAB_BASIC 15
#define IDC_SET_TAB_ABOUT 16
#define IDC_SET_TAB_KEY 1077
#define IDC_KEY_EDIT 1018
#define IDC_BASIC_LOGIN 1079
#define IDC_BASIC_AUTOSTART 1080
#define IDC_BASIC_CLOSE 1081
#define IDC_BASIC_MINIMIZE 1083
#define IDC_BASIC_EXIT 1084
