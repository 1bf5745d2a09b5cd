// The finding-a-stock windows driven as a user drives them: keys typed into the
// keyboard wizard and the suggestion list, the watch list against the in-process test
// server, the date-range strip's buttons. Screenshots of what a person looks at.
#include "ClientAsk.h"
#include "LookupMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "InputStockDlg.h"
#include "JpjlDlg.h"
#include "LookupIds.h"
#include "NQR_ASK_ALL_STOCKNAME.pb.h"
#include "OwnerStockDlg.h"
#include "SearchDlg.h"
#include "TestServer.h"
#include "TextCodec.h"
#include "gdiplus_session.h"
#include "lookup_test_names.h"
#include "modal_loops.h"
#include "window_capture.h"

namespace {

std::string Gbk(const char* utf8) { return Utf8ToGbk(utf8); }

const std::string kLongTicker = "ABCDEFGHIJKLMNOPQRSTUVWXYZABC";  // 29 characters

// The client's stock-name table as a full reply from the server would set it: a few
// stocks the tests name, then 10,000 generated ones.
void LoadNames() {
  ZQ::ZQ_NQR_ASK_ALL_STOCKNAME_RES reply;
  auto add = [&reply](const std::string& code, const char* utf8Name) {
    auto* record = reply.add_m_stocknameary();
    record->set_m_stockid(code);
    record->set_m_stockname(utf8Name);
  };
  add("USAAPL", u8"苹果公司");
  add("USBOC", u8"中国银行");
  add("USPGX", u8"普光演示");
  add("US" + kLongTicker, u8"长代码演示");
  for (const StockNameRecord& record : LookupTestNames(10000))
    add(record.code.Text(), GbkToUtf8(record.Name()).c_str());
  MsgBody header;
  g_ClientAsk.OnAllStockName(header, reply.SerializeAsString(), 1010002, kAskReplied);
}

class LookupWindows : public ::testing::Environment {
 public:
  void SetUp() override {
    session_ = new GdiplusSession;
    LoadNames();
  }
  // The client rewrites its stock-name file after a full list; the next run must start
  // from the names the tests give, not from that file.
  void TearDown() override {
    delete session_;
    std::remove("stockname.data");
  }

 private:
  GdiplusSession* session_ = nullptr;
};
::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new LookupWindows);

// A top-level window that records what its children send it.
class HostWnd : public CWnd {
 public:
  struct Note {
    UINT message;
    std::string code;
    LPARAM lParam;
  };
  std::vector<Note> notes;

  bool Open(int x, int y, int cx, int cy) {
    return CreateEx(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(x, y, x + cx, y + cy),
                    nullptr, 0);
  }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == um::UM_SHOW_STOCK || message == um::UM_PICK_STOCK || message == um::UM_REMOVE_WATCH) {
      // The receiver copies the code before the message returns.
      notes.push_back({message, reinterpret_cast<const StockCode*>(wParam)->Text(), lParam});
      *result = 0;
      return TRUE;
    }
    if (message == um::UM_HISTORY_QUERY) {
      notes.push_back({message, "", lParam});
      *result = 0;
      return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
  }
  int Count(UINT message) const {
    int n = 0;
    for (const Note& note : notes) n += note.message == message;
    return n;
  }
};

// Steps run one after another on the UI thread while a modal loop runs, each after
// the messages the previous one posted have been handled. A window still open a while
// after the last step (a failed step left it so) is ended, and fails the test: its loop
// would hold the test until the runner's deadline.
class Script {
 public:
  explicit Script(std::vector<std::function<void()>> steps) : steps_(steps.begin(), steps.end()) {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, 60, &Script::Tick);
  }
  ~Script() {
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  bool Done() const { return steps_.empty(); }
  // Called by a step: it runs again at the next tick instead of the next step (a step
  // that waits for something to show).
  static void Again() {
    if (current_) current_->again_ = true;
  }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (!current_) return;
    if (current_->steps_.empty()) return current_->EndWhatIsLeftOpen();
    std::function<void()> step = std::move(current_->steps_.front());
    current_->steps_.pop_front();
    current_->again_ = false;
    step();
    if (current_ && current_->again_) current_->steps_.push_front(std::move(step));
    if (current_) current_->lastStepAt_ = ::GetTickCount();
  }
  void EndWhatIsLeftOpen() {
    if (::GetTickCount() - lastStepAt_ < kLeftOpenMs) return;
    if (EndModalWindows(::GetCurrentThreadId()) && !endedLeftOpen_) {
      endedLeftOpen_ = true;
      ADD_FAILURE() << "a window was still open " << kLeftOpenMs << " ms after the last step";
    }
  }
  static inline Script* current_ = nullptr;
  std::deque<std::function<void()>> steps_;
  bool again_ = false;
  DWORD lastStepAt_ = 0;
  bool endedLeftOpen_ = false;
  UINT_PTR timer_ = 0;
};

