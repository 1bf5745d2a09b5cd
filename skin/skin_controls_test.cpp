// Skinned controls in a real dialog under the window system: what they draw
// (read back from the screen), what they send their parent, the menu's hook,
// and that repeated window cycles give back every GDI object and image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WinHelpers.h"
#include "skin/MemoryDC.h"
#include "skin/SkinButton.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinDateTimeCtrl.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"
#include "skin/SkinListCtrl.h"
#include "skin/SkinMenu.h"
#include "skin/SkinProgressCtrl.h"
#include "skin/SkinRender.h"
#include "skin/SkinSortListCtrl.h"
#include "skin/SkinTabCtrl.h"
#include "skin/SkinTreeCtrl.h"
#include "skin/StockListCtrl.h"
#include "skin/ThemeFonts.h"
#include "skin/UiTheme.h"
#include "skin/skin_test_ids.h"
#include "skin_test_fixtures.h"
#include "window_capture.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kGrey = 0xFF808080;
constexpr COLORREF cRed = RGB(255, 0, 0), cGreen = RGB(0, 255, 0), cBlue = RGB(0, 0, 255), cGrey = RGB(128, 128, 128);
constexpr COLORREF kPicture = RGB(40, 60, 80);  // what the dialog paints on its left half
constexpr int kButtonId = 1001;

COLORREF FromCapture(uint32_t px) { return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF); }

// A borderless skinned dialog at a fixed place on top, recording what its
// children tell it.
class TestDlg : public CSkinDialog {
 public:
  TestDlg() : CSkinDialog(IDD_SKIN_TEST) {}
  struct Note {
    UINT message;
    WPARAM wParam;
  };
  std::vector<Note> notes;

  bool Open() {
    if (!Create(IDD_SKIN_TEST, nullptr)) return false;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 40, 40, 420, 300, SWP_SHOWWINDOW);
    UpdateWindow();
    return true;
  }
  void DrawBackground(CDC* dc, int cx, int cy) override { dc->FillSolidRect(0, 0, cx / 2, cy, kPicture); }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    notes.push_back({WM_COMMAND, wParam});
    return CSkinDialog::OnCommand(wParam, lParam);
  }
  LRESULT OnClick(WPARAM wParam, LPARAM) {
    notes.push_back({UM_BUTTON_CLICK, wParam});
    return 0;
  }
  // Whether the dialog's pixel at (x, y) shows `want`.
  testing::AssertionResult Shows(int x, int y, COLORREF want, int tolerance = 8) {
    return ShowsColorSoon([&] { return Pixel(x, y); }, want, tolerance);
  }
  COLORREF Pixel(int x, int y) {
    PumpMessages(80);
    Capture shot = CaptureWindow(m_hWnd);
    return shot.width > x && shot.height > y ? FromCapture(shot.at(x, y)) : CLR_INVALID;
  }
  // The dialog as the screen shows it once `drawn` accepts what it shows.
  Capture ShotShowing(const std::function<bool(const Capture&)>& drawn) { return CaptureShowing(m_hWnd, drawn); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestDlg, CSkinDialog)
  ON_MESSAGE(UM_BUTTON_CLICK, &TestDlg::OnClick)
END_MESSAGE_MAP()

// Access to the state flags and offsets the tests set directly.
struct ProbeButton : CSkinButton {
  void Force(BOOL hover, BOOL pressed) {
    m_bHover = hover;
    m_bPressed = pressed;
    Invalidate();
  }
};
struct ProbeProgress : CSkinProgressCtrl {
  int& Offset() { return m_nAnimOffset; }
};

