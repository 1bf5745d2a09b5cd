/*
 * Applies the shared skin to the admin pages' controls and places and switches their sub-pages.
 * Each skin helper starts with AdoptControl, which gives the control the page's memory DC as
 * background and the transparent flag, and then sets images from Res paths; pages call these
 * helpers from OnInitDialog, after DDX has attached the controls. FillList and FillAccountTree
 * load the sample data from PageSamples. ShowSubPage lets DecideSubPage choose between refocusing,
 * switching and ignoring, and keeps the caller's `current` index as the only state between calls.
 * Place and PlaceSubPages run from OnSize and skip windows not yet created.
 */
#include "PageSkins.h"

#include "skin/UiTheme.h"

namespace admin {

namespace {
// Nine-grid margins in pixels for stretching border images: 2 for list, header and tree rows, 3
// for input and date frames, and 9 for the search frame.
const RECT kGrid2 = {2, 2, 2, 2}, kGrid3 = {3, 3, 3, 3}, kGrid9 = {9, 9, 9, 9};
}

// With a null font, both the window and the skin keep the fonts they had. Otherwise the same font
// goes to the window and, through its m_hObject handle, to the skin's drawing.
void AdoptControl(CSkinDialog& page, ISkinControl& skin, CWnd& window, CFont* font) {
  skin.SetParentDC(page.GetMemDC());
  skin.m_bTransparent = TRUE;
  if (font) {
    window.SetFont(font);
    skin.SetFont(static_cast<HFONT>(font->m_hObject));
  }
}

void Place(CWnd& window, const Box& box) {
  // OnSize can arrive before a control's window exists; the m_hWnd check turns that call into
  // nothing. The flags keep the z-order and leave activation alone.
  if (window.m_hWnd) window.SetWindowPos(nullptr, box.x, box.y, box.cx, box.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The header is adopted as a control of its own, with its own background and font. Row images are
// skipped for kListHeaderOnly, check images are added only for kListRowAndCheckImages, and the row
// height is 30 in every case.
void SkinList(CSkinDialog& page, CSkinListCtrl& list, CFont& font, ListRows rows) {
  AdoptControl(page, list, list, &font);
  AdoptControl(page, list.m_header, list.m_header, &font);
  list.m_header.SetBackImage("Res\\ListCtrl\\folder_nav_item_bg_hover.png", &kGrid2);
  list.m_header.SetPressedImage("Res\\ListCtrl\\folder_nav_item_bg_pressed.png", &kGrid2);
  list.m_header.SetSeparatorImage("Res\\ListCtrl\\category_sep.png");
  if (rows != kListHeaderOnly) {
    list.SetHoverItemImage("Res\\ListCtrl\\item_bg_hover.png", &kGrid2);
    list.SetSelectedItemImage("Res\\ListCtrl\\item_bg_selected.png", &kGrid2);
  }
  if (rows == kListRowAndCheckImages) list.SetCheckImages("Res\\ListCtrl\\check.png", "Res\\ListCtrl\\uncheck.png");
  list.SetItemHeight(30);
}

// Columns are inserted first, then rowCount copies of the one row. Cell 0 goes in through
// InsertRow, or an empty string if the row has no cells, and cells from 1 on go in with
// SetItemText. Columns past row.size() stay blank: the accounts sample gives 8 rows with 5 of 14
// cells filled.
void FillList(CSkinListCtrl& list, const ListSample& sample) {
  for (size_t c = 0; c < sample.columns.size(); ++c)
    list.InsertColumn(static_cast<int>(c), sample.columns[c].title, LVCFMT_LEFT, sample.columns[c].width);
  for (int r = 0; r < sample.rowCount; ++r) {
    const int row = list.InsertRow(r, sample.row.empty() ? "" : sample.row[0]);
    for (size_t c = 1; c < sample.row.size(); ++c) list.SetItemText(row, static_cast<int>(c), sample.row[c]);
  }
}

void SkinSearchBox(CSkinDialog& page, CSkinEdit& edit) {
  AdoptControl(page, edit, edit, &g_theme.m_fontNormal);
  edit.SetFrameImage("Res\\Edit\\edit_border.png", &kGrid9);
  edit.SetIcon("Res\\Edit\\serach.png", TRUE, CSkinEdit::ICON_LEFT);
  edit.SetCueText("用户名/ID");
  edit.ShowCueText(TRUE);
  // A zero move and size with SWP_FRAMECHANGED makes Windows recompute the non-client area, so the
  // new frame and icon take effect at once.
  edit.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void SkinInputBox(CSkinDialog& page, CSkinEdit& edit) {
  // No font is passed, so the input box keeps the dialog's font.
  AdoptControl(page, edit, edit);
  edit.SetFrameImage("Res\\Edit\\frameBorderEffect_normalDraw.png", &kGrid3);
  edit.SetHotFrameImage("Res\\Edit\\frameBorderEffect_mouseDownDraw.png", &kGrid3);
  edit.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void SkinPushButton(CSkinDialog& page, CSkinButton& button, const char* image, CFont* font) {
  AdoptControl(page, button, button, font);
  // One image for all four states, so the button looks the same whether normal, hot, pressed or
  // disabled.
  button.SetImages(image, image, image, image);
  button.SetDrawStyle(BTN_PUSH);
}

void SkinDatePicker(CSkinDialog& page, CSkinDateTimeCtrl& picker) {
  AdoptControl(page, picker, picker);
  picker.SetFrameImage("Res\\Edit\\frameBorderEffect_normalDraw.png", &kGrid3);
  picker.SetHotFrameImage("Res\\Edit\\frameBorderEffect_mouseDownDraw.png", &kGrid3);
  picker.SetDropButtonImage("Res\\ComboBox\\login_inputbtn_highlight.png");
  picker.SetDropButtonHotImage("Res\\ComboBox\\login_inputbtn_down.png");
}

namespace {
// Only the number of texts matters here. The items are named by NameTabs after their size and
// images are set.
void AddTabs(CSkinTabCtrl& tabs, const std::vector<const char*>& texts) {
  for (size_t i = 0; i < texts.size(); ++i) tabs.AddItem(static_cast<int>(i), 0);
}
void NameTabs(CSkinTabCtrl& tabs, const std::vector<const char*>& texts) {
  for (size_t i = 0; i < texts.size(); ++i) tabs.SetItemText(static_cast<int>(i), texts[i]);
  // Selecting tab 0 does not show a sub-page; each page calls ShowPage(0) itself to match.
  tabs.SetCurSel(0);
}
}  // namespace

void SkinFlatTabs(CSkinDialog& page, CSkinTabCtrl& tabs, const std::vector<const char*>& texts, int cx, int cy) {
  AdoptControl(page, tabs, tabs, &g_theme.m_fontNormal);
  AddTabs(tabs, texts);
  tabs.SetItemSize(CSize(cx, cy));
  tabs.SetItemImages("Res\\TabCtrl\\tab_before.png", "Res\\TabCtrl\\tab_before.png", "Res\\TabCtrl\\tab_end.png",
                     nullptr);
  NameTabs(tabs, texts);
}

void SkinRaisedTabs(CSkinDialog& page, CSkinTabCtrl& tabs, const std::vector<const char*>& texts, CFont& font,
                    COLORREF normalText, COLORREF selectedText) {
  AdoptControl(page, tabs, tabs, &font);
  AddTabs(tabs, texts);
  // Raised tabs have a fixed 80 by 39 item size; flat tabs take theirs from the caller.
  tabs.SetItemSize(CSize(80, 39));
  tabs.SetTextColors(normalText, selectedText);
  tabs.SetItemImages("res\\TabCtrl\\normal.png", "Res\\TabCtrl\\Hoven.png", "Res\\TabCtrl\\down.png", &kGrid2);
  tabs.SetBackImage("res\\TabCtrl\\back.png", &kGrid2);
  NameTabs(tabs, texts);
}

void FillAccountTree(CSkinDialog& page, CSkinTreeCtrl& tree, bool expandGroups) {
  AdoptControl(page, tree, tree);
  // The item height of 26 is sent straight to the tree control as the message's wParam.
  tree.SendMessage(TVM_SETITEMHEIGHT, 26);
  const TreeSample sample = AccountTreeSample();
  HTREEITEM root = tree.InsertItem(sample.root);
  tree.SetItemIcon(root, sample.rootIcon);
  // Every user is inserted under every group, so the same two users appear in both groups. The
  // root is expanded after all children are in place, whatever expandGroups says.
  for (const char* group : sample.groups) {
    HTREEITEM item = tree.InsertItem(group, root);
    for (const char* user : sample.users) tree.InsertItem(user, item);
    if (expandGroups) tree.Expand(item, TVE_EXPAND);
  }
  tree.Expand(root, TVE_EXPAND);
  tree.SetExpandImage("Res\\TreeCtrl\\Button.png");
  tree.SetHoverImage("Res\\TreeCtrl\\LIST_ITEM_SELECT.png", &kGrid2);
  tree.SetSelectedImage("Res\\TreeCtrl\\LIST_ITEM_DOWN.png", &kGrid2);
}

HBRUSH TransparentCtlColor(CDC* dc, UINT ctlColor, HBRUSH fallback) {
  dc->SetBkMode(TRANSPARENT);
  // The background mode is transparent for every control. Only statics get the null stock brush,
  // so nothing is painted behind their text; all other controls get `fallback`.
  return ctlColor == CTLCOLOR_STATIC ? static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)) : fallback;
}

// Returns with no change for an index out of range. On the same index it only refocuses, and even
// then it checks the range and the window, because `current` is -1 before the first show.
void ShowSubPage(std::vector<CDlgControlItem*>& pages, int& current, int index, const Box& box, CWnd* parent) {
  const int count = static_cast<int>(pages.size());
  switch (DecideSubPage(index, current, count)) {
    case SubPageStep::Ignore:
      return;
    case SubPageStep::Refocus:
      if (current >= 0 && current < count && pages[current]->m_hWnd) pages[current]->SetFocus();
      return;
    case SubPageStep::Switch:
      break;
  }
  // The previous page is read before `current` is overwritten. `current` then takes the same
  // 16-bit value DecideSubPage judged. Example: index 1 with current 0 and two pages shows
  // pages[1] and then hides pages[0].
  CDlgControlItem* previous = current >= 0 && current < count ? pages[current] : nullptr;
  current = SubPageIndex(index);
  CDlgControlItem* next = pages[current];
  const RECT rc = {box.x, box.y, box.Right(), box.Bottom()};
  next->ShowAt(rc, parent);
  if (next->m_hWnd) next->SetFocus();
  // The old page is hidden only after the new one is shown and focused, and never when it is the
  // same object.
  if (previous && previous != next && previous->m_hWnd) previous->ShowWindow(SW_HIDE);
}

void PlaceSubPages(std::vector<CDlgControlItem*>& pages, const Box& box) {
  // Pages never shown have no window, so Place skips them; they get their box from ShowSubPage
  // when first shown.
  for (CDlgControlItem* page : pages) Place(*page, box);
}

}  // namespace admin