void PostKey(HWND hwnd, UINT vk) { ::PostMessageA(hwnd, WM_KEYDOWN, vk, 1); }
void PostChars(HWND hwnd, const std::string& text) {
  for (char c : text) ::PostMessageA(hwnd, WM_CHAR, static_cast<unsigned char>(c), 1);
}

std::string EditText(CJpjlDlg& dlg) {
  CString text;
  dlg.m_editKey.GetWindowText(text);
  return text.GetString();
}

TEST(KeyboardWizard, KeypadFiveOpensWithFiveAndEnterOnAnEmptyListSendsNothing) {
  HostWnd host;
  ASSERT_TRUE(host.Open(0, 0, 40, 40));
  ASSERT_TRUE(CJpjlDlg::IsTriggerKey(VK_NUMPAD5));
  EXPECT_STREQ(g_strWizardText, "5");
  CJpjlDlg dlg(&host);
  dlg.SetOwner(&host);
  std::string opened;
  int rowsAtOpen = -1;
  bool stillOpen = false;
  Script script({
      [&] {
        opened = EditText(dlg);
        rowsAtOpen = dlg.m_listStocks.GetItemCount();
        PostKey(dlg.m_editKey.m_hWnd, VK_RETURN);  // no row: nothing happens
        PostKey(dlg.m_editKey.m_hWnd, VK_ESCAPE);  // Esc does nothing either
      },
      [&] {
        stillOpen = ::IsWindowVisible(dlg.m_hWnd) != FALSE;
        // The close button closes without sending.
        CRect rc;
        dlg.m_btnClose.GetClientRect(&rc);
        dlg.m_btnClose.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        dlg.m_btnClose.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
      },
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(opened, "5");
  EXPECT_EQ(rowsAtOpen, 0);  // no demo code or name holds a 5
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(host.Count(um::UM_SHOW_STOCK), 0);
}

TEST(KeyboardWizard, PinyinKeyListsMatchesAndDownUpStopAtTheEnds) {
  HostWnd host;
  ASSERT_TRUE(host.Open(0, 0, 40, 40));
  CJpjlDlg::SetInitialText("P");
  CJpjlDlg dlg(&host);
  dlg.SetOwner(&host);
  int rows = 0, markAfterUp = -2, markAtEnd = -2, topAtEnd = -1, perPage = 0;
  std::string firstTicker, secondName;
  double keystrokeMs = 0;
  Script script({
      [&] { PostChars(dlg.m_editKey.m_hWnd, "g"); },  // typed lower case: read as PG
      [&] {
        rows = dlg.m_listStocks.GetItemCount();
        firstTicker = dlg.m_listStocks.GetItemText(0, 0).GetString();
        PostKey(dlg.m_editKey.m_hWnd, VK_UP);  // on the first row: nothing
      },
      [&] {
        markAfterUp = dlg.m_listStocks.GetSelectionMark();
        CaptureWindow(dlg.m_hWnd).SavePng(ScreenshotPath(L"lookup_wizard_pg.png"));
        for (int i = 0; i < rows + 2; ++i) PostKey(dlg.m_editKey.m_hWnd, VK_DOWN);
      },
      [&] {
        markAtEnd = dlg.m_listStocks.GetSelectionMark();
        topAtEnd = dlg.m_listStocks.GetTopIndex();
        perPage = dlg.m_listStocks.GetCountPerPage();
        // One keystroke over the whole table, list repainted: the figure for the notes.
        const auto t0 = std::chrono::steady_clock::now();
        dlg.m_editKey.SendMessage(WM_CHAR, 'X');
        keystrokeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        dlg.m_editKey.SendMessage(WM_CHAR, VK_BACK);
      },
      [&] {
        secondName = dlg.m_listStocks.GetItemText(1, 1).GetString();
        PostKey(dlg.m_editKey.m_hWnd, VK_DOWN);
        PostKey(dlg.m_editKey.m_hWnd, VK_RETURN);  // picks the second row
      },
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Done());
  std::printf("wizard: keystroke to repainted list over 10004 names: %.2f ms\n", keystrokeMs);
  EXPECT_GE(rows, 2);
  EXPECT_EQ(firstTicker, "PGX");  // its ticker begins with the key
  EXPECT_EQ(markAfterUp, 0);
  EXPECT_EQ(markAtEnd, rows - 1);
  // The list scrolled along: the last row is in view.
  EXPECT_GT(topAtEnd, 0);
  EXPECT_GE(topAtEnd + perPage, rows);
  ASSERT_EQ(host.Count(um::UM_SHOW_STOCK), 1);
  EXPECT_EQ(host.notes[0].lParam, 0);
  EXPECT_NE(host.notes[0].code, "USPGX");
  EXPECT_EQ(host.notes[0].code.substr(0, 2), "US");
  StockNameRecord picked;
  ASSERT_TRUE(g_ClientAsk.FindStockName(&picked, StockCode(host.notes[0].code)));
  EXPECT_EQ(picked.Name(), secondName);
}

TEST(KeyboardWizard, LongTickerSentWholeAndDeletingTheLastCharacterCloses) {
  HostWnd host;
  ASSERT_TRUE(host.Open(0, 0, 40, 40));
  CJpjlDlg::SetInitialText("U");
  {
    CJpjlDlg dlg(&host);
    dlg.SetOwner(&host);
    int rowsForUS = 0;
    Script script({
        [&] { PostChars(dlg.m_editKey.m_hWnd, "S"); },
        [&] {
          rowsForUS = dlg.m_listStocks.GetItemCount();  // every code begins with US
          PostChars(dlg.m_editKey.m_hWnd, kLongTicker);
        },
        [&] { PostKey(dlg.m_editKey.m_hWnd, VK_RETURN); },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(rowsForUS, 10004);
    ASSERT_EQ(host.Count(um::UM_SHOW_STOCK), 1);
    EXPECT_EQ(host.notes[0].code, "US" + kLongTicker);
  }
  CJpjlDlg::SetInitialText("Z");
  CJpjlDlg dlg(&host);
  dlg.SetOwner(&host);
  Script script({[&] { PostKey(dlg.m_editKey.m_hWnd, VK_BACK); }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(host.Count(um::UM_SHOW_STOCK), 1);  // nothing more
}

// Pixels darker than mid grey in a rectangle of a capture: drawn text on a light row.
int DarkPixels(const Capture& shot, const CRect& rc) {
  int n = 0;
  for (int y = std::max<int>(rc.top, 0); y < std::min<int>(rc.bottom, shot.height); ++y)
    for (int x = std::max<int>(rc.left, 0); x < std::min<int>(rc.right, shot.width); ++x) {
      const uint32_t p = shot.at(x, y);
      n += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 0x80;
    }
  return n;
}

TEST(KeyboardWizard, BroadKeyListsEveryRowAndReadsBackAtTopAndEnd) {
  HostWnd host;
  ASSERT_TRUE(host.Open(0, 0, 40, 40));
  CJpjlDlg::SetInitialText("U");
  CJpjlDlg dlg(&host);
  dlg.SetOwner(&host);
  CStockListCtrl& list = dlg.m_listStocks;
  int rows = 0, markAtOpen = -1, selectedAtOpen = 0, topAtEnd = -1, perPage = 0, topAfterRematch = -1,
      markAfterRematch = -1;
  std::vector<std::string> tickers, names;
  std::string firstTicker, lastTickerAtEnd, lastNameAtEnd;
  int lastRowTickerInk = 0, lastRowNameInk = 0;
  DWORD scrolledAt = 0;
  Script script({
      [&] { PostChars(dlg.m_editKey.m_hWnd, "S"); },
      [&] {
        // Every row as the list draws it: its text asked for column by column.
        rows = list.GetItemCount();
        for (int row = 0; row < rows; ++row) {
          tickers.push_back(list.GetItemText(row, 0).GetString());
          names.push_back(list.GetItemText(row, 1).GetString());
        }
        markAtOpen = list.GetSelectionMark();
        selectedAtOpen = list.GetItemState(0, LVIS_SELECTED | LVIS_FOCUSED);
        list.EnsureVisible(rows - 1, FALSE);  // scrolled to the end
        scrolledAt = ::GetTickCount();
      },
      [&] {
        topAtEnd = list.GetTopIndex();
        perPage = list.GetCountPerPage();
        lastTickerAtEnd = list.GetItemText(rows - 1, 0).GetString();
        lastNameAtEnd = list.GetItemText(rows - 1, 1).GetString();
        const Capture shot = CaptureWindow(list.m_hWnd);
        CRect ticker, name;
        list.GetSubItemRect(rows - 1, 0, LVIR_LABEL, ticker);
        list.GetSubItemRect(rows - 1, 1, LVIR_LABEL, name);
        lastRowTickerInk = DarkPixels(shot, ticker);
        lastRowNameInk = DarkPixels(shot, name);
        // The screen shows the scrolled rows a little late, later on a loaded machine.
        if ((lastRowTickerInk <= 20 || lastRowNameInk <= 20) && ::GetTickCount() - scrolledAt < 10000)
          return Script::Again();
        shot.SavePng(ScreenshotPath(L"lookup_wizard_us_end.png"));
        PostKey(dlg.m_editKey.m_hWnd, VK_BACK);  // "U": every row again, from the top
      },
      [&] {
        topAfterRematch = list.GetTopIndex();
        markAfterRematch = list.GetSelectionMark();
        firstTicker = list.GetItemText(0, 0).GetString();
        PostKey(dlg.m_editKey.m_hWnd, VK_RETURN);
      },
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Done());
  ASSERT_EQ(rows, 10004);
  // Each row is a stock of the table with its own name, none twice.
  std::set<std::string> distinct;
  for (int row = 0; row < rows; ++row) {
    StockNameRecord record;
    ASSERT_TRUE(g_ClientAsk.FindStockName(&record, StockCode("US" + tickers[row]))) << row << " " << tickers[row];
    EXPECT_EQ(names[row], record.Name()) << row;
    distinct.insert(tickers[row]);
  }
  EXPECT_EQ(distinct.size(), 10004u);
  EXPECT_EQ(markAtOpen, 0);
  EXPECT_EQ(selectedAtOpen, LVIS_SELECTED | LVIS_FOCUSED);
  // The longest ticker comes last; at the end of the scroll it is in view and drawn.
  EXPECT_EQ(tickers.back(), kLongTicker);
  EXPECT_EQ(topAtEnd + perPage, rows);
  EXPECT_EQ(lastTickerAtEnd, kLongTicker);
  EXPECT_EQ(lastNameAtEnd, Gbk(u8"长代码演示"));
  EXPECT_GT(lastRowTickerInk, 20);
  EXPECT_GT(lastRowNameInk, 20);
  // A new match starts again at the top with its first row marked, and Enter picks it.
  EXPECT_EQ(topAfterRematch, 0);
  EXPECT_EQ(markAfterRematch, 0);
  ASSERT_EQ(host.Count(um::UM_SHOW_STOCK), 1);
  EXPECT_EQ(host.notes[0].code, "US" + firstTicker);
}

// The suggestion list's rows: the texts it draws, one per row it has.
std::vector<std::string> ListRows(CInputStockDlg& dlg) {
  std::vector<std::string> rows;
  const int count = dlg.m_listBox.GetCount();
  for (int i = 0; i < count && static_cast<size_t>(i) < dlg.m_matches.size(); ++i)
    rows.push_back(dlg.m_matches[static_cast<size_t>(i)].text);
  if (static_cast<size_t>(count) != dlg.m_matches.size()) rows.push_back("(rows and matches differ)");
  return rows;
}

// A system list box with strings beside the suggestion list: its frame, size, font and
// rows, so the look of the list that draws its own rows can be held against the system's.
class ReferenceList {
 public:
  explicit ReferenceList(CInputStockDlg& dlg) : dlg_(dlg) {
    CRect rc;
    dlg.m_listBox.GetWindowRect(&rc);
    host_.Open(rc.right + 20, rc.top, rc.Width(), rc.Height());
    const DWORD style = (dlg.m_listBox.GetStyle() & ~(LBS_NODATA | LBS_OWNERDRAWFIXED)) | LBS_HASSTRINGS;
    box_ = ::CreateWindowExA(dlg.m_listBox.GetExStyle(), "LISTBOX", "", style, 0, 0, rc.Width(), rc.Height(),
                             host_.m_hWnd, nullptr, nullptr, nullptr);
    Send(WM_SETFONT, dlg.SendMessage(WM_GETFONT), FALSE);
    Send(WM_SETREDRAW, FALSE, 0);
    Send(LB_INITSTORAGE, dlg.m_matches.size(), 32 * dlg.m_matches.size());
    for (const StockMatch& row : dlg.m_matches) Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.text.c_str()));
    Send(WM_SETREDRAW, TRUE, 0);
  }
  ~ReferenceList() { host_.DestroyWindow(); }
  // Pixels of the suggestion list unlike the reference's at the same selection and top
  // row; -1 when a capture failed. The screen shows both lists' latest drawing a little
  // late, later on a loaded machine: read until they agree or the time is up.
  int Differences() {
    Send(LB_SETCURSEL, dlg_.m_listBox.GetCurSel(), 0);
    Send(LB_SETTOPINDEX, dlg_.m_listBox.GetTopIndex(), 0);
    int n = -1;
    const DWORD start = ::GetTickCount();
    do {
      PumpMessages(50);
      const Capture shown = CaptureWindow(dlg_.m_listBox.m_hWnd), system = CaptureWindow(box_);
      if (shown.pixels.empty() || shown.width != system.width || shown.height != system.height) return -1;
      n = 0;
      for (size_t i = 0; i < shown.pixels.size(); ++i) n += shown.pixels[i] != system.pixels[i];
    } while (n != 0 && ::GetTickCount() - start < 10000);
    return n;
  }

 private:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return ::SendMessageA(box_, message, wParam, lParam); }
  CInputStockDlg& dlg_;
  HostWnd host_;
  HWND box_ = nullptr;
};

TEST(CodeSuggestions, OrderSelectionAndPick) {
  HostWnd host;
  ASSERT_TRUE(host.Open(100, 100, 200, 300));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(10, 10, 160, 34), &host, 1));
  edit.SetWindowText("A");
  CInputStockDlg dlg(&host);
  ASSERT_TRUE(dlg.Create(IDD_INPUT_STOCK, &host));
  dlg.SetOwner(&host);
  dlg.SetWindowPos(nullptr, 110, 134, 150, 250, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_FALSE(dlg.IsWindowVisible());
  // A small table of its own: the first use of the window takes none from the client.
  for (const char* code : {"USAAPL", "USA", "USAA", "USBA"}) {
    StockNameRecord record;
    record.code.Assign(code);
    record.SetName(Gbk(u8"测试"));
    dlg.m_names.push_back(record);
  }
  dlg.UpdateMatches("A");
  EXPECT_TRUE(dlg.IsWindowVisible());
  const std::string name = Gbk(u8"测试");
  EXPECT_EQ(ListRows(dlg), (std::vector<std::string>{"A " + name, "AA " + name, "AAPL " + name, "BA " + name}));
  EXPECT_EQ(dlg.m_listBox.GetCurSel(), 0);
  PumpMessages(150);
  CaptureWindow(host.m_hWnd).SavePng(ScreenshotPath(L"lookup_suggestions.png"));
  {
    // Drawn as the system list box draws the same rows: font, colours, row height.
    ReferenceList reference(dlg);
    EXPECT_EQ(reference.Differences(), 0);
    dlg.SelectNext();
    EXPECT_EQ(reference.Differences(), 0);
    dlg.SelectPrev();
  }

  dlg.SelectPrev();
  EXPECT_EQ(dlg.m_listBox.GetCurSel(), 0);
  for (int i = 0; i < 3; ++i) dlg.SelectNext();
  EXPECT_EQ(dlg.m_listBox.GetCurSel(), 3);
  dlg.SelectNext();  // past the last row: no selection
  EXPECT_EQ(dlg.m_listBox.GetCurSel(), -1);
  dlg.SendMessage(WM_KEYDOWN, VK_RETURN, 0);  // Enter with no selection
  EXPECT_EQ(host.Count(um::UM_PICK_STOCK), 0);
  EXPECT_TRUE(dlg.IsWindowVisible());
  dlg.SelectNext();  // from none to the first row
  EXPECT_EQ(dlg.m_listBox.GetCurSel(), 0);
  dlg.SelectNext();
  dlg.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_EQ(host.Count(um::UM_PICK_STOCK), 1);
  EXPECT_EQ(host.notes[0].code, "USAA");
  EXPECT_FALSE(dlg.IsWindowVisible());

  dlg.UpdateMatches("B");
  EXPECT_TRUE(dlg.IsWindowVisible());
  dlg.UpdateMatches("");
  EXPECT_FALSE(dlg.IsWindowVisible());
  EXPECT_EQ(dlg.m_listBox.GetCount(), 0);
  EXPECT_TRUE(dlg.m_matches.empty());
  dlg.DestroyWindow();
}

TEST(CodeSuggestions, PrefixOfEveryCodeListsTheWholeTable) {
  HostWnd host;
  ASSERT_TRUE(host.Open(100, 100, 200, 300));
  CInputStockDlg dlg(&host);
  ASSERT_TRUE(dlg.Create(IDD_INPUT_STOCK, &host));
  for (const char* key : {"U", "S", "US"}) {
    dlg.UpdateMatches(key);
    EXPECT_EQ(dlg.m_listBox.GetCount(), 10004) << key;
  }
  dlg.DestroyWindow();
}

TEST(CodeSuggestions, BroadKeyShowsEveryRowAtTopAndEnd) {
  HostWnd host;
  ASSERT_TRUE(host.Open(100, 100, 200, 300));
  CInputStockDlg dlg(&host);
  ASSERT_TRUE(dlg.Create(IDD_INPUT_STOCK, &host));
  dlg.SetWindowPos(nullptr, 110, 134, 150, 250, SWP_NOZORDER | SWP_NOACTIVATE);
  dlg.UpdateMatches("US");
  ASSERT_EQ(dlg.m_listBox.GetCount(), 10004);
  // Every stock of the table once, the longest ticker last.
  const std::vector<std::string> rows = ListRows(dlg);
  ASSERT_EQ(rows.size(), 10004u);
  std::set<std::string> distinct;
  for (const StockMatch& match : dlg.m_matches) distinct.insert(match.code.Text());
  EXPECT_EQ(distinct.size(), 10004u);
  EXPECT_EQ(rows.back(), kLongTicker + " " + Gbk(u8"长代码演示"));

  ReferenceList reference(dlg);
  EXPECT_EQ(dlg.m_listBox.GetTopIndex(), 0);
  EXPECT_EQ(reference.Differences(), 0);
  dlg.m_listBox.SendMessage(WM_VSCROLL, SB_BOTTOM);  // the scroll bar dragged to the end
  CRect client, last;
  dlg.m_listBox.GetClientRect(&client);
  dlg.m_listBox.GetItemRect(10003, &last);
  EXPECT_GT(dlg.m_listBox.GetTopIndex(), 0);
  EXPECT_LE(last.bottom, client.bottom);  // the last row in view
  EXPECT_EQ(reference.Differences(), 0);
  CaptureWindow(dlg.m_hWnd).SavePng(ScreenshotPath(L"lookup_suggestions_us_end.png"));
  dlg.DestroyWindow();
}

int CountAsk(const std::vector<ReceivedFrame>& frames, std::uint64_t ask) {
  int n = 0;
  for (const ReceivedFrame& f : frames) n += f.askType == ask;
  return n;
}

std::string Price3(double price) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", price);
  return text;
}

TEST(WatchList, RefreshesEveryFiveSecondsAndSlidesMovedPrices) {
  TestServer server;
  const std::uint16_t port = server.Listen();
  g_ClientAsk.AddServer("127.0.0.1:" + std::to_string(port));
  HostWnd host;
  ASSERT_TRUE(host.Open(60, 60, 230, 320));
  COwnerStockDlg dlg(&host);
  ASSERT_TRUE(dlg.Create(IDD_OWNER_STOCK, &host));
  dlg.SetWindowPos(nullptr, 0, 0, 210, 300, SWP_NOZORDER | SWP_SHOWWINDOW);

  // An empty list sends nothing: every price request below holds the codes handed over
  // after it, and there are as many as those codes' refreshes.
  dlg.SetWatchList(StockQuoteMap());

  // The page hands over three new stocks (no prices yet); the server's prices move
  // five demo seconds with every request.
  const demo::DemoData demo;
  StockQuoteMap watch;
  std::map<std::string, std::pair<double, double>> prices;  // first and second price
  for (int i = 0; i < 3; ++i) {
    const std::string code = demo.stocks()[static_cast<size_t>(i) * 7].code;
    QuoteSnapshot quote;
    quote.code.Assign(code);
    watch[StockCode(code)] = quote;
    prices[code] = {demo.QuoteOf(code, demo::DemoData::DemoNow()).price,
                    demo.QuoteOf(code, demo::DemoData::DemoNow() + 5).price};
  }
  dlg.SetWatchList(watch);
  ASSERT_EQ(dlg.m_list.GetItemCount(), 3);
  EXPECT_EQ(std::string(dlg.m_list.GetItemText(0, 1).GetString()), "--");

  // The first prices start no slide.
  auto rowOf = [&dlg](const std::string& code) {
    for (int row = 0; row < dlg.m_list.GetItemCount(); ++row)
      if (std::string(dlg.m_list.GetItemText(row, 0).GetString()).rfind(code.substr(2) + "\n", 0) == 0) return row;
    return -1;
  };
  // A deadline costs nothing when the event comes, and a loaded machine may take its time.
  const auto pumpUntil = [](const std::function<bool()>& done) {
    const DWORD start = ::GetTickCount();
    while (!done() && ::GetTickCount() - start < 60000) PumpMessages(20);
    return done();
  };
  EXPECT_TRUE(pumpUntil([&] { return dlg.m_list.GetItemText(0, 1) != "--"; })) << "no prices";
  for (const auto& entry : prices) {
    const int row = rowOf(entry.first);
    ASSERT_GE(row, 0) << entry.first;
    EXPECT_EQ(std::string(dlg.m_list.GetItemText(row, 1).GetString()), Price3(entry.second.first));
  }
  EXPECT_TRUE(dlg.m_list.Animations().Empty());

  // Five seconds on, the second prices: each moved row slides, falls with the up image.
  EXPECT_TRUE(pumpUntil([&] { return !dlg.m_list.Animations().Empty(); })) << "no slide";
  PumpMessages(550);  // half-way across
  CaptureWindow(host.m_hWnd).SavePng(ScreenshotPath(L"lookup_watchlist_slide.png"));
  for (const auto& entry : prices) {
    const int row = rowOf(entry.first);
    EXPECT_EQ(std::string(dlg.m_list.GetItemText(row, 1).GetString()), Price3(entry.second.second));
    const double move = entry.second.second - entry.second.first;
    const StockRowAnim* anim = dlg.m_list.Animations().Find(row);
    if (move < -0.001) {
      ASSERT_TRUE(anim) << entry.first;
      EXPECT_EQ(anim->nDirection, 1);
    } else if (move > 0.001) {
      ASSERT_TRUE(anim) << entry.first;
      EXPECT_EQ(anim->nDirection, 2);
    }
  }

  // Every 5 s another request for the three codes, as the server's clock has them come:
  // not sooner, and none skipped.
  ASSERT_TRUE(pumpUntil([&] { return CountAsk(server.Frames(), 1010007) >= 3; })) << "no third request";
  const std::vector<ReceivedFrame> frames = server.Frames();
  EXPECT_EQ(CountAsk(frames, 1010007), 3);
  std::vector<double> times;
  for (const ReceivedFrame& f : frames) {
    if (f.askType != 1010007) continue;
    EXPECT_NE(f.requestJson.find(prices.begin()->first), std::string::npos);
    times.push_back(f.time);
  }
  for (std::size_t i = 1; i < times.size(); ++i) {
    EXPECT_GT(times[i] - times[i - 1], 4.5) << "request " << i;
    EXPECT_LT(times[i] - times[i - 1], 9.5) << "request " << i;
  }
  dlg.DestroyWindow();
}

// What the list tells its parent about a click on the selected row (at the list's top
// left corner, on no row, when none is selected).
void NotifyList(COwnerStockDlg& dlg, UINT code) {
  NMITEMACTIVATE nm = {};
  nm.hdr.hwndFrom = dlg.m_list.m_hWnd;
  nm.hdr.idFrom = IDC_STOCK_LIST;
  nm.hdr.code = code;
  nm.iItem = dlg.m_list.GetSelectionMark();
  CRect row;
  if (nm.iItem >= 0 && dlg.m_list.GetItemRect(nm.iItem, &row, LVIR_BOUNDS)) nm.ptAction = row.CenterPoint();
  dlg.SendMessage(WM_NOTIFY, IDC_STOCK_LIST, reinterpret_cast<LPARAM>(&nm));
}

TEST(WatchList, DoubleClickOpensAndMenuRemoves) {
  HostWnd host;
  ASSERT_TRUE(host.Open(60, 60, 230, 320));
  COwnerStockDlg dlg(&host);
  ASSERT_TRUE(dlg.Create(IDD_OWNER_STOCK, &host));
  dlg.SetWindowPos(nullptr, 0, 0, 210, 300, SWP_NOZORDER | SWP_SHOWWINDOW);
  StockQuoteMap watch;
  for (const char* code : {"USAAPL", "USBOC", "USPGX"}) watch[StockCode(code)] = QuoteSnapshot();
  dlg.SetWatchList(watch);

  // No row selected: nothing is sent.
  NotifyList(dlg, NM_DBLCLK);
  EXPECT_EQ(host.Count(um::UM_SHOW_STOCK), 0);

  // A double click on the second row opens it, lParam 1.
  CRect row;
  dlg.m_list.GetItemRect(1, &row, LVIR_BOUNDS);
  dlg.m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.left + 20, row.top + 5));
  dlg.m_list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(row.left + 20, row.top + 5));
  dlg.m_list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(row.left + 20, row.top + 5));
  dlg.m_list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(row.left + 20, row.top + 5));
  ASSERT_EQ(dlg.m_list.GetSelectionMark(), 1);
  ASSERT_EQ(host.Count(um::UM_SHOW_STOCK), 1);
  EXPECT_EQ(host.notes[0].code, "USBOC");
  EXPECT_EQ(host.notes[0].lParam, 1);

  // The right-click menu's one item, chosen with the keyboard, asks for the removal;
  // the row stays until the page hands over the new list.
  bool menuShown = false;
  Script script({[&] {
    const HWND menu = ::FindWindowA("#32768", nullptr);
    menuShown = menu && ::IsWindowVisible(menu);
    if (menu) {
      ::PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 1);
      ::PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 1);
    }
  }});
  NotifyList(dlg, NM_RCLICK);
  EXPECT_TRUE(menuShown);
  ASSERT_EQ(host.Count(um::UM_REMOVE_WATCH), 1);
  EXPECT_EQ(host.notes.back().code, "USBOC");
  EXPECT_EQ(host.notes.back().lParam, 0);
  EXPECT_EQ(dlg.m_list.GetItemCount(), 3);
  dlg.DestroyWindow();
}

