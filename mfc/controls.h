// Thin wrappers of the system and common controls. Owner-drawn controls get
// their WM_DRAWITEM / WM_MEASUREITEM back from the parent in DrawItem and
// MeasureItem.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "mfc/wnd.h"

// Wraps a BUTTON window; a BS_OWNERDRAW button is painted by overriding DrawItem, which
// OnChildNotify calls when the parent reflects WM_DRAWITEM.
class CButton : public CWnd {
 public:
  // Every Create in this header ORs in WS_CHILD, so the wrappers always make child windows of
  // parent, with id passed on to CWnd::CreateEx.
  BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, "BUTTON", caption, style | WS_CHILD, rect, parent, id);
  }
  // The reply is BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, check); }
  // The state holds the check state together with the pushed and focus flags.
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight); }
  // Button types and options live in the low word of the window style; the high word holds general
  // WS_* bits.
  UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// Wraps an EDIT window; unlike the other wrappers' Create methods, this Create is virtual, so a
// subclass can change how the window is made.
class CEdit : public CWnd {
 public:
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, "EDIT", nullptr, style | WS_CHILD, rect, parent, id);
  }
  void SetSel(int start, int end, BOOL noScroll = FALSE) {
    // start 0 with end -1 selects all text, and start -1 removes the selection.
    SendMessage(EM_SETSEL, start, end);
    if (!noScroll) SendMessage(EM_SCROLLCARET);
  }
  void GetSel(int& start, int& end) const {
    // EM_GETSEL writes the start and end of the selection through the two pointers.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  }
  void ReplaceSel(const char* text, BOOL canUndo = FALSE) {
    // With canUndo set, the replacement can be undone.
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
  }
  // max counts characters; the limit applies to what the user types.
  void SetLimitText(UINT max) { SendMessage(EM_SETLIMITTEXT, max); }
  // A max of 0 lets the control use its own largest limit.
  void LimitText(int max = 0) { SendMessage(EM_LIMITTEXT, max); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
  // The cast through unsigned char keeps a character above 127 from sign-extending into a large
  // WPARAM; a 0 character shows the text plainly again.
  void SetPasswordChar(char ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch)); }
  char GetPasswordChar() const { return static_cast<char>(SendMessage(EM_GETPASSWORDCHAR)); }
  // Set by the user's edits; setting the text clears it.
  BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
};

class CStatic : public CWnd {
 public:
  BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF) {
    return CWnd::CreateEx(0, "STATIC", text, style | WS_CHILD, rect, parent, id);
  }
};

// Wraps a LISTBOX window with zero-based indices; int replies are indices or counts, with negative
// values such as LB_ERR or LB_ERRSPACE for failures.
class CListBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, "LISTBOX", nullptr, style | WS_CHILD, rect, parent, id);
  }
  // In a sorted list box (LBS_SORT) the string goes to its sorted place, and the reply is that
  // index.
  int AddString(const char* s) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s))); }
  // Unlike AddString this never sorts; an i of -1 appends at the end.
  int InsertString(int i, const char* s) {
    return static_cast<int>(SendMessage(LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(s)));
  }
  // The reply is the number of strings left.
  int DeleteString(int i) { return static_cast<int>(SendMessage(LB_DELETESTRING, i)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  // The number of rows of a list box without data (LBS_NODATA); LB_ERR for any other.
  int SetCount(int count) { return static_cast<int>(SendMessage(LB_SETCOUNT, count)); }
  // The reply is LB_ERR when nothing is selected.
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  // An i of -1 clears the selection.
  int SetCurSel(int i) { return static_cast<int>(SendMessage(LB_SETCURSEL, i)); }
  // The length excludes the terminating null; GetText uses it to size its buffer.
  int GetTextLen(int i) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, i)); }
  void GetText(int i, CString& text) const;
  // data is stored as the item's value and read back by GetItemData; the list box never interprets
  // it.
  int SetItemData(int i, DWORD_PTR data) { return static_cast<int>(SendMessage(LB_SETITEMDATA, i, data)); }
  DWORD_PTR GetItemData(int i) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, i)); }
  int GetItemRect(int i, RECT* rc) const {
    return static_cast<int>(SendMessage(LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(rc)));
  }
  // i names a row only in LBS_OWNERDRAWVARIABLE boxes; in other boxes the height applies to every
  // row.
  int SetItemHeight(int i, UINT height) { return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, i, height)); }
  // The top index is the first visible row, and SetTopIndex scrolls so that i becomes it.
  int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
  int SetTopIndex(int i) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, i)); }
  // Empty by default; an owner-drawn list box overrides DrawItem and, for variable rows,
  // MeasureItem, which OnChildNotify calls.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// Wraps a COMBOBOX window; its list part follows the same index and error rules as CListBox, with
