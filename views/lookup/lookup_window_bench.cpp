// Figures for the keyboard wizard and the code suggestion list under Wine (no pass/fail):
// from a key posted to the window to the end of the list's repaint that shows its
// matches, over a stock-name table of 10,000 and 30,000 names; p50, p95 and max.
//   typed   the key's last character typed into the open window, the rest of the key
//           already there (a one-character key replaces the wizard's selected text; the
//           suggestion list starts from an empty edit, hidden);
//   opened  the wizard opened with a one-character key, as the trade page opens it on a
//           trigger key or input-method text: from DoModal to the end of the list's repaint.
// The keys pass through the windows' own message loops; the end of a repaint is taken
// from the list's window procedure, once the queue has nothing left (a timer message
// comes only after every pending paint).
// Run from the top of the Windows build tree (the skin images):
//   wine-run.sh views/lookup/lookup_window_bench.exe [repetitions]
#include "ClientAsk.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "InputStockDlg.h"
#include "JpjlDlg.h"
#include "LookupIds.h"
#include "NQR_ASK_ALL_STOCKNAME.pb.h"
#include "TextCodec.h"
#include "gdiplus_session.h"
#include "lookup_test_names.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5))];
}

const char kPing[] = "\xC6\xBB";  // 苹 in GBK
const char kTicker[] = "ABCDEF";
const std::vector<std::string> kKeys = {"Z", "PG", kPing, "US", kTicker};

const char* Label(const std::string& key) { return key == kPing ? "(ping)" : key.c_str(); }

// The client's table as a full reply sets it: the generated names plus a few that the
// keys are meant to find (a reply merges, so the 30,000 keep the first 10,000).
void LoadNames(int count) {
  ZQ::ZQ_NQR_ASK_ALL_STOCKNAME_RES reply;
  auto add = [&reply](const std::string& code, const std::string& utf8Name) {
    auto* record = reply.add_m_stocknameary();
    record->set_m_stockid(code);
    record->set_m_stockname(utf8Name);
  };
  add("USAAPL", u8"苹果公司");
  add("USPGX", u8"普光演示");
  add(std::string("US") + kTicker, u8"六字母演示");
  // Past 17,576 names the generator repeats some codes: take the first `count` distinct ones.
  std::set<std::string> codes;
  for (const StockNameRecord& record : LookupTestNames(count + count / 10)) {
    if (static_cast<int>(codes.size()) == count) break;
    if (codes.insert(record.code.Text()).second) add(record.code.Text(), GbkToUtf8(record.Name()));
  }
  MsgBody header;
  g_ClientAsk.OnAllStockName(header, reply.SerializeAsString(), 1010002, kAskReplied);
}

// The start of the first and the end of the last WM_PAINT a window handled since the
// last Reset, through a procedure put in front of its own.
class PaintClock {
 public:
  void Attach(HWND hwnd) {
    ::SetPropA(hwnd, kProp, this);
    next_ = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
  void Reset() { paints = 0; }
  int paints = 0;
  Clock::time_point first, last;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<PaintClock*>(::GetPropA(hwnd, kProp));
    if (!self) return ::DefWindowProcA(hwnd, message, wParam, lParam);
    const WNDPROC next = self->next_;
    if (message == WM_NCDESTROY) ::RemovePropA(hwnd, kProp);
    if (message == WM_PAINT && self->paints == 0) self->first = Clock::now();
    const LRESULT result = ::CallWindowProcA(next, hwnd, message, wParam, lParam);
    if (message == WM_PAINT) {
      self->last = Clock::now();
      ++self->paints;
    }
    return result;
  }
  static constexpr const char* kProp = "zq.bench.paintclock";
  WNDPROC next_ = nullptr;
};

// Calls the step on every tick of a 10 ms thread timer, inside whatever message loop
// runs, until it returns false.
class Ticker {
 public:
  explicit Ticker(std::function<bool()> step) : step_(std::move(step)) {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &Ticker::Tick);
  }
  ~Ticker() {
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
  }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    Ticker* self = current_;
    if (self && !self->done_) self->done_ = !self->step_();
  }
  static inline Ticker* current_ = nullptr;
  std::function<bool()> step_;
  UINT_PTR timer_ = 0;
  bool done_ = false;
};

