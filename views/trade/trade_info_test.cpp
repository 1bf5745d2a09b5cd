// The trading panel in a host window against the in-process test server, driven from a
// second thread as a user would (typed text, keys, clicks); asserts on what the server
// logged and what the panel shows.
#include <gtest/gtest.h>

#include "TradeInfoDlg.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "NQR_ASK_USATRA_ENTRUST.pb.h"
#include "NQR_ASK_USATRA_LOGIN.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST.pb.h"
#include "NQR_ASK_SUBSCRIBE_STOCK.pb.h"
#include "TestServer.h"
#include "TradeRowTexts.h"
#include "UserStore.h"
#include "app_test_support.h"
#include "gdiplus_session.h"
#include "window_capture.h"

namespace {

GdiplusSession g_gdiplus;
constexpr int kManager = 10001;
constexpr int kTrader1 = 30001;
constexpr int kHeartbeat = 10006;

TestServer& Server() {
  static TestServer* server = [] {
    TestServerOptions options;
    options.stockCount = 400;
    auto* s = new TestServer(options);
    const std::uint16_t port = s->Listen();
    g_ClientAsk.AddServer("127.0.0.1:" + std::to_string(port));
    return s;
  }();
  return *server;
}

// The signed-in manager and the accounts under it, as the login would leave them.
void SignIn() {
  ZQ::ZQ_NQR_ASK_USATRA_LOGIN_RES login;
  login.set_m_userid(kManager);
  login.set_m_userpurview(0x7F);
  login.set_m_userattribute(2);
  g_UserStore.SetLoginUser(login, "demo");
  ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES users;
  const char* const names[] = {"trader1", "trader2"};
  for (int i = 0; i < 2; ++i) {
    auto* u = users.add_m_pack();
    u->set_m_userid(kTrader1 + i);
    u->set_m_ctrlid(20001);
    u->set_m_username(names[i]);
    u->set_m_userattr(1);
    u->set_m_userpurview(0x7B);
  }
  g_UserStore.LoadUserList(users);
}

std::size_t CountFrames(int askType, std::int64_t userId = -1) {
  std::size_t n = 0;
  for (const ReceivedFrame& f : Server().Frames()) {
    if (f.askType != static_cast<std::uint64_t>(askType)) continue;
    if (userId >= 0 && f.requestJson.find("m_UserID: " + std::to_string(userId)) == std::string::npos) continue;
    ++n;
  }
  return n;
}

bool ServerGets(int askType, std::size_t count, int timeoutMs = 10000, std::int64_t userId = -1) {
  return WaitUntil([&] { return CountFrames(askType, userId) >= count; }, timeoutMs);
}

std::size_t Accepts() {
  std::size_t n = 0;
  for (const ServerEvent& e : Server().Events()) n += e.what == "accept";
  return n;
}

// A host window with the panel in it; `drive` runs on a second thread while this thread
// runs the message loop (which also runs the panel's boxes).
class PanelHost {
 public:
  PanelHost() {
    m_host.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1280, 240), nullptr, 0);
    m_panel.Create(IDD_TRADE_INFO, &m_host);
    m_panel.MoveWindow(0, 0, 1280, 240);
    m_panel.ShowWindow(SW_SHOW);
  }
  ~PanelHost() {
    m_panel.DestroyWindow();
    m_host.DestroyWindow();
  }
  void Run(const std::function<void()>& drive) {
    volatile bool done = false;
    std::thread driver([&] {
      drive();
      done = true;
      ::PostMessageA(m_host.m_hWnd, WM_NULL, 0, 0);
    });
    CWnd::RunMessageLoop(m_host.m_hWnd, &done);
    driver.join();
  }
  HWND Item(int id) const { return ::GetDlgItem(m_panel.m_hWnd, id); }
  void ClickTab(int id, int index) {
    RECT rc = {};
    ::SendMessageA(Item(id), TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc));
    const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    ::PostMessageA(Item(id), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(Item(id), WM_LBUTTONUP, 0, at);
  }
  int Rows(int id) const { return static_cast<int>(::SendMessageA(Item(id), LVM_GETITEMCOUNT, 0, 0)); }
  std::string Cell(int id, int row, int column) const {
    char text[256] = {};
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(Item(id), LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
  }
  // The panel's result box, on whichever thread it shows.
  HWND WaitForBox(DWORD timeoutMs = 10000) const {
    const DWORD end = ::GetTickCount() + timeoutMs;
    while (static_cast<int>(end - ::GetTickCount()) > 0) {
      HWND found = nullptr;
      ::EnumWindows(
          [](HWND w, LPARAM p) -> BOOL {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(w, &pid);
            if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(w) && ::GetDlgItem(w, IDOK)) {
              *reinterpret_cast<HWND*>(p) = w;
              return FALSE;
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&found));
      if (found) return found;
      ::Sleep(20);
    }
    return nullptr;
  }

  CWnd m_host;
  CTradeInfoDlg m_panel;
};

class TradeInfoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SignIn();
    Server();
    ASSERT_TRUE(WaitUntil([] {
      std::list<StockNameRecord> names;
      g_ClientAsk.GetAllStockNames(names);
      return names.size() == 400;
    }, 20000));
  }
  static std::string SomeTicker() {
    std::list<StockNameRecord> names;
    g_ClientAsk.GetAllStockNames(names);
    for (const StockNameRecord& r : names)
      if (r.code.Ticker().size() == 3) return r.code.Ticker();
    return names.front().code.Ticker();
  }
};

TEST_F(TradeInfoTest, StartsWithTheSignedInUserAndRefreshesTheAssetsEveryFiveSeconds) {
  const std::size_t before = CountFrames(Ask::kQueryAssets, kManager);
  PanelHost host;
  host.Run([&] {
    EXPECT_TRUE(ServerGets(Ask::kQueryAssets, before + 1, 10000, kManager)) << "the first query is the assets";
    const DWORD start = ::GetTickCount();
    EXPECT_TRUE(ServerGets(Ask::kQueryAssets, before + 3, 13000, kManager));
    const DWORD took = ::GetTickCount() - start;
    EXPECT_GE(took, 8000u) << "two refreshes take two timer periods";
  });
}

TEST_F(TradeInfoTest, BuyingThroughTheUiSendsExactlyWhatWasTypedAndTheBoxDoesNotHoldTheLink) {
  const std::string ticker = SomeTicker();
  PanelHost host;
  const DWORD uiThread = ::GetCurrentThreadId();
  // The page selects an account with a double click in its user tree.
  host.m_panel.SelectAccount(kTrader1);
  host.Run([&] {
    ASSERT_TRUE(ServerGets(Ask::kQueryAssets, 1, 10000, kTrader1));
    ASSERT_TRUE(WaitUntil([&] { return host.Rows(IDC_TRADE_POSITIONS) == 3; })) << "trader1's positions";
    SaveScreenshot(host.m_host.m_hWnd, L"trade_panel_trade.png");

    TypeText(host.Item(IDC_TRADE_CODE), ticker);
    PostKey(host.Item(IDC_TRADE_CODE), VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] {
      for (const ReceivedFrame& f : Server().Frames()) {
        ZQ::ZQ_NQR_ASK_SUBSCRIBE_STOCK_REQ sub;
        if (f.askType == static_cast<std::uint64_t>(Ask::kSubscribe) && sub.ParseFromString(f.payload) &&
            sub.m_stockid() == "US" + ticker)
          return true;
      }
      return false;
    })) << "choosing the stock subscribes it";
    EXPECT_EQ(WindowText(host.Item(IDC_TRADE_CODE)), ticker);
    EXPECT_EQ(WindowText(host.Item(IDC_TRADE_QTY)), "100");

    host.ClickTab(IDC_TRADE_PRICE_TYPE, 1);  // 限价
    TypeText(host.Item(IDC_TRADE_PRICE), "12.5");
    TypeText(host.Item(IDC_TRADE_QTY), "300abc");
    const std::size_t orders = CountFrames(Ask::kEntrust);
    PostClick(host.Item(IDC_TRADE_BUY));
    ASSERT_TRUE(ServerGets(Ask::kEntrust, orders + 1));
    ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_REQ sent;
    for (const ReceivedFrame& f : Server().Frames())
      if (f.askType == static_cast<std::uint64_t>(Ask::kEntrust)) sent.ParseFromString(f.payload);
    EXPECT_EQ(sent.m_userid(), kTrader1);
    EXPECT_EQ(sent.m_stockid(), "US" + ticker);
    EXPECT_EQ(sent.m_entrustnum(), 300);
    EXPECT_DOUBLE_EQ(sent.m_entrustprice(), 12.5);
    EXPECT_EQ(sent.m_sides(), 1);
    EXPECT_EQ(sent.m_ordertype(), 2);

    HWND box = host.WaitForBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(::GetWindowThreadProcessId(box, nullptr), uiThread) << "the box runs on the UI thread";
    SaveScreenshot(box, L"trade_panel_order_box.png");
    // Left open for 10 s: heartbeats go on and the link is never re-made.
    const std::size_t beats = CountFrames(kHeartbeat), accepts = Accepts();
    ::Sleep(10000);
    EXPECT_GE(CountFrames(kHeartbeat), beats + 1);
    EXPECT_EQ(Accepts(), accepts);
    const std::size_t assets = CountFrames(Ask::kQueryAssets);
    PostClick(::GetDlgItem(box, IDOK));
    EXPECT_TRUE(WaitForGone(box));
    EXPECT_TRUE(ServerGets(Ask::kQueryAssets, assets + 1)) << "closing the box re-queries";
  });
}

}  // namespace