class SkinControls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work = new ScratchWorkDir;
    const std::string dir = work->path() + "\\Res\\Test\\";
    WriteSolidPng(dir + "red.png", 20, 10, kRed);
    WriteSolidPng(dir + "green.png", 20, 10, kGreen);
    WriteSolidPng(dir + "blue.png", 10, 10, kBlue);
    WriteSolidPng(dir + "grey.png", 20, 10, kGrey);
    WritePng(dir + "half.png", 20, 10, [](int x, int) { return x < 10 ? kRed : 0x00000000u; });
    WritePng(dir + "expand.png", 16, 8, [](int x, int) { return x < 8 ? kRed : kGreen; });
  }
  static void TearDownTestSuite() {
    delete work;
    work = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(dlg.Open()); }
  void TearDown() override { dlg.DestroyWindow(); }

  static ScratchWorkDir* work;
  TestDlg dlg;
};
ScratchWorkDir* SkinControls::work = nullptr;

TEST_F(SkinControls, DialogShowsItsFillWhereItDrawsNothing) {
  EXPECT_TRUE(dlg.Shows(300, 150, 0xF9F1EA, 2));
  EXPECT_TRUE(dlg.Shows(100, 150, kPicture, 2));
}

TEST_F(SkinControls, PushButtonDrawsTheImageOfItsState) {
  ProbeButton button;
  ASSERT_TRUE(button.Create("", WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 20, 120, 60), &dlg, kButtonId));
  button.SetParentDC(dlg.GetMemDC());
  ASSERT_TRUE(button.SetImages("Res\\Test\\red.png", "Res\\Test\\green.png", "Res\\Test\\blue.png",
                               "Res\\Test\\grey.png"));
  struct State {
    BOOL hover, pressed, enabled;
    COLORREF expected;
  } states[] = {
      {FALSE, FALSE, TRUE, cRed}, {TRUE, FALSE, TRUE, cGreen}, {TRUE, TRUE, TRUE, cBlue},
      {TRUE, TRUE, FALSE, cGrey},  // disabled wins over pressed and hover
  };
  for (const State& s : states) {
    button.EnableWindow(s.enabled);
    button.Force(s.hover, s.pressed);
    EXPECT_TRUE(dlg.Shows(70, 40, s.expected)) << s.hover << s.pressed << s.enabled;
  }
  // No hover image: the dialog's picture shows through while hovered.
  button.EnableWindow(TRUE);
  button.SetImages("Res\\Test\\red.png", nullptr, "Res\\Test\\blue.png", nullptr);
  button.Force(TRUE, FALSE);
  EXPECT_TRUE(dlg.Shows(70, 40, kPicture, 2));
  // A half-transparent image shows the picture through its clear half.
  button.SetImages("Res\\Test\\half.png", nullptr, nullptr, nullptr);
  button.Force(FALSE, FALSE);
  EXPECT_TRUE(dlg.Shows(40, 40, cRed));
  EXPECT_TRUE(dlg.Shows(100, 40, kPicture, 2));
}

TEST_F(SkinControls, ReleaseAnywhereAfterAPressIsAClickButOnlyInsideIsBnClicked) {
  CSkinButton button;
  ASSERT_TRUE(button.Create("OK", WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 20, 120, 60), &dlg, kButtonId));
  // Press, drag off, release off.
  button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  button.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 200));
  button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 200));
  PumpMessages(30);
  ASSERT_EQ(dlg.notes.size(), 1u);
  EXPECT_EQ(dlg.notes[0].message, UM_BUTTON_CLICK);
  EXPECT_EQ(dlg.notes[0].wParam, WPARAM(kButtonId));
  EXPECT_EQ(UM_BUTTON_CLICK, UINT(WM_USER + 1));
  // Press and release on it: the click, then BN_CLICKED.
  dlg.notes.clear();
  button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  PumpMessages(30);
  ASSERT_EQ(dlg.notes.size(), 2u);
  EXPECT_EQ(dlg.notes[0].message, UM_BUTTON_CLICK);
  EXPECT_EQ(dlg.notes[1].message, UINT(WM_COMMAND));
  EXPECT_EQ(dlg.notes[1].wParam, MAKEWPARAM(kButtonId, BN_CLICKED));
}

