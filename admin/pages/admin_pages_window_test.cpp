// The risk-control, finance, channel and basic-management pages in a host
// window under the window system, driven with clicks and keys: which
// sub-page each tab or tree item shows, the risk menu and its popup, the fee
// table's in-place editor, layouts at the sizes of the edge cases,
// screenshots, and that a destroyed page gives back its images and GDI
// objects.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BasiManageDlg.h"
#include "FinanceManage.h"
#include "RiskManageDlg.h"
#include "TdManageDlg.h"
#include "admin_pages_ids.h"
#include "app_test_support.h"
#include "gdiplus_session.h"
#include "modal_loops.h"
#include "skin/SkinMenu.h"
#include "skin/SkinRender.h"
#include "window_capture.h"

namespace {

constexpr UINT kHostTemplate = 6001;

class PagesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    m_gdiplus = new GdiplusSession;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&icc);
    if (const char* root = std::getenv("ZQ_SKIN_ROOT")) ::SetCurrentDirectoryA(root);
    SkinRender::Instance()->CreateDefaultFont("宋体", 12, FALSE, FALSE, FALSE);
  }

 private:
  GdiplusSession* m_gdiplus = nullptr;  // up until exit: cached pictures may outlive the tests
};
::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new PagesEnvironment);

// A borderless top-level window at the top left of the screen, as the main
// window would hold the pages.
class CHostDlg : public CSkinDialog {
 public:
  CHostDlg() : CSkinDialog(kHostTemplate) {}
  bool Open() { return Create(kHostTemplate, nullptr) != FALSE; }
  void Resize(int cx, int cy) {
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, cx, cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  }
};

