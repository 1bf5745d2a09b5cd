// Window messages from other threads: the quote notice and texts posted for a message box.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ClientAsk.h"
#include "PostedText.h"
#include "UmMessages.h"
#include "UserStore.h"
#include "WindowNoticeWin.h"

namespace {

// A private message id above WM_APP for posted texts, clear of the WM_USER-based notices tested
// here.
constexpr UINT kShowText = WM_APP + 1;

// A plain STATIC window whose visibility comes from WS_VISIBLE alone. Windows created on the test
// thread receive their posts in this thread's queue, which WaitFor pumps.
HWND MakeWindow(bool visible) {
  HWND window = CreateWindowExA(0, "STATIC", "notice", WS_OVERLAPPED | (visible ? WS_VISIBLE : 0), 0, 0, 50, 50,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  EXPECT_NE(window, nullptr);
  return window;
}

// Pumps until `message` arrives for `window` or a second has passed.
bool WaitFor(HWND window, UINT message, MSG* out) {
  const DWORD start = GetTickCount();
  // Unsigned subtraction keeps the elapsed time correct across a GetTickCount wrap. The filter
  // takes only `message` for `window` and leaves other messages queued.
  while (GetTickCount() - start < 1000) {
    if (PeekMessageA(out, window, message, message, PM_REMOVE)) return true;
    Sleep(1);
  }
  return false;
}

TEST(WindowNoticeTest, RegisteredWindowsGetQuoteUpdatedAndReadTheSnapshot) {
  HWND shown = MakeWindow(true);
  HWND hidden = MakeWindow(false);
  ClientAskOptions options;
  options.stockNameFile.clear();
  CClientAsk book(options);
  book.RegisterQuoteWnd(shown);
  book.RegisterQuoteWnd(hidden);
  EXPECT_EQ(UM_QUOTE_UPDATED, static_cast<unsigned>(WM_USER + 5));
  // A notice built for a window reports visibility from that window's WS_VISIBLE style.
  EXPECT_TRUE(MakeWindowNotice(shown, 0)->IsVisible());
  EXPECT_FALSE(MakeWindowNotice(hidden, 0)->IsVisible());

  QuoteSnapshot quote;
  quote.code.Assign("USSPY");
  quote.lastPrice = 501.25;
  // The quote is set on another thread and that thread is joined before waiting, so the posts are
  // already queued. Both windows get UM_QUOTE_UPDATED with zero parameters, and the data is read
  // back through GetQuote.
  std::thread([&] { book.SetQuote(quote); }).join();

  MSG msg;
  ASSERT_TRUE(WaitFor(shown, UM_QUOTE_UPDATED, &msg));
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_EQ(msg.lParam, 0);
  ASSERT_TRUE(WaitFor(hidden, UM_QUOTE_UPDATED, &msg)) << "hidden windows are told too";
  QuoteSnapshot got;
  book.GetQuote(&got);
  EXPECT_EQ(got.code.Text(), "USSPY");
  EXPECT_EQ(got.lastPrice, 501.25);
  DestroyWindow(shown);
  DestroyWindow(hidden);
}

// Two moves produce two UM_USER_CHANGED posts to the visible window and none to the hidden one.
TEST(WindowNoticeTest, AUserMovedToAnotherGroupTellsTheVisibleRegisteredWindows) {
  HWND shown = MakeWindow(true);
  HWND hidden = MakeWindow(false);
  CUserStore store;
  store.RegisterWnd(shown);
  store.RegisterWnd(hidden);
  UserRecord before, after;
  before.m_UserID = after.m_UserID = 11;
  before.m_CtrlID = 10;
  after.m_CtrlID = 20;
  store.MoveUserToGroup(before, after);
  store.MoveUserToGroup(after, before);  // a later notice, after which nothing more may come
  // Seen after windows.h, which renames GetUserName: the store links under either name.
  EXPECT_EQ(store.GetUserName(11), "");
  MSG msg;
  ASSERT_TRUE(WaitFor(shown, UM_USER_CHANGED, &msg));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 11));
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_EQ(msg.lParam, 0);
  ASSERT_TRUE(WaitFor(shown, UM_USER_CHANGED, &msg));
  EXPECT_FALSE(PeekMessageA(&msg, hidden, UM_USER_CHANGED, UM_USER_CHANGED, PM_REMOVE)) << "hidden: not told";
  DestroyWindow(shown);
  DestroyWindow(hidden);
}

TEST(WindowNoticeTest, ATextPostedFromAPoolThreadReachesTheWindowThread) {
  HWND window = MakeWindow(false);
  const std::string text = "\xce\xaf\xcd\xd0\xb3\xc9\xb9\xa6";  // "委托成功" in GBK
  bool posted = false;
  // The pool thread posts the number in wParam and the text behind lParam. TakePostedText then
  // hands the text back on the window thread.
  std::thread([&] { posted = PostTextToWindow(window, kShowText, 1050001, text); }).join();
  ASSERT_TRUE(posted);
  MSG msg;
  ASSERT_TRUE(WaitFor(window, kShowText, &msg));
  EXPECT_EQ(msg.wParam, 1050001u);
  EXPECT_EQ(TakePostedText(msg.lParam), text);
  DestroyWindow(window);
  // The count is taken after the text was taken back, so an unchanged count after the refused post
  // shows nothing was kept for the closed window.
  const int inFlight = PostedTextsInFlight();
  EXPECT_FALSE(PostTextToWindow(window, kShowText, 0, text)) << "a closed window: refused, nothing kept";
  EXPECT_EQ(PostedTextsInFlight(), inFlight);
}

// A window that frees its queued texts as it goes, as the dialogs do in WM_DESTROY.
LRESULT CALLBACK DrainingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // On WM_DESTROY, texts still queued for this window under kShowText are taken and freed, and
  // every message still goes on to DefWindowProcA.
  if (message == WM_DESTROY) DrainPostedTexts(window, kShowText);
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(WindowNoticeTest, TextsStillQueuedWhenTheWindowIsDestroyedAreFreedAndNoOtherWindowsTexts) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DrainingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "ZqDrainingWindow";
  RegisterClassA(&wc);
  HWND draining = CreateWindowExA(0, wc.lpszClassName, "draining", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                  wc.hInstance, nullptr);
  ASSERT_NE(draining, nullptr);
  HWND other = MakeWindow(false);
  // Four texts go out: three to the draining window and one to the other. Destroying the draining
  // window frees its three, and taking the other window's text returns the count to `before`.
  const int before = PostedTextsInFlight();
  // Replies that came just before the window closed, and one for a window that stays.
  std::thread([&] {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(PostTextToWindow(draining, kShowText, i, "reply"));
    EXPECT_TRUE(PostTextToWindow(other, kShowText, 7, "kept"));
  }).join();
  EXPECT_EQ(PostedTextsInFlight(), before + 4);
  DestroyWindow(draining);
  EXPECT_EQ(PostedTextsInFlight(), before + 1) << "the three queued for the closed window are freed";
  MSG msg;
  ASSERT_TRUE(WaitFor(other, kShowText, &msg)) << "the other window's text is still queued";
  EXPECT_EQ(TakePostedText(msg.lParam), "kept");
  EXPECT_EQ(PostedTextsInFlight(), before);
  DestroyWindow(other);
}

}  // namespace