// The strip hit-tests its tabs as drawn: each takes the mouse, also where the system
// control has no item of its own; the strip past the last tab lets it through.
TEST_F(SkinControls, EveryTabOfTheStripTakesTheMouse) {
  CSkinTabCtrl strip;
  ASSERT_TRUE(strip.Create(WS_VISIBLE, CRect(10, 100, 410, 130), &dlg, 2020));
  const char* const texts[4] = {"权限设置", "借款设置", "费用设置", "密码设置"};
  for (int i = 0; i < 4; ++i) strip.AddItem(i, 0);
  strip.SetItemSize(CSize(80, 28));
  for (int i = 0; i < 4; ++i) strip.SetItemText(i, texts[i]);
  const struct {
    int x;  // tabs at 0, 81, 162 and 243, 80 wide
    bool takes;
  } cases[] = {{40, true}, {121, true}, {202, true}, {283, true}, {322, true}, {360, false}};
  for (const auto& c : cases) {
    POINT at = {c.x, 14};
    ::ClientToScreen(strip.m_hWnd, &at);
    const LRESULT hit = strip.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(hit == HTCLIENT, c.takes) << "x " << c.x << ": " << hit;
  }
}

TEST_F(SkinControls, TabButtonPostsItsClick) {
  CTabButton tab;
  ASSERT_TRUE(tab.Create("tab", WS_VISIBLE | BS_OWNERDRAW, CRect(20, 20, 120, 60), &dlg, kButtonId));
  tab.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  tab.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_TRUE(tab.IsSelected());
  const auto clicks = [&] {
    int n = 0;
    for (const TestDlg::Note& note : dlg.notes) n += note.message == UM_BUTTON_CLICK && note.wParam == kButtonId;
    return n;
  };
  EXPECT_EQ(clicks(), 0);  // posted, not sent
  PumpMessages(30);
  EXPECT_EQ(clicks(), 1);
}

TEST_F(SkinControls, ProgressRevealsTheFillAndSlidesTheShimmer) {
  ProbeProgress bar;
  // The shimmer image is set before the window exists, so no timer moves it.
  ASSERT_TRUE(bar.SetAnimImage("Res\\Test\\blue.png"));
  ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(20, 20, 220, 40), &dlg, 1002));
  ASSERT_TRUE(bar.SetBackImage("Res\\Test\\red.png"));
  ASSERT_TRUE(bar.SetPosImage("Res\\Test\\green.png"));
  bar.SetRange(0, 100);
  bar.SetPos(50);
  bar.Offset() = 150;
  bar.Invalidate();
  const auto at = [](const Capture& shot, int x, int y) { return FromCapture(shot.at(x, y)); };
  Capture shot = dlg.ShotShowing([&](const Capture& c) {
    return NearColor(at(c, 50, 30), cGreen) && NearColor(at(c, 150, 30), cRed) && NearColor(at(c, 175, 30), cBlue);
  });
  ASSERT_GT(shot.width, 0);
  EXPECT_TRUE(NearColor(FromCapture(shot.at(20 + 30, 30)), cGreen));   // filled half
  EXPECT_TRUE(NearColor(FromCapture(shot.at(20 + 130, 30)), cRed));    // back image
  EXPECT_TRUE(NearColor(FromCapture(shot.at(20 + 155, 30)), cBlue));   // shimmer at 150..160
  // Past the fill the shimmer starts again just before the start edge.
  bar.SendMessage(WM_TIMER, CSkinProgressCtrl::TIMER_PROGRESS_ANIM);
  EXPECT_EQ(bar.Offset(), 0 - 0);  // no size taken: the shimmer was set before the window
  bar.SetAnimImage("Res\\Test\\blue.png", 100000);
  bar.Offset() = 150;
  bar.SendMessage(WM_TIMER, CSkinProgressCtrl::TIMER_PROGRESS_ANIM);
  EXPECT_EQ(bar.Offset(), -10);
  bar.SendMessage(WM_TIMER, CSkinProgressCtrl::TIMER_PROGRESS_ANIM);
  EXPECT_EQ(bar.Offset(), -5);
  // An empty range fills nothing instead of dividing by zero.
  bar.SetRange(0, 0);
  bar.Offset() = 190;
  bar.Invalidate();
  shot = dlg.ShotShowing([&](const Capture& c) { return NearColor(at(c, 50, 30), cRed); });
  EXPECT_TRUE(NearColor(FromCapture(shot.at(20 + 30, 30)), cRed));
}

