/*
 * Builds a showcase window of the skinned controls, with each column of a row forced into a
 * different state, and paints the panels beneath them in the current style's palette. OnInitDialog
 * sizes the window and runs BuildButtons, BuildInputs and BuildLists; each creates its controls at
 * fixed spots and passes them to Adopt, which hands over the dialog's memory DC. DrawBackground
 * paints the title band, seven captioned panels and an off-screen render of the menu. When a
 * screenshot name is given, a one-shot timer captures the window, records whether the PNG was
 * saved, and closes the dialog.
 */
#include "skin/gallery/GalleryDlg.h"

#include <vector>

#include "skin/SkinRender.h"
#include "skin/UiTheme.h"
#include "skin/gallery/gallery_ids.h"
#include "window_capture.h"

namespace {

// The top kTitleHeight pixels are both the painted title band and the area OnNcHitTest reports as
// caption, so the two must agree.
constexpr int kWidth = 1000, kHeight = 700, kTitleHeight = 44;
// Identifies the one-shot capture timer; OnTimer passes any other id on to Default.
constexpr UINT_PTR kScreenshotTimer = 1;
// Each RECT has the same value on all four sides and is passed by address to the image setters
// below.
const RECT kGrid2 = {2, 2, 2, 2}, kGrid3 = {3, 3, 3, 3}, kGrid9 = {9, 9, 9, 9};

// Captions of the four push-button columns, in the order of their forced states: normal, hover,
// pressed, disabled.
const char* const kStateNames[4] = {"普通", "悬停", "按下", "禁用"};

}  // namespace

BEGIN_MESSAGE_MAP(CGalleryDlg, CSkinDialog)
  ON_WM_TIMER()
  ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CGalleryDlg::CGalleryDlg(int style, std::wstring screenshot)
    : CSkinDialog(IDD_GALLERY), m_style(style), m_screenshot(std::move(screenshot)) {}

// Each control draws onto the dialog's memory DC and takes the normal theme font. Every caller
// runs this after Create, because SetFont acts on the window.
void CGalleryDlg::Adopt(ISkinControl& control, CWnd& window) {
  control.SetParentDC(GetMemDC());
  window.SetFont(&g_theme.m_fontNormal);
}

// The window is placed topmost at (60, 40) without being activated before the base class
// initialises. The controls are built next, and the screenshot timer waits 900 ms before the
// capture.
BOOL CGalleryDlg::OnInitDialog() {
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 60, 40, kWidth, kHeight, SWP_NOACTIVATE);
  CSkinDialog::OnInitDialog();
  SetWindowText(m_style == 2 ? "皮肤控件一览 - 清新风格" : "皮肤控件一览 - 经典风格");
  BuildButtons();
  BuildInputs();
  BuildLists();
  if (!m_screenshot.empty()) SetTimer(kScreenshotTimer, 900);
  return TRUE;
}

