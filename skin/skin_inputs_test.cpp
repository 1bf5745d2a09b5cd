// The input controls (edit, combo box, date picker) in a real dialog: what
// they tell their parent, how their state follows mouse and focus, what they
// draw, and that their window cycles give back every GDI object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/SkinComboBox.h"
#include "skin/SkinDateTimeCtrl.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"
#include "skin/skin_test_ids.h"
#include "skin_test_fixtures.h"
#include "window_capture.h"

namespace {

// 0xAARRGGBB values for writing the test pictures.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kGrey = 0xFF808080;
// The same colours as COLORREF values (0x00BBGGRR), for comparing with captured or drawn pixels.
constexpr COLORREF cRed = RGB(255, 0, 0), cGreen = RGB(0, 255, 0), cBlue = RGB(0, 0, 255), cGrey = RGB(128, 128, 128);
// Screen position of the dialog's top-left corner, used by Open.
constexpr int kDlgX = 40, kDlgY = 40;

COLORREF FromCapture(uint32_t px) { return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF); }

// A borderless dialog on top at a fixed place, recording what its children
// tell it.
class InputDlg : public CSkinDialog {
 public:
  InputDlg() : CSkinDialog(IDD_SKIN_TEST) {}
  // One message the dialog received; for WM_NOTIFY, lParam holds the notification code rather than
  // the NMHDR pointer.
  struct Note {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  // Filled by the handlers below; tests clear it before the action they check.
  std::vector<Note> notes;

  // Creates the dialog modeless from IDD_SKIN_TEST, shows it topmost at kDlgX, kDlgY with a size
  // of 420 x 300, and paints it at once so that the first capture sees its controls.
  bool Open() {
    if (!Create(IDD_SKIN_TEST, nullptr)) return false;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, kDlgX, kDlgY, 420, 300, SWP_SHOWWINDOW);
    UpdateWindow();
    return true;
  }
  int Count(UINT message) const {
    int n = 0;
    for (const Note& note : notes) n += note.message == message;
    return n;
  }
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    // The code is copied because the NMHDR lives only as long as the sender's call; the base class
    // then handles the notification as usual.
    notes.push_back({WM_NOTIFY, wParam, static_cast<LPARAM>(reinterpret_cast<NMHDR*>(lParam)->code)});
    return CSkinDialog::OnNotify(wParam, lParam, result);
  }
  // Records the posted icon click with its wParam and lParam unchanged.
  LRESULT OnIconClick(WPARAM wParam, LPARAM lParam) {
    notes.push_back({UM_EDIT_ICON_CLICK, wParam, lParam});
    return 0;
  }
  // Reached only for DTN_DROPDOWN from control 1030, through the message map.
  void OnDateDropDown(NMHDR*, LRESULT*) { ++dropDowns; }
  int dropDowns = 0;
  LRESULT OnComboRClick(WPARAM wParam, LPARAM lParam) {
    notes.push_back({UM_COMBO_RCLICK, wParam, lParam});
    return 0;
  }
  // Whether the control's pixel at (x, y) of its window rectangle shows `want`.
  testing::AssertionResult Shows(CWnd& control, int x, int y, COLORREF want) {
    // A reader lambda is passed rather than a colour, so the pixel is read inside ShowsColorSoon
    // and not once here.
    return ShowsColorSoon([&] { return PixelOf(control, x, y); }, want);
  }
  // The control's pixel at (x, y) of its window rectangle, as on screen.
  COLORREF PixelOf(CWnd& control, int x, int y) {
    // Pending messages are pumped first, so that paints the test caused reach the screen before
    // the capture.
    PumpMessages(80);
    CRect dlgRect, rc;
    GetWindowRect(&dlgRect);
    control.GetWindowRect(&rc);
    Capture shot = CaptureWindow(m_hWnd);
    // The capture covers the whole dialog window, so the control's offset from the dialog's
    // top-left corner is added to (x, y).
    const int px = rc.left - dlgRect.left + x, py = rc.top - dlgRect.top + y;
    // A point beyond the capture gives CLR_INVALID, which matches no colour a test asks for.
    return shot.width > px && shot.height > py ? FromCapture(shot.at(px, py)) : CLR_INVALID;
  }
  DECLARE_MESSAGE_MAP()
};

// Routes the edit's posted icon click, the combo's posted right click and the drop-down
// notification of control 1030 to the recorders above.
BEGIN_MESSAGE_MAP(InputDlg, CSkinDialog)
  ON_MESSAGE(UM_EDIT_ICON_CLICK, &InputDlg::OnIconClick)
  ON_MESSAGE(UM_COMBO_RCLICK, &InputDlg::OnComboRClick)
  ON_NOTIFY(DTN_DROPDOWN, 1030, &InputDlg::OnDateDropDown)
END_MESSAGE_MAP()