// CB_ERR in place of LB_ERR.
class CComboBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, "COMBOBOX", nullptr, style | WS_CHILD, rect, parent, id);
  }
  int AddString(const char* s) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s))); }
  int InsertString(int i, const char* s) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(s)));
  }
  int DeleteString(int i) { return static_cast<int>(SendMessage(CB_DELETESTRING, i)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int i) { return static_cast<int>(SendMessage(CB_SETCURSEL, i)); }
  int GetLBTextLen(int i) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, i)); }
  void GetLBText(int i, CString& text) const;
  // The search starts after start and wraps around, so a start of -1 searches from the top;
  // matching ignores case, and the reply is CB_ERR when nothing matches.
  int FindStringExact(int start, const char* s) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, start, reinterpret_cast<LPARAM>(s)));
  }
  // Selects the first item whose text begins with s, searching after start as FindStringExact
  // does, and shows that item in the edit part.
  int SelectString(int start, const char* s) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, start, reinterpret_cast<LPARAM>(s)));
  }
  int SetItemData(int i, DWORD_PTR data) { return static_cast<int>(SendMessage(CB_SETITEMDATA, i, data)); }
  DWORD_PTR GetItemData(int i) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, i)); }
  // An i of -1 sets the height of the selection field; other values set the height of the list
  // items.
  int SetItemHeight(int i, UINT height) { return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, i, height)); }
  int GetItemHeight(int i) const { return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, i)); }
  // This has an effect only on CBS_DROPDOWN and CBS_DROPDOWNLIST boxes.
  void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
  BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
  BOOL GetComboBoxInfo(COMBOBOXINFO* info) const {
    // ::GetComboBoxInfo fails unless cbSize is set first, so the wrapper fills it in for callers.
    info->cbSize = sizeof(COMBOBOXINFO);
    return ::GetComboBoxInfo(m_hWnd, info);
  }
  // MAKELPARAM packs start into the low word and end into the high word; start -1 removes the
  // selection, and 0 with -1 selects all.
  BOOL SetEditSel(int start, int end) { return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end))); }
  // A max of 0 sets the largest limit the box allows.
  BOOL LimitText(int max) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, max)); }
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// Wraps the header of a list view, as returned by CListCtrl::GetHeaderCtrl; it has no Create of
// its own.
class CHeaderCtrl : public CWnd {
 public:
  int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
  BOOL GetItemRect(int i, RECT* rc) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(rc)));
  }
  // The caller sets item->mask to the fields wanted and supplies any text buffers.
  BOOL GetItem(int i, HDITEMA* item) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMA, i, reinterpret_cast<LPARAM>(item)));
  }
  // Only the fields named in item->mask change.
  BOOL SetItem(int i, HDITEMA* item) {
    return static_cast<BOOL>(SendMessage(HDM_SETITEMA, i, reinterpret_cast<LPARAM>(item)));
  }
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// Wraps a list view (WC_LISTVIEWA): rows are items and columns are subitems, subitem 0 is the
// item's own label, and item indices are zero-based.
class CListCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, WC_LISTVIEWA, nullptr, style | WS_CHILD, rect, parent, id);
  }
  // The defaults give a left-aligned heading with the control's own width and subitem.
  int InsertColumn(int col, const char* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int col) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, col)); }
  int GetColumnWidth(int col) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, col)); }
  // cx may also be LVSCW_AUTOSIZE or LVSCW_AUTOSIZE_USEHEADER, which MAKELPARAM places in the low
  // word.
  BOOL SetColumnWidth(int col, int cx) { return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, col, MAKELPARAM(cx, 0))); }
  int InsertItem(int item, const char* text);
  // The struct's mask names which fields are used; the reply is the new item's index, or -1.
  int InsertItem(const LVITEMA* item) {
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(item)));
  }
  BOOL DeleteItem(int item) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, item)); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  // The number of rows of an owner-data list (LVS_OWNERDATA), which asks its parent for
  // their text; flags are LVSICF_*.
  BOOL SetItemCountEx(int count, DWORD flags = 0) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, count, flags));
  }
  BOOL SetItemText(int item, int subItem, const char* text);
  CString GetItemText(int item, int subItem) const;
  int GetItemText(int item, int subItem, char* buffer, int size) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  DWORD_PTR GetItemData(int item) const;
  BOOL SetItemState(int item, UINT state, UINT mask);
  UINT GetItemState(int item, UINT mask) const { return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, item, mask)); }
  // The state image index sits in bits 12 to 15, and with checkboxes index 1 is unchecked and
  // index 2 checked. A state of 0x2000 gives (2 - 1) == 1, which is TRUE, while 0x1000 gives
  // FALSE.
  BOOL GetCheck(int item) const { return ((GetItemState(item, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1; }
  // Writes state image index 2 or 1 under LVIS_STATEIMAGEMASK and leaves the item's other state
  // bits as they are.
  BOOL SetCheck(int item, BOOL check = TRUE) { return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK); }
  BOOL GetItemRect(int item, RECT* rc, UINT code) const;
  BOOL GetSubItemRect(int item, int subItem, int code, RECT& rc) const;
  // An item of -1 starts the search at the top; flags such as LVNI_SELECTED choose what to find,
  // and -1 comes back when nothing matches.
  int GetNextItem(int item, int flags) const { return static_cast<int>(SendMessage(LVM_GETNEXTITEM, item, flags)); }
  int GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
  // The mark goes in lParam; the reply is the previous mark.
  int SetSelectionMark(int item) { return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, item)); }
  int HitTest(CPoint pt, UINT* flags = nullptr) const;
  // The row under the point of a click notification of this list (NM_CLICK, NM_DBLCLK,
  // NM_RCLICK, which carry an NMITEMACTIVATE), or -1 for a click on no row. Found again at
  // the click's point: under Wine the notification's own item is -1 for a click on any row
  // of a list whose columns were replaced (docs/wine.md).
  int ClickedItem(const NMHDR* nm) const;
  // With partialOk TRUE, an item that is partly visible needs no scrolling.
  BOOL EnsureVisible(int item, BOOL partialOk) { return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, item, partialOk)); }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
  // Counts the rows that fit wholly in the visible area in list or report view.
  int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // A wParam of 0 means every extended style bit is replaced by style rather than only a masked
  // set; the reply is the old styles.
  DWORD SetExtendedStyle(DWORD style) { return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style)); }
  BOOL SetBkColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, c)); }
  BOOL SetTextBkColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, c)); }
  BOOL SetTextColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, c)); }
  CHeaderCtrl* GetHeaderCtrl() const;
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Scrolling by pixels (report view: cy is rounded to whole rows by the control).
  BOOL Scroll(CSize size) { return static_cast<BOOL>(SendMessage(LVM_SCROLL, size.cx, size.cy)); }
};