TEST_F(SkinControls, QuoteListDrawsOneAndTwoLineCellsInTheirColours) {
  CStockListCtrl list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER, CRect(10, 10, 410, 290),
                          &dlg, 1003));
  list.SetItemHeight(48);
  list.InsertColumn(0, "price", LVCFMT_CENTER, 150);
  list.InsertColumn(1, "name", LVCFMT_CENTER, 150);
  list.SetFont(static_cast<HFONT>(g_theme.m_fontMedium.m_hObject));
  list.InsertTwoLineRow(0, "88.88\n88.8%", RGB(0, 255, 0), RGB(255, 0, 0));
  list.InsertRow(1, "88.88\n88.8%", RGB(255, 255, 0));   // two lines without two-line colours: empty
  list.SetCellText(1, 1, "8888", RGB(0, 0, 255));
  list.SetItemText(0, 1, "8888");                        // never given a colour: white
  CRect row0, row1;
  list.GetItemRect(0, &row0, LVIR_BOUNDS);
  list.GetItemRect(1, &row1, LVIR_BOUNDS);
  ASSERT_GT(row0.Height(), 30);
  Capture shot;
  // Counts pixels of a colour family in a band of the dialog.
  const auto countIn = [](const Capture& c, int left, int top, int right, int bottom, auto pred) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += pred(FromCapture(c.at(x, y)));
    return n;
  };
  const auto count = [&](int left, int top, int right, int bottom, auto pred) {
    return countIn(shot, left, top, right, bottom, pred);
  };
  const auto greenish = [](COLORREF c) { return GetGValue(c) > 150 && GetRValue(c) < 80 && GetBValue(c) < 80; };
  const auto reddish = [](COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 80; };
  const auto yellowish = [](COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) > 150 && GetBValue(c) < 80; };
  const auto bluish = [](COLORREF c) { return GetBValue(c) > 150 && GetRValue(c) < 80 && GetGValue(c) < 80; };
  const auto whitish = [](COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) > 150 && GetBValue(c) > 150; };
  const int x0 = 10 + 5, x1 = 10 + 150, x2 = 10 + 300, mid0 = 10 + row0.top + row0.Height() / 2;
  // Both rows' last text drawn: the lower line of the first, the blue cell of the second.
  shot = dlg.ShotShowing([&](const Capture& c) {
    return countIn(c, x0, mid0, x1, 10 + row0.bottom, reddish) > 15 &&
           countIn(c, x1 + 2, 10 + row1.top + 2, x2 - 2, 10 + row1.bottom - 2, bluish) > 15;
  });
  ASSERT_GT(shot.width, 0);
  EXPECT_GT(count(x0, 10 + row0.top, x1, mid0, greenish), 15);        // top line in the top colour
  EXPECT_EQ(count(x0, mid0, x1, 10 + row0.bottom, greenish), 0);
  EXPECT_GT(count(x0, mid0, x1, 10 + row0.bottom, reddish), 15);       // bottom line in the bottom colour
  // Both lines start at their half's top left (DT_BOTTOM alone, then flags 0): not centred
  // across the column, and the first not pushed down to the middle.
  const auto firstHit = [&](int left, int top, int right, int bottom, auto pred) {
    CPoint topLeft(right, bottom);
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (pred(FromCapture(shot.at(x, y)))) {
          topLeft.x = std::min<LONG>(topLeft.x, x);
          topLeft.y = std::min<LONG>(topLeft.y, y);
        }
    return topLeft;
  };
  const CPoint upperText = firstHit(x0, 10 + row0.top, x1, mid0, greenish);
  const CPoint lowerText = firstHit(x0, mid0, x1, 10 + row0.bottom, reddish);
  EXPECT_LT(upperText.x, x0 + 6);
  EXPECT_LT(upperText.y, 10 + row0.top + 6);
  EXPECT_LT(lowerText.x, x0 + 6);
  EXPECT_LT(lowerText.y, mid0 + 6);
  EXPECT_GT(count(x1 + 2, 10 + row0.top + 2, x2 - 2, 10 + row0.bottom - 2, whitish), 15);
  EXPECT_EQ(count(x0, 10 + row1.top + 2, x1 - 2, 10 + row1.bottom - 2, yellowish), 0);
  EXPECT_GT(count(x1 + 2, 10 + row1.top + 2, x2 - 2, 10 + row1.bottom - 2, bluish), 15);
  // Slides start only inside the list and once per row.
  ASSERT_TRUE(list.SetAnimImages("Res\\Test\\red.png", "Res\\Test\\green.png", 100000));
  list.StartRowAnimation(1, 2);
  list.StartRowAnimation(5, 1);
  EXPECT_EQ(list.Animations().Rows().size(), 1u);
  list.DeleteAllRows();
  EXPECT_TRUE(list.Animations().Empty());
}

