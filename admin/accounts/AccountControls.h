#pragma once
// Control set-up shared by the account pages and popups, and their small readers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "EditMarks.h"

#include "skin/SkinButton.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinDateTimeCtrl.h"
#include "skin/SkinEdit.h"

namespace accounts {

extern const RECT kGrid3;
extern const RECT kGrid2;

// The skinned combo of the account pages: frames, drop button, read-only field 23 high,
// list items 20 high, the given edit text colour.
void SetupAccountCombo(CSkinComboBox& combo, HDC parentDC, COLORREF editText);
// One item per group of the user store (name, id as item data), the first selected.
void FillGroupCombo(CSkinComboBox& combo);
// The item data of the selected item, or CB_ERR (-1) when none is selected.
int SelectedItemData(const CSkinComboBox& combo);
// The first item whose data is `data`, or CB_ERR (-1) when none is.
int ItemWithData(const CSkinComboBox& combo, int data);
void SetupFrameEdit(CSkinEdit& edit, HDC parentDC);
void SetupDatePicker(CSkinDateTimeCtrl& picker, HDC parentDC);
// The four state images of one picture, push style.
void SetupPushButton(CSkinButton& button, const char* image, HDC parentDC);

std::string WindowText(const CWnd& wnd);
// After an answered change, accepted or refused: `text`, the store's value, into the edit
// of the tab's field `field` when the change carried that field and the manager has not
// typed into it since. An edit the manager is in keeps its text and caret until left
// (ShowWhenLeft, with `text` kept in `whenLeft`); no submit carries it meanwhile.
void ShowCarriedAmount(CSkinEdit& edit, const std::string& text, std::size_t field, bool carried,
                       std::uint64_t clock, EditMarks* marks, std::string* whenLeft);
// The manager left the edit of `field`: the store's value kept for it shows now, when due.
void ShowWhenLeft(CSkinEdit& edit, std::size_t field, const std::string& whenLeft, EditMarks* marks);
int PickerDate(const CDateTimeCtrl& picker);
// Shows the yyyymmdd date; anything that is no date leaves the picker as it is.
void SetPickerDate(CDateTimeCtrl& picker, std::int64_t ymd);

// The notice box (mode 2) with the text, over the window that takes the input now.
void ShowResultBox(CWnd* parent, const std::string& text);

}  // namespace accounts