RECT ChildRect(const CWnd& child) {
  RECT rc;
  ::GetWindowRect(child.m_hWnd, &rc);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(child.m_hWnd), reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

::testing::AssertionResult AtBox(const CWnd& child, int x, int y, int cx, int cy) {
  const RECT rc = ChildRect(child);
  if (rc.left == x && rc.top == y && rc.right - rc.left == cx && rc.bottom - rc.top == cy)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << rc.left << ", " << rc.top << ") " << rc.right - rc.left << " x "
                                       << rc.bottom - rc.top;
}

bool Shown(const CWnd& wnd) { return wnd.m_hWnd && ::IsWindowVisible(wnd.m_hWnd); }

void Click(HWND hwnd, int x, int y) {
  ::PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  ::PostMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  PumpMessages(150);
}

void ClickTab(CSkinTabCtrl& tabs, int index) {
  RECT rc;
  ASSERT_TRUE(tabs.GetItemRect(index, &rc));
  Click(tabs.m_hWnd, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// The tab hovered and then clicked with the real mouse, as the user points at it.
void PointAndClickTab(CSkinTabCtrl& strip, int index) {
  RECT rc;
  ASSERT_TRUE(strip.GetItemRect(index, &rc));
  const POINT at = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ASSERT_TRUE(PointAndClick(
      strip.m_hWnd, at, [&] { return strip.m_nHover == index; }, [&] { return strip.GetCurSel() == index; }))
      << "tab " << index << " (hovered: " << strip.m_nHover << ")";
}

void ClickTreeItem(CSkinTreeCtrl& tree, HTREEITEM item) {
  RECT rc;
  ASSERT_TRUE(tree.GetItemRect(item, &rc, TRUE));
  Click(tree.m_hWnd, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

void SaveShot(HWND hwnd, const wchar_t* name) {
  PumpMessages(250);
  const Capture shot = CaptureWindow(hwnd);
  ASSERT_GT(shot.width, 0);
  EXPECT_TRUE(shot.SavePng(ScreenshotPath(name)));
}

bool HasFocusIn(const CWnd& page) {
  HWND focus = ::GetFocus();
  return focus && (focus == page.m_hWnd || ::IsChild(page.m_hWnd, focus));
}

class AdminPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host = new CHostDlg;
    ASSERT_TRUE(host->Open());
  }
  // The host stays to the end of the program: destroying a top-level window
  // without a window manager stalls.
  static void TearDownTestSuite() {}

  template <class Page>
  void ShowPage(Page& page, int cx, int cy) {
    host->Resize(cx, cy);
    ASSERT_TRUE(page.ShowAt(CRect(0, 0, cx, cy), host));
    ASSERT_TRUE(page.m_hWnd);
    PumpMessages(200);
  }

  static CHostDlg* host;
};
CHostDlg* AdminPages::host = nullptr;

// ---- risk control

TEST_F(AdminPages, RiskTabsShowAndHideTheSubPages) {
  CRiskManageDlg page;
  // The account monitor then gets a client area of 800 x 600.
  ShowPage(page, 972, 651);
  EXPECT_TRUE(Shown(page.m_monitor));
  EXPECT_EQ(page.m_errorLog.m_hWnd, nullptr);  // made on first show only
  EXPECT_EQ(page.m_nCurPage, 0);
  EXPECT_TRUE(AtBox(page.m_monitor, 172, 51, 800, 600));
  EXPECT_TRUE(AtBox(page.m_monitor.m_accounts, 1, 50, 799, 330));
  EXPECT_TRUE(AtBox(page.m_monitor.m_lowerLeft, 1, 380, 399, 220));
  EXPECT_TRUE(AtBox(page.m_monitor.m_lowerRight, 400, 380, 399, 220));
  EXPECT_TRUE(AtBox(page.m_tabs, 172, 22, 300, 28));
  EXPECT_EQ(page.m_monitor.m_accounts.GetItemCount(), 8);
  EXPECT_EQ(page.m_monitor.m_accounts.GetItemText(0, 3), CString("11.23万"));
  EXPECT_EQ(page.m_tree.GetCount(), 7u);
  SaveShot(host->m_hWnd, L"admin_risk_monitor.png");

  ClickTab(page.m_tabs, 1);
  EXPECT_TRUE(Shown(page.m_errorLog));
  EXPECT_FALSE(Shown(page.m_monitor));
  EXPECT_EQ(page.m_nCurPage, 1);
  EXPECT_TRUE(AtBox(page.m_errorLog.m_log, 0, 51, 800, 549));
  for (CSkinButton* radio : {&page.m_errorLog.m_radioToday, &page.m_errorLog.m_radioWeek,
                             &page.m_errorLog.m_radioMonth, &page.m_errorLog.m_radioCustom})
    EXPECT_EQ(radio->GetCheck(), BST_UNCHECKED);
  Click(page.m_errorLog.m_radioWeek.m_hWnd, 5, 7);
  EXPECT_EQ(page.m_errorLog.m_radioWeek.GetCheck(), BST_CHECKED);
  SaveShot(host->m_hWnd, L"admin_risk_error_log.png");

  // The selected tab again: the shown sub-page only gets the focus.
  ::SetFocus(page.m_tree.m_hWnd);
  EXPECT_TRUE(page.ShowPage(1));
  EXPECT_TRUE(Shown(page.m_errorLog));
  EXPECT_TRUE(HasFocusIn(page.m_errorLog));
  // An index past the list changes nothing; one taken as 16 bits does.
  EXPECT_TRUE(page.ShowPage(2));
  EXPECT_TRUE(page.ShowPage(-1));
  EXPECT_EQ(page.m_nCurPage, 1);
  EXPECT_TRUE(Shown(page.m_errorLog));
  page.ShowPage(0x10000);
  EXPECT_TRUE(Shown(page.m_monitor));
  EXPECT_FALSE(Shown(page.m_errorLog));
  page.DestroyWindow();
}

// Finds a visible top-level window of this process's UI thread that holds
// the control `id`.
HWND FindDialogWith(DWORD thread, int id) {
  struct Search {
    DWORD thread;
    int id;
    HWND found;
  } search = {thread, id, nullptr};
  ::EnumThreadWindows(
      thread,
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (::IsWindowVisible(hwnd) && ::GetDlgItem(hwnd, s->id)) {
          s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitFor(const std::function<HWND()>& probe, DWORD milliseconds = 60000) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = probe()) != nullptr; }, milliseconds);
  return found;
}

HWND VisibleMenuWindow() {
  for (HWND menu = nullptr; (menu = ::FindWindowExA(nullptr, menu, "#32768", nullptr)) != nullptr;)
    if (::IsWindowVisible(menu)) return menu;
  return nullptr;
}

struct MenuSeen {
  int entries = 0, separators = 0;
  std::vector<UINT> ids;
  std::vector<std::string> texts;
};

MenuSeen ReadMenu(HMENU menu) {
  MenuSeen seen;
  seen.entries = ::GetMenuItemCount(menu);
  for (int i = 0; i < seen.entries; ++i) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA;
    ::GetMenuItemInfoA(menu, i, TRUE, &info);
    auto* item = reinterpret_cast<CSkinMenuItem*>(info.dwItemData);
    const bool separator = (info.fType & MFT_SEPARATOR) || (item && item->m_nType == 1);
    seen.separators += separator;
    seen.ids.push_back(separator ? 0 : info.wID);
    seen.texts.push_back(item && item->m_nType == 0 ? static_cast<CSkinMenuString*>(item)->m_strText.GetString()
                                                    : "");
  }
  return seen;
}

// Right-clicks the account list and, on a watcher thread, reads the menu,
// photographs it once and chooses the entry at `position`; `afterChoice`
// then runs on the watcher while the UI thread serves the result. A menu or
// popup a failed step left open is ended, and fails the test.
struct MenuRun {
  MenuSeen seen;
  bool chosen = false;
};
MenuRun RunRiskMenu(CAccountMonitorDlg& monitor, int position, const wchar_t* shot,
                    const std::function<void()>& afterChoice) {
  MenuRun run;
  const DWORD uiThread = ::GetCurrentThreadId();
  std::atomic<bool> done{false}, returned{false};
  // The menu opens at the pointer: put there first, wherever an earlier test left it.
  RECT rc;
  ::GetWindowRect(monitor.m_accounts.m_hWnd, &rc);
  const POINT at = {rc.left + 200, rc.top + 100};
  ::SetCursorPos(at.x, at.y);
  EXPECT_TRUE(PumpUntil([&] {
    POINT now = {};
    return ::GetCursorPos(&now) && now.x == at.x && now.y == at.y;
  })) << "the pointer did not get over the list";
  std::thread watcher([&] {
    if (HWND menuWnd = WaitFor(VisibleMenuWindow)) {
      HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(menuWnd, MN_GETHMENU, 0, 0));
      run.seen = ReadMenu(menu);
      if (shot) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const Capture capture = CaptureWindow(menuWnd);
        if (capture.width > 0) capture.SavePng(ScreenshotPath(shot));
      }
      run.chosen = ChooseMenuItem(menuWnd, menu, position);
      if (run.chosen && afterChoice) afterChoice();
    }
    done = true;
    AwaitLoopReturn(uiThread, [&] { return returned.load(); }, kLeftOpenMs);
  });
  // Below the rows too: the menu opens anywhere on the list.
  const LPARAM below = MAKELPARAM(200, 290);
  ::PostMessageA(monitor.m_accounts.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, below);
  ::PostMessageA(monitor.m_accounts.m_hWnd, WM_RBUTTONUP, 0, below);
  PumpUntil([&] { return done.load(); }, INFINITE);
  returned = true;
  watcher.join();
  return run;
}

