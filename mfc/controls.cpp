/*
 * Out-of-line parts of the control wrappers: each method fills the structure a control message
 * expects, sends it with SendMessage to the wrapper's window and unpacks the reply. Owner-draw
 * controls send WM_DRAWITEM to their virtual DrawItem from OnChildNotify, and list and combo boxes
 * also send WM_MEASUREITEM to MeasureItem; every other reflected message goes on to
 * CWnd::OnChildNotify. The text readers size a CString buffer from a length query or by growing
 * it. The tooltip methods share one helper that builds the window-and-id key by which the control
 * finds a tool.
 */
#include "mfc/controls.h"

namespace {

// Owner-draw messages reflected from the parent go to the control's virtual
// DrawItem; false for anything else, which goes to the map's reflection entries.
template <class Control>
bool ReflectDraw(Control* control, UINT message, LPARAM lParam, LRESULT* result) {
  // Only WM_DRAWITEM is handled here; lParam carries the DRAWITEMSTRUCT the parent received.
  if (message != WM_DRAWITEM) return false;
  control->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  // A null result is allowed; TRUE tells the sender that the item was drawn.
  if (result) *result = TRUE;
  return true;
}

// The same for lists that also measure their items.
template <class Control>
bool ReflectDrawOrMeasure(Control* control, UINT message, LPARAM lParam, LRESULT* result) {
  // Measure requests are checked first and anything else falls through to the draw test, so a list
  // box or combo box handles both messages and nothing more.
  if (message != WM_MEASUREITEM) return ReflectDraw(control, message, lParam, result);
  control->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
  if (result) *result = TRUE;
  return true;
}

// Reads item text of a list or combo box by its length and text messages.
void ReadItemText(const CWnd& box, UINT lengthMessage, UINT textMessage, int i, CString& text) {
  // The length message returns the item's character count without the terminator, or a negative
  // error such as LB_ERR for an index out of range.
  const int n = static_cast<int>(box.SendMessage(lengthMessage, i));
  // On an error the caller gets empty text rather than the string's old contents.
  if (n < 0) {
    text.Empty();
    return;
  }
  // One extra character leaves room for the terminating null that the text message writes; for a
  // length of 5 the buffer holds 6.
  box.SendMessage(textMessage, i, reinterpret_cast<LPARAM>(text.GetBufferSetLength(n + 1)));
  // With no argument ReleaseBuffer measures up to the null, so the string ends where the control's
  // copy ends.
  text.ReleaseBuffer();
}

}  // namespace

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Draw messages stop here; all others continue to the base class.
  if (ReflectDraw(this, message, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (ReflectDraw(this, message, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (ReflectDraw(this, message, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (ReflectDraw(this, message, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // List boxes also answer WM_MEASUREITEM, which owner-drawn boxes get when their rows need a
  // height.
  if (ReflectDrawOrMeasure(this, message, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (ReflectDrawOrMeasure(this, message, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

void CListBox::GetText(int i, CString& text) const { ReadItemText(*this, LB_GETTEXTLEN, LB_GETTEXT, i, text); }

void CComboBox::GetLBText(int i, CString& text) const { ReadItemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, i, text); }

// The heading text and format are always sent; width and subitem are sent only when the caller
// passes a value other than -1, so otherwise the control keeps its own defaults.
int CListCtrl::InsertColumn(int col, const char* heading, int format, int width, int subItem) {
  LVCOLUMNA column = {};
  column.mask = LVCF_FMT | LVCF_TEXT;
  column.fmt = format;
  column.pszText = const_cast<char*>(heading);
  if (width != -1) {
    column.mask |= LVCF_WIDTH;
    column.cx = width;
  }
  if (subItem != -1) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = subItem;
  }
  // The reply is the new column's index, or -1 on failure.
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, col, reinterpret_cast<LPARAM>(&column)));
}

// Builds a text-only LVITEM at index item (subitem 0) and forwards it to the struct overload; the
// control returns the index it actually used, which can differ in a sorted list.
int CListCtrl::InsertItem(int item, const char* text) {
  LVITEMA info = {};
  info.mask = LVIF_TEXT;
  info.iItem = item;
  info.pszText = const_cast<char*>(text);
  return InsertItem(&info);
}

BOOL CListCtrl::SetItemText(int item, int subItem, const char* text) {
  LVITEMA info = {};
  // LVM_SETITEMTEXT reads only iSubItem and pszText, so no mask is set; the row comes from wParam.
  info.iSubItem = subItem;
  info.pszText = const_cast<char*>(text);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, item, reinterpret_cast<LPARAM>(&info)));
}

int CListCtrl::GetItemText(int item, int subItem, char* buffer, int size) const {
  LVITEMA info = {};
  info.iSubItem = subItem;
  info.pszText = buffer;
  // cchTextMax counts the terminating null, so at most size - 1 characters are copied; the reply
  // is the number copied.
  info.cchTextMax = size;
  return static_cast<int>(SendMessage(LVM_GETITEMTEXTA, item, reinterpret_cast<LPARAM>(&info)));
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  // The control reports only what fits; grow until the text is shorter.
  for (int size = 256;; size *= 4) {
    CString text;
    const int n = GetItemText(item, subItem, text.GetBufferSetLength(size), size);
    // ReleaseBuffer(n) sets the length to the count the control reported.
    text.ReleaseBuffer(n);
    // A reply of size - 1 means the text may have been cut, so the loop retries with a buffer four
    // times larger. For a 300-character cell the 256 pass returns 255 and the 1024 pass returns
    // 300, which ends the loop. On the seventh pass, at 1 << 20, the text is returned as read.
    if (n < size - 1 || size >= (1 << 20)) return text;
  }
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  LVITEMA info = {};
  // Only LVIF_PARAM is set, so LVM_SETITEM leaves the item's text and state alone.
  info.mask = LVIF_PARAM;
  info.iItem = item;
  info.lParam = static_cast<LPARAM>(data);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&info)));
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
  LVITEMA info = {};
  info.mask = LVIF_PARAM;
  info.iItem = item;
  // The reply is ignored; for an item that does not exist lParam keeps its zeroed value and 0 is
  // returned.
  SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
  return static_cast<DWORD_PTR>(info.lParam);
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LVITEMA info = {};
  // LVM_SETITEMSTATE reads only state and stateMask; bits outside mask keep their value, and an
  // item of -1 applies the change to every item.
  info.state = state;
  info.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&info)));
}

