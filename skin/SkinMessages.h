// Window messages of the skinned controls.
#pragma once
#include <windows.h>

// A skinned button tells its parent of a click (wParam: control id). The
// installer's build of the toolkit is compiled with its own value.
#ifndef ZQ_SKIN_CLICK_MSG
#define ZQ_SKIN_CLICK_MSG (WM_USER + 1)
#endif
constexpr UINT UM_BUTTON_CLICK = ZQ_SKIN_CLICK_MSG;

// The skinned edit's icon was clicked (posted to the parent): wParam the
// control id, lParam MAKELONG(4 upper half / 5 lower half, 1 left / 2 right).
constexpr UINT UM_EDIT_ICON_CLICK = WM_USER + 1010;

// Between the combo box and its parts, and from the combo to its parent.
constexpr UINT UM_COMBO_HOVER_IN = WM_USER + 1;
constexpr UINT UM_COMBO_HOVER_OUT = WM_USER + 2;
constexpr UINT UM_COMBO_LIST_HIDDEN = WM_USER + 3;
constexpr UINT UM_COMBO_LIST_RCLICK = WM_USER + 4;
constexpr UINT UM_COMBO_RCLICK = WM_USER + 5;