// Whether the entry chosen opened the trade-permission popup, judged once the menu has
// gone and the command and whatever it set off have been handled; one that opened is
// closed again.
bool PopupOpenedByTheChoice(DWORD uiThread, QueueMark& mark) {
  WaitUntil([] { return VisibleMenuWindow() == nullptr; }, 60000);
  HWND popup = nullptr;
  mark.Settle([&] { return (popup = FindDialogWith(uiThread, IDC_PURVIEW_LONG)) != nullptr; });
  if (!popup) return false;
  PostClick(::GetDlgItem(popup, 3));
  WaitForGone(popup, 60000);
  return true;
}

TEST_F(AdminPages, RiskMenuHasEightEntriesAndOnlyTradePurviewOpensAWindow) {
  CRiskManageDlg page;
  ShowPage(page, 972, 651);
  const DWORD uiThread = ::GetCurrentThreadId();
  QueueMark mark;
  bool popupSeen = true;
  const MenuRun first = RunRiskMenu(page.m_monitor, 0, L"admin_risk_menu.png",
                                    [&] { popupSeen = PopupOpenedByTheChoice(uiThread, mark); });
  EXPECT_EQ(first.seen.entries, 8);
  EXPECT_EQ(first.seen.separators, 2);
  ASSERT_EQ(first.seen.texts.size(), 8u);
  EXPECT_EQ(first.seen.texts[3], "交易权限");
  EXPECT_EQ(first.seen.ids, (std::vector<UINT>{4000, 4001, 0, 4003, 4004, 0, 4006, 4006}));
  EXPECT_TRUE(first.chosen);
  EXPECT_FALSE(popupSeen);
  EXPECT_FALSE(CSkinMenu::IsHookInstalled());  // the menu is gone with its hook

  for (int position : {1, 4, 6, 7}) {
    bool seen = true;
    const MenuRun run =
        RunRiskMenu(page.m_monitor, position, nullptr, [&] { seen = PopupOpenedByTheChoice(uiThread, mark); });
    EXPECT_TRUE(run.chosen) << position;
    EXPECT_FALSE(seen) << position;
  }
  page.DestroyWindow();
}