// Puts the cursor at a point of the control's window rectangle, so that the
// leave tracking the controls arm does not fire at once.
void CursorOver(CWnd& control, int x, int y) {
  CRect rc;
  control.GetWindowRect(&rc);
  // The target in screen coordinates: the control's window rectangle offset by (x, y).
  const POINT target = {rc.left + x, rc.top + y};
  // The warp reaches the window system late, and moves it reports of an
  // earlier warp can set the position back (later still under load): wait
  // until it has held for a while.
  int steady = 0;
  // Stops after 8 matching readings in a row or after 30000 ms; the unsigned difference of tick
  // counts stays correct even when the counter wraps.
  for (const DWORD start = ::GetTickCount(); steady < 8 && ::GetTickCount() - start < 30000;) {
    POINT now = {};
    ::GetCursorPos(&now);
    if (now.x == target.x && now.y == target.y) {
      ++steady;
    } else {
      // Any mismatch restarts the count and warps the cursor again.
      steady = 0;
      ::SetCursorPos(target.x, target.y);
    }
    PumpMessages(20);
  }
}

class SkinInputs : public ::testing::Test {
 protected:
  // One scratch directory serves the whole suite: the four pictures are written once, without
  // checking the results, and the directory lives until TearDownTestSuite deletes it.
  static void SetUpTestSuite() {
    work = new ScratchWorkDir("_inputs");
    const std::string dir = work->path() + "\\Res\\Test\\";
    WriteSolidPng(dir + "grey.png", 20, 10, kGrey);
    WriteSolidPng(dir + "green.png", 20, 10, kGreen);
    WriteSolidPng(dir + "red.png", 12, 12, kRed);
    WriteSolidPng(dir + "icon.png", 16, 16, kBlue);
  }
  static void TearDownTestSuite() {
    delete work;
    work = nullptr;
  }
  // Each test gets a fresh dialog; the cursor is parked at (410, 290), inside the 420 x 300 dialog
  // and away from every control.
  void SetUp() override {
    ASSERT_TRUE(dlg.Open());
    CursorOver(dlg, 410, 290);  // away from the controls
  }
  // Destroying the dialog also destroys any child window a test left behind.
  void TearDown() override { dlg.DestroyWindow(); }

  static ScratchWorkDir* work;
  InputDlg dlg;
};
ScratchWorkDir* SkinInputs::work = nullptr;

// ---- edit

TEST_F(SkinInputs, EditIconClickPostsItsHalfAndSideToTheParent) {
  // The edit is 200 x 32. Each case clicks 10 px in from the icon's side, in the upper half (y 5)
  // or the lower half (y 26), and expects a low word of 4 or 5 respectively.
  struct Case {
    int side;
    int y;  // within the 32-pixel-high window
    WORD half;
  } cases[] = {
      {CSkinEdit::ICON_RIGHT, 5, 4},
      {CSkinEdit::ICON_RIGHT, 26, 5},
      {CSkinEdit::ICON_LEFT, 5, 4},
      {CSkinEdit::ICON_LEFT, 26, 5},
  };
  for (const Case& c : cases) {
    CSkinEdit edit;
    ASSERT_TRUE(edit.Create(0, CRect(20, 20, 220, 52), &dlg, 1015));
    ASSERT_TRUE(edit.SetIcon("Res\\Test\\icon.png", TRUE, c.side));
    // 16 is the width of icon.png.
    ASSERT_EQ(edit.m_nIconWidth, 16);
    // The icon spans inset 3 .. 19 from its side.
    const int x = c.side == CSkinEdit::ICON_LEFT ? 10 : 200 - 10;
    // The real cursor is put on the same point the messages carry.
    CursorOver(edit, x, c.y);
    CRect rc;
    edit.GetWindowRect(&rc);
    // Over the icon the hit test answers HTBORDER, a nonclient part, so the click is sent as
    // WM_NCLBUTTONUP with a screen point.
    EXPECT_EQ(edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rc.left + x, rc.top + c.y)), LRESULT(HTBORDER));
    dlg.notes.clear();
    edit.SendMessage(WM_NCLBUTTONUP, HTBORDER, MAKELPARAM(rc.left + x, rc.top + c.y));
    EXPECT_EQ(dlg.Count(UM_EDIT_ICON_CLICK), 0) << "posted, not sent";
    // The posted message is delivered only while messages are pumped.
    PumpMessages(30);
    ASSERT_EQ(dlg.Count(UM_EDIT_ICON_CLICK), 1) << c.side << " " << c.y;
    EXPECT_EQ(dlg.notes.back().wParam, WPARAM(1015));
    // The low word carries the half and the high word the side the icon was set on.
    EXPECT_EQ(dlg.notes.back().lParam, LPARAM(MAKELONG(c.half, c.side)));
    // Off the icon (the middle of the text area) nothing goes out.
    dlg.notes.clear();
    CursorOver(edit, 100, c.y);
    // In the text area the hit test gives something other than HTBORDER, and a button-up forced to
    // HTBORDER there still posts nothing, so the point decides.
    EXPECT_NE(edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rc.left + 100, rc.top + c.y)), LRESULT(HTBORDER));
    edit.SendMessage(WM_NCLBUTTONUP, HTBORDER, MAKELPARAM(rc.left + 100, rc.top + c.y));
    PumpMessages(30);
    EXPECT_EQ(dlg.Count(UM_EDIT_ICON_CLICK), 0);
    edit.DestroyWindow();
  }
  // Pins the message's value.
  EXPECT_EQ(UM_EDIT_ICON_CLICK, UINT(WM_USER + 1010));
}

