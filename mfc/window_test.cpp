// The window layer under a real window system: dispatch and reflection,
// the modal loop, owners across threads, centring and handle hygiene.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "mfc/gdi_count.h"
#include "mfc/mfc.h"
#include "mfc/window_test_ids.h"

namespace {

// The handler returns wParam + lParam, so sending 40 and 2 yields 42.
constexpr UINT UM_PROBE = WM_USER + 77;

// Counts each DrawItem call, showing whether owner-draw requests reach the button.
class DrawButton : public CButton {
 public:
  int draws = 0;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    ++draws;
    ::FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  }
};

// Gets EN_CHANGE and colour requests by reflection; the stock NULL_BRUSH is a non-null handle, so
// returning it marks a colour request handled.
class ProbeEdit : public CEdit {
 public:
  int changes = 0;
  HBRUSH brush = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  afx_msg void OnChange() { ++changes; }
  afx_msg HBRUSH CtlColor(CDC* dc, UINT) {
    // The text colour set here lands on the caller's DC, where it can be read back.
    dc->SetTextColor(0x0000FF);
    return brush;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbeEdit, CEdit)
  ON_CONTROL_REFLECT(EN_CHANGE, &ProbeEdit::OnChange)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class ProbeList : public CListCtrl {
 public:
  int clicks = 0, dblclicks = 0;
  UINT rowHeight = 30;
  // The 5 written here becomes the dialog's reply to the WM_NOTIFY.
  afx_msg void OnClick(NMHDR*, LRESULT* result) {
    ++clicks;
    *result = 5;
  }
  afx_msg BOOL OnDblClick(NMHDR*, LRESULT*) {
    ++dblclicks;
    return FALSE;  // the parent sees it too
  }
  // Reports rowHeight, which is changed just before a request to prove the value came from here.
  afx_msg void MeasureItem(LPMEASUREITEMSTRUCT mis) { mis->itemHeight = rowHeight; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbeList, CListCtrl)
  ON_NOTIFY_REFLECT(NM_CLICK, &ProbeList::OnClick)
  ON_NOTIFY_REFLECT_EX(NM_DBLCLK, &ProbeList::OnDblClick)
  ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

class ProbeMenu : public CMenu {
 public:
  // Counts owner-draw measure and draw requests passed to this menu by the window that receives
  // them.
  int measures = 0, draws = 0;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
    ++measures;
    mis->itemHeight = 30;
  }
  void DrawItem(LPDRAWITEMSTRUCT) override { ++draws; }
};

// The template dialog with its controls bound by DDX_Control.
class FormDlg : public CDialog {
 public:
  explicit FormDlg(CWnd* parent = nullptr, UINT templateId = IDD_BARE) : CDialog(templateId, parent) {}
  DrawButton m_button;
  ProbeEdit m_edit;
  ProbeList m_list;
  // Counters for what reaches the dialog itself rather than the reflecting child.
  int parentEditChanges = 0, parentClicks = 0, parentDblClicks = 0, probes = 0;