// Four columns 76 pixels apart, at x = 30, 106, 182 and 258. Each column shows one state of a push
// button, a close button, a check box and a radio button.
void CGalleryDlg::BuildButtons() {
  const COLORREF text = g_theme.m_clrPalette[PAL_TEXT];
  for (int i = 0; i < 4; ++i) {
    const int x = 30 + i * 76;
    CGalleryButton& push = m_push[i];
    push.Create(kStateNames[i], WS_VISIBLE | BS_PUSHBUTTON, CRect(x, 88, x + 70, 114), this, 1100 + i);
    push.SetImages("Res\\Button\\switch_normal.png", "Res\\Button\\submit_normal.png", "Res\\Button\\submit_normal.png",
                   "Res\\login\\retry.png");
    // Column 0 is normal, column 1 hover, and column 2 hover and pressed. Column 3 is shown
    // disabled by the next line instead.
    push.ShowState(i == 1 || i == 2, i == 2);
    if (i == 3) push.EnableWindow(FALSE);
    Adopt(push, push);

    CGalleryButton& close = m_close[i];
    // A 17 by 16 button placed 26 pixels into its column.
    close.Create("", WS_VISIBLE | BS_PUSHBUTTON, CRect(x + 26, 126, x + 43, 142), this, 1110 + i);
    close.SetImages("Res\\Button\\btn_close_normal.png", "Res\\Button\\btn_close_normal.png",
                    "Res\\Button\\btn_close_press.png", "Res\\Button\\btn_close_normal.png");
    close.ShowState(i == 1 || i == 2, i == 2);
    Adopt(close, close);

    CGalleryButton& check = m_check[i];
    check.Create(i < 2 ? "未选" : "已选", WS_VISIBLE | BS_CHECKBOX, CRect(x, 158, x + 68, 173), this, 1120 + i);
    check.SetDrawStyle(BTN_CHECK);
    check.SetCheckImages("Res\\Button\\uncheck.png", "Res\\Button\\uncheck.png", "Res\\Button\\check.png",
                         "Res\\Button\\check.png");
    // Columns 2 and 3 are checked and columns 1 and 3 are forced into hover, so the four check
    // boxes show every mix of checked and hover; the radio buttons repeat the same pattern.
    check.SetCheck(i >= 2 ? BST_CHECKED : BST_UNCHECKED);
    check.SetTextColor(text);
    check.ShowState(i % 2 == 1, FALSE);
    Adopt(check, check);

    CGalleryButton& radio = m_radio[i];
    radio.Create(i < 2 ? "单选" : "选中", WS_VISIBLE | BS_RADIOBUTTON, CRect(x, 184, x + 60, 199), this, 1130 + i);
    radio.SetDrawStyle(BTN_RADIO);
    radio.SetCheckImages("Res\\Button\\radiobtn_normal.png", "Res\\Button\\radiobtn_highlight.png",
                         "Res\\Button\\radiobtn_tick_normal.png", "Res\\Button\\radiobtn_tick_highlight.png");
    radio.SetCheck(i >= 2 ? BST_CHECKED : BST_UNCHECKED);
    radio.SetTextColor(text);
    radio.ShowState(i % 2 == 1, FALSE);
    Adopt(radio, radio);
  }
  // An owner-drawn button with one image for its three states and none for disabled.
  m_owner.Create("完成", WS_VISIBLE | BS_OWNERDRAW, CRect(30, 212, 126, 244), this, 1140);
  m_owner.SetImages("Res\\button\\done.png", "Res\\button\\done.png", "Res\\button\\done.png", nullptr);
  Adopt(m_owner, m_owner);

  static const char* const icons[3][2] = {{"res\\tab\\vectab_trade_normal.png", "res\\tab\\vectab_trade_press.png"},
                                          {"res\\tab\\vectab_account_normal.png", "res\\tab\\vectab_account_press.png"},
                                          {"res\\tab\\vectab_finance_normal.png", "res\\tab\\vectab_finance_press.png"}};
  static const char* const captions[3] = {"交易", "账户", "财务"};
  // Three tabs 96 pixels apart, at x = 30, 126 and 222, each 90 by 82; only the middle one is
  // selected.
  for (int i = 0; i < 3; ++i) {
    const int x = 30 + i * 96;
    CTabButton& tab = m_tabs[i];
    tab.Create(captions[i], WS_VISIBLE | BS_OWNERDRAW, CRect(x, 258, x + 90, 340), this, 1150 + i);
    tab.SetImages(icons[i][0], icons[i][1]);
    tab.SetTextColors(0xD8D8D8, g_theme.m_clrPalette[PAL_TITLE_TEXT]);
    tab.SetBackColors(g_theme.m_clrPalette[PAL_TITLE_BACK], g_theme.m_clrPalette[PAL_ACCENT]);
    tab.SetSelected(i == 1);
    Adopt(tab, tab);
  }

  // Positions 0, 50 and 100 give empty, half and full bars, spaced 26 pixels apart.
  static const int positions[3] = {0, 50, 100};
  for (int i = 0; i < 3; ++i) {
    CSkinProgressCtrl& bar = m_progress[i];
    bar.Create(WS_VISIBLE, CRect(30, 400 + i * 26, 310, 420 + i * 26), this, 1160 + i);
    bar.SetBackImage("Res\\progress\\progress_bg.png", FALSE);
    bar.SetPosImage("Res\\progress\\Contrast.png");
    // The range is set before the position, so each position is read against 0..100.
    bar.SetRange(0, 100);
    bar.SetPos(positions[i]);
    bar.SetAnimImage("Res\\progress\\Sip.png", 30);
    Adopt(bar, bar);
  }
}