TEST_F(SkinInputs, EditIconClickLeavesTheCaretWhileATextClickMovesIt) {
  CSkinEdit edit;
  ASSERT_TRUE(edit.Create(0, CRect(20, 20, 220, 52), &dlg, 1015));
  edit.SetIcon("Res\\Test\\icon.png", TRUE, CSkinEdit::ICON_RIGHT);
  // SWP_FRAMECHANGED makes the edit recompute its nonclient area, so the client rectangle leaves
  // out the icon column.
  edit.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  edit.SetText("abcdefgh");
  edit.SetFocus();
  edit.SetSel(0, 0);
  // A client-area press over the icon (reaching the client by capture) is dropped.
  CRect client;
  edit.GetClientRect(&client);
  CRect rc;
  edit.GetWindowRect(&rc);
  // x 190 of the 200-pixel window lies on the right-side icon, so after conversion the point falls
  // beyond the client's right edge.
  CPoint onIcon(rc.left + 190, rc.top + 16);
  edit.ScreenToClient(&onIcon);
  edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(onIcon.x, onIcon.y));
  // The press is not taken as a text press: m_bPressed stays false and the caret stays at 0.
  EXPECT_FALSE(edit.m_bPressed);
  edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(onIcon.x, onIcon.y));
  EXPECT_EQ(LOWORD(edit.SendMessage(EM_GETSEL)), 0);
  // A press in the text right of the text end, next to the icon, puts the caret at the end.
  const int nearIcon = client.right - 2;
  edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(nearIcon, client.Height() / 2));
  EXPECT_TRUE(edit.m_bPressed);
  edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(nearIcon, client.Height() / 2));
  EXPECT_FALSE(edit.m_bPressed);
  // 8 is the length of "abcdefgh", so the caret sits at the text end.
  EXPECT_EQ(LOWORD(edit.SendMessage(EM_GETSEL)), 8);
  // And at the side opposite the icon, to the start.
  edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, client.Height() / 2));
  edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(0, client.Height() / 2));
  EXPECT_EQ(LOWORD(edit.SendMessage(EM_GETSEL)), 0);
}

TEST_F(SkinInputs, PasswordEditShowsItsCueInClearUntilFocused) {
  CSkinEdit edit;
  ASSERT_TRUE(edit.Create(ES_PASSWORD, CRect(20, 20, 220, 52), &dlg, 1016));
  edit.SetPasswordChar('*');
  edit.SetCueText("请输入密码");
  EXPECT_FALSE(edit.IsCueShown());  // stored, not shown
  edit.ShowCueText(TRUE);
  CString text;
  edit.GetWindowText(text);
  EXPECT_STREQ(text.GetString(), "请输入密码");  // a form reading the field sees the cue
  EXPECT_EQ(edit.GetPasswordChar(), 0);
  // Focus removes the cue, empties the field and brings back '*'.
  edit.SendMessage(WM_SETFOCUS);
  EXPECT_FALSE(edit.IsCueShown());
  EXPECT_TRUE(edit.m_bFocus);
  EXPECT_EQ(edit.GetWindowTextLength(), 0);
  EXPECT_EQ(edit.GetPasswordChar(), '*');
  // Typed text stays on losing the focus; an empty field gets the cue back.
  edit.SetText("secret");
  // With typed text present, losing the focus shows no cue and keeps the password character.
  edit.SendMessage(WM_KILLFOCUS);
  EXPECT_FALSE(edit.IsCueShown());
  EXPECT_EQ(edit.GetPasswordChar(), '*');
  edit.SetText("");
  edit.SendMessage(WM_KILLFOCUS);
  EXPECT_TRUE(edit.IsCueShown());
  EXPECT_FALSE(edit.m_bFocus);
  EXPECT_EQ(edit.GetPasswordChar(), 0);
  // Text set while the cue shows keeps the cue flag: the next focus empties the field.
  edit.SetText("12");
  EXPECT_TRUE(edit.IsCueShown());
  edit.SendMessage(WM_SETFOCUS);
  EXPECT_EQ(edit.GetWindowTextLength(), 0);
  EXPECT_EQ(edit.GetPasswordChar(), '*');
  // The cue is written in the hint colour, the text in the text colour.
  CClientDC dc(&edit);
  edit.ShowCueText(TRUE);
  // The colour is chosen when the parent is asked for the edit's colours: the hint colour while
  // the cue shows, the text colour otherwise.
  dlg.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(edit.m_hWnd));
  EXPECT_EQ(::GetTextColor(dc.m_hDC), edit.m_clrHint);
  edit.ShowCueText(FALSE);
  dlg.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(edit.m_hWnd));
  EXPECT_EQ(::GetTextColor(dc.m_hDC), edit.m_clrText);
}

