// Resource and control ids of the installer.
#pragma once

// These template ids match the ids the page classes pass to their base constructors: 100 about,
// 136 done, 137 custom folder, 140 frame.
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_ZQSETUP_DIALOG 102
#define IDR_MAINFRAME 128
#define IDD_PROGRESSING 135
#define IDD_DONE 136
#define IDD_OWNER_SETUP 137
#define IDD_PARENT 140

#define IDC_CLOSE_BTN 1000
// The primary and second ids are shared by several pages, so each page's click handler decides
// what they do.
#define IDC_BTN_PRIMARY 1001  // 快速安装, 选择, 完成
#define IDC_PROGRESS 1003
#define IDC_BTN_SECOND 1004   // 上一步, 立即体验
#define IDC_LABEL_FOLDER 1005
#define IDC_EDIT_FOLDER 1006
#define IDC_EDIT_NEEDED 1007
#define IDC_FREE_SPACE 1008
#define IDC_BTN_INSTALL 1009
#define IDC_LABEL_NEEDED 1010
#define IDC_LABEL_FREE 1011
#define IDC_ABOUT_OK 1012
// Given to the done page's problem static, which is created at run time.
#define IDC_STATUS 1013

#define IDM_ABOUTBOX 16

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