// The expand image's state half sits at text left - image width / 2, and the caption
// moves right by the whole image width.
TEST_F(SkinControls, TreeExpandImageSitsHalfAnImageLeftOfTheTextWhichMovesAWholeImage) {
  CSkinTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(10, 10, 210, 110), &dlg, 1004));
  ASSERT_TRUE(tree.SetExpandImage("Res\\Test\\expand.png"));
  const HTREEITEM collapsed = tree.InsertItem("collapsed");
  const HTREEITEM open = tree.InsertItem("open");
  tree.InsertItem("child", open);
  tree.Expand(open, TVE_EXPAND);
  Capture shot;
  const auto columnsIn = [&](const Capture& c, HTREEITEM item, auto pred) {
    CRect text;
    tree.GetItemRect(item, &text, TRUE);
    std::vector<int> xs;  // relative to the item's text left
    for (int x = 10; x < 210; ++x)
      for (int y = 10 + text.top; y < 10 + text.bottom; ++y)
        if (pred(FromCapture(c.at(x, y)))) {
          xs.push_back(x - 10 - text.left);
          break;
        }
    return xs;
  };
  const auto columns = [&](HTREEITEM item, auto pred) { return columnsIn(shot, item, pred); };
  const auto red = [](COLORREF c) { return NearColor(c, cRed, 40); };
  const auto green = [](COLORREF c) { return NearColor(c, cGreen, 40); };
  const auto ink = [](COLORREF c) { return GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90; };
  // Both items' images and captions drawn.
  shot = dlg.ShotShowing([&](const Capture& c) {
    for (HTREEITEM item : {collapsed, open})
      if (columnsIn(c, item, ink).empty()) return false;
    return !columnsIn(c, collapsed, red).empty() && !columnsIn(c, open, green).empty();
  });
  ASSERT_GT(shot.width, 0);
  const std::vector<int> half{-8, -7, -6, -5, -4, -3, -2, -1};
  CRect first;
  tree.GetItemRect(collapsed, &first, TRUE);
  ASSERT_GE(first.left, 8) << "room for the image left of the text";
  EXPECT_EQ(columns(collapsed, red), half) << "collapsed: the left half";
  EXPECT_EQ(columns(open, green), half) << "expanded: the right half";
  for (HTREEITEM item : {collapsed, open}) {
    const std::vector<int> caption = columns(item, ink);
    ASSERT_FALSE(caption.empty());
    EXPECT_GE(caption.front(), 16) << "the caption starts a whole image width right";
    EXPECT_LT(caption.front(), 16 + 4);
  }
}