class CImageList;

// Wraps a tree view (WC_TREEVIEWA); items are addressed by HTREEITEM handles, and TVI_ROOT and
// TVI_LAST are the pseudo-handles for the top level and for appending.
class CTreeCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, WC_TREEVIEWA, nullptr, style | WS_CHILD, rect, parent, id);
  }
  HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  BOOL DeleteItem(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item))); }
  // Passing TVI_ROOT to TVM_DELETEITEM removes every item.
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
  // code, a TVGN_* value, names the relation to follow from item; the reply is null when there is
  // no such item.
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  // TVGN_ROOT, TVGN_FIRSTVISIBLE and TVGN_CARET take no starting item, so null is passed.
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
  HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  // A null item clears the selection.
  BOOL SelectItem(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
  }
  // code is a TVE_* value such as TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE.
  BOOL Expand(HTREEITEM item, UINT code) {
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
  }
  BOOL EnsureVisible(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item))); }
  UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
  CString GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, const char* text);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  // TVM_GETITEMSTATE takes the item in wParam and the wanted bits in lParam.
  UINT GetItemState(HTREEITEM item, UINT mask) const {
    return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
  }
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  // Only items with inserted child items count; an item marked as having children through
  // cChildren, but not yet filled, reports FALSE.
  BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
  BOOL GetItemRect(HTREEITEM item, RECT* rc, BOOL textOnly) const;
  HTREEITEM HitTest(CPoint pt, UINT* flags = nullptr) const;
  CImageList* GetImageList(int kind) const;
  HIMAGELIST SetImageList(CImageList* list, int kind);

  // Row height in pixels; the previous height is returned.
  SHORT SetItemHeight(SHORT height) { return static_cast<SHORT>(SendMessage(TVM_SETITEMHEIGHT, height)); }
  SHORT GetItemHeight() const { return static_cast<SHORT>(SendMessage(TVM_GETITEMHEIGHT)); }
};