// At 60 px wide the icon gets at most 15 percent, 9 px, instead of the picture's 16; the client is
// then 60 minus a 3-pixel margin on each side and the 9-pixel icon, which is 45.
TEST_F(SkinInputs, NarrowEditReservesAtMostFifteenPercentForItsIcon) {
  CSkinEdit edit;
  ASSERT_TRUE(edit.Create(0, CRect(20, 20, 80, 52), &dlg, 1017));
  edit.SetIcon("Res\\Test\\icon.png", FALSE, CSkinEdit::ICON_RIGHT);
  EXPECT_EQ(edit.m_nIconWidth, 16);
  // The cut happens on this framed resize; SetIcon alone still reported 16.
  edit.SetWindowPos(nullptr, 0, 0, 60, 32, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_EQ(edit.m_nIconWidth, 9);
  CRect client;
  edit.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 60 - 3 - 9 - 3);
  // Widening does not give the width back.
  edit.SetWindowPos(nullptr, 0, 0, 200, 32, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_EQ(edit.m_nIconWidth, 9);
}

// Grey frame at (1, 1) and in the last column, blue icon at x 189, 8 px left of the icon's right
// edge at 200 − 3.
TEST_F(SkinInputs, EditDrawsItsFrameAndIconAndLightsTheFrameUnderTheMouse) {
  CSkinEdit edit;
  ASSERT_TRUE(edit.Create(0, CRect(20, 20, 220, 52), &dlg, 1018));
  ASSERT_TRUE(edit.SetFrameImage("Res\\Test\\grey.png", nullptr));
  ASSERT_TRUE(edit.SetHotFrameImage("Res\\Test\\green.png", nullptr));
  edit.SetIcon("Res\\Test\\icon.png", TRUE, CSkinEdit::ICON_RIGHT);
  edit.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_TRUE(dlg.Shows(edit, 1, 1, cGrey));
  EXPECT_TRUE(dlg.Shows(edit, 200 - 3 - 8, 16, cBlue));  // right edge at width - margin
  EXPECT_TRUE(dlg.Shows(edit, 200 - 1, 16, cGrey));
  CursorOver(edit, 100, 16);
  // A move message sets m_bHover and the frame switches to the green hot image.
  edit.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 5));
  EXPECT_TRUE(edit.m_bHover);
  EXPECT_TRUE(dlg.Shows(edit, 1, 1, cGreen));
  CursorOver(dlg, 410, 290);  // or a late move report lights it again
  // WM_MOUSELEAVE clears both the hover and the tracking flag, and the frame goes back to grey.
  edit.SendMessage(WM_MOUSELEAVE);
  EXPECT_FALSE(edit.m_bHover);
  EXPECT_FALSE(edit.m_bTracking);
  EXPECT_TRUE(dlg.Shows(edit, 1, 1, cGrey));
}

// How many pixels inside the edit's frame (3 px in from its window rectangle)
// differ from the grey frame image, as on screen.
int MarksInside(InputDlg& dlg, CWnd& edit) {
  // Pumps first so that queued paints reach the screen before the capture.
  PumpMessages(80);
  CRect dlgRect, rc;
  dlg.GetWindowRect(&dlgRect);
  edit.GetWindowRect(&rc);
  const Capture shot = CaptureWindow(dlg.m_hWnd);
  int marks = 0;
  // Scans the window rectangle 3 px in from every side, in capture coordinates; every pixel not
  // near grey counts as a mark, whatever its colour.
  for (int y = rc.top - dlgRect.top + 3; y < rc.bottom - dlgRect.top - 3; ++y)
    for (int x = rc.left - dlgRect.left + 3; x < rc.right - dlgRect.left - 3; ++x)
      if (x < shot.width && y < shot.height && !NearColor(FromCapture(shot.at(x, y)), cGrey)) ++marks;
  return marks;
}

// Asks `done` (which pumps messages itself) until it holds or `ms` have passed.
template <class F>
bool WaitUntil(F done, DWORD ms) {
  // Nothing is pumped here: done() must do it, or the window would never repaint while this spins.
  const DWORD start = ::GetTickCount();
  while (!done())
    if (::GetTickCount() - start > ms) return false;
  return true;
}

// Text that is deleted goes from the screen too: after select-all + Delete or
// Backspace the edit shows its frame only, and a shorter text replaces a longer one.
TEST_F(SkinInputs, EditShowsExactlyItsTextAfterADeletion) {
  // Delete arrives as a key-down and Backspace as a character message, which is how the edit
  // receives each.
  const struct {
    const char* name;
    UINT message;
    WPARAM key;
  } deletions[] = {{"Delete", WM_KEYDOWN, VK_DELETE}, {"Backspace", WM_CHAR, VK_BACK}};
  for (const auto& d : deletions) {
    SCOPED_TRACE(d.name);
    CSkinEdit edit;
    ASSERT_TRUE(edit.Create(0, CRect(20, 20, 220, 52), &dlg, 1018));
    ASSERT_TRUE(edit.SetFrameImage("Res\\Test\\grey.png", nullptr));
    edit.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ::SetFocus(dlg.m_hWnd);  // no caret inside the frame
    // Characters are sent one at a time as WM_CHAR, as typing would.
    for (const char* c = "Q:\\vivevir\\MMMM"; *c; ++c) edit.SendMessage(WM_CHAR, static_cast<unsigned char>(*c), 0);
    int typed = 0;
    // typed keeps the number of marks the long text left, for the comparison at the end.
    ASSERT_TRUE(WaitUntil([&] { return (typed = MarksInside(dlg, edit)) > 0; }, 10000)) << "the text never showed";

    // Start 0 and end −1 select all the text.
    edit.SendMessage(EM_SETSEL, 0, -1);
    edit.SendMessage(d.message, d.key, 0);
    ASSERT_EQ(edit.GetWindowTextLength(), 0);
    int left = -1;
    // Waits up to 10000 ms for every mark to vanish; on failure it reports how many remained.
    EXPECT_TRUE(WaitUntil([&] { return (left = MarksInside(dlg, edit)) == 0; }, 10000))
        << left << " pixels of the deleted text stayed";

    for (const char* c = "Q:\\zq"; *c; ++c) edit.SendMessage(WM_CHAR, static_cast<unsigned char>(*c), 0);
    int shorter = 0;
    ASSERT_TRUE(WaitUntil([&] { return (shorter = MarksInside(dlg, edit)) > 0; }, 10000));
    // The short text must leave fewer than half the long text's marks, so leftovers of the long
    // text would show here.
    EXPECT_LT(shorter, typed / 2) << "more than the short text shows";
    edit.DestroyWindow();
  }
}