TEST_F(SkinControls, MenuItemsMeasureAndTheHookLivesWhileAnyMenuDoes) {
  const int cached = SkinRender::Instance()->GetCachedCount();
  auto makeMenu = [](CSkinMenu& menu) {
    ASSERT_TRUE(menu.CreatePopupMenu());
    for (UINT id = 1; id <= 4; ++id) ASSERT_TRUE(menu.AppendMenu(id, "条目", "Res\\Test\\blue.png"));
    ASSERT_TRUE(menu.AppendSeparator());
    ASSERT_TRUE(menu.AppendSeparator());
    EXPECT_FALSE(menu.AppendMenu(9, "x", nullptr, nullptr, MF_SEPARATOR));
  };
  auto first = std::make_unique<CSkinMenu>();
  makeMenu(*first);
  std::vector<UINT> heights;
  for (INT_PTR i = 0; i < first->m_items.GetSize(); ++i) {
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_MENU;
    mis.itemData = reinterpret_cast<ULONG_PTR>(first->m_items[i]);
    first->MeasureItem(&mis);
    heights.push_back(mis.itemHeight);
  }
  EXPECT_EQ(heights, (std::vector<UINT>{30, 30, 30, 30, 3, 3}));
  EXPECT_EQ(first->GetSeparatorCount(), 2);

  // A selected text item over the fixed colours, drawn into a memory DC.
  DibDC dib(100, 30, 0);
  DRAWITEMSTRUCT dis = {};
  dis.CtlType = ODT_MENU;
  dis.itemState = ODS_SELECTED;
  dis.hDC = dib.dc();
  dis.rcItem = {0, 0, 100, 30};
  dis.itemData = reinterpret_cast<ULONG_PTR>(first->m_items[0]);
  first->DrawItem(&dis);
  EXPECT_TRUE(NearColor(dib.At(90, 15), 0xF2E9D5, 2));  // highlight
  EXPECT_TRUE(NearColor(dib.At(1, 15), 0xD3BB9E, 2));   // strip
  EXPECT_TRUE(NearColor(dib.At(12, 15), cBlue));        // icon centred in the strip
  EXPECT_TRUE(NearColor(dib.At(0, 0), 0xF8DDC8, 2));    // outer frame
  EXPECT_TRUE(NearColor(dib.At(99, 15), 0xF8DDC8, 2));
  EXPECT_TRUE(NearColor(dib.At(50, 29), 0xFFFFFF, 2));  // a frame 126 high has no bottom in this item
  dis.itemState = ODS_SELECTED | ODS_DISABLED;
  first->DrawItem(&dis);
  EXPECT_TRUE(NearColor(dib.At(90, 15), 0xFFFFFF, 2));  // a disabled entry gets no highlight

  // A second menu, gone before the first, leaves the first one's hook working.
  auto second = std::make_unique<CSkinMenu>();
  makeMenu(*second);
  second.reset();
  ASSERT_TRUE(CSkinMenu::IsHookInstalled());
  HWND popup = CreateWindowExA(0, "#32768", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(popup, GWLP_WNDPROC)), SkinMenuWndProc);
  DestroyWindow(popup);
  first.reset();
  EXPECT_FALSE(CSkinMenu::IsHookInstalled());
  EXPECT_EQ(CSkinMenu::GetFreeEntryCount(), 0);
  EXPECT_EQ(SkinRender::Instance()->GetCachedCount(), cached);
  popup = CreateWindowExA(0, "#32768", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(popup, GWLP_WNDPROC)), SkinMenuWndProc);
  DestroyWindow(popup);
}

// The one font enumeration callback of the client: the theme's. The program links the
// Windows helpers as well, as the client does, so a second definition would not link.
TEST(SkinTheme, EnumFontProcAppendsBoundedFullNamesToTheThemeList) {
  char version[32] = {};
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  GetFileVersionText((std::string(system) + "\\kernel32.dll").c_str(), version, sizeof version);
  EXPECT_STRNE(version, "");

  const std::size_t before = InstalledFontNames().size();
  ENUMLOGFONTA font{};
  std::memcpy(font.elfFullName, "宋体", sizeof "宋体");
  EXPECT_EQ(EnumFontProc(&font.elfLogFont, nullptr, TRUETYPE_FONTTYPE, 0), 1);
  std::memset(font.elfFullName, 'F', sizeof font.elfFullName);  // no terminator
  EXPECT_EQ(EnumFontProc(&font.elfLogFont, nullptr, TRUETYPE_FONTTYPE, 0), 1);
  ASSERT_EQ(InstalledFontNames().size(), before + 2);
  EXPECT_EQ(InstalledFontNames()[before], CString("宋体"));
  EXPECT_EQ(InstalledFontNames()[before + 1], CString(std::string(LF_FULLFACESIZE, 'F')));
  InstalledFontNames().resize(before);
}