// The watch list's refresh ticks this thread has taken from its queue.
HWND g_tickedWindow = nullptr;
int g_ticks = 0;
LRESULT CALLBACK CountTicks(int code, WPARAM removed, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && removed == PM_REMOVE && msg->message == WM_TIMER && msg->hwnd == g_tickedWindow &&
      msg->wParam == COwnerStockDlg::TIMER_WATCHLIST_REFRESH)
    ++g_ticks;
  return ::CallNextHookEx(nullptr, code, removed, lParam);
}

TEST(WatchList, EmptyListKeepsItsTimer) {
  HostWnd host;
  ASSERT_TRUE(host.Open(60, 60, 230, 320));
  COwnerStockDlg dlg(&host);
  ASSERT_TRUE(dlg.Create(IDD_OWNER_STOCK, &host));
  g_tickedWindow = dlg.m_hWnd;
  g_ticks = 0;
  HHOOK hook = ::SetWindowsHookExA(WH_GETMESSAGE, CountTicks, nullptr, ::GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  dlg.SetWatchList(StockQuoteMap());
  // Once a tick has been handled (the pump hands each message on before it looks again).
  const DWORD start = ::GetTickCount();
  while (g_ticks == 0 && ::GetTickCount() - start < 60000) PumpMessages(20);
  ::UnhookWindowsHookEx(hook);
  ASSERT_GT(g_ticks, 0) << "the timer never ticked";
  // Re-armed by its own tick: the timer is still there to kill.
  EXPECT_TRUE(::KillTimer(dlg.m_hWnd, COwnerStockDlg::TIMER_WATCHLIST_REFRESH));
  dlg.DestroyWindow();
}

TEST(DateRangeStrip, PresetsCustomAndQuery) {
  HostWnd host;
  ASSERT_TRUE(host.Open(20, 400, 780, 40));
  CSearchDlg dlg(&host);
  ASSERT_TRUE(dlg.Create(IDD_SEARCH, &host));
  dlg.SetWindowPos(nullptr, 0, 0, 780, 40, SWP_NOZORDER | SWP_SHOWWINDOW);
  CTime from(12345), to(12345);
  dlg.GetRange(&from, &to);
  EXPECT_EQ(from.GetTime(), 0);
  EXPECT_EQ(to.GetTime(), 0);
  EXPECT_FALSE(dlg.m_dtpFrom.IsWindowEnabled());

  auto click = [&dlg](int id) { dlg.GetDlgItem(id)->SendMessage(BM_CLICK); };
  click(IDC_RANGE_WEEK);
  dlg.GetRange(&from, &to);
  EXPECT_EQ((to - from).GetTotalSeconds(), 7 * 86400);
  EXPECT_FALSE(dlg.m_dtpTo.IsWindowEnabled());

  click(IDC_RANGE_MONTH);
  click(IDC_RANGE_CUSTOM);
  EXPECT_TRUE(dlg.m_dtpFrom.IsWindowEnabled());
  CTime monthFrom = dlg.m_timeFrom, monthTo = dlg.m_timeTo;
  EXPECT_EQ((monthTo - monthFrom).GetTotalSeconds(), 30 * 86400);
  dlg.GetRange(&from, &to);  // the pickers, which start as the 30-day range
  EXPECT_EQ(from.Format("%Y%m%d"), monthFrom.Format("%Y%m%d"));
  EXPECT_EQ(to.Format("%Y%m%d"), monthTo.Format("%Y%m%d"));

  click(IDC_RANGE_TODAY);
  dlg.GetRange(&from, &to);
  EXPECT_EQ(from.GetTime(), 0);
  EXPECT_FALSE(dlg.m_dtpFrom.IsWindowEnabled());

  dlg.m_btnQuery.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  dlg.m_btnQuery.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  PumpMessages(150);
  EXPECT_EQ(host.Count(um::UM_HISTORY_QUERY), 1);
  CaptureWindow(host.m_hWnd).SavePng(ScreenshotPath(L"lookup_date_range.png"));
  dlg.DestroyWindow();
}

}  // namespace
