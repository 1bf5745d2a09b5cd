// Resource and control ids of the uninstaller.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_ZQUNSETUP_DIALOG 102
#define IDR_MAINFRAME 128
#define IDR_PAYLOAD_NAMES 200

#define IDC_CLOSE_BTN 1000
#define IDC_UNINSTALL_PROGRESS 1001
#define IDC_UNINSTALL 1003
#define IDC_NOTE 1004

#define IDM_ABOUTBOX 16

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