TEST(SkinTheme, TakesTheFallbackFaceWhenTheSystemListsNoPreferredOne) {
  // The window system here never lists the preferred face.
  ASSERT_FALSE(HasFaceAfterStart(InstalledFontNames(), "微软雅黑"));
  ASSERT_FALSE(InstalledFontNames().empty());
  LOGFONTA lf = {};
  ASSERT_TRUE(g_theme.m_fontNormal.GetLogFont(&lf));
  EXPECT_STREQ(lf.lfFaceName, "宋体");
  EXPECT_EQ(lf.lfHeight, 14);
  EXPECT_EQ(g_theme.m_fontHuge.m_hObject, nullptr);
  EXPECT_EQ(g_theme.m_fontText.m_hObject, nullptr);
  EXPECT_NE(g_theme.m_fontLargeBold.m_hObject, g_theme.m_fontNormal.m_hObject);
  EXPECT_EQ(g_theme.m_clrUp, COLORREF(0x00FF00));
  g_theme.SetStyle(2);
  EXPECT_EQ(g_theme.m_clrDown, COLORREF(0x0000FF));
  EXPECT_NE(g_theme.m_clrPalette[PAL_ACCENT], COLORREF(0));
  g_theme.SetStyle(1);
}

// Every control with its images; the windows go with the dialog.
struct EveryControl {
  CSkinButton button;
  CSkinOwnerButton owner;
  CTabButton tab;
  CSkinProgressCtrl bar;
  CSkinEdit edit;
  CSkinComboBox combo;
  CSkinDateTimeCtrl date;
  CSkinListCtrl list;
  CSkinSortListCtrl sorted;
  CSkinTabCtrl strip;
  CSkinTreeCtrl tree;
  CStockListCtrl quotes;