// ---- combo box

struct ComboSetup {
  CSkinComboBox combo;
  // An owner-drawn drop-down combo that keeps its strings, 180 px tall to leave room for the list;
  // Make fails unless both the edit part and the list box can be reached.
  bool Make(InputDlg& dlg, bool readOnly, UINT id = 1020) {
    if (!combo.Create(WS_VISIBLE | CBS_DROPDOWN | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS, CRect(20, 20, 220, 200),
                      &dlg, id))
      return false;
    combo.SetFrameImage("Res\\Test\\grey.png", nullptr);
    combo.SetHotFrameImage("Res\\Test\\green.png", nullptr);
    combo.SetDropButtonImage("Res\\Test\\icon.png");
    combo.SetDropButtonHotImage("Res\\Test\\red.png");
    for (const char* s : {"Mars", "Venus", "Earth", "Jupiter"}) combo.AddString(s);
    if (readOnly) combo.SetReadOnly();
    return combo.GetEditCtrl() && combo.GetListBox();
  }
  // A point 8 px left of the client's right edge at mid-height, used as the drop button.
  CPoint DropButton() {
    CRect client;
    combo.GetClientRect(&client);
    return CPoint(client.right - 8, client.Height() / 2);
  }
};

// A press on the edit part goes to that child window, and one on the face goes to the combo. A
// read-only combo opens and shows pressed from any of them; an editable one opens only from the
// drop button and never sets m_bPressed.
TEST_F(SkinInputs, ReadOnlyComboOpensAnywhereEditableOnlyOnTheDropButton) {
  enum Target { kEditPart, kFaceLeft, kDropButton };
  struct Case {
    bool readOnly;
    Target target;
    bool opens;
  } cases[] = {
      {true, kEditPart, true},    {true, kFaceLeft, true},   {true, kDropButton, true},
      {false, kEditPart, false},  {false, kFaceLeft, false}, {false, kDropButton, true},
  };
  for (const Case& c : cases) {
    ComboSetup s;
    ASSERT_TRUE(s.Make(dlg, c.readOnly));
    CSkinComboBox& combo = s.combo;
    if (c.target == kEditPart) {
      combo.GetEditCtrl()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
      combo.GetEditCtrl()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    } else {
      const CPoint pt = c.target == kDropButton ? s.DropButton() : CPoint(2, 2);
      combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    }
    PumpMessages(20);
    // != FALSE turns the BOOL into a bool; the streamed values name the failing case.
    EXPECT_EQ(combo.GetDroppedState() != FALSE, c.opens) << c.readOnly << " " << c.target;
    EXPECT_EQ(combo.m_bPressed != FALSE, c.readOnly) << c.target;
    if (c.opens) {
      // Closing the list clears the pressed and hover state.
      combo.ShowDropDown(FALSE);
      PumpMessages(20);
      EXPECT_FALSE(combo.GetDroppedState());
      EXPECT_FALSE(combo.m_bPressed);
      EXPECT_FALSE(combo.m_bHover) << c.readOnly << " " << c.target;
    }
    combo.DestroyWindow();
  }
}

// A right-button-up in the open list posts UM_COMBO_RCLICK with the item under the point in
// wParam: 2 for the third item, −1 for a point 10 px below the last one; lParam is always 0.
TEST_F(SkinInputs, RightClickInTheDropListPostsTheItemIndexToTheParent) {
  ComboSetup s;
  ASSERT_TRUE(s.Make(dlg, false, 1021));
  s.combo.ShowDropDown(TRUE);
  PumpMessages(20);
  CSkinComboBox_ListBox* list = s.combo.GetListBox();
  CRect third;
  // LB_ERR would mean the list has no third item.
  ASSERT_NE(list->GetItemRect(2, &third), LB_ERR);
  CRect last;
  list->GetItemRect(3, &last);
  struct Case {
    CPoint at;
    WPARAM index;
  } cases[] = {
      {third.CenterPoint(), 2},
      {CPoint(5, last.bottom + 10), WPARAM(-1)},  // below the items
  };
  for (const Case& c : cases) {
    dlg.notes.clear();
    list->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(c.at.x, c.at.y));
    PumpMessages(30);
    ASSERT_EQ(dlg.Count(UM_COMBO_RCLICK), 1);
    EXPECT_EQ(dlg.notes.back().wParam, c.index);
    EXPECT_EQ(dlg.notes.back().lParam, 0);
  }
  s.combo.ShowDropDown(FALSE);
}