  // Binds the three members to the template's controls by id, so each control's messages pass
  // through its wrapper.
  void DoDataExchange(CDataExchange* dx) override {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_OWNERDRAW, m_button);
    DDX_Control(dx, IDC_EDIT, m_edit);
    DDX_Control(dx, IDC_LIST, m_list);
  }
  afx_msg void OnEditChange() { ++parentEditChanges; }
  afx_msg void OnListClick(NMHDR*, LRESULT*) { ++parentClicks; }
  afx_msg void OnListDblClick(NMHDR*, LRESULT*) { ++parentDblClicks; }
  afx_msg LRESULT OnProbe(WPARAM wParam, LPARAM lParam) {
    ++probes;
    return wParam + lParam;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FormDlg, CDialog)
  ON_EN_CHANGE(IDC_EDIT, &FormDlg::OnEditChange)
  ON_NOTIFY(NM_CLICK, IDC_LIST, &FormDlg::OnListClick)
  ON_NOTIFY(NM_DBLCLK, IDC_LIST, &FormDlg::OnListDblClick)
  ON_MESSAGE(UM_PROBE, &FormDlg::OnProbe)
END_MESSAGE_MAP()

// Processes what is queued for this thread (for modeless dialogs).
void Pump() {
  // Drains the queue without waiting and returns once nothing is pending.
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

// The counter must be able to fail: a bitmap deleted while still selected into a DC is
// not freed (Windows refuses, Wine defers), so the tally must still hold it.
TEST(GdiTally, ABitmapDeletedWhileSelectedStillCountsAsLive) {
  // Baseline taken before this test's own DC and bitmap.
  const long start = zq::mfc::GdiLiveCount();
  {
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&mem, 8, 8));
    const HGDIOBJ handle = bitmap.m_hObject;
    // Selecting the bitmap into the DC first keeps the following delete from freeing it.
    const HGDIOBJ old = ::SelectObject(mem.m_hDC, handle);
    bitmap.DeleteObject();  // the leak, on purpose
    EXPECT_EQ(zq::mfc::GdiLiveCount(), start + 2) << "the DC and the bitmap it still holds";
    ::SelectObject(mem.m_hDC, old);
    ::DeleteObject(handle);  // freed behind the wrappers' back: the tally cannot see it
  }
  // The DC wrapper has released its DC, but the bitmap freed by ::DeleteObject is still counted,
  // leaving one extra.
  EXPECT_EQ(zq::mfc::GdiLiveCount(), start + 1);
  zq::mfc::CountGdi(-1);  // settle the tally for the tests that follow
  // A sound delete is counted.
  CBitmap sound;
  // Both handles are released through their wrappers, so the tally returns to the baseline.
  CDC screen;
  ASSERT_TRUE(screen.CreateCompatibleDC(nullptr));
  ASSERT_TRUE(sound.CreateCompatibleBitmap(&screen, 4, 4));
  EXPECT_TRUE(sound.DeleteObject());
  EXPECT_TRUE(screen.DeleteDC());
  EXPECT_EQ(zq::mfc::GdiLiveCount(), start);
}

class WindowLayer : public ::testing::Test {
 protected:
  // Each test's GDI balance is checked against the count taken before it ran.
  void SetUp() override { m_gdiAtStart = zq::mfc::GdiLiveCount(); }
  void TearDown() override { EXPECT_EQ(zq::mfc::GdiLiveCount(), m_gdiAtStart) << "GDI handles leaked"; }
  long m_gdiAtStart = 0;
};

TEST_F(WindowLayer, DdxControlSubclassesTemplateControls) {
  FormDlg dlg;
  // A modeless dialog, so its controls exist as soon as Create returns.
  ASSERT_TRUE(dlg.Create(IDD_FORM));
  EXPECT_EQ(dlg.m_edit.m_hWnd, ::GetDlgItem(dlg.m_hWnd, IDC_EDIT));
  // The handle map returns the member itself, and FromHandle finds it there instead of making a
  // temporary wrapper.
  EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_edit.m_hWnd), &dlg.m_edit);
  EXPECT_EQ(CWnd::FromHandle(dlg.m_list.m_hWnd), &dlg.m_list);
  EXPECT_EQ(dlg.SendMessage(UM_PROBE, 40, 2), 42);  // ON_MESSAGE
  // Destruction sends WM_NCDESTROY to the dialog and each child, which detaches each wrapper.
  dlg.DestroyWindow();
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.m_edit.m_hWnd, nullptr);  // children detach as they go
}