  void Build(TestDlg& dlg) {
    button.Create("按钮", WS_VISIBLE, CRect(5, 5, 80, 30), &dlg, 2001);
    button.SetImages("Res\\Test\\red.png", "Res\\Test\\green.png", "Res\\Test\\blue.png", "Res\\Test\\grey.png");
    owner.Create("owner", WS_VISIBLE | BS_OWNERDRAW, CRect(85, 5, 160, 30), &dlg, 2002);
    owner.SetImages("Res\\Test\\red.png", nullptr, nullptr, nullptr);
    tab.Create("tab", WS_VISIBLE | BS_OWNERDRAW, CRect(165, 5, 240, 60), &dlg, 2003);
    tab.SetImages("Res\\Test\\blue.png", "Res\\Test\\green.png");
    bar.Create(WS_VISIBLE, CRect(5, 35, 160, 50), &dlg, 2004);
    bar.SetBackImage("Res\\Test\\red.png");
    bar.SetPosImage("Res\\Test\\green.png");
    bar.SetAnimImage("Res\\Test\\blue.png", 20);
    bar.SetPos(40);
    edit.Create(0, CRect(5, 55, 160, 80), &dlg, 2005);
    edit.SetFrameImage("Res\\Test\\grey.png", nullptr);
    edit.SetIcon("Res\\Test\\blue.png", TRUE, CSkinEdit::ICON_RIGHT);
    combo.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(5, 85, 160, 200), &dlg, 2006);
    combo.SetFrameImage("Res\\Test\\grey.png", nullptr);
    combo.SetDropButtonImage("Res\\Test\\blue.png");
    combo.AddString("一");
    if (combo.GetListBox()) combo.GetListBox()->SetSelectedItemImage("Res\\Test\\green.png", nullptr);
    date.Create(WS_VISIBLE | WS_BORDER, CRect(5, 115, 160, 140), &dlg, 2007);
    date.SetFrameImage("Res\\Test\\grey.png", nullptr);
    date.SetDropButtonImage("Res\\Test\\blue.png");
    list.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(170, 70, 410, 150), &dlg, 2008);
    list.InsertColumn(0, "a", LVCFMT_LEFT, 100);
    list.m_header.SetBackImage("Res\\Test\\grey.png", nullptr);
    list.SetCheckImages("Res\\Test\\green.png", "Res\\Test\\red.png");
    list.InsertRow(0, "row");
    sorted.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(170, 155, 410, 220), &dlg, 2009);
    sorted.InsertColumn(0, "g", LVCFMT_LEFT, 100);
    SortListGroup group;
    group.row.nKey = 1;
    group.row.bExpanded = true;
    group.row.cells = {"group"};
    group.children.push_back(group.row);
    sorted.AddGroup(group);
    sorted.RebuildRows();
    strip.Create(WS_VISIBLE, CRect(170, 225, 410, 250), &dlg, 2010);
    strip.SetItemImages("Res\\Test\\grey.png", "Res\\Test\\green.png", "Res\\Test\\blue.png", nullptr);
    strip.AddItem(0, 0);
    strip.SetItemSize(CSize(60, 24));
    strip.SetItemText(0, "页");
    tree.Create(WS_VISIBLE | TVS_HASBUTTONS, CRect(5, 205, 160, 290), &dlg, 2011);
    tree.SetExpandImage("Res\\Test\\red.png");
    HTREEITEM root = tree.InsertItem("root");
    tree.SetItemIcon(root, "Res\\Test\\blue.png");
    tree.SetItemIcon(root, "Res\\Test\\green.png");
    quotes.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(250, 5, 410, 65), &dlg, 2012);
    quotes.InsertColumn(0, "q", LVCFMT_CENTER, 100);
    quotes.SetAnimImages("Res\\Test\\red.png", "Res\\Test\\green.png", 20);
    quotes.InsertTwoLineRow(0, "1\n2", 0xFF, 0xFF00);
    quotes.StartRowAnimation(0, 1);
    for (ISkinControl* c : std::vector<ISkinControl*>{&button, &owner, &tab, &bar, &edit, &combo, &date, &list,
                                                      &sorted, &strip, &tree, &quotes})
      c->SetParentDC(dlg.GetMemDC());
  }
};

TEST(SkinLeaks, RepeatedWindowCyclesGiveEverythingBack) {
  ScratchWorkDir work("_leaks");
  const std::string dir = work.path() + "\\Res\\Test\\";
  for (const char* name : {"red", "green", "blue", "grey"})
    ASSERT_TRUE(WriteSolidPng(dir + name + ".png", 20, 12, 0xFF000000u | (std::hash<std::string>()(name) & 0xFFFFFF)));
  SkinRender* render = SkinRender::Instance();
  const auto cycle = [] {
    TestDlg dlg;
    ASSERT_TRUE(dlg.Open());
    EveryControl controls;
    controls.Build(dlg);
    PumpMessages(120);
    dlg.DestroyWindow();
  };
  cycle();  // first use of lazily made system objects
  const long gdi = zq::mfc::GdiLiveCount();
  const int cached = render->GetCachedCount();
  const long images = SkinImage::LiveCount();
  for (int i = 0; i < 4; ++i) cycle();
  EXPECT_EQ(zq::mfc::GdiLiveCount(), gdi);
  EXPECT_EQ(render->GetCachedCount(), cached);
  for (const auto& [name, ref] : render->m_images) ADD_FAILURE() << "still cached: " << name.GetString() << " x" << ref->nRefCount;
  EXPECT_EQ(SkinImage::LiveCount(), images);
}

}  // namespace