// Leaving the edit part for the button keeps the frame green, because the combo's own move keeps
// m_bHover set, while m_bBtnHover turns the button red.
TEST_F(SkinInputs, MovingFromTheEditPartOntoTheDropButtonKeepsTheFrameHotAndLightsTheButton) {
  ComboSetup s;
  ASSERT_TRUE(s.Make(dlg, false));
  CSkinComboBox& combo = s.combo;
  const CPoint btn = s.DropButton();
  EXPECT_TRUE(dlg.Shows(combo, 1, 1, cGrey));
  EXPECT_TRUE(dlg.Shows(combo, btn.x, btn.y, cBlue));
  CursorOver(combo, 30, btn.y);
  // A move on the edit part sets the edit part's hover flag and the combo's as well.
  combo.GetEditCtrl()->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(combo.GetEditCtrl()->m_bHover);
  EXPECT_TRUE(combo.m_bHover);
  EXPECT_TRUE(dlg.Shows(combo, 1, 1, cGreen));
  CursorOver(combo, btn.x, btn.y);
  combo.GetEditCtrl()->SendMessage(WM_MOUSELEAVE);
  combo.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(btn.x, btn.y));
  EXPECT_TRUE(combo.m_bHover);
  EXPECT_TRUE(combo.m_bBtnHover);
  EXPECT_TRUE(dlg.Shows(combo, 1, 1, cGreen));
  EXPECT_TRUE(dlg.Shows(combo, btn.x, btn.y, cRed));
  // Leaving the combo altogether restores both.
  CursorOver(dlg, 410, 290);
  combo.SendMessage(WM_MOUSELEAVE);
  EXPECT_FALSE(combo.m_bHover);
  EXPECT_FALSE(combo.m_bBtnHover);
  EXPECT_TRUE(dlg.Shows(combo, 1, 1, cGrey));
  EXPECT_TRUE(dlg.Shows(combo, btn.x, btn.y, cBlue));
}

TEST_F(SkinInputs, ComboEditPartColoursCueAndTextByReadOnlyState) {
  ComboSetup s;
  ASSERT_TRUE(s.Make(dlg, false));
  CSkinComboBox& combo = s.combo;
  CSkinComboBox_Edit* edit = combo.GetEditCtrl();
  CClientDC dc(edit);
  // The DC is first set to RGB(1, 2, 3), so a reply that sets no colour shows up as that value.
  const auto colour = [&] {
    ::SetTextColor(dc.m_hDC, RGB(1, 2, 3));
    combo.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(edit->m_hWnd));
    return ::GetTextColor(dc.m_hDC);
  };
  combo.SetCueText("选择");
  edit->m_clrText = RGB(0, 0, 200);
  edit->ShowCueText(TRUE);
  EXPECT_EQ(colour(), RGB(0, 0, 200));  // editable: the cue in the text colour
  combo.SetReadOnly();
  // SetReadOnly sets a read-only text colour of 0x0000FF, which in COLORREF order (0x00BBGGRR) is
  // pure red.
  EXPECT_EQ(edit->m_clrReadOnlyText, COLORREF(0x0000FF));
  // A read-only combo writes the cue in grey, 0x808080.
  EXPECT_EQ(colour(), COLORREF(0x808080));
  // SetEditTextColor changes only the read-only colour; m_clrText keeps its value.
  combo.SetEditTextColor(RGB(0, 150, 0));
  EXPECT_EQ(edit->m_clrReadOnlyText, RGB(0, 150, 0));
  EXPECT_EQ(edit->m_clrText, RGB(0, 0, 200));
  edit->ShowCueText(FALSE);
  combo.SetCurSel(1);
  EXPECT_EQ(colour(), RGB(0, 150, 0));
  // A read-only edit part keeps no selection.
  edit->SetSel(0, -1);
  EXPECT_EQ(edit->SendMessage(EM_GETSEL), 0);
}

TEST_F(SkinInputs, DropListDrawsTheSelectedItemWhiteOnNavyOrOverItsImage) {
  ComboSetup s;
  ASSERT_TRUE(s.Make(dlg, false));
  CSkinComboBox_ListBox* list = s.combo.GetListBox();
  // Builds the draw request for item 0 in a 120 x 20 rectangle on the DIB.
  const auto draw = [&](DibDC& dib, UINT state) {
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = 1020;
    dis.itemID = 0;
    dis.itemState = state;
    dis.hwndItem = s.combo.m_hWnd;
    dis.hDC = dib.dc();
    dis.rcItem = {0, 0, 120, 20};
    // As the window system asks: the parent hands it on to the combo.
    dlg.SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    ::GdiFlush();
  };
  // Counts the pixels of the 120 x 20 item within a tolerance of 30 of a colour.
  const auto count = [](DibDC& dib, COLORREF c) {
    int n = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 120; ++x) n += NearColor(dib.At(x, y), c, 30);
    return n;
  };
  DibDC selected(120, 20, RGB(9, 9, 9));
  draw(selected, ODS_SELECTED);
  // 0x6A240A in COLORREF order is RGB(0x0A, 0x24, 0x6A), the navy fill.
  EXPECT_TRUE(NearColor(selected.At(100, 10), 0x6A240A, 2));
  EXPECT_GT(count(selected, 0xFFFFFF), 5);  // the item's text
  DibDC plain(120, 20, RGB(9, 9, 9));
  draw(plain, 0);
  // An unselected item is drawn black on a white background.
  EXPECT_TRUE(NearColor(plain.At(100, 10), 0xFFFFFF, 2));
  EXPECT_GT(count(plain, 0x000000), 5);
  // With a selection image: the image inside, the fill on the 1-pixel rim.
  ASSERT_TRUE(list->SetSelectedItemImage("Res\\Test\\green.png", nullptr));
  DibDC imaged(120, 20, RGB(9, 9, 9));
  draw(imaged, ODS_SELECTED);
  EXPECT_TRUE(NearColor(imaged.At(100, 10), cGreen));
  EXPECT_TRUE(NearColor(imaged.At(0, 0), 0x6A240A, 2));
}