TEST_F(WindowLayer, OwnerDrawButtonGetsItsDrawItemBack) {
  FormDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_BARE));
  dlg.ShowWindow(SW_SHOW);
  // Showing and updating produce a real paint, which Pump dispatches.
  dlg.UpdateWindow();
  Pump();
  EXPECT_GT(dlg.m_button.draws, 0);  // painted for real

  const int before = dlg.m_button.draws;
  // A hand-built WM_DRAWITEM carrying the button's handle and a DC on it goes through the dialog's
  // owner-draw path, which replies TRUE.
  DRAWITEMSTRUCT dis = {};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = IDC_OWNERDRAW;
  dis.hwndItem = dlg.m_button.m_hWnd;
  CClientDC dc(&dlg.m_button);
  dis.hDC = dc;
  dlg.m_button.GetClientRect(&dis.rcItem);
  EXPECT_EQ(dlg.SendMessage(WM_DRAWITEM, IDC_OWNERDRAW, reinterpret_cast<LPARAM>(&dis)), TRUE);
  EXPECT_EQ(dlg.m_button.draws, before + 1);
  dlg.DestroyWindow();
}

TEST_F(WindowLayer, ReflectedNotificationsAreConsumedUnlessTheHandlerDeclines) {
  FormDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_FORM));

  // The edit's reflected handler consumes this EN_CHANGE, so the dialog's ON_EN_CHANGE never runs.
  dlg.m_edit.SetWindowText("变更");  // a real EN_CHANGE
  EXPECT_EQ(dlg.m_edit.changes, 1);
  EXPECT_EQ(dlg.parentEditChanges, 0);

  // The reflected click handler consumes NM_CLICK and its 5 becomes the dialog's reply, leaving
  // the parent handler unrun.
  NMHDR click = {dlg.m_list.m_hWnd, IDC_LIST, static_cast<UINT>(NM_CLICK)};
  EXPECT_EQ(dlg.SendMessage(WM_NOTIFY, IDC_LIST, reinterpret_cast<LPARAM>(&click)), 5);
  EXPECT_EQ(dlg.m_list.clicks, 1);
  EXPECT_EQ(dlg.parentClicks, 0);

  // The double-click handler returns FALSE, so the dialog's own entry runs as well and both
  // counters reach 1.
  NMHDR dbl = {dlg.m_list.m_hWnd, IDC_LIST, static_cast<UINT>(NM_DBLCLK)};
  dlg.SendMessage(WM_NOTIFY, IDC_LIST, reinterpret_cast<LPARAM>(&dbl));
  EXPECT_EQ(dlg.m_list.dblclicks, 1);
  EXPECT_EQ(dlg.parentDblClicks, 1);

  // WM_CTLCOLOREDIT sent to the dialog is reflected to the edit, whose brush becomes the reply and
  // whose text colour shows on the same DC.
  CClientDC dc(&dlg.m_edit);
  const LRESULT brush = dlg.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.m_hDC),
                                        reinterpret_cast<LPARAM>(dlg.m_edit.m_hWnd));
  EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), dlg.m_edit.brush);
  EXPECT_EQ(::GetTextColor(dc), 0x0000FFu);
  dlg.DestroyWindow();
}

TEST_F(WindowLayer, MeasureAndDrawReachControlsAndMenuItems) {
  FormDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_FORM));

  MEASUREITEMSTRUCT row = {};
  row.CtlType = ODT_LISTVIEW;
  row.CtlID = IDC_LIST;
  // Changed just before the request, so 27 can only come from the list's reflected handler, found
  // by CtlID.
  dlg.m_list.rowHeight = 27;
  dlg.SendMessage(WM_MEASUREITEM, IDC_LIST, reinterpret_cast<LPARAM>(&row));
  EXPECT_EQ(row.itemHeight, 27u);

  ProbeMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  // A static gives item data with a stable address that identifies this item.
  static int entry;
  ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW, 100, &entry));
  MEASUREITEMSTRUCT item = {};
  item.CtlType = ODT_MENU;
  item.itemID = 100;
  item.itemData = reinterpret_cast<ULONG_PTR>(&entry);
  // Menu measure requests carry no window, so the menu is found by item id and item data.
  dlg.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(menu.measures, 1);
  EXPECT_EQ(item.itemHeight, 30u);

  DRAWITEMSTRUCT draw = {};
  draw.CtlType = ODT_MENU;
  draw.itemID = 100;
  draw.itemData = reinterpret_cast<ULONG_PTR>(&entry);
  // For ODT_MENU the hwndItem field carries the menu handle, which is how the draw request finds
  // its CMenu.
  draw.hwndItem = reinterpret_cast<HWND>(menu.m_hMenu);
  dlg.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
  EXPECT_EQ(menu.draws, 1);

  // A destroyed menu no longer receives its items' messages.
  menu.DestroyMenu();
  dlg.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(menu.measures, 1);
  dlg.DestroyWindow();
}