// The inputs fill the middle column, between x = 364 and x = 636.
void CGalleryDlg::BuildInputs() {
  const int left = 364, right = 636;
  for (int i = 0; i < 4; ++i) {
    CSkinEdit& edit = m_edits[i];
    // The edits are stacked 38 pixels apart, with tops at 88, 126, 164 and 202, each 30 high.
    const int top = 88 + i * 38;
    edit.Create(i == 3 ? ES_PASSWORD : 0, CRect(left, top, right, top + 30), this, 1200 + i);
    Adopt(edit, edit);
    // The first two edits get the thin frame with a hot frame, and the second is forced into
    // hover. The other two get the bordered frame, an icon and cue text, and the last of them is a
    // password field.
    if (i < 2) {
      edit.SetFrameImage("Res\\Edit\\frameBorderEffect_normalDraw.png", &kGrid3);
      edit.SetHotFrameImage("Res\\Edit\\frameBorderEffect_mouseDownDraw.png", &kGrid3);
      edit.SetText(i == 0 ? "普通输入框" : "鼠标悬停");
      edit.m_bHover = i == 1;
    } else {
      edit.SetFrameImage("Res\\Edit\\edit_border.png", &kGrid9);
      if (i == 2)
        edit.SetIcon("Res\\Edit\\serach.png", FALSE, CSkinEdit::ICON_LEFT);
      else
        edit.SetIcon("Res\\login\\key.png", TRUE, CSkinEdit::ICON_RIGHT);
      edit.SetCueText(i == 2 ? "输入代码或拼音搜索" : "请输入密码");
      edit.ShowCueText(TRUE);
    }
    // SWP_FRAMECHANGED makes the window recompute its non-client area after the frame and icon
    // settings, without moving or resizing it.
    edit.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
  for (int i = 0; i < 2; ++i) {
    CSkinComboBox& combo = m_combos[i];
    // Tops are at 244 and 282, and each rectangle is 160 high to leave room for the dropped list.
    const int top = 244 + i * 38;
    combo.Create(WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, CRect(left, top, right, top + 160), this, 1210 + i);
    Adopt(combo, combo);
    combo.SetFrameImage("Res\\ComboBox\\frameBorderEffect_normalDraw.png", &kGrid3);
    combo.SetHotFrameImage("Res\\ComboBox\\frameBorderEffect_mouseDownDraw.png", &kGrid3);
    combo.SetDropButtonImage("Res\\ComboBox\\login_inputbtn_highlight.png");
    combo.SetDropButtonHotImage("Res\\ComboBox\\login_inputbtn_down.png");
    combo.SetDropButtonPressedImage("Res\\ComboBox\\login_inputbtn_down.png");
    combo.SetDropWidth(23);
    // Index -1 sets the height of the selection field rather than of the list items.
    combo.SetItemHeight(-1, 24);
    for (const char* group : {"默认分组", "机构客户", "个人客户"}) combo.AddString(group);
    // The first combo is read-only and shows the first group. The second shows its cue text, with
    // both the field and the button forced into hover.
    if (i == 0) {
      combo.SetReadOnly();
      combo.SetEditTextColor(g_theme.m_clrPalette[PAL_TEXT]);
      combo.SetCurSel(0);
    } else {
      combo.SetCueText("选择分组");
      // GetEditCtrl may return null, so the cue text is shown only when an edit part exists.
      if (combo.GetEditCtrl()) combo.GetEditCtrl()->ShowCueText(TRUE);
      combo.m_bHover = TRUE;
      combo.m_bBtnHover = TRUE;
    }
    // The list box is also checked for null; its selected-row image and border colour are set only
    // when it exists.
    if (CSkinComboBox_ListBox* list = combo.GetListBox()) {
      list->SetSelectedItemImage("Res\\ComboBox\\listitem_select.png", &kGrid3);
      list->SetBorderColor(g_theme.m_clrPalette[PAL_PANEL_BORDER]);
    }
    // Sets the size again, 272 by 160, after the images and items are in place.
    combo.SetWindowPos(nullptr, 0, 0, right - left, 160, SWP_NOMOVE | SWP_NOZORDER);
  }
  m_date.Create(WS_VISIBLE | WS_BORDER | DTS_SHORTDATEFORMAT, CRect(left, 320, right, 348), this, 1220);
  Adopt(m_date, m_date);
  m_date.SetFrameImage("Res\\Edit\\frameBorderEffect_normalDraw.png", &kGrid3);
  m_date.SetHotFrameImage("Res\\Edit\\frameBorderEffect_mouseDownDraw.png", &kGrid3);
  m_date.SetDropButtonImage("Res\\ComboBox\\login_inputbtn_highlight.png");
  m_date.SetDropButtonHotImage("Res\\ComboBox\\login_inputbtn_down.png");
  // A fixed value, so the shown date does not follow the clock.
  SYSTEMTIME day = {2016, 12, 2, 6, 9, 30, 0, 0};
  m_date.SetTime(&day);

  // Seven entries: five items with ids 1 to 5, plus separators at positions 2 and 5.
  // DrawMenuSample relies on this order for its selected and disabled entries.
  m_menu.CreatePopupMenu();
  m_menu.AppendMenu(1, "查看个人挂单持仓", "Res\\Menu\\个人挂单持仓1.png");
  m_menu.AppendMenu(2, "查看所有挂单持仓", "Res\\Menu\\所有挂单持仓1.png");
  m_menu.AppendSeparator();
  m_menu.AppendMenu(3, "交易权限", "Res\\Menu\\交易权限1.png");
  m_menu.AppendMenu(4, "禁止交易", "Res\\Menu\\禁止交易1.png");
  m_menu.AppendSeparator();
  m_menu.AppendMenu(5, "全部禁止做空", "Res\\Menu\\全部禁止做空1.png");
  m_menu.SetItemBackImage("Res\\Menu\\menu_right_bg.png", &kGrid2);
  m_menu.SetSelectedImage("Res\\Menu\\menu_selected.png", &kGrid2);
  m_menu.SetSeparatorImage("Res\\Menu\\menu_separtor.png", &kGrid2);
}

// Lists fill the right column, from x = 678 to 970. The tab strip and the tree go in the middle
// column, below the inputs.
void CGalleryDlg::BuildLists() {
  const int left = 678, right = 970;
  m_list.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, CRect(left, 84, right, 236), this,
                1300);
  Adopt(m_list, m_list);
  m_list.m_header.SetBackImage("Res\\ListCtrl\\folder_nav_item_bg_hover.png", &kGrid2);
  m_list.m_header.SetPressedImage("Res\\ListCtrl\\folder_nav_item_bg_pressed.png", &kGrid2);
  m_list.m_header.SetSeparatorImage("Res\\ListCtrl\\category_sep.png");
  m_list.m_header.m_clrText = g_theme.m_clrPalette[PAL_TEXT];
  m_list.SetHoverItemImage("Res\\ListCtrl\\item_bg_hover.png", &kGrid2);
  m_list.SetSelectedItemImage("Res\\ListCtrl\\item_bg_selected.png", &kGrid2);
  m_list.SetCheckImages("Res\\ListCtrl\\check.png", "Res\\ListCtrl\\uncheck.png");
  m_list.m_clrText = g_theme.m_clrPalette[PAL_LIST_TEXT];
  // The three columns take 288 of the list's 292 pixels.
  m_list.InsertColumn(0, "账户", LVCFMT_LEFT, 110);
  m_list.InsertColumn(1, "姓名", LVCFMT_LEFT, 90);
  m_list.InsertColumn(2, "状态", LVCFMT_LEFT, 88);
  m_list.SetItemHeight(30);
  static const char* const rows[4][3] = {
      {"800001", "张三", "正常"}, {"800002", "李四", "选中"}, {"800003", "王五", "悬停"}, {"800004", "赵六", "禁止交易"}};
  for (int i = 0; i < 4; ++i) {
    m_list.InsertRow(i, rows[i][0]);
    m_list.SetItemText(i, 1, rows[i][1]);
    m_list.SetItemText(i, 2, rows[i][2]);
  }
  // Row 0 is checked, row 1 selected and row 2 forced into hover, so one list shows all three
  // looks.
  m_list.SetCheck(0, TRUE);
  m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  m_list.m_nHoverRow = 2;

  m_groups.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER, CRect(left, 244, right, 350),
                  this, 1301);
  Adopt(m_groups, m_groups);
  m_groups.SetCheckImages("Res\\TreeCtrl\\child.png", "Res\\TreeCtrl\\parent.png");
  m_groups.m_clrText = g_theme.m_clrPalette[PAL_LIST_TEXT];
  m_groups.InsertColumn(0, "分组", LVCFMT_LEFT, 170);
  m_groups.InsertColumn(1, "人数", LVCFMT_LEFT, 118);
  m_groups.SetItemHeight(24);
  // Group a is expanded with two children, and group b is collapsed with one. RebuildRows, called
  // after the last AddGroup, turns the groups into list rows.
  SortListGroup a;
  a.row = {1, true, {"机构客户", "2 人"}};
  a.children = {{101, false, {"华东资产", "正常"}}, {102, false, {"远景投资", "正常"}}};
  SortListGroup b;
  b.row = {2, false, {"个人客户", "1 人"}};
  b.children = {{201, false, {"孙七", "正常"}}};
  m_groups.AddGroup(a);
  m_groups.AddGroup(b);
  m_groups.RebuildRows();

  m_strip.Create(WS_VISIBLE, CRect(364, 392, 636, 431), this, 1310);
  Adopt(m_strip, m_strip);
  m_strip.SetBackImage("res\\TabCtrl\\back.png", &kGrid2);
  m_strip.SetItemImages("res\\TabCtrl\\normal.png", "Res\\TabCtrl\\Hoven.png", "Res\\TabCtrl\\down.png", &kGrid2);
  m_strip.SetTextColors(g_theme.m_clrPalette[PAL_TEXT], g_theme.m_clrPalette[PAL_ACCENT]);
  // Items are added first, then sized and captioned. Tab 0 is current and tab 1 is forced into
  // hover.
  for (int i = 0; i < 3; ++i) m_strip.AddItem(i, 0);
  m_strip.SetItemSize(CSize(88, 39));
  m_strip.SetItemText(0, "账户管理");
  m_strip.SetItemText(1, "风险控制");
  m_strip.SetItemText(2, "财务管理");
  m_strip.SetCurSel(0);
  m_strip.m_nHover = 1;

  m_tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_SHOWSELALWAYS, CRect(364, 440, 636, 672), this, 1320);
  Adopt(m_tree, m_tree);
  // Row height 26 and indent 22 are set by sending the tree messages directly.
  m_tree.SendMessage(TVM_SETITEMHEIGHT, 26);
  m_tree.SendMessage(TVM_SETINDENT, 22);
  m_tree.SetExpandImage("Res\\TreeCtrl\\Button.png");
  m_tree.SetHoverImage("Res\\TreeCtrl\\LIST_ITEM_SELECT.png", &kGrid2);
  m_tree.SetSelectedImage("Res\\TreeCtrl\\LIST_ITEM_DOWN.png", &kGrid2);
  HTREEITEM root = m_tree.InsertItem("管理员");
  HTREEITEM org = m_tree.InsertItem("机构客户", root);
  HTREEITEM first = m_tree.InsertItem("华东资产", org);
  HTREEITEM second = m_tree.InsertItem("远景投资", org);
  HTREEITEM people = m_tree.InsertItem("个人客户", root);
  HTREEITEM third = m_tree.InsertItem("孙七", people);
  for (HTREEITEM leaf : {first, second, third}) m_tree.SetItemIcon(leaf, "res\\addmanager\\username.png");
  // The root and the first group are expanded, while the personal group stays collapsed. The first
  // leaf is selected and the second is forced into hover.
  m_tree.Expand(root, TVE_EXPAND);
  m_tree.Expand(org, TVE_EXPAND);
  m_tree.SelectItem(first);
  m_tree.m_hHoverItem = second;

  m_quotes.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                  CRect(left, 392, right, 672), this, 1330);
  Adopt(m_quotes, m_quotes);
  m_quotes.SetItemHeight(38);
  m_quotes.SetHeaderHeight(28);
  m_quotes.SetGridColor(0x3A3A3A);
  // Rows alternate between black and a dark shade that depends on the style.
  m_quotes.SetRowColors(0x000000, m_style == 2 ? 0x4A3A12 : 0x3E2A1E);
  m_quotes.SetFont(static_cast<HFONT>(g_theme.m_fontNormal.m_hObject));
  m_quotes.m_header.SetFont(static_cast<HFONT>(g_theme.m_fontNormal.m_hObject));
  m_quotes.InsertColumn(0, "代码", LVCFMT_CENTER, 92);
  m_quotes.InsertColumn(1, "最新", LVCFMT_CENTER, 66);
  m_quotes.InsertColumn(2, "涨跌幅", LVCFMT_CENTER, 70);
  m_quotes.InsertColumn(3, "成交量", LVCFMT_CENTER, 62);
  struct Quote {
    const char* code;
    const char* price;
    const char* change;
    const char* volume;
    int direction;  // 1 up, 2 down, 0 flat
  } quotes[] = {{"AAPL\n苹果", "189.30", "+1.25%", "52.1万", 1},
                {"MSFT\n微软", "371.04", "-0.62%", "21.8万", 2},
                {"SPY\n标普ETF", "452.18", "0.00%", "88.0万", 0},
                {"TSLA\n特斯拉", "238.45", "+3.10%", "96.4万", 1},
                {"BABA\n阿里巴巴", "72.66", "-1.84%", "18.9万", 2}};
  // COLORREF is 0x00BBGGRR, so rises draw green, falls red and flat rows white. Volume is drawn in
  // 0x00D7FF, a gold.
  const COLORREF up = 0x00AB00, down = 0x0000FF, flat = 0xFFFFFF;
  for (int i = 0; i < 5; ++i) {
    const Quote& q = quotes[i];
    const COLORREF color = q.direction == 1 ? up : q.direction == 2 ? down : flat;
    // The code cell has two lines: the top in white and the bottom in grey 0x9B9B9B.
    m_quotes.InsertTwoLineRow(i, q.code, 0xFFFFFF, 0x9B9B9B);
    m_quotes.SetCellText(i, 1, q.price, color);
    m_quotes.SetCellText(i, 2, q.change, color);
    m_quotes.SetCellText(i, 3, q.volume, 0x00D7FF);
  }
  m_quotes.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  // Two slides caught on their way across their rows.
  m_quotes.SetAnimImages("res\\aminate_up.png", "res\\aminate_down.png", 600000);
  // Directions 1 and 2 match the rise of row 0 and the fall of row 1.
  m_quotes.StartRowAnimation(0, 1);
  m_quotes.StartRowAnimation(1, 2);
  m_quotes.m_rowAnims.Tick(180, 400);
}

