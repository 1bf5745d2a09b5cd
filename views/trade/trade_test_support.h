// Shared by the trade windows' tests: one in-process test server that g_ClientAsk talks
// to, a signed-in manager with two trading users, a host window running the message
// loop while a second thread acts as the user, and what the server logged.
#pragma once
// Winsock before windows.h.
#include "ClientAsk.h"

#include <functional>
#include <string>
#include <vector>

#include "TestServer.h"
#include "app_test_support.h"
#include "mfc/mfc.h"

constexpr int kManager = 10001;
constexpr int kTrader1 = 30001;
constexpr int kHeartbeat = 10006;

TestServer& Server();
// The loopback port g_ClientAsk is linked to.
std::uint16_t ServerPort();
// Signs the manager in (user store) and waits for the stock names.
void PrepareClient();

std::size_t CountFrames(int askType, std::int64_t userId = -1);
bool ServerGets(int askType, std::size_t count, int timeoutMs = kPatienceMs, std::int64_t userId = -1);
std::size_t Accepts();
// The payload of the last request of that ask type.
std::string LastPayload(int askType);

// A top-level host of `width` × `height`; Run lets `drive` act from a second thread while
// this thread runs the message loop (and whatever modal boxes open in it). A box or menu
// still open once `drive` is over (a failed check left it) is ended and fails the test.
class WindowHost {
 public:
  WindowHost(int width, int height);
  ~WindowHost();
  void Run(const std::function<void()>& drive);
  CWnd m_host;
};

// A result box of this process, visible; null after the time-out.
HWND WaitForResultBox(DWORD timeoutMs = kPatienceMs);
// The text a result box shows.
std::string ResultBoxText(HWND box);
// Closes with OK every result box that shows within `timeoutMs` of the last one (boxes
// that open while another is up included); their texts, in the order they were closed.
std::vector<std::string> CloseResultBoxes(DWORD timeoutMs = 1500);
// The result boxes of this process on screen now, topmost first.
std::vector<HWND> VisibleResultBoxes();

// Drops the link and keeps it down (the server refuses connects) until Restore or the end
// of the scope.
class LinkCut {
 public:
  LinkCut();
  ~LinkCut() { Restore(); }
  void Restore();

 private:
  bool cut_ = true;
};

// For as long as it lives, `window` is told when the link is up again (UM_RECONNECTED),
// as the main window tells the trade page.
class ReconnectNotices {
 public:
  explicit ReconnectNotices(HWND window);
  ~ReconnectNotices();
};

// The centre of row `index` of `list`, in the list's client coordinates.
POINT RowCentre(HWND list, int index);
// With the pointer on `at`, a point of `list`'s client area, a right click there; a click
// on row `clicked` comes first when it is not negative.
void RightClickInList(HWND list, POINT at, int clicked);
// With the pointer on row `index` of `list`, selects the row with a click (unless
// `clickFirst` is false) and right-clicks it; the menu that opens, or null when none did.
HWND OpenRowMenu(HWND host, HWND list, int index, bool clickFirst = true);
// The menus of this process on screen now.
std::vector<HWND> VisibleMenus();
// The same, then takes the one entry of the menu with the pointer; false when no menu
// opened or the entry was never highlighted.
bool ChooseFromRowMenu(HWND host, HWND list, int index);

HWND Item(HWND dialog, int id);
// The window that has the keyboard focus on `window`'s thread: where a key typed now goes.
HWND Focus(HWND window);
void ClickTab(HWND tabs, int index);
int ListRows(HWND list);
std::string ListCell(HWND list, int row, int column);