// Sends itself Enter through the queue, as a key typed into the edit.
class EnterDlg : public FormDlg {
 public:
  // When set, Enter ends the dialog with 42 in PreTranslateMessage; when clear, Enter goes on to
  // the dialog manager.
  bool swallow = true;
  HWND enterTarget = nullptr, edit = nullptr;
  // Focus is placed on the edit by hand, so it returns FALSE to keep the dialog from moving it;
  // the posted key then arrives through the modal loop.
  BOOL OnInitDialog() override {
    FormDlg::OnInitDialog();
    edit = m_edit.m_hWnd;
    m_edit.SetFocus();
    ::PostMessageA(m_edit.m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    return FALSE;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
      // Records which window the key was addressed to, showing that the dialog saw a message meant
      // for its child.
      enterTarget = msg->hwnd;
      if (swallow) {
        EndDialog(42);
        return TRUE;
      }
    }
    return FormDlg::PreTranslateMessage(msg);
  }
};

TEST_F(WindowLayer, EnterInAChildEditReachesTheDialogsPreTranslateMessage) {
  EnterDlg dlg;
  // 42 can only come from PreTranslateMessage, and enterTarget must be the edit.
  EXPECT_EQ(dlg.DoModal(), 42);
  EXPECT_NE(dlg.edit, nullptr);
  EXPECT_EQ(dlg.enterTarget, dlg.edit);

  EnterDlg plain;
  plain.swallow = false;
  EXPECT_EQ(plain.DoModal(), IDOK);  // the dialog manager turns Enter into the default button
  // After DoModal the wrapper holds no window.
  EXPECT_EQ(plain.m_hWnd, nullptr);
}

class WorkerChildDlg : public FormDlg {
 public:
  using FormDlg::FormDlg;
  // Set by the worker before DoModal, so the child can check its owner from inside its own modal
  // loop.
  HWND owner = nullptr;
  bool ownerEnabledWhileOpen = true;
  BOOL OnInitDialog() override {
    FormDlg::OnInitDialog();
    ownerEnabledWhileOpen = ::IsWindowEnabled(owner);
    // Closes itself as soon as initialisation is done.
    PostMessage(WM_COMMAND, IDCANCEL);
    return TRUE;
  }
};

class WorkerOwnerDlg : public FormDlg {
 public:
  // Runs the child dialog; joined by the test after the owner closes.
  std::thread worker;
  std::atomic<INT_PTR> childResult{0};
  // Written on the worker thread and read by the test thread after join.
  std::atomic<bool> ownerEnabledWhileChild{true}, ownerEnabledAfter{false};
  std::atomic<DWORD> childThread{0};
  BOOL OnInitDialog() override {
    FormDlg::OnInitDialog();
    worker = std::thread([this] {
      // Owned by this dialog but created and run on the worker thread.
      WorkerChildDlg child(this);
      child.owner = m_hWnd;
      childResult = child.DoModal();
      childThread = ::GetCurrentThreadId();
      ownerEnabledWhileChild = child.ownerEnabledWhileOpen;
      ownerEnabledAfter = ::IsWindowEnabled(m_hWnd);
      // Posting hands the close to the owner's own thread, after the child's results are stored.
      PostMessage(WM_COMMAND, IDOK);
    });
    return TRUE;
  }
};

