// Resource ids of the test dialogs.
#pragma once
#define IDD_FORM 101
#define IDD_BARE 102
#define IDC_EDIT 1001
#define IDC_OWNERDRAW 1002
#define IDC_LIST 1003
