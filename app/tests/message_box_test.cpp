// The message box in its four modes, shown modally and driven from a second thread: which
// buttons show and where, what Enter, Escape and the close button return, the default
// texts, and that the box gives back the images and GDI objects it took.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "app/LoginResultDlg.h"
#include "app_test_support.h"
#include "gdiplus_session.h"
#include "skin/SkinRender.h"

namespace {

GdiplusSession g_gdiplus;

enum class Way { Enter, EscapeThenClose, CloseButton, OkButton, CancelButton };

struct ModeCase {
  int mode;
  bool okShown, cancelShown;
  const char* title;
  const char* defaultText;
};

const ModeCase kModes[] = {
    {1, true, true, "退出确认", "确定退出系统?"},
    {2, true, true, "提示", "网络连接失败?"},
    {3, true, false, "提示", ""},
    {4, false, false, "提示", ""},
};

struct Seen {
  bool okShown = false, cancelShown = false, stillOpenAfterEscape = false;
  RECT client = {}, ok = {}, cancel = {}, close = {};
};

// Shows the box, lets `drive` act on it from another thread, returns DoModal's result.
INT_PTR Show(CLoginResultDlg& box, Way way, Seen* seen, const wchar_t* screenshot = nullptr) {
  const DWORD self = ::GetCurrentThreadId();
  QueueMark mark;
  std::thread driver([&] {
    HWND dlg = WaitForDialog(self, 60000);
    if (!dlg) {
      ADD_FAILURE() << "no box";
      box.EndDialog(-1);
      return;
    }
    HWND ok = ::GetDlgItem(dlg, IDOK), cancel = ::GetDlgItem(dlg, IDCANCEL), close = ::GetDlgItem(dlg, 3);
    seen->okShown = IsShown(ok);
    seen->cancelShown = IsShown(cancel);
    ::GetClientRect(dlg, &seen->client);
    seen->ok = ChildRect(ok);
    seen->cancel = ChildRect(cancel);
    seen->close = ChildRect(close);
    if (screenshot) SaveScreenshot(dlg, screenshot);
    switch (way) {
      case Way::Enter: PostKey(ok && IsShown(ok) ? ok : dlg, VK_RETURN); break;
      case Way::EscapeThenClose:
        PostKey(dlg, VK_ESCAPE);
        // Open once the key and whatever it set off have been handled.
        seen->stillOpenAfterEscape = mark.Settle([dlg] { return !::IsWindow(dlg); }) && ::IsWindow(dlg);
        PostClick(close);
        break;
      case Way::CloseButton: PostClick(close); break;
      case Way::OkButton: PostClick(ok); break;
      case Way::CancelButton: PostClick(cancel); break;
    }
    // A box a failed step left open is ended, or the test would hang in DoModal.
    if (!WaitForGone(dlg, 60000)) {
      ADD_FAILURE() << "the box stayed open";
      box.EndDialog(-1);
    }
  });
  const INT_PTR result = box.DoModal();
  driver.join();
  return result;
}

TEST(MessageBox, EachModeShowsItsButtonsWhereTheyBelong) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(c.mode);
    CLoginResultDlg box(c.mode);
    EXPECT_EQ(std::string(box.m_strText.GetString()), c.defaultText);
    Seen seen;
    wchar_t shot[64];
    swprintf(shot, 64, L"app_message_box_mode%d.png", c.mode);
    if (c.mode == 3) box.SetText("资料已保存");
    if (c.mode == 4) box.SetText("该账户尚未开户");
    EXPECT_EQ(Show(box, Way::Enter, &seen, shot), IDOK);
    EXPECT_EQ(std::string(box.m_strTitle.GetString()), c.title);
    EXPECT_EQ(seen.okShown, c.okShown);
    EXPECT_EQ(seen.cancelShown, c.cancelShown);

    const int w = seen.client.right, h = seen.client.bottom;
    const int y = h - 25 - h / 10;
    if (c.mode == 3) {
      EXPECT_EQ(seen.ok.left, (w - 98) / 2);
      EXPECT_EQ(seen.ok.top, y);
    } else {
      const int x0 = (w - 80 - 2 * 98) / 2;
      EXPECT_EQ(seen.cancel.left, x0);
      EXPECT_EQ(seen.ok.left, x0 + 80 + 98);
      EXPECT_EQ(seen.ok.top, y);
      EXPECT_EQ(seen.cancel.top, y);
    }
    EXPECT_EQ(seen.ok.right - seen.ok.left, 98);
    EXPECT_EQ(seen.ok.bottom - seen.ok.top, 25);
    EXPECT_EQ(seen.close.left, 375 - 36);
    EXPECT_EQ(seen.close.top, (box.m_nTitleHeight - 16) / 2);
    EXPECT_EQ(box.m_nTitleHeight, 34);  // the shipped title bitmap's height
  }
}

TEST(MessageBox, EscapeDoesNothingAndEveryOtherWayOutIsCancelExceptOk) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(c.mode);
    {
      CLoginResultDlg box(c.mode);
      Seen seen;
      EXPECT_EQ(Show(box, Way::EscapeThenClose, &seen), IDCANCEL);
      EXPECT_TRUE(seen.stillOpenAfterEscape);
    }
    if (c.okShown) {
      CLoginResultDlg box(c.mode);
      Seen seen;
      EXPECT_EQ(Show(box, Way::OkButton, &seen), IDOK);
    }
    if (c.cancelShown) {
      CLoginResultDlg box(c.mode);
      Seen seen;
      EXPECT_EQ(Show(box, Way::CancelButton, &seen), IDCANCEL);
    }
  }
}

TEST(MessageBox, GivesBackItsImagesAndItsTitleBitmap) {
  SkinRender* render = SkinRender::Instance();
  const int qrBefore = render->GetRefCount("res\\login\\ewm.png");
  const int tipBefore = render->GetRefCount("res\\login\\tip.png");
  {
    CLoginResultDlg box(4);
    Seen seen;
    Show(box, Way::CloseButton, &seen);
    EXPECT_EQ(box.m_hTitleBitmap, nullptr);  // gone with the window
  }
  EXPECT_EQ(render->GetRefCount("res\\login\\ewm.png"), qrBefore);
  EXPECT_EQ(render->GetRefCount("res\\login\\tip.png"), tipBefore);
}

TEST(MessageBox, TitleHeightHasAValueWithoutTheTitleBitmap) {
  char dir[MAX_PATH];
  ::GetCurrentDirectoryA(MAX_PATH, dir);
  ::CreateDirectoryA("no_title", nullptr);
  ASSERT_TRUE(::SetCurrentDirectoryA("no_title"));
  {
    CLoginResultDlg box(2);
    box.m_nTitleHeight = 7;  // not the fallback: the popup must set it itself
    Seen seen;
    EXPECT_EQ(Show(box, Way::CloseButton, &seen), IDCANCEL);
    EXPECT_EQ(box.m_nTitleHeight, CPopupBaseDlg::kDefaultTitleHeight);
    EXPECT_EQ(seen.close.top, (CPopupBaseDlg::kDefaultTitleHeight - 16) / 2) << "the close button sits in that band";
  }
  ::SetCurrentDirectoryA(dir);
}

}  // namespace