// Points in the top kTitleHeight pixels of the client area report HTCAPTION, so the borderless
// window can be dragged by its title band. The base class gets the original screen point.
LRESULT CGalleryDlg::OnNcHitTest(CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  return client.y < kTitleHeight ? HTCAPTION : CSkinDialog::OnNcHitTest(point);
}

// The timer is killed first so that it fires only once. m_saved is true only when the capture is
// non-empty and its PNG was written; short-circuiting skips saving an empty capture. The dialog
// closes either way.
void CGalleryDlg::OnTimer(UINT_PTR id) {
  if (id != kScreenshotTimer) {
    Default();
    return;
  }
  KillTimer(kScreenshotTimer);
  Capture shot = CaptureWindow(m_hWnd);
  m_saved = shot.width > 0 && shot.SavePng(ScreenshotPath(m_screenshot.c_str()));
  EndDialog(IDOK);
}

// Fills the panel and frames it in the border colour. It then draws a 23-pixel band inside the
// frame in palette shade 8 (8/91 of the way from background to accent), a 3-pixel accent bar at
// its left, and the caption 12 pixels in, centred vertically.
void CGalleryDlg::Panel(CDC* dc, const CRect& rc, const char* caption) {
  dc->FillSolidRect(&rc, g_theme.m_clrPalette[PAL_PANEL_BACK]);
  CBrush border(g_theme.m_clrPalette[PAL_PANEL_BORDER]);
  dc->FrameRect(&rc, &border);
  CRect band(rc.left + 1, rc.top + 1, rc.right - 1, rc.top + 24);
  dc->FillSolidRect(&band, g_theme.m_clrPalette[PAL_NAMED_COUNT + 8]);
  dc->FillSolidRect(rc.left + 1, rc.top + 1, 3, 23, g_theme.m_clrPalette[PAL_ACCENT]);
  HGDIOBJ old = dc->SelectObject(&g_theme.m_fontNormal);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(g_theme.m_clrPalette[PAL_TEXT]);
  CRect text = band;
  text.left += 12;
  dc->DrawText(caption, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  dc->SelectObject(old);
}

// Draws the menu as if it were open. Each entry's height comes from the menu's own MeasureItem,
// and the heights sum to size a 210-wide off-screen bitmap. The entries are drawn stacked into the
// bitmap, which is then copied to (x, y).
void CGalleryDlg::DrawMenuSample(CDC* dc, int x, int y) {
  const int width = 210;
  int height = 0;
  std::vector<int> heights;
  for (INT_PTR i = 0; i < m_menu.m_items.GetSize(); ++i) {
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_MENU;
    mis.itemData = reinterpret_cast<ULONG_PTR>(m_menu.m_items[i]);
    m_menu.MeasureItem(&mis);
    heights.push_back(static_cast<int>(mis.itemHeight));
    height += static_cast<int>(mis.itemHeight);
  }
  // The items draw in the menu window's own coordinates, from (0, 0).
  CDC mem;
  CBitmap bitmap;
  mem.CreateCompatibleDC(dc);
  bitmap.CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = mem.SelectObject(bitmap.m_hObject);
  int top = 0;
  for (INT_PTR i = 0; i < m_menu.m_items.GetSize(); ++i) {
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_MENU;
    dis.hDC = mem.m_hDC;
    dis.rcItem = {0, top, width, top + heights[i]};
    dis.itemData = reinterpret_cast<ULONG_PTR>(m_menu.m_items[i]);
    // Index 1 is the second item, and index 4 (counting the separator at 2) is the fourth; they
    // are drawn selected and disabled respectively.
    dis.itemState = i == 1 ? ODS_SELECTED : i == 4 ? ODS_DISABLED : 0;
    m_menu.DrawItem(&dis);
    top += heights[i];
  }
  dc->BitBlt(x, y, width, height, &mem, 0, 0, SRCCOPY);
  // The old bitmap goes back into mem before bitmap and mem are destroyed.
  mem.SelectObject(old);
}

// Paints in layers: the dialog background, then the title band, then a 2-pixel accent line on the
// band's last rows, 42 and 43.
void CGalleryDlg::DrawBackground(CDC* dc, int cx, int cy) {
  const COLORREF* pal = g_theme.m_clrPalette;
  dc->FillSolidRect(0, 0, cx, cy, pal[PAL_DIALOG_BACK]);
  dc->FillSolidRect(0, 0, cx, kTitleHeight, pal[PAL_TITLE_BACK]);
  dc->FillSolidRect(0, kTitleHeight - 2, cx, 2, pal[PAL_ACCENT]);
  // The logo is centred vertically in the band and released after drawing, to balance the GetImage
  // call.
  if (SkinImage* logo = SkinRender::Instance()->GetImage("res\\logo.png")) {
    logo->Draw(dc, 12, (kTitleHeight - logo->GetHeight()) / 2);
    SkinRender::Instance()->ReleaseImage(logo);
  }
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(pal[PAL_TITLE_TEXT]);
  HGDIOBJ old = dc->SelectObject(&g_theme.m_fontMedium);
  CString title;
  // m_style is 1 or 2 as main passes it, and both are keys of m_mapStyleNames; operator[] would
  // insert an empty name for any other key.
  title.Format("皮肤控件一览  ·  %s", g_theme.m_mapStyleNames[m_style].GetString());
  CRect titleRect(50, 0, cx - 20, kTitleHeight - 2);
  dc->DrawText(title, &titleRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  dc->SelectObject(old);

  // The panels form three columns, at x 16 to 336, 350 to 650 and 664 to 984, framing the controls
  // built above. The menu sample at (30, 520) falls inside the menu panel.
  Panel(dc, CRect(16, 56, 336, 356), "按钮  普通 / 悬停 / 按下 / 禁用");
  Panel(dc, CRect(16, 368, 336, 480), "进度条  0% / 50% / 100%");
  Panel(dc, CRect(16, 492, 336, 684), "菜单");
  Panel(dc, CRect(350, 56, 650, 356), "输入框、下拉框、日期");
  Panel(dc, CRect(350, 368, 650, 684), "分页与树");
  Panel(dc, CRect(664, 56, 984, 356), "列表与分组列表");
  Panel(dc, CRect(664, 368, 984, 684), "行情列表");
  DrawMenuSample(dc, 30, 520);
  // Captions of the states shown beside the menu.
  old = dc->SelectObject(&g_theme.m_fontSmall);
  dc->SetTextColor(pal[PAL_TEXT_MUTED]);
  // The note starts at x 250, right of the 210-wide menu sample, which ends at x 240.
  CRect note(250, 540, 330, 620);
  dc->DrawText("第二项选中\n第四项禁用", -1, &note, DT_LEFT);
  dc->SelectObject(old);
}
