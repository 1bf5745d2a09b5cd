// Shared by the trade windows' tests: one in-process test server that g_ClientAsk talks
// to, a signed-in manager with two trading users, a host window running the message
// loop while a second thread acts as the user, and what the server logged.
#pragma once
// Winsock before windows.h.
#include "ClientAsk.h"

#include <functional>
#include <string>

#include "TestServer.h"
#include "mfc/mfc.h"

constexpr int kManager = 10001;
constexpr int kTrader1 = 30001;
constexpr int kHeartbeat = 10006;

TestServer& Server();
// Signs the manager in (user store) and waits for the stock names.
void PrepareClient();

std::size_t CountFrames(int askType, std::int64_t userId = -1);
bool ServerGets(int askType, std::size_t count, int timeoutMs = 10000, std::int64_t userId = -1);
std::size_t Accepts();
// The payload of the last request of that ask type.
std::string LastPayload(int askType);

// A top-level host of `width` × `height`; Run lets `drive` act from a second thread while
// this thread runs the message loop (and whatever modal boxes open in it).
class WindowHost {
 public:
  WindowHost(int width, int height);
  ~WindowHost();
  void Run(const std::function<void()>& drive);
  CWnd m_host;
};

// A result box of this process, visible; null after the time-out.
HWND WaitForResultBox(DWORD timeoutMs = 10000);
// The text a result box shows.
std::string ResultBoxText(HWND box);

HWND Item(HWND dialog, int id);
void ClickTab(HWND tabs, int index);
int ListRows(HWND list);
std::string ListCell(HWND list, int row, int column);