// ---- date picker

// Records the keys the picker is sent.
struct KeyProbeDate : CSkinDateTimeCtrl {
  // Each entry packs the message into the high 16 bits and the key into the low bits; for example,
  // WM_KEYDOWN with VK_F4 is 0x100 << 16 | 0x73.
  std::vector<UINT> keys;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN || message == WM_KEYUP) keys.push_back(message << 16 | UINT(wParam));
    return CSkinDateTimeCtrl::WindowProc(message, wParam, lParam);
  }
};

// The button zone is 25 px wide at the client's right: a click 1 or 25 px from the edge becomes an
// F4 key-down and key-up, while a click 26 or 100 px away sends no key.
TEST_F(SkinInputs, DateButtonZoneActsAsF4AndOtherClicksGetTheSystemsHandling) {
  struct Case {
    int fromRight;  // client x counted from the right edge
    bool f4;
  } cases[] = {{1, true}, {25, true}, {26, false}, {100, false}};
  for (const Case& c : cases) {
    KeyProbeDate date;
    ASSERT_TRUE(date.Create(WS_VISIBLE, CRect(20, 20, 220, 46), &dlg, 1030));
    CRect client;
    date.GetClientRect(&client);
    const LPARAM at = MAKELPARAM(client.right - c.fromRight, client.Height() / 2);
    date.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    date.SendMessage(WM_LBUTTONUP, 0, at);
    PumpMessages(30);
    const std::vector<UINT> f4 = {WM_KEYDOWN << 16 | VK_F4, WM_KEYUP << 16 | VK_F4};
    EXPECT_EQ(date.keys, c.f4 ? f4 : std::vector<UINT>{}) << c.fromRight;
    // F4 opens the month calendar, so it is closed before the control is destroyed.
    date.SendMessage(DTM_CLOSEMONTHCAL);
    date.DestroyWindow();
  }
}

TEST_F(SkinInputs, ParentNeverSeesTheDropDownOfASkinnedPicker) {
  // Sends the dialog a drop-down notification as if from the picker, with id 1030.
  const auto notifyDropDown = [&](CWnd& picker) {
    NMHDR hdr = {picker.m_hWnd, 1030, UINT(DTN_DROPDOWN)};
    dlg.SendMessage(WM_NOTIFY, 1030, reinterpret_cast<LPARAM>(&hdr));
  };
  CDateTimeCtrl plain;
  ASSERT_TRUE(plain.Create(WS_VISIBLE, CRect(20, 60, 220, 86), &dlg, 1030));
  notifyDropDown(plain);
  EXPECT_EQ(dlg.dropDowns, 1);
  plain.DestroyWindow();
  CSkinDateTimeCtrl date;
  // Same id, now skinned: the notification does not reach OnDateDropDown, so the count stays at 1.
  ASSERT_TRUE(date.Create(WS_VISIBLE, CRect(20, 20, 220, 46), &dlg, 1030));
  notifyDropDown(date);
  EXPECT_EQ(dlg.dropDowns, 1);
  // User-one is answered, not handed to the system: a probe in front of the system's
  // procedure sees what is handed on (and sees another message, so it can fail).
  struct ProbeDate : CSkinDateTimeCtrl {
    // Function-local statics hold the seen list and the saved procedure, because Probe is a plain
    // callback with no object.
    static std::vector<UINT>& Seen() {
      static std::vector<UINT> seen;
      return seen;
    }
    static WNDPROC& System() {
      static WNDPROC system = nullptr;
      return system;
    }
    // Records messages from WM_USER to WM_USER + 15 and passes every message on to the saved
    // procedure.
    static LRESULT CALLBACK Probe(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
      if (message >= WM_USER && message < WM_USER + 16) Seen().push_back(message);
      return ::CallWindowProcA(System(), hwnd, message, wParam, lParam);
    }
    // Puts Probe in place of the procedure that CWnd hands messages on to, keeping the old one for
    // forwarding.
    void Insert() {
      System() = m_pfnSuper;
      m_pfnSuper = &ProbeDate::Probe;
    }
    void Remove() { m_pfnSuper = System(); }
  };
  ProbeDate& probe = static_cast<ProbeDate&>(date);
  probe.Insert();
  // WM_USER + 1 returns 0 without reaching the probe; WM_USER + 2 does reach it, which proves the
  // probe is in the path.
  EXPECT_EQ(date.SendMessage(WM_USER + 1, 5, 5), 0);
  date.SendMessage(WM_USER + 2, 0, 0);
  probe.Remove();
  EXPECT_EQ(ProbeDate::Seen(), std::vector<UINT>{WM_USER + 2});
}

