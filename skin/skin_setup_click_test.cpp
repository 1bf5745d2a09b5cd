// The installer's build of the toolkit reports a button's click as WM_USER+5.
#include <gtest/gtest.h>

#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/skin_test_ids.h"
#include "window_capture.h"

namespace {

// Records the wParam of each WM_USER+5 message it receives, so the test can compare it with the
// button's control id.
class SetupDlg : public CSkinDialog {
 public:
  SetupDlg() : CSkinDialog(IDD_SKIN_TEST) {}
  WPARAM clicked = 0;
  LRESULT OnClick(WPARAM wParam, LPARAM) {
    clicked = wParam;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SetupDlg, CSkinDialog)
  ON_MESSAGE(WM_USER + 5, &SetupDlg::OnClick)
END_MESSAGE_MAP()

TEST(SkinSetupBuild, ParentGetsTheClickAsUserPlusFive) {
  SetupDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_SKIN_TEST, nullptr));
  CSkinButton button;
  ASSERT_TRUE(button.Create("安装", WS_VISIBLE, CRect(10, 10, 100, 40), &dlg, 1201));
  // Sends a press and then a release at (5, 5), inside the 90x30 button, the way a mouse click
  // would arrive.
  button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(dlg.clicked, WPARAM(1201));
  // Also pins the named constant, so the test fails if UM_BUTTON_CLICK stops being WM_USER+5.
  EXPECT_EQ(UM_BUTTON_CLICK, UINT(WM_USER + 5));
  dlg.DestroyWindow();
}

}  // namespace
