// The user store brings in Winsock, which must come before windows.h.
#include "UserStore.h"

#include "AccountControls.h"

#include <vector>

#include "AccountRules.h"
#include "SecureClear.h"
#include "app/MessageBoxQueue.h"
#include "skin/UiTheme.h"

namespace accounts {

// Border margins passed along with the frame and item images; kGrid3 for edits and combos, kGrid2
// for list images.
const RECT kGrid3 = {3, 3, 3, 3};
const RECT kGrid2 = {2, 2, 2, 2};

void SetupAccountCombo(CSkinComboBox& combo, HDC parentDC, COLORREF editText) {
  combo.SetFrameImage("Res\\ComboBox\\frameBorderEffect_normalDraw.png", &kGrid3);
  combo.SetHotFrameImage("Res\\ComboBox\\frameBorderEffect_mouseDownDraw.png", &kGrid3);
  combo.SetDropButtonImage("Res\\ComboBox\\login_inputbtn_highlight.png");
  combo.SetDropButtonHotImage("Res\\ComboBox\\login_inputbtn_down.png");
  combo.SetDropButtonPressedImage("Res\\ComboBox\\login_inputbtn_down.png");
  combo.SetParentDC(parentDC);
  combo.SetDropWidth(23);
  // In the combo item-height call, index -1 sets the height of the selection field rather than of
  // a list item.
  combo.SetItemHeight(-1, 23);
  combo.SetReadOnly();
  combo.SetEditTextColor(editText);
  combo.SetFont(&g_theme.m_fontNormal);
  combo.SetListItemHeight(20);
  if (CSkinComboBox_ListBox* list = combo.GetListBox()) {
    list->SetHotFrameImage("Res\\Edit\\frameBorderEffect_mouseDownDraw.png", &kGrid3);
    list->SetSelectedItemImage("Res\\ComboBox\\listitem_select.png", &kGrid3);
    list->SetBorderColor(0xC08D37);
  }
}

void FillGroupCombo(CSkinComboBox& combo) {
  // Works on a copy of the group map taken once from the user store.
  const GroupMemberMap groups = g_UserStore.GetGroupMap();
  for (const auto& entry : groups) {
    const int item = combo.AddString(entry.first.UserName().c_str());
    // Negative AddString results are failures, and those items get no data. The id passes through
    // uint32 and SelectedItemData reverses the casts, so an id of -5 is stored as 0xFFFFFFFB and
    // read back as -5.
    if (item >= 0) combo.SetItemData(item, static_cast<DWORD_PTR>(static_cast<std::uint32_t>(entry.first.m_UserID)));
  }
  // The first item is selected only when at least one group was added.
  if (combo.GetCount() > 0) combo.SetCurSel(0);
}

int SelectedItemData(const CSkinComboBox& combo) {
  const int item = combo.GetCurSel();
  if (item < 0) return CB_ERR;
  return static_cast<int>(static_cast<std::uint32_t>(combo.GetItemData(item)));
}

int ItemWithData(const CSkinComboBox& combo, int data) {
  for (int item = 0; item < combo.GetCount(); ++item)
    if (static_cast<int>(static_cast<std::uint32_t>(combo.GetItemData(item))) == data) return item;
  return CB_ERR;
}

void SetupFrameEdit(CSkinEdit& edit, HDC parentDC) {
  edit.SetFrameImage("Res\\Edit\\frameBorderEffect_normalDraw.png", &kGrid3);
  edit.SetHotFrameImage("Res\\Edit\\frameBorderEffect_mouseDownDraw.png", &kGrid3);
  edit.SetParentDC(parentDC);
  // SWP_FRAMECHANGED makes Windows recalculate and redraw the non-client frame, so the new frame
  // images take effect without moving or resizing.
  edit.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void SetupDatePicker(CSkinDateTimeCtrl& picker, HDC parentDC) {
  picker.SetFrameImage("Res\\Edit\\frameBorderEffect_normalDraw.png", &kGrid3);
  picker.SetHotFrameImage("Res\\Edit\\frameBorderEffect_mouseDownDraw.png", &kGrid3);
  picker.SetDropButtonImage("Res\\ComboBox\\login_inputbtn_highlight.png");
  picker.SetDropButtonHotImage("Res\\ComboBox\\login_inputbtn_down.png");
  picker.SetParentDC(parentDC);
}

void SetupPushButton(CSkinButton& button, const char* image, HDC parentDC) {
  button.SetImages(image, image, image, image);
  button.SetDrawStyle(BTN_PUSH);
  button.SetParentDC(parentDC);
}

std::string WindowText(const CWnd& wnd) {
  const int length = wnd.GetWindowTextLength();
  // An empty edit returns at once. Otherwise the buffer holds length + 1 characters for the
  // terminator, and only the characters actually read are kept.
  if (length <= 0) return std::string();
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
  const int read = wnd.GetWindowText(buffer.data(), length + 1);
  std::string text(buffer.data(), read > 0 ? static_cast<std::size_t>(read) : 0);
  // The temporary buffer is wiped, so only the returned string keeps the text.
  SecureClear(buffer.data(), buffer.size());
  return text;
}

void ShowCarriedAmount(CSkinEdit& edit, const std::string& text, std::size_t field, bool carried,
                       std::uint64_t clock, EditMarks* marks, std::string* whenLeft) {
  if (!carried || !marks->ShowsAfterChange(field, true, clock)) return;
  // An edit with focus keeps the manager's text and caret; the value waits in whenLeft until
  // ShowWhenLeft.
  if (::GetFocus() == edit.m_hWnd) {
    *whenLeft = text;
    marks->ShowWhenLeft(field);
    return;
  }
  // SetWindowText clears the edit's modify flag, so this write is not reported to OnEdited as
  // typing.
  edit.SetWindowText(text.c_str());
  marks->Shown(field);
}

void ShowWhenLeft(CSkinEdit& edit, std::size_t field, const std::string& whenLeft, EditMarks* marks) {
  // The text is written only when the marks say the field is due on leaving.
  if (marks->Left(field)) edit.SetWindowText(whenLeft.c_str());
}

int PickerDate(const CDateTimeCtrl& picker) {
  // The zeroed SYSTEMTIME leaves every field but the date at 0.
  SYSTEMTIME st = {};
  picker.GetTime(&st);
  return DateToYmd(CalendarDate{st.wYear, st.wMonth, st.wDay});
}

void SetPickerDate(CDateTimeCtrl& picker, std::int64_t ymd) {
  CalendarDate date;
  if (!YmdToDate(ymd, &date)) return;
  SYSTEMTIME st = {};
  st.wYear = static_cast<WORD>(date.year);
  st.wMonth = static_cast<WORD>(date.month);
  st.wDay = static_cast<WORD>(date.day);
  picker.SetTime(&st);
}

// Mode 2 is the notice box; the text goes out unchanged.
void ShowResultBox(CWnd* parent, const std::string& text) { ShowMessageBox(parent, 2, text); }

}  // namespace accounts