// Where an input method's result goes: the host puts the text into the edit named in
// wParam. Wine's edit in an ANSI window takes WM_CHAR one byte at a time, so a
// double-byte character posted as two WM_CHAR arrives as two '?'; an input method hands
// its result over as a whole string instead.
constexpr UINT kImeResult = WM_APP + 71;
HWND g_imeRelay = nullptr;

// Types GBK text: ASCII as WM_CHAR, a double-byte character as an input method's result.
void PostChars(HWND edit, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c > 0x80 && i + 1 < text.size()) {
      const auto trail = static_cast<unsigned char>(text[++i]);
      ::PostMessageA(g_imeRelay, kImeResult, reinterpret_cast<WPARAM>(edit), MAKEWORD(c, trail));
    } else {
      ::PostMessageA(edit, WM_CHAR, c, 1);
    }
  }
}

// The key without its last character (one or two bytes).
std::string Prefix(const std::string& key) {
  if (key.size() >= 2 && static_cast<unsigned char>(key[key.size() - 2]) > 0x80) return key.substr(0, key.size() - 2);
  return key.substr(0, key.size() - 1);
}

struct Figures {
  void Add(const PaintClock& clock, Clock::time_point t0) {
    if (clock.paints == 0) {
      ++unpainted;
      return;
    }
    ms.push_back(Ms(clock.last - t0));
    painting.push_back(Ms(clock.last - clock.first));
  }
  std::vector<double> ms;
  std::vector<double> painting;  // from the first paint's start on
  int rows = -1;
  int unpainted = 0;
};

void Print(const char* window, const char* what, int names, const std::string& key, const Figures& f) {
  std::printf("%-10s %-6s %6d  %-6s %6d %3zu %9.2f %9.2f %9.2f %9.2f", window, what, names, Label(key), f.rows,
              f.ms.size(), Percentile(f.ms, 0.5), Percentile(f.ms, 0.95),
              f.ms.empty() ? 0.0 : *std::max_element(f.ms.begin(), f.ms.end()), Percentile(f.painting, 0.5));
  if (f.unpainted) std::printf("  (%d keys without a repaint)", f.unpainted);
  std::printf("\n");
  std::fflush(stdout);
}

// The steps of a key round, one a tick: the rest of the key put in place (its own
// repaint done before the next tick), the last character posted, the figure taken.
// Every key gets a warm-up round and `reps` measured ones; `finish` ends the loop.
std::function<bool()> KeyRounds(const char* window, int names, int reps, PaintClock* clock,
                                std::function<void(const std::string&)> prepare, std::function<HWND()> edit,
                                std::function<int()> rows, std::function<void()> finish) {
  struct State {
    std::size_t key = 0;
    int rep = -1;
    int step = 0;
    Clock::time_point t0;
    Figures figures;
  };
  auto state = std::make_shared<State>();
  return [=] {
    State& s = *state;
    const std::string& key = kKeys[s.key];
    const std::string prefix = Prefix(key);
    switch (s.step++) {
      case 0:
        prepare(prefix);
        return true;
      case 1:
        clock->Reset();
        s.t0 = Clock::now();
        PostChars(edit(), key.substr(prefix.size()));
        return true;
      default:
        break;
    }
    s.step = 0;
    if (s.rep >= 0) s.figures.Add(*clock, s.t0);
    s.figures.rows = rows();
    if (++s.rep < reps) return true;
    Print(window, "typed", names, key, s.figures);
    s.figures = Figures();
    s.rep = -1;
    if (++s.key < kKeys.size()) return true;
    finish();
    return false;
  };
}

class HostWnd : public CWnd {
 public:
  bool Open(int x, int y, int cx, int cy) {
    return CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(x, y, x + cx, y + cy), nullptr, 0);
  }
  // The trading panel's part: the code edit's text, in upper case, to the list.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && suggest && suggest->m_hWnd) {
      char text[64] = {};
      ::GetWindowTextA(reinterpret_cast<HWND>(lParam), text, sizeof text);
      CString key(text);
      key.MakeUpper();
      suggest->UpdateMatches(key);
      *result = 0;
      return TRUE;
    }
    if (message == kImeResult) {
      const char text[3] = {static_cast<char>(LOBYTE(lParam)), static_cast<char>(HIBYTE(lParam)), 0};
      ::SendMessageA(reinterpret_cast<HWND>(wParam), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
      *result = 0;
      return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
  }
  CInputStockDlg* suggest = nullptr;
};