// A date is set so the field has text to show; RDW_FRAME repaints the nonclient frame with the new
// images.
TEST_F(SkinInputs, DatePickerLightsFrameAndButtonTogetherUnderTheMouse) {
  CSkinDateTimeCtrl date;
  ASSERT_TRUE(date.Create(WS_VISIBLE | WS_BORDER, CRect(20, 20, 220, 46), &dlg, 1031));
  SYSTEMTIME st = {};
  st.wYear = 2026;
  st.wMonth = 12;
  st.wDay = 12;
  date.SetTime(&st);
  ASSERT_TRUE(date.SetFrameImage("Res\\Test\\grey.png", nullptr));
  ASSERT_TRUE(date.SetHotFrameImage("Res\\Test\\green.png", nullptr));
  ASSERT_TRUE(date.SetDropButtonImage("Res\\Test\\icon.png"));
  ASSERT_TRUE(date.SetDropButtonHotImage("Res\\Test\\red.png"));
  date.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  CRect window, client;
  date.GetWindowRect(&window);
  date.GetClientRect(&client);
  // Width of the border on each side: half the difference between the window and client widths.
  const int inset = (window.Width() - client.Width()) / 2;
  const int midY = window.Height() / 2;
  // Counts pixels below 100 in every channel over the first 78 columns inside the frame, where the
  // date text lies.
  const auto darkTextPixels = [&] {
    PumpMessages(80);
    CRect dlgRect;
    dlg.GetWindowRect(&dlgRect);
    const Capture shot = CaptureWindow(dlg.m_hWnd);
    int n = 0;
    for (int x = inset + 2; x < inset + 80; ++x)
      for (int y = inset + 2; y < window.Height() - inset - 2; ++y) {
        const COLORREF c = FromCapture(shot.at(window.left - dlgRect.left + x, window.top - dlgRect.top + y));
        n += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
      }
    return n;
  };
  ASSERT_GT(inset, 0);
  EXPECT_TRUE(dlg.Shows(date, 0, midY, cGrey));
  // The button is probed 12 px left of the client's right edge, in window coordinates.
  EXPECT_TRUE(dlg.Shows(date, inset + client.Width() - 12, midY, cBlue));
  int dark = 0;
  // More than 10 dark pixels show that the date text is still drawn under the skinned frame.
  EXPECT_TRUE(WaitUntil([&] { return (dark = darkTextPixels()) > 10; }, 10000))
      << dark << " dark pixels: the system still writes the date";
  CursorOver(date, 50, midY);
  date.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 5));
  EXPECT_TRUE(date.m_bHover);
  EXPECT_TRUE(dlg.Shows(date, 0, midY, cGreen));
  EXPECT_TRUE(dlg.Shows(date, inset + client.Width() - 12, midY, cRed));
  CursorOver(dlg, 410, 290);
  date.SendMessage(WM_MOUSELEAVE);
  EXPECT_FALSE(date.m_bHover);
  EXPECT_TRUE(dlg.Shows(date, 0, midY, cGrey));
  EXPECT_TRUE(dlg.Shows(date, inset + client.Width() - 12, midY, cBlue));
}

// ---- all three

TEST_F(SkinInputs, RepeatedCreateAndDestroyGivesBackEveryGdiObject) {
  // One cycle builds all three controls with their images, the edit's cue and the combo's open
  // list, paints them, then destroys all three.
  const auto cycle = [&] {
    CSkinEdit edit;
    edit.Create(ES_PASSWORD, CRect(20, 20, 220, 52), &dlg, 1040);
    edit.SetFrameImage("Res\\Test\\grey.png", nullptr);
    edit.SetHotFrameImage("Res\\Test\\green.png", nullptr);
    edit.SetIcon("Res\\Test\\icon.png", TRUE, CSkinEdit::ICON_LEFT);
    edit.SetCueText("cue");
    edit.ShowCueText(TRUE);
    ComboSetup s;
    s.Make(dlg, true, 1041);
    s.combo.GetListBox()->SetSelectedItemImage("Res\\Test\\green.png", nullptr);
    s.combo.ShowDropDown(TRUE);
    CSkinDateTimeCtrl date;
    date.Create(WS_VISIBLE | WS_BORDER, CRect(20, 100, 220, 126), &dlg, 1042);
    date.SetFrameImage("Res\\Test\\grey.png", nullptr);
    date.SetDropButtonImage("Res\\Test\\icon.png");
    date.SetDropButtonHotImage("Res\\Test\\red.png");
    date.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    PumpMessages(60);
    s.combo.ShowDropDown(FALSE);
    edit.DestroyWindow();
    s.combo.DestroyWindow();
    date.DestroyWindow();
    PumpMessages(20);
  };
  cycle();  // first use of lazily made system objects
  // Counts taken after the warm-up cycle; four more cycles must end at the same GDI object count
  // and live SkinImage count.
  const long gdi = zq::mfc::GdiLiveCount();
  const long images = SkinImage::LiveCount();
  for (int i = 0; i < 4; ++i) cycle();
  EXPECT_EQ(zq::mfc::GdiLiveCount(), gdi);
  EXPECT_EQ(SkinImage::LiveCount(), images);
}

}  // namespace