LRESULT CheckOf(HWND popup, int id) { return ::SendMessageA(::GetDlgItem(popup, id), BM_GETCHECK, 0, 0); }

TEST_F(AdminPages, TradePurviewPopupOpensWithLongCheckedAndShortUncheckedEachTime) {
  CRiskManageDlg page;
  ShowPage(page, 972, 651);
  const DWORD uiThread = ::GetCurrentThreadId();
  QueueMark mark;
  for (int round = 0; round < 2; ++round) {
    struct Seen {
      bool popup = false, closed = false;
      LRESULT longAtOpen = -1, shortAtOpen = -1, longAfterClick = -1;
      bool openAfterOk = false;
    } seen;
    const MenuRun run = RunRiskMenu(page.m_monitor, 3, nullptr, [&] {
      HWND popup = WaitFor([&] { return FindDialogWith(uiThread, IDC_PURVIEW_LONG); });
      if (!(seen.popup = popup != nullptr)) return;
      seen.longAtOpen = CheckOf(popup, IDC_PURVIEW_LONG);
      seen.shortAtOpen = CheckOf(popup, IDC_PURVIEW_SHORT);
      if (round == 0) {
        const Capture shot = CaptureWindow(popup);
        if (shot.width > 0) shot.SavePng(ScreenshotPath(L"admin_risk_trade_purview.png"));
      }
      // The user unticks 做多 and presses 确定: the popup stays. Each is judged once the
      // click and what it set off have been handled.
      const auto gone = [popup] { return !::IsWindow(popup); };
      PostClick(::GetDlgItem(popup, IDC_PURVIEW_LONG));
      mark.Settle(gone);
      seen.longAfterClick = CheckOf(popup, IDC_PURVIEW_LONG);
      PostClick(::GetDlgItem(popup, IDC_BUTTON_OK));
      seen.openAfterOk = mark.Settle(gone) && ::IsWindow(popup) && ::IsWindowVisible(popup);
      // The close button ends it.
      PostClick(::GetDlgItem(popup, 3));
      seen.closed = WaitFor([&] { return FindDialogWith(uiThread, IDC_PURVIEW_LONG) ? nullptr : popup; });
    });
    EXPECT_TRUE(run.chosen) << round;
    ASSERT_TRUE(seen.popup) << round;
    EXPECT_EQ(seen.longAtOpen, BST_CHECKED) << round;
    EXPECT_EQ(seen.shortAtOpen, BST_UNCHECKED) << round;
    EXPECT_EQ(seen.longAfterClick, BST_UNCHECKED) << round;
    EXPECT_TRUE(seen.openAfterOk) << round;
    EXPECT_TRUE(seen.closed) << round;
  }
  page.DestroyWindow();
}