// Wraps a tab control (WC_TABCONTROLA) with zero-based tabs; its int replies use -1 for none or
// failure.
class CTabCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, WC_TABCONTROLA, nullptr, style | WS_CHILD, rect, parent, id);
  }
  LONG InsertItem(int item, const char* text);
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
  int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
  // The reply is the previously selected tab, or -1.
  int SetCurSel(int item) { return static_cast<int>(SendMessage(TCM_SETCURSEL, item)); }
  CSize SetItemSize(CSize size) {
    // The new width goes in the low word and the height in the high word, and the old size comes
    // back packed the same way, so a reply of 0x00140050 unpacks to 80 by 20.
    const LRESULT old = SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy));
    return CSize(LOWORD(old), HIWORD(old));
  }
  BOOL GetItemRect(int item, RECT* rc) const {
    return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, item, reinterpret_cast<LPARAM>(rc)));
  }
  BOOL GetItem(int item, TCITEMA* info) const {
    return static_cast<BOOL>(SendMessage(TCM_GETITEMA, item, reinterpret_cast<LPARAM>(info)));
  }
  // The caller fills info->pt in client coordinates; the reply is the tab under that point or -1,
  // and info->flags is set.
  int HitTest(TCHITTESTINFO* info) const { return static_cast<int>(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// Wraps a progress bar (PROGRESS_CLASSA); the position moves within the range set by SetRange or
// SetRange32.
class CProgressCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, PROGRESS_CLASSA, nullptr, style | WS_CHILD, rect, parent, id);
  }
  // PBM_SETRANGE packs both limits into 16-bit halves, so limits that do not fit in 16 bits need
  // SetRange32.
  void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
  void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, lower, upper); }
  void GetRange(int& lower, int& upper) const;
  // The reply is the previous position.
  int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, pos)); }
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
  int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, step)); }
  // Advances by the step, which is 10 unless SetStep changed it, and returns the previous
  // position; once the position passes the upper limit it starts again from the lower one.
  int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
};

// Wraps a date and time picker (DATETIMEPICK_CLASSA); the CTime overloads convert to and from
// SYSTEMTIME.
class CDateTimeCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, DATETIMEPICK_CLASSA, nullptr, style | WS_CHILD, rect, parent, id);
  }
  // GDT_VALID, or GDT_NONE for an unchecked picker (time left unchanged).
  DWORD GetTime(CTime& time) const;
  // Fills st and returns GDT_VALID, GDT_NONE or GDT_ERROR.
  DWORD GetTime(SYSTEMTIME* st) const { return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(st))); }
  BOOL SetTime(const CTime& time);
  BOOL SetTime(const SYSTEMTIME* st) {
    // A null st sends GDT_NONE, which unchecks a DTS_SHOWNONE picker instead of setting a time.
    return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, st ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(st)));
  }
  // format uses the picker's format codes, such as yyyy-MM-dd; a null format returns to the
  // style's default display.
  BOOL SetFormat(const char* format) { return static_cast<BOOL>(SendMessage(DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(format))); }
};

// Wraps a tooltip window; tools are registered with AddTool and their tips show when the mouse
// rests over them.
class CToolTipCtrl : public CWnd {
 public:
  BOOL Create(CWnd* parent, DWORD style = 0);
  // Tools are identified by window and id; `rect` is in the window's client
  // coordinates.
  BOOL AddTool(CWnd* wnd, const char* text, const RECT* rect, UINT_PTR id);
  void DelTool(CWnd* wnd, UINT_PTR id);
  void UpdateTipText(const char* text, CWnd* wnd, UINT_PTR id);
  void SetToolRect(CWnd* wnd, UINT_PTR id, const RECT* rect);
  int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
  // FALSE stops tips from showing without removing the tools.
  void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
  // Tip text wider than width pixels wraps onto more lines; the reply is the old width, or -1 if
  // none was set.
  int SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
  // Passes a mouse message to the tooltip for tools added without TTF_SUBCLASS; AddTool here
  // always sets that flag.
  void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
};
