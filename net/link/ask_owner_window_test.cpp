// A real window asks, is closed before the reply comes, and its reply touches nothing:
// the window's owner token withdraws the callback with the window.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

#include "TestServer.h"
#include "link_test_support.h"  // Winsock before windows.h

#include <windows.h>

namespace {

constexpr UINT kReplied = WM_APP + 7;

// Windows already closed, by address: a callback that runs for one of them counts and
// leaves, so the fault shows without writing to freed memory.
std::mutex g_closedMutex;
std::set<const void*> g_closed;
std::atomic<int> g_repliesToClosedWindows{0};

// A window as the client's dialogs hold their requests: an owner token as a member,
// callbacks bound with it, the token revoked first thing when the window goes.
class QueryWindow {
 public:
  QueryWindow() {
    m_hWnd = CreateWindowExA(0, "STATIC", "query", WS_POPUP | WS_VISIBLE, 10, 10, 80, 40, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
  }
  ~QueryWindow() {
    m_askOwner.Revoke();
    DestroyWindow(m_hWnd);
    std::lock_guard<std::mutex> lock(g_closedMutex);
    g_closed.insert(this);
  }
  AskCallback Callback() { return AskCallback::Member(m_askOwner, this, &QueryWindow::OnReply); }
  bool OnReply(const MsgBody&, const std::string& payload, const std::int64_t&, const std::int64_t& result) {
    {
      std::lock_guard<std::mutex> lock(g_closedMutex);
      if (g_closed.count(this) != 0) {
        ++g_repliesToClosedWindows;
        return true;
      }
    }
    m_reply = payload;
    PostMessageA(m_hWnd, kReplied, 0, static_cast<LPARAM>(result));
    return true;
  }

  HWND m_hWnd = nullptr;
  std::string m_reply;

 private:
  AskOwner m_askOwner;
};

// Pumps the thread's messages until `message` reaches `window` or the time is up.
bool PumpUntil(HWND window, UINT message, int timeoutMs) {
  const DWORD start = GetTickCount();
  MSG msg;
  while (static_cast<int>(GetTickCount() - start) < timeoutMs) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.hwnd == window && msg.message == message) return true;
      DispatchMessageA(&msg);
    }
    Sleep(5);
  }
  return false;
}

TEST(AskOwnerWindow, AReplyAfterTheWindowIsClosedTouchesNothing) {
  TestServerOptions options;
  options.stockCount = 10;
  TestServer server(options);
  const std::uint16_t port = server.Listen();
  IoPool pool(5);
  ZQ_CClientNClass channel(pool.io(), ScaledTimers(20));
  Recorder states;
  channel.SetStateCallback(states.StateCallback());
  channel.AddServerEntry("127.0.0.1", port, "nst");
  ASSERT_TRUE(WaitUntil([&] { return states.StateCount(LinkState::kUp) >= 1; }, 5000));
  Reaction slow;
  slow.kind = Reaction::Delay;
  slow.delayMs = 300;
  server.SetReaction(kAssetQueryAsk, slow);

  const std::string closedAsks = UserPayload(kDemoTrader);
  const std::string openAsks = UserPayload(kDemoTrader + 1);
  auto closing = std::make_unique<QueryWindow>();
  QueryWindow open;
  ASSERT_NE(closing->m_hWnd, nullptr);
  ASSERT_TRUE(channel.SendAsk(closing->Callback(), &closedAsks, &kAssetQueryAsk, MsgType::kRequest, false));
  ASSERT_TRUE(server.WaitFor(
      [](const std::vector<ReceivedFrame>& frames) {
        for (const ReceivedFrame& f : frames)
          if (f.askType == static_cast<std::uint64_t>(kAssetQueryAsk)) return true;
        return false;
      },
      3000));
  closing.reset();  // the user closes the window while its query is in flight
  ASSERT_TRUE(channel.SendAsk(open.Callback(), &openAsks, &kAssetQueryAsk, MsgType::kRequest, false));

  // The open window's reply comes after the closed one's.
  ASSERT_TRUE(PumpUntil(open.m_hWnd, kReplied, 5000));
  EXPECT_FALSE(open.m_reply.empty());
  EXPECT_EQ(g_repliesToClosedWindows.load(), 0);
  EXPECT_EQ(channel.SentCount(), 0u);
  pool.Stop();
}

}  // namespace