// The wizard with a clock on its list from before the list's first paint.
class TimedWizard : public CJpjlDlg {
 public:
  using CJpjlDlg::CJpjlDlg;
  BOOL OnInitDialog() override {
    const BOOL result = CJpjlDlg::OnInitDialog();
    clock.Attach(m_listStocks.m_hWnd);
    return result;
  }
  PaintClock clock;
};

// Each key's last character typed into one open wizard, `reps` times after a warm-up.
void WizardTyped(HostWnd& host, int names, int reps) {
  CJpjlDlg::SetInitialText("Q");
  TimedWizard dlg(&host);
  dlg.SetOwner(&host);
  CSkinEdit& edit = dlg.m_editKey;
  // A one-character key replaces the text, selected; a longer one follows its rest.
  auto prepare = [&edit](const std::string& prefix) {
    edit.SetWindowText(prefix.empty() ? "Q" : prefix.c_str());
    const int end = static_cast<int>(prefix.size());
    edit.SetSel(prefix.empty() ? 0 : end, prefix.empty() ? -1 : end);
  };
  Ticker ticker(KeyRounds("wizard", names, reps, &dlg.clock, prepare, [&edit] { return edit.m_hWnd; },
                          [&dlg] { return dlg.m_listStocks.GetItemCount(); }, [&dlg] { dlg.EndDialog(IDCANCEL); }));
  dlg.DoModal();
}

void WizardOpened(HostWnd& host, int names, int reps) {
  for (const char* key : {"Z", kPing}) {
    Figures f;
    for (int rep = -1; rep < reps; ++rep) {
      CJpjlDlg::SetInitialText(key);
      TimedWizard dlg(&host);
      dlg.SetOwner(&host);
      Ticker ticker([&] {
        dlg.EndDialog(IDCANCEL);
        return false;
      });
      const Clock::time_point t0 = Clock::now();
      dlg.DoModal();
      if (rep < 0) continue;
      f.Add(dlg.clock, t0);
      f.rows = static_cast<int>(dlg.m_vecRows.size());
    }
    Print("wizard", "opened", names, key, f);
  }
}

void SuggestionsTyped(HostWnd& host, int names, int reps) {
  CEdit edit;
  edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 160, 34), &host, 1);
  CInputStockDlg dlg(&host);
  dlg.Create(IDD_INPUT_STOCK, &host);
  dlg.SetOwner(&host);
  CRect rc;
  edit.GetWindowRect(&rc);
  dlg.SetWindowPos(nullptr, rc.left, rc.bottom, 150, 250, SWP_NOZORDER | SWP_NOACTIVATE);
  host.suggest = &dlg;
  PaintClock clock;
  clock.Attach(dlg.m_listBox.m_hWnd);
  edit.SetFocus();

  bool done = false;
  auto prepare = [&edit](const std::string& prefix) {
    edit.SetWindowText(prefix.c_str());
    edit.SetSel(static_cast<int>(prefix.size()), static_cast<int>(prefix.size()));
  };
  Ticker ticker(KeyRounds("suggestion", names, reps, &clock, prepare, [&edit] { return edit.m_hWnd; },
                          [&dlg] { return dlg.m_listBox.GetCount(); }, [&done] { done = true; }));
  CWnd::RunMessageLoop(nullptr, &done);
  host.suggest = nullptr;
  dlg.DestroyWindow();
  edit.DestroyWindow();
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  GdiplusSession gdiplus;
  HostWnd host;
  host.Open(0, 0, 200, 300);
  g_imeRelay = host.m_hWnd;
  std::printf("From a key posted to the end of the list's repaint, in ms; %d repetitions after a warm-up.\n"
              "'paint' is the part from the start of the list's first paint.\n\n"
              "%-10s %-6s %6s  %-6s %6s %3s %9s %9s %9s %9s\n",
              reps, "window", "how", "names", "key", "rows", "n", "p50", "p95", "max", "paint p50");
  for (int names : {10000, 30000}) {
    LoadNames(names);
    std::list<StockNameRecord> table;
    g_ClientAsk.GetAllStockNames(table);
    const int total = static_cast<int>(table.size());
    WizardTyped(host, total, reps);
    WizardOpened(host, total, reps);
    SuggestionsTyped(host, total, reps);
  }
  host.DestroyWindow();
  // The client rewrote its stock-name file with the generated names.
  std::remove("stockname.data");
  return 0;
}
