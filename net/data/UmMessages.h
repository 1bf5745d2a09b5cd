/*
 * Numbers the client's own window messages as offsets from the Win32 WM_USER base 0x0400, so they
 * can be named without windows.h. Each value must stay distinct among the client's windows;
 * UM_DOWNLOAD_PROGRESS sits at offset 1010, apart from the run of 1 to 12.
 */
#pragma once
// Window messages between the client's windows (WM_USER + n), usable without windows.h.
constexpr unsigned kWmUser = 0x0400;

constexpr unsigned UM_BUTTON_CLICK = kWmUser + 1;
constexpr unsigned UM_SELECT_PAGE = kWmUser + 2;
constexpr unsigned UM_PICK_STOCK = kWmUser + 3;
constexpr unsigned UM_DATA_ARRIVED = kWmUser + 4;
constexpr unsigned UM_QUOTE_UPDATED = kWmUser + 5;
constexpr unsigned UM_ACCOUNT_SELECTED = kWmUser + 6;
constexpr unsigned UM_SHOW_STOCK = kWmUser + 7;
constexpr unsigned UM_TOGGLE_PANEL = kWmUser + 8;
constexpr unsigned UM_HISTORY_QUERY = kWmUser + 9;
constexpr unsigned UM_REMOVE_WATCH = kWmUser + 10;
constexpr unsigned UM_USER_CHANGED = kWmUser + 11;
constexpr unsigned UM_RECONNECTED = kWmUser + 12;
constexpr unsigned UM_DOWNLOAD_PROGRESS = kWmUser + 1010;
