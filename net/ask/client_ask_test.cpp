// The request layer against the loopback test server: every operation goes out with its
// ask type and flags and its reply comes back to the callback; the stock-name list fills
// the table and the file.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "ClientAsk.h"
#include "NQR_ASK_ALL_STOCKNAME.pb.h"
#include "NQR_AKS_USATRA_CANCELLATION.pb.h"
#include "NQR_ASK_SUBSCRIBE_STOCK.pb.h"
#include "NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID.pb.h"
#include "NQR_ASK_USATRA_ENTRUST.pb.h"
#include "NQR_ASK_USATRA_GET_CANSELLBUY_NUM.pb.h"
#include "NQR_ASK_USATRA_LOGIN.pb.h"
#include "NQR_ASK_USATRA_NEW_CTRL_USER.pb.h"
#include "NQR_ASK_USATRA_NEW_TRAD_USER.pb.h"
#include "NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL.pb.h"
#include "StockNameFile.h"
#include "TestServer.h"

namespace {

namespace fs = boost::filesystem;
// Stock count the test server is told to serve; the checks below expect one more in the table.
constexpr int kStocks = 3000;
constexpr int kListed = kStocks + 1;  // the server adds USBABA, where the trading panel opens

// Replies as the callbacks saw them, by ask type.
class Replies {
 public:
  // By default every callback made by one Replies shares the owner this, so the channel treats
  // them as the same handler; that is what lets an equal discardable request be refused. Pass a
  // distinct owner to avoid that.
  AskCallback Callback(const void* owner = nullptr) {
    return AskCallback(
        [this](const MsgBody&, const std::string& payload, const std::int64_t& askType, const std::int64_t& result) {
          std::lock_guard<std::mutex> guard(mutex_);
          // Only delivered replies are logged, and every other result just wakes the waiters. So
          // WaitFor counts real answers, never drops or failures.
          if (result == kAskReplied) replies_[static_cast<int>(askType)].push_back(payload);
          changed_.notify_all();
          return true;
        },
        owner ? owner : this, "Replies");
  }
  // Returns false if count delivered replies of askType have not arrived within 10 s. operator[]
  // creates an empty entry for a type not yet seen, so a wait may start before any reply.
  bool WaitFor(int askType, std::size_t count = 1) {
    std::unique_lock<std::mutex> guard(mutex_);
    return changed_.wait_for(guard, std::chrono::seconds(10),
                             [&] { return replies_[askType].size() >= count; });
  }
  // An empty result would also parse as a message with every field at its default, so read this
  // only after WaitFor confirmed a reply.
  std::string First(int askType) {
    std::lock_guard<std::mutex> guard(mutex_);
    return replies_[askType].empty() ? std::string() : replies_[askType].front();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<int, std::vector<std::string>> replies_;
};

class ClientAskTest : public ::testing::Test {
 protected:
  // Each test gets its own temp directory, named from the steady clock, so the stock-name file of
  // one run never meets another's. The server listens on a port it chooses itself.
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = fs::temp_directory_path() / ("client-ask-" + std::to_string(stamp));
    fs::create_directories(dir_);
    options_.stockNameFile = (dir_ / "stockname.data").string();
    // Keeps construction from reading the machine identity, so the test does not depend on the
    // host.
    options_.readMachineIdentity = false;
    TestServerOptions serverOptions;
    serverOptions.stockCount = kStocks;
    server_.reset(new TestServer(serverOptions));
    port_ = server_->Listen();
  }
  // ask_ goes first: destroying it runs CIoServicePool's destructor, which joins the pool threads.
  // After that, no callback touches replyLog_ and no link talks to the server while the server is
  // being torn down.
  void TearDown() override {
    ask_.reset();
    server_.reset();
    fs::remove_all(dir_);
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Copies the whole table each call, which is fine for polling in tests.
  std::size_t NameCount() {
    std::list<StockNameRecord> all;
    ask_->GetAllStockNames(all);
    return all.size();
  }
  // Polls every 10 ms, up to 1000 times (about 10 s). Returns false if ready never held.
  bool WaitUntil(const std::function<bool()>& ready) {
    for (int i = 0; i < 1000; ++i) {
      if (ready()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Counts the frames the server received with this ask type and waits until there are at least
  // count of them.
  bool ServerGot(int askType, std::size_t count = 1) {
    return server_->WaitFor(
        [&](const std::vector<ReceivedFrame>& frames) {
          std::size_t n = 0;
          for (const ReceivedFrame& f : frames) n += f.askType == static_cast<std::uint64_t>(askType);
          return n >= count;
        },
        10000);
  }

  fs::path dir_;
  ClientAskOptions options_;
  std::unique_ptr<TestServer> server_;
  std::uint16_t port_ = 0;
  // Callbacks write here from pool threads until ask_ is gone, so it outlives ask_.
  Replies replyLog_;
  std::unique_ptr<CClientAsk> ask_;
};

// Shows three things: malformed addresses never reach the channel; the first good server is
// connected at once; and its first frame is the layer's own stock-name request.
TEST_F(ClientAskTest, TheQueuedStockNameRequestGoesFirstAndFillsTableAndFile) {
  ask_.reset(new CClientAsk(options_));
  ask_->AddServer("1:2");          // too short
  ask_->AddServer(":123456789");   // no host
  ask_->AddServer("127.0.0.1:0");  // no port
  const auto added = std::chrono::steady_clock::now();
  // Timed from here so the check below catches a reconnect delay.
  ask_->AddServer(Address());
  ASSERT_TRUE(ServerGot(Ask::kAllStockName));
  // Had a refused address become the first server, its failed connect would have put the
  // good one a reconnect delay (2 s) away.
  EXPECT_LT(std::chrono::steady_clock::now() - added, std::chrono::milliseconds(1500));
  // Exactly one accepted connection means the ignored addresses opened no sockets.
  EXPECT_EQ(server_->Events().front().what, "accept");
  EXPECT_EQ(server_->Events().size(), 1u) << "one connection: the refused ones never reached the channel";
  EXPECT_EQ(server_->Frames().front().askType, static_cast<std::uint64_t>(Ask::kAllStockName));
  // The table and the file fill asynchronously after the reply, so both are polled.
  ASSERT_TRUE(WaitUntil([&] { return NameCount() == kListed && fs::exists(options_.stockNameFile); }));
  EXPECT_EQ(fs::file_size(options_.stockNameFile), 8 + 96u * kListed);

  std::list<StockNameRecord> all;
  ask_->GetAllStockNames(all);
  StockNameRecord found;
  // Lowercases every byte of the code, with NUL padding left as NUL. The lookup must still find
  // the record, which shows FindStockName ignores letter case.
  StockCode lower(all.back().code.Text());
  for (char& c : lower.text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_TRUE(ask_->FindStockName(&found, lower));
  EXPECT_EQ(found.Name(), all.back().Name());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file is for the installer: the client writes it and never reads it, so the table is
// empty until a good reply, and a failed reply leaves both the table and the file alone.
TEST_F(ClientAskTest, TheStockNameFileIsWrittenButNeverRead) {
  // Seeds the file with a record the server never lists. If the constructor loaded the file, USOLD
  // would be found.
  StockNameTable::Map saved;
  saved[StockCode("USOLD")] = MakeStockNameRecord("USOLD", "kept");
  ASSERT_TRUE(WriteStockNameFile(options_.stockNameFile, 20160101, saved));
  const std::string before = ReadFile(options_.stockNameFile);
  // Makes the server answer the stock-name request with an error, so the layer's own handler sees
  // a failed reply.
  Reaction failure;
  failure.kind = Reaction::Error;
  failure.info = "busy";
  server_->SetReaction(Ask::kAllStockName, failure);

  ask_.reset(new CClientAsk(options_));
  StockNameRecord record;
  EXPECT_FALSE(ask_->FindStockName(&record, StockCode("usold"))) << "the file was read at start";
  EXPECT_EQ(NameCount(), 0u);
  ask_->AddServer(Address());
  // The layer's own request was sent on connect.
  ASSERT_TRUE(ServerGot(Ask::kAllStockName));
  // A second request, answered after the layer's own: by then the first reply was handled.
  ask_->ReqAllStockName(replyLog_.Callback());
  ASSERT_TRUE(replyLog_.WaitFor(Ask::kAllStockName));
  // The failed reply neither loaded anything into the table nor rewrote the file.
  EXPECT_EQ(NameCount(), 0u);
  EXPECT_EQ(ReadFile(options_.stockNameFile), before);
}

// The layer's own handler reads its reply through ReadReply: only a delivered reply that
// parses changes the table.
TEST_F(ClientAskTest, TheStockNameHandlerTakesOnlyDeliveredRepliesThatParse) {
  // One-entry reply. Dropping its last two bytes leaves a payload that no longer parses.
  ZQ::ZQ_NQR_ASK_ALL_STOCKNAME_RES reply;
  auto* item = reply.add_m_stocknameary();
  item->set_m_stockid("USNEW");
  item->set_m_stockname("new");
  const std::string good = reply.SerializeAsString();
  const std::string cut = good.substr(0, good.size() - 2);
  ask_.reset(new CClientAsk(options_));
  // Rows run in order on the same client, and only the last one delivers, so every earlier row
  // must still see an empty table.
  const struct {
    const char* name;
    const std::string& payload;
    std::int64_t result;
    std::size_t names;
  } cases[] = {
      {"outcome unknown", good, kAskOutcomeUnknown, 0},
      {"marked malformed", good, kAskMalformedReply, 0},
      {"cut payload", cut, kAskReplied, 0},
      {"a result no one defined", good, 7, 0},
      {"delivered", good, kAskReplied, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Called directly, with no server, to drive the handler through each result.
    ask_->OnAllStockName(MsgBody(), c.payload, Ask::kAllStockName, c.result);
    EXPECT_EQ(NameCount(), c.names);
  }
}

// Every operation is issued before any wait, so all are in flight together. Each must arrive with
// its ask type, message type and discard flag, and its reply must come back to the shared
// callback.
TEST_F(ClientAskTest, EveryOperationReachesTheServerAndItsReplyTheCallback) {
  ask_.reset(new CClientAsk(options_));
  ask_->AddServer(Address());
  ASSERT_TRUE(ServerGot(Ask::kAllStockName));
  const StockCode code("USA");  // unknown to the demo data is fine: the reply still comes
  UserRecord record;
  record.m_Fee = 0.001;
  // The user id the test server's login answers with, checked against the login reply below. It
  // also serves as the manager id for the list requests.
  const std::int64_t manager = 10001;
  const struct {
    int askType;
    bool discard;
    std::function<void(AskCallback)> call;
  } operations[] = {
      {Ask::kLogin, false, [&](AskCallback cb) { ask_->Login(cb, "demo", "demo"); }},
      {Ask::kQueryAssets, true, [&](AskCallback cb) { ask_->ReqQueryAssets(cb, 30001); }},
      {Ask::kEntrust, true, [&](AskCallback cb) { ask_->ReqEntrust(cb, 30001, "USA", 100, 10.5, 1, 1); }},
      {Ask::kUserManageList, false, [&](AskCallback cb) { ask_->ReqUserManageList(cb, manager); }},
      {Ask::kUserManageListSetTotal, false, [&](AskCallback cb) { ask_->ReqUserManageListSetTotal(cb, manager); }},
      {Ask::kAllStockName, false, [&](AskCallback cb) { ask_->ReqAllStockName(cb); }},
      {Ask::kKLineMin, false, [&](AskCallback cb) { ask_->ReqKLineMin(cb, code, 1, 100, 1); }},
      {Ask::kKLineDayLine, false, [&](AskCallback cb) { ask_->ReqKLineDayLine(cb, code, 1, 100, 1); }},
      {Ask::kStockCjmx, true, [&](AskCallback cb) { ask_->ReqStockCjmx(cb, code); }},
      {Ask::kStockDetail, false, [&](AskCallback cb) { ask_->ReqStockDetail(cb, {code}); }},
      {Ask::kQryEntrust, true, [&](AskCallback cb) { ask_->ReqQryEntrust(cb, 30001); }},
      {Ask::kHisEntrust, true, [&](AskCallback cb) { ask_->ReqHisEntrust(cb, 30001, 20231101, 20231130); }},
      {Ask::kQryDeal, true, [&](AskCallback cb) { ask_->ReqQryDeal(cb, 30002); }},
      {Ask::kHisTurnover, true, [&](AskCallback cb) { ask_->ReqHisTurnover(cb, 30001, 20231101, 20231130); }},
      {Ask::kFundBill, true, [&](AskCallback cb) { ask_->ReqFundBill(cb, 30001, 20231101, 20231130); }},
      {Ask::kSelfStockId, true, [&](AskCallback cb) { ask_->ReqSelfStockId(cb, 30001); }},
      {Ask::kUpdateSelfStockId, true, [&](AskCallback cb) { ask_->ReqUpdateSelfStockId(cb, 30001, 1, {code}); }},
      {Ask::kTick, false, [&](AskCallback cb) { ask_->ReqTick(cb, code); }},
      {Ask::kCancellation, true, [&](AskCallback cb) { ask_->ReqCancellation(cb, 30001, "no-such-order"); }},
      {Ask::kCanSellBuyNum, true, [&](AskCallback cb) { ask_->ReqCanSellBuyNum(cb, 30001, code, 1, 10); }},
      {Ask::kNewTradUser, true, [&](AskCallback cb) { ask_->ReqNewTradUser(cb, "t13", "pw", 20001, 20991231); }},
      {Ask::kNewCtrlUser, true, [&](AskCallback cb) { ask_->ReqNewCtrlUser(cb, "g4", "pw", 20991231); }},
      {Ask::kUpdateUserAccountInf, true,
       [&](AskCallback cb) { ask_->ReqUpdateUserAccountInf(cb, 30001, "0123456789abcdef0123456789abcdef"); }},
      {Ask::kUpdateUserInf, true, [&](AskCallback cb) { ask_->ReqUpdateUserInf(cb, 30001, &record); }},
      {Ask::kModifyUserGroup, true, [&](AskCallback cb) { ask_->ReqModifyUserGroup(cb, 30001, 20001, 20002); }},
  };
  // All calls share one Replies owner, but their ask types differ, so none counts as a repeat of
  // another.
  for (const auto& op : operations) op.call(replyLog_.Callback());
  for (const auto& op : operations) {
    SCOPED_TRACE(op.askType);
    // The stock-name type is expected twice: once for the layer's own request on connect and once
    // for the request in this table.
    ASSERT_TRUE(ServerGot(op.askType, op.askType == Ask::kAllStockName ? 2 : 1));
    EXPECT_TRUE(replyLog_.WaitFor(op.askType));
    for (const ReceivedFrame& frame : server_->Frames()) {
      if (frame.askType != static_cast<std::uint64_t>(op.askType)) continue;
      // 0 is what ordinary requests carry on the wire; subscription frames carry 10 instead.
      EXPECT_EQ(frame.msgType, 0);
      EXPECT_EQ(frame.discard, op.discard ? 1 : 0);
    }
  }
  // The login reply arriving with error code 0 shows the server accepted the hashed password.
  ZQ::ZQ_NQR_ASK_USATRA_LOGIN_RES login;
  ASSERT_TRUE(login.ParseFromString(replyLog_.First(Ask::kLogin)));
  EXPECT_EQ(login.m_errcode(), 0) << "the server accepted the password's digest";
  EXPECT_EQ(login.m_userid(), manager);
  ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_RES totals;
  ASSERT_TRUE(totals.ParseFromString(replyLog_.First(Ask::kUserManageListSetTotal)));
  EXPECT_EQ(totals.m_errcode(), 0);
  EXPECT_GT(totals.m_pack_size(), 0);
  // A null record sends nothing: a later request reaches the server, the null one never.
  ask_->ReqUpdateUserInf(replyLog_.Callback(), 30001, nullptr);
  ask_->ReqQryDeal(replyLog_.Callback(), 30003);
  // Once the later deal query is seen, the null-record update had its chance to go out, so only
  // the earlier real update may be counted.
  ASSERT_TRUE(ServerGot(Ask::kQryDeal, 2));
  std::size_t updates = 0;
  for (const ReceivedFrame& frame : server_->Frames())
    updates += frame.askType == static_cast<std::uint64_t>(Ask::kUpdateUserInf);
  EXPECT_EQ(updates, 1u);
}

// What a window shows for an order or cancel reply: success only for a delivered reply
// that parses with error code 0.
template <class Reply>
bool ShowsSuccess(const std::string& payload, std::int64_t result) {
  // ReadReply fails on anything but a delivered reply that parses. A lost or unknown reply is
  // therefore never checked against an error code.
  Reply reply;
  return ReadReply(payload, result, &reply) && reply.m_errcode() == 0;
}

TEST(ReadReplyTest, OnlyADeliveredReplyThatParsesIsRead) {
  ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_RES refused;
  refused.set_m_errcode(3);
  const std::string good = refused.SerializeAsString();
  const struct {
    const char* name;
    std::string payload;
    std::int64_t result;
    bool read;
  } cases[] = {
      {"delivered", good, kAskReplied, true},
      {"delivered, empty (all fields default)", "", kAskReplied, true},
      {"delivered, bytes that do not parse", "\xff\xff\xff", kAskReplied, false},
      {"marked malformed", good, kAskMalformedReply, false},
      {"outcome unknown, empty", "", kAskOutcomeUnknown, false},
      {"outcome unknown, with bytes", good, kAskOutcomeUnknown, false},
      {"not sent", "", kAskNotSent, false},
      {"a result no one defined", good, 9, false},
  };
  // An empty delivered payload parses with error code 0 while the good one has 3. That is why the
  // empty unknown-outcome case must not be read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_RES reply;
    EXPECT_EQ(ReadReply(c.payload, c.result, &reply), c.read);
    if (c.read) EXPECT_EQ(reply.m_errcode(), c.payload.empty() ? 0 : 3);
  }
  // This is the case that matters: an empty payload would parse as error code 0 if the result were
  // ignored.
  EXPECT_FALSE(ShowsSuccess<ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_RES>("", kAskOutcomeUnknown))
      << "a lost order must not read as error code 0";
}

// Orders, cancels and watch-list changes written when the link drops reach their callbacks
// with an unknown outcome, are never written again, and never read as a success.
TEST_F(ClientAskTest, AChangeInFlightAtADropNeverReadsAsSuccess) {
  // The server is told never to answer the three changes, so they are still in flight when the
  // link is cut.
  ask_.reset(new CClientAsk(options_));
  ask_->AddServer(Address());
  ASSERT_TRUE(ServerGot(Ask::kAllStockName));
  Reaction never;
  never.kind = Reaction::Never;
  server_->SetReaction(Ask::kEntrust, never);
  server_->SetReaction(Ask::kCancellation, never);
  server_->SetReaction(Ask::kUpdateSelfStockId, never);
  std::mutex mutex;
  std::condition_variable changed;
  // Each entry pairs the result the callback saw with whether a window would show success.
  std::vector<std::pair<std::int64_t, bool>> outcomes;  // result, shown as success
  // All three callbacks share the owner &outcomes, but their ask types differ, so none is refused
  // as a repeat.
  auto callback = [&](const char* name) {
    return AskCallback(
        [&](const MsgBody&, const std::string& payload, const std::int64_t& askType, const std::int64_t& result) {
          const bool success =
              askType == Ask::kEntrust         ? ShowsSuccess<ZQ::ZQ_NQR_ASK_USATRA_ENTRUST_RES>(payload, result)
              : askType == Ask::kCancellation ? ShowsSuccess<ZQ::ZQ_NQR_AKS_USATRA_CANCELLATION_RES>(payload, result)
                                              : ShowsSuccess<ZQ::ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_RES>(payload, result);
          std::lock_guard<std::mutex> guard(mutex);
          outcomes.emplace_back(result, success);
          changed.notify_all();
          return true;
        },
        &outcomes, name);
  };
  ask_->ReqEntrust(callback("OnOrder"), 30001, "USA", 100, 10.5, 1, 1);
  ask_->ReqCancellation(callback("OnCancel"), 30001, "order-1");
  ask_->ReqUpdateSelfStockId(callback("OnWatchChange"), 30001, 1, {StockCode("USAAPL")});
  ASSERT_TRUE(ServerGot(Ask::kEntrust));
  ASSERT_TRUE(ServerGot(Ask::kCancellation));
  ASSERT_TRUE(ServerGot(Ask::kUpdateSelfStockId));
  // Dropping the connections must complete each pending change with an unknown outcome instead of
  // leaving it waiting.
  server_->KillConnections();
  {
    std::unique_lock<std::mutex> guard(mutex);
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return outcomes.size() == 3; }));
    for (const auto& outcome : outcomes) {
      EXPECT_EQ(outcome.first, kAskOutcomeUnknown);
      EXPECT_FALSE(outcome.second);
    }
  }
  // After the reconnect a later request is answered; the changes were not re-sent.
  server_->ClearReactions();
  // A delivered answer after the reconnect shows the link came back before checking that nothing
  // was re-sent.
  ask_->ReqQueryAssets(replyLog_.Callback(), 30001);
  ASSERT_TRUE(replyLog_.WaitFor(Ask::kQueryAssets));
  for (int askType : {Ask::kEntrust, Ask::kCancellation, Ask::kUpdateSelfStockId}) {
    // A zero wait reads the frame log as it is now: a second frame of any change type would mean a
    // resend.
    EXPECT_FALSE(server_->WaitFor(
        [askType](const std::vector<ReceivedFrame>& frames) {
          std::size_t n = 0;
          for (const ReceivedFrame& f : frames) n += f.askType == static_cast<std::uint64_t>(askType);
          return n > 1;
        },
        0))
        << askType;
  }
}

// A window learns whether its request was taken: an equal list request still waiting for
// its reply is refused (that reply is the answer), another account's is taken; and the
// link's state can be read by a window that starts after the link.
TEST_F(ClientAskTest, ARepeatedListRequestIsRefusedAndTheLinkStateIsReadable) {
  ask_.reset(new CClientAsk(options_));
  // No server has been added yet, so the link cannot be up.
  EXPECT_FALSE(ask_->IsLinkUp());
  ask_->AddServer(Address());
  ASSERT_TRUE(ServerGot(Ask::kAllStockName));
  // IsLinkUp turns true a little after the connect, so it is polled.
  ASSERT_TRUE(WaitUntil([&] { return ask_->IsLinkUp(); }));
  Reaction never;
  never.kind = Reaction::Never;
  // With no reply ever arriving, the first entrust query stays pending for the checks below.
  server_->SetReaction(Ask::kQryEntrust, never);
  EXPECT_TRUE(ask_->ReqQryEntrust(replyLog_.Callback(), 30001));
  // Same ask type, same handler (the shared Replies owner) and same user id as the pending one, so
  // it is refused.
  EXPECT_FALSE(ask_->ReqQryEntrust(replyLog_.Callback(), 30001)) << "the same list for the same handler";
  // A different user id makes a different request, so it is taken.
  EXPECT_TRUE(ask_->ReqQryEntrust(replyLog_.Callback(), 30002));
  // A null record builds nothing, so the channel takes nothing.
  EXPECT_FALSE(ask_->ReqUpdateUserInf(replyLog_.Callback(), 30001, nullptr));
  // Destroying the server closes the link, and IsLinkUp must follow.
  server_.reset();
  EXPECT_TRUE(WaitUntil([&] { return !ask_->IsLinkUp(); }));
}

// Stands in for the window layer's CString: a text class that only converts to const char*.
class WindowText {
 public:
  explicit WindowText(const char* text) : text_(text) {}
  // Only this conversion exists, so the calls below can only reach the const char* overloads.
  operator const char*() const { return text_.c_str(); }  // NOLINT: as CString does

 private:
  std::string text_;
};

// Checks that the const char* overloads pass window texts on as they are: names and passwords
// unchanged and unhashed, a null text sent as an empty one, and a 64-bit id kept whole.
TEST_F(ClientAskTest, AccountRequestsTakeTheWindowsTextsAsTyped) {
  ask_.reset(new CClientAsk(options_));
  ask_->AddServer(Address());
  // A name with non-ASCII bytes and a space checks that no conversion or trimming happens.
  const WindowText name("\xd5\xc5 t"), password("p w"), digest("0123456789abcdef0123456789abcdef");
  ask_->ReqNewTradUser(replyLog_.Callback(), name, password, -20001, 20991231);
  // An empty password text and, below, null pointers both have to arrive as empty strings.
  ask_->ReqNewCtrlUser(replyLog_.Callback(), name, WindowText(""), 20991231);
  // The id needs more than 32 bits, so an int on the way would change it.
  ask_->ReqUpdateUserAccountInf(replyLog_.Callback(), 0x100000001LL, digest);
  // The cast picks the const char* overload for both null arguments.
  ask_->ReqNewCtrlUser(replyLog_.Callback(), static_cast<const char*>(nullptr), nullptr, 1);
  ASSERT_TRUE(ServerGot(Ask::kNewTradUser));
  ASSERT_TRUE(ServerGot(Ask::kNewCtrlUser, 2));
  ASSERT_TRUE(ServerGot(Ask::kUpdateUserAccountInf));
  std::vector<std::string> groupNames, groupPasswords;
  for (const ReceivedFrame& frame : server_->Frames()) {
    if (frame.askType == static_cast<std::uint64_t>(Ask::kNewTradUser)) {
      ZQ::ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_REQ request;
      ASSERT_TRUE(request.ParseFromString(frame.payload));
      EXPECT_EQ(request.m_username(), "\xd5\xc5 t");
      EXPECT_EQ(request.m_userpassword(), "p w") << "as typed, not hashed";
      // The negative control id must arrive with its sign.
      EXPECT_EQ(request.m_ctrlid(), -20001) << "sign-extended";
      EXPECT_EQ(request.m_enddate(), 20991231);
    } else if (frame.askType == static_cast<std::uint64_t>(Ask::kNewCtrlUser)) {
      ZQ::ZQ_NQR_ASK_USATRA_NEW_CTRL_USER_REQ request;
      ASSERT_TRUE(request.ParseFromString(frame.payload));
      groupNames.push_back(request.m_username());
      groupPasswords.push_back(request.m_userpasswd());
    } else if (frame.askType == static_cast<std::uint64_t>(Ask::kUpdateUserAccountInf)) {
      ZQ::ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_REQ request;
      ASSERT_TRUE(request.ParseFromString(frame.payload));
      EXPECT_EQ(request.m_userid(), 0x100000001LL);
      EXPECT_EQ(request.m_userpasswd(), "0123456789abcdef0123456789abcdef");
    }
  }
  // The first group request carried the typed name; the second one's null name arrives empty.
  EXPECT_EQ(groupNames, (std::vector<std::string>{"\xd5\xc5 t", ""}));
  EXPECT_EQ(groupPasswords, (std::vector<std::string>{"", ""}));
}

// Subscribing to a second code replaces the first one without sending an unsubscribe, and pushes
// for the current code reach the subscription's callback.
TEST_F(ClientAskTest, OneSubscriptionAtATimeAndPushesReachItsCallback) {
  ask_.reset(new CClientAsk(options_));
  ask_->AddServer(Address());
  ASSERT_TRUE(ServerGot(Ask::kAllStockName));
  std::list<StockNameRecord> names;
  // Two real codes are taken from the filled table so the server can push for them.
  ASSERT_TRUE(WaitUntil([&] { names.clear(); ask_->GetAllStockNames(names); return names.size() == kListed; }));
  const StockCode first = names.front().code;
  const StockCode second = names.back().code;

  ask_->Subscribe(replyLog_.Callback(), first);
  // Called while the first subscription is still current, so it has to drop it first.
  ask_->Subscribe(replyLog_.Callback(), second);
  ASSERT_TRUE(ServerGot(Ask::kSubscribe, 2));
  std::vector<std::string> subscribed;
  for (const ReceivedFrame& frame : server_->Frames()) {
    // Dropping the first subscription stays local: no unsubscribe frame is sent.
    EXPECT_NE(frame.askType, static_cast<std::uint64_t>(Ask::kUnsubscribe)) << "dropping one is not sent";
    if (frame.askType != static_cast<std::uint64_t>(Ask::kSubscribe)) continue;
    // Subscription frames carry message type 10, not the 0 that ordinary requests carry.
    EXPECT_EQ(frame.msgType, 10);
    ZQ::ZQ_NQR_ASK_SUBSCRIBE_STOCK_REQ request;
    ASSERT_TRUE(request.ParseFromString(frame.payload));
    subscribed.push_back(request.m_stockid());
  }
  // Both codes were sent as their text and in call order.
  EXPECT_EQ(subscribed, (std::vector<std::string>{first.Text(), second.Text()}));
  server_->StartPushes(200);
  // Three pushes have to reach the callback given to Subscribe.
  EXPECT_TRUE(replyLog_.WaitFor(10007, 3));
  server_->StopPushes();
}

}  // namespace