BOOL CListCtrl::GetItemRect(int item, RECT* rc, UINT code) const {
  // LVM_GETITEMRECT takes its input in the output rectangle: left carries the LVIR_* code that
  // names which part of the item to measure.
  rc->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(rc)));
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int code, RECT& rc) const {
  // For LVM_GETSUBITEMRECT, top carries the subitem and left the LVIR_* code until the call
  // overwrites the whole rectangle.
  rc.top = subItem;
  rc.left = code;
  return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, item, reinterpret_cast<LPARAM>(&rc)));
}

int CListCtrl::HitTest(CPoint pt, UINT* flags) const {
  LVHITTESTINFO info = {};
  info.pt = pt;
  // The reply is the row under pt in client coordinates, or -1; info.flags tells where on or
  // around an item the point fell.
  const int item = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  if (flags) *flags = info.flags;
  return item;
}

int CListCtrl::ClickedItem(const NMHDR* nm) const {
  // ptAction is in the list's client coordinates, the same space HitTest expects.
  return HitTest(CPoint(reinterpret_cast<const NMITEMACTIVATE*>(nm)->ptAction));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  if (!header) return nullptr;
  // A permanent wrapper already attached to the header, such as a subclassed CHeaderCtrl, is
  // returned so that its DrawItem and OnChildNotify overrides stay in use; dynamic_cast yields
  // null when the attached object is another CWnd type.
  if (auto* permanent = dynamic_cast<CHeaderCtrl*>(FromHandlePermanent(header))) return permanent;
  // Otherwise a CHeaderCtrl is borrowed for the handle through BorrowAs.
  return BorrowAs<CHeaderCtrl>(header);
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCTA insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = const_cast<char*>(text);
  // The reply is the new item's handle, or null when the insertion failed.
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCTA insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  // Both image indices are sent, so the item shows image normally and selectedImage while it is
  // selected.
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<char*>(text);
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  // The zeroed buffer makes a failed TVM_GETITEM return an empty string; text longer than 1023
  // characters comes back cut to fit.
  char buffer[1024] = {};
  TVITEMA info = {};
  info.mask = TVIF_TEXT;
  info.hItem = item;
  info.pszText = buffer;
  info.cchTextMax = sizeof buffer;
  SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
  // The result is built from info.pszText, the pointer as it stands after the call.
  return CString(info.pszText);
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text) {
  TVITEMA info = {};
  info.mask = TVIF_TEXT;
  info.hItem = item;
  info.pszText = const_cast<char*>(text);
  return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&info)));
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  TVITEMA info = {};
  info.mask = TVIF_PARAM;
  info.hItem = item;
  // As in the list's GetItemData, an unknown item leaves lParam at zero.
  SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
  return static_cast<DWORD_PTR>(info.lParam);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  TVITEMA info = {};
  info.mask = TVIF_PARAM;
  info.hItem = item;
  info.lParam = static_cast<LPARAM>(data);
  return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  TVITEMA info = {};
  info.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  info.hItem = item;
  const BOOL ok = static_cast<BOOL>(SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info)));
  // The outputs are written even when the call fails, and then hold the zeroed fields, 0 and 0.
  image = info.iImage;
  selectedImage = info.iSelectedImage;
  return ok;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rc, BOOL textOnly) const {
  *reinterpret_cast<HTREEITEM*>(rc) = item;
  return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rc)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* flags) const {
  TVHITTESTINFO info = {};
  info.pt = pt;
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  if (flags) *flags = info.flags;
  return item;
}