// ---- finance

TEST_F(AdminPages, FinanceTreeSelectionPicksTheSubPageByKind) {
  CFinanceManage page;
  // The user-account page then gets 1000 x 700 at its first show.
  ShowPage(page, 1172, 701);
  EXPECT_TRUE(Shown(page.m_superAccount));
  HTREEITEM root = page.m_tree.GetRootItem();
  HTREEITEM group = page.m_tree.GetChildItem(root);
  HTREEITEM group2 = page.m_tree.GetNextSiblingItem(group);
  HTREEITEM user = page.m_tree.GetChildItem(group);
  HTREEITEM user2 = page.m_tree.GetChildItem(group2);
  // At start only the root's children show.
  EXPECT_TRUE(page.m_tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_FALSE(page.m_tree.GetItemState(group, TVIS_EXPANDED) & TVIS_EXPANDED);
  RECT rc;
  EXPECT_FALSE(page.m_tree.GetItemRect(user, &rc, TRUE));
  SaveShot(host->m_hWnd, L"admin_finance_super.png");

  ClickTreeItem(page.m_tree, group);
  EXPECT_TRUE(Shown(page.m_group));
  EXPECT_FALSE(Shown(page.m_superAccount));
  EXPECT_EQ(page.m_nCurPage, 1);
  SaveShot(host->m_hWnd, L"admin_finance_group.png");
  ClickTreeItem(page.m_tree, group2);
  EXPECT_TRUE(Shown(page.m_group));
  EXPECT_EQ(page.m_userAccount.m_hWnd, nullptr);

  page.m_tree.Expand(group, TVE_EXPAND);
  page.m_tree.Expand(group2, TVE_EXPAND);
  PumpMessages(100);
  ClickTreeItem(page.m_tree, user);
  EXPECT_TRUE(Shown(page.m_userAccount));
  EXPECT_FALSE(Shown(page.m_group));
  EXPECT_EQ(page.m_nCurPage, 2);
  EXPECT_TRUE(AtBox(page.m_userAccount, 172, 1, 1000, 700));
  EXPECT_TRUE(AtBox(page.m_userAccount.m_list, 242, 90, 758, 610));
  EXPECT_TRUE(AtBox(page.m_userAccount.m_returnRate, 0, 145, 240, 222));
  EXPECT_TRUE(AtBox(page.m_userAccount.m_returnRate.m_tabs, 10, 196, 192, 25));
  EXPECT_EQ(page.m_userAccount.m_list.GetItemText(7, 3), CString("2013-10-17 18:13"));
  SaveShot(host->m_hWnd, L"admin_finance_user.png");
  ClickTreeItem(page.m_tree, user2);
  EXPECT_TRUE(Shown(page.m_userAccount));

  ClickTreeItem(page.m_tree, root);
  EXPECT_TRUE(Shown(page.m_superAccount));
  EXPECT_FALSE(Shown(page.m_userAccount));
  // A later resize puts the sub-pages at the top edge.
  host->Resize(1172, 700);
  ::SetWindowPos(page.m_hWnd, nullptr, 0, 0, 1172, 700, SWP_NOZORDER);
  EXPECT_TRUE(AtBox(page.m_superAccount, 172, 0, 1000, 700));
  page.DestroyWindow();
}

// ---- channel and basic management

TEST_F(AdminPages, ChannelPageIsAnEmptySkinnedPage) {
  CTdManageDlg page;
  ShowPage(page, 900, 600);
  EXPECT_EQ(::GetWindow(page.m_hWnd, GW_CHILD), nullptr);
  SaveShot(host->m_hWnd, L"admin_channel.png");
  page.DestroyWindow();
}

// Types text into the focused edit as keys would.
void Type(CWnd& edit, const char* text) {
  edit.SetFocus();
  edit.SendMessage(EM_SETSEL, 0, -1);
  for (const char* p = text; *p; ++p) ::PostMessageA(edit.m_hWnd, WM_CHAR, static_cast<unsigned char>(*p), 1);
  PumpMessages(100);
}

TEST_F(AdminPages, BasicTabsAndTheFeeTableEditedInPlace) {
  CBasiManageDlg page;
  ShowPage(page, 1200, 640);
  CFeeSetDlg& fee = page.m_feeSet;
  EXPECT_TRUE(Shown(fee));
  EXPECT_FALSE(fee.m_editor.IsWindowVisible());
  EXPECT_FALSE(fee.m_btnModify.IsWindowEnabled());
  admin::FeeItem& ecnLowest = fee.m_feeGroups[1].items[1];
  ASSERT_TRUE(PumpUntil([&] { return ecnLowest.valueBox.cx > 0; })) << "the table was never painted";
  const admin::Box value = ecnLowest.valueBox;
  EXPECT_GE(value.x, 200 + 266);
  EXPECT_LE(value.Right(), 200 + 532);

  // Double click on the value: the editor opens over it with its text.
  const int x = value.x + 4, y = value.y + value.cy / 2;
  ::PostMessageA(fee.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  ::PostMessageA(fee.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  ::PostMessageA(fee.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
  ::PostMessageA(fee.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  PumpMessages(150);
  ASSERT_TRUE(fee.m_editor.IsWindowVisible());
  CString text;
  fee.m_editor.GetWindowText(text);
  EXPECT_EQ(text, CString("0.01"));
  EXPECT_EQ(fee.m_nEditCell, admin::FeeCell(1, 1));
  EXPECT_TRUE(fee.m_btnModify.IsWindowEnabled());
  EXPECT_TRUE(AtBox(fee.m_editor, value.x - 2, value.y, value.cx + 2, value.cy));

  Type(fee.m_editor, "0.02");
  Click(fee.m_hWnd, 20, 20);  // beside the table
  EXPECT_FALSE(fee.m_editor.IsWindowVisible());
  EXPECT_STREQ(ecnLowest.value, "0.02");
  for (int g = 0; g < 5; ++g) {
    if (g != 1) {
      EXPECT_STREQ(fee.m_feeGroups[g].items[1].value, "0.01") << g;
    }
  }
  EXPECT_TRUE(fee.m_btnModify.IsWindowEnabled());  // stays enabled once an edit started
  // The button sat at the top until the table was painted; a resize moves it below.
  EXPECT_TRUE(AtBox(fee.m_btnModify, (1200 - 109) / 2, 0, 109, 23));
  ::SetWindowPos(fee.m_hWnd, nullptr, 0, 0, 1200, 599, SWP_NOZORDER | SWP_NOMOVE);
  PumpMessages(100);
  EXPECT_TRUE(AtBox(fee.m_btnModify, (1200 - 109) / 2, 470, 109, 23));
  SaveShot(host->m_hWnd, L"admin_basic_fee.png");

  ClickTab(page.m_tabs, 1);
  EXPECT_TRUE(Shown(page.m_stockPool));
  EXPECT_FALSE(Shown(fee));
  EXPECT_EQ(page.m_stockPool.m_batch.GetCount(), 50);
  EXPECT_EQ(page.m_stockPool.m_list.GetItemText(0, 1), CString("百度"));
  EXPECT_TRUE(AtBox(page.m_stockPool.m_btnExport, 1200 - 118, 7, 98, 25));
  SaveShot(host->m_hWnd, L"admin_basic_stock_pool.png");
  ClickTab(page.m_tabs, 2);
  EXPECT_TRUE(Shown(page.m_rules));
  EXPECT_FALSE(Shown(page.m_stockPool));
  SaveShot(host->m_hWnd, L"admin_basic_roles.png");
  ClickTab(page.m_tabs, 3);
  EXPECT_TRUE(Shown(page.m_password));
  EXPECT_FALSE(Shown(page.m_rules));
  // The row tops follow the first paint; a resize moves the form under them.
  ::SetWindowPos(page.m_hWnd, nullptr, 0, 0, 1200, 641, SWP_NOZORDER);
  PumpMessages(150);
  EXPECT_EQ(page.m_password.m_rows.top[0], 40);
  EXPECT_TRUE(AtBox(page.m_password.m_edits[0], 630, 36, 120, 33));
  EXPECT_EQ(page.m_password.m_edits[1].GetPasswordChar(), '*');
  SaveShot(host->m_hWnd, L"admin_basic_password.png");

  // The page's own page message picks the sub-page too.
  page.SendMessage(WM_USER + 2, 0x10000);
  EXPECT_TRUE(Shown(fee));
  EXPECT_FALSE(Shown(page.m_password));
  EXPECT_STREQ(ecnLowest.value, "0.02");  // the edit outlives the switch
  EXPECT_EQ(admin::FeeCellAt(fee.m_feeGroups, x, y), admin::FeeCell(1, 1));

  // A value typed longer than the table keeps is cut to 31 characters.
  ::PostMessageA(fee.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
  PumpMessages(150);
  ASSERT_TRUE(fee.m_editor.IsWindowVisible());
  Type(fee.m_editor, "1234567890123456789012345678901234567890");
  Click(fee.m_hWnd, 20, 20);
  EXPECT_STREQ(ecnLowest.value, "1234567890123456789012345678901");
  page.DestroyWindow();
}

// Every tab as drawn takes the real mouse, hover and click, also past the system tab
// control's own items: 修改密码 is the basic management page's fourth.
TEST_F(AdminPages, EveryTabTakesTheRealMouse) {
  PointerParker parker;
  {
    CBasiManageDlg page;
    ShowPage(page, 1200, 640);
    const CWnd* shows[4] = {&page.m_feeSet, &page.m_stockPool, &page.m_rules, &page.m_password};
    for (int tab : {3, 2, 1, 0, 3}) {
      ASSERT_NO_FATAL_FAILURE(PointAndClickTab(page.m_tabs, tab));
      EXPECT_TRUE(PumpUntil([&] { return Shown(*shows[tab]); })) << tab;
    }
    SaveShot(host->m_hWnd, L"admin_basic_password_by_mouse.png");
    page.DestroyWindow();
  }
  CRiskManageDlg page;
  ShowPage(page, 972, 651);
  const CWnd* shows[2] = {&page.m_monitor, &page.m_errorLog};
  for (int tab : {1, 0}) {
    ASSERT_NO_FATAL_FAILURE(PointAndClickTab(page.m_tabs, tab));
    EXPECT_TRUE(PumpUntil([&] { return Shown(*shows[tab]); })) << tab;
  }
  page.DestroyWindow();
}

// Every page made and destroyed again gives back what it took: the skin
// images (the cache empties to where it was) and the GDI objects.
TEST_F(AdminPages, DestroyedPagesGiveBackImagesAndGdiObjects) {
  auto cycle = [&] {
    {
      auto risk = std::make_unique<CRiskManageDlg>();
      ShowPage(*risk, 900, 600);
      risk->ShowPage(1);
      risk->DestroyWindow();
    }
    {
      auto finance = std::make_unique<CFinanceManage>();
      ShowPage(*finance, 1100, 700);
      finance->ShowPage(1);
      finance->ShowPage(2);
      PumpMessages(100);
      finance->DestroyWindow();
    }
    {
      auto basic = std::make_unique<CBasiManageDlg>();
      ShowPage(*basic, 1100, 700);
      for (int i = 1; i < 4; ++i) basic->ShowPage(i);
      PumpMessages(100);
      basic->DestroyWindow();
    }
    PumpMessages(100);
  };
  cycle();  // the basic page's shared tab font is made once
  const long gdi = zq::mfc::GdiLiveCount();
  const long images = SkinImage::LiveCount();
  const int cached = SkinRender::Instance()->GetCachedCount();
  cycle();
  cycle();
  EXPECT_EQ(zq::mfc::GdiLiveCount(), gdi);
  EXPECT_EQ(SkinImage::LiveCount(), images);
  EXPECT_EQ(SkinRender::Instance()->GetCachedCount(), cached);
  for (const char* name : {"res\\curveline.png", "res\\fee_up.png", "res\\oldpwd.png", "Res\\TreeCtrl\\root.png"})
    EXPECT_EQ(SkinRender::Instance()->GetRefCount(name), 0) << name;
}

}  // namespace