TEST_F(WindowLayer, DoModalOnAWorkerThreadDisablesAndReenablesItsOwner) {
  WorkerOwnerDlg owner;
  EXPECT_EQ(owner.DoModal(), IDOK);
  owner.worker.join();
  EXPECT_EQ(owner.childResult, IDCANCEL);
  EXPECT_NE(owner.childThread, ::GetCurrentThreadId());
  // The owner was disabled while the child ran and enabled again after it closed, even though they
  // ran on different threads.
  EXPECT_FALSE(owner.ownerEnabledWhileChild);
  EXPECT_TRUE(owner.ownerEnabledAfter);
}

class MovedDlg : public FormDlg {
 public:
  BOOL OnInitDialog() override {
    FormDlg::OnInitDialog();
    // Moved during initialisation, so the centring a plain dialog gets must not apply.
    SetWindowPos(nullptr, 10, 12, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
  }
};

TEST_F(WindowLayer, OnlyADialogNotMovedDuringInitIsCentred) {
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  FormDlg centred;
  ASSERT_TRUE(centred.Create(IDD_FORM));
  CRect rc;
  centred.GetWindowRect(&rc);
  EXPECT_NEAR(rc.CenterPoint().x, (work.left + work.right) / 2, 1);
  EXPECT_NEAR(rc.CenterPoint().y, (work.top + work.bottom) / 2, 1);
  centred.DestroyWindow();

  MovedDlg moved;
  ASSERT_TRUE(moved.Create(IDD_FORM));
  moved.GetWindowRect(&rc);
  // The moved dialog keeps the position set in OnInitDialog.
  EXPECT_EQ(rc.TopLeft(), CPoint(10, 12));
  moved.DestroyWindow();
}

// A dialog that creates and draws with every kind of wrapper, then closes.
class GdiDlg : public FormDlg {
 public:
  // Belongs to the dialog object, so it outlives the window and is released only when the GdiDlg
  // is destroyed.
  CFont m_font;
  BOOL OnInitDialog() override {
    FormDlg::OnInitDialog();
    LOGFONTA lf = {};
    lf.lfHeight = -12;
    lstrcpyA(lf.lfFaceName, "宋体");
    m_font.CreateFontIndirect(&lf);
    m_edit.SetFont(&m_font);
    CRgn rgn;
    rgn.CreateRoundRectRgn(0, 0, 300, 200, 15, 15);
    // On success the window takes the region and the CRgn lets go of it, so its destructor frees
    // nothing.
    SetWindowRgn(rgn, TRUE);
    return TRUE;
  }
  afx_msg void OnPaint() {
    // Draws into a memory bitmap and copies the result to the screen with one BitBlt.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* oldBmp = mem.SelectObject(&bmp);
    CPen pen(PS_SOLID, 1, 0x242498);
    CBrush brush(0xF9F1EA);
    CPen* oldPen = mem.SelectObject(&pen);
    mem.FillRect(&rc, &brush);
    mem.MoveTo(0, 0);
    mem.LineTo(rc.right, rc.bottom);
    CFont* oldFont = mem.SelectObject(&m_font);
    mem.DrawText(CString("价格"), &rc, DT_CENTER);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // Restores the original objects, so the bitmap, pen and font are no longer selected when their
    // wrappers free them.
    mem.SelectObject(oldFont);
    mem.SelectObject(oldPen);
    mem.SelectObject(oldBmp);
    // Closes the dialog after its first paint, so each DoModal cycle ends by itself.
    if (++paints == 1) PostMessage(WM_COMMAND, IDOK);
  }
  int paints = 0;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(GdiDlg, FormDlg)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(WindowLayer, TwoHundredOpenCloseCyclesLeaveNoGdiHandle) {
  // Two hundred cycles make any per-cycle leak show up clearly at TearDown.
  int paints = 0;
  for (int i = 0; i < 200; ++i) {
    GdiDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK) << "cycle " << i;
    paints += dlg.paints;
    if (i == 0) {
      // Checked while dlg is still in scope, so its font is still alive.
      EXPECT_GT(zq::mfc::GdiLiveCount(), m_gdiAtStart);  // the font outlives the window
    }
  }
  // At least one cycle must have painted, or the drawing code never ran.
  EXPECT_GT(paints, 0);
}

}  // namespace