CImageList* CTreeCtrl::GetImageList(int kind) const {
  // kind names which list to fetch, such as TVSIL_NORMAL or TVSIL_STATE; CImageList::FromHandle
  // wraps the returned handle.
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, kind)));
}

HIMAGELIST CTreeCtrl::SetImageList(CImageList* list, int kind) {
  // A null list sends a null handle, which removes the tree's list of that kind; the previous
  // handle is returned.
  return reinterpret_cast<HIMAGELIST>(
      SendMessage(TVM_SETIMAGELIST, kind, reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
}

LONG CTabCtrl::InsertItem(int item, const char* text) {
  TCITEMA info = {};
  info.mask = TCIF_TEXT;
  info.pszText = const_cast<char*>(text);
  // The reply is the new tab's index, or -1 on failure.
  return static_cast<LONG>(SendMessage(TCM_INSERTITEMA, item, reinterpret_cast<LPARAM>(&info)));
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
  PBRANGE range = {};
  // PBRANGE receives both limits whatever wParam selects; only the unused return value depends on
  // wParam.
  SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
  lower = range.iLow;
  upper = range.iHigh;
}

DWORD CDateTimeCtrl::GetTime(CTime& time) const {
  SYSTEMTIME st = {};
  const DWORD result = GetTime(&st);
  // The SYSTEMTIME is converted to CTime only when the reply is valid.
  if (result == GDT_VALID) time = CTime(st);
  return result;
}

BOOL CDateTimeCtrl::SetTime(const CTime& time) {
  SYSTEMTIME st = {};
  // When the CTime cannot be converted, && stops before SetTime and the control is not touched.
  return time.GetAsSystemTime(st) && SetTime(&st);
}

namespace {
// Every tooltip message here finds its tool by hwnd and uId, so this key is all DelTool needs.
TTTOOLINFOA ToolInfo(CWnd* wnd, UINT_PTR id) {
  TTTOOLINFOA info = {};
  info.cbSize = TTTOOLINFOA_V2_SIZE;  // accepted by every common-controls version
  info.hwnd = wnd->m_hWnd;
  info.uId = id;
  return info;
}
}  // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  // WS_EX_TOPMOST keeps tips above other windows; CW_USEDEFAULT for every coordinate leaves
  // placement to the control, which positions each tip as it shows it.
  return CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const char* text, const RECT* rect, UINT_PTR id) {
  TTTOOLINFOA info = ToolInfo(wnd, id);
  // TTF_SUBCLASS lets the tooltip watch the tool window's mouse messages itself, so this tool
  // needs no RelayEvent calls.
  info.uFlags = TTF_SUBCLASS;
  info.lpszText = const_cast<char*>(text);
  // A null rect leaves the tool's area zeroed.
  if (rect) info.rect = *rect;
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id) {
  TTTOOLINFOA info = ToolInfo(wnd, id);
  SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* wnd, UINT_PTR id) {
  TTTOOLINFOA info = ToolInfo(wnd, id);
  // Only the text changes; the tool's flags and rectangle stay as they were added.
  info.lpszText = const_cast<char*>(text);
  SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR id, const RECT* rect) {
  TTTOOLINFOA info = ToolInfo(wnd, id);
  // rect is dereferenced, so here it must not be null, unlike in AddTool.
  info.rect = *rect;
  SendMessage(TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&info));
}
