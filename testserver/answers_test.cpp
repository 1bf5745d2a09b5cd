// The demo server's answers as the server registers them, read without a link: each ask
// type answered once, the index funds added to the quotes, and a user list that a client
// turns into the whole tree of groups and traders under the signed-in manager.
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "DemoAnswers.h"
#include "NQR_ASK_KLINE_DAYLINE.pb.h"
#include "NQR_ASK_KLINE_MIN.pb.h"
#include "NQR_ASK_STOCK_DETAIL.pb.h"
#include "NQR_ASK_USACLEAR_SELF_STOCKID.pb.h"
#include "NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID.pb.h"
#include "NQR_ASK_USATRA_GET_CANSELLBUY_NUM.pb.h"
#include "NQR_ASK_USATRA_LOGIN.pb.h"
#include "NQR_ASK_USATRA_MODIFY_USERGROUP.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST.pb.h"
#include "TradingBook.h"
#include "UserStore.h"

namespace {

using namespace ZQ;

class DemoAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_THROW(RegisterDemoAnswers(&table_, &data_)) << "an ask type answered twice"; }

  template <class Res>
  Res Ask(int askType, const google::protobuf::Message& request) {
    Res reply;
    const AnswerEntry* entry = table_.Find(askType);
    if (!entry) {
      ADD_FAILURE() << "no answer for " << askType;
      return reply;
    }
    EXPECT_TRUE(reply.ParseFromString(entry->answer(request.SerializeAsString())));
    return reply;
  }

  // A K-line page as the server answers it: its error code and its bars' times and closes.
  struct KLinePage {
    int errCode = 0;
    std::vector<std::int64_t> times;
    std::vector<double> closes;
  };
  template <class Req, class Res>
  KLinePage AskKLine(int askType, int klineType, int page) {
    Req request;
    request.set_m_stockid(data_.stocks()[0].code);
    request.set_m_klinetype(klineType);
    request.set_m_singlesize(250);
    request.set_m_page(page);
    const Res reply = Ask<Res>(askType, request);
    KLinePage out;
    out.errCode = reply.m_errcode();
    for (const auto& bar : reply.m_klineay()) {
      out.times.push_back(bar.m_time());
      out.closes.push_back(bar.m_close());
    }
    return out;
  }
  KLinePage KLine(int askType, int klineType, int page) {
    if (askType == 1010005)
      return AskKLine<ZQ_NQR_ASK_KLINE_MIN_REQ, ZQ_NQR_ASK_KLINE_MIN_RES>(askType, klineType, page);
    return AskKLine<ZQ_NQR_ASK_KLINE_DAYLINE_REQ, ZQ_NQR_ASK_KLINE_DAYLINE_RES>(askType, klineType, page);
  }

  demo::DemoData data_{20150101, 30};
  AnswerTable table_;
};

TEST_F(DemoAnswersTest, ASecondAnswerForAnAskTypeIsRefused) {
  auto answer = [](const ZQ_NQR_ASK_USATRA_LOGIN_REQ&) { return std::string(); };
  EXPECT_THROW((table_.Register<ZQ_NQR_ASK_USATRA_LOGIN_REQ, ZQ_NQR_ASK_USATRA_LOGIN_RES>(1050006, answer)),
               std::logic_error);
}

TEST_F(DemoAnswersTest, QuotesCarryTheDemoStocksAndTheIndexFunds) {
  ZQ_NQR_ASK_STOCK_DETAIL_REQ request;
  request.add_m_stockiday(data_.stocks()[0].code);
  request.add_m_stockiday("USSPY");
  const auto reply = Ask<ZQ_NQR_ASK_STOCK_DETAIL_RES>(1010007, request);
  std::set<std::string> codes;
  for (const auto& record : reply.m_stockdetailay()) codes.insert(record.m_stockid());
  EXPECT_EQ(codes, (std::set<std::string>{data_.stocks()[0].code, "USSPY"}));
}

// Pages count back from the newest bar: bars added after the demo moment move every page
// by as many, and the bars held before keep their times and prices.
TEST_F(DemoAnswersTest, NewerBarsMoveTheKLinePagesAndLeaveTheEarlierBarsAsTheyWere) {
  const auto page = [&](int number) {
    ZQ_NQR_ASK_KLINE_DAYLINE_REQ request;
    request.set_m_stockid(data_.stocks()[0].code);
    request.set_m_klinetype(1);
    request.set_m_singlesize(250);
    request.set_m_page(number);
    return Ask<ZQ_NQR_ASK_KLINE_DAYLINE_RES>(1010003, request);
  };
  const auto before = page(-1), oldest = page(-3), past = page(-4);
  ASSERT_EQ(before.m_klineay_size(), 250);
  EXPECT_EQ(oldest.m_klineay_size(), 100);
  EXPECT_EQ(past.m_klineay_size(), 0);
  data_.newerBars = 3;
  const auto after = page(-1), second = page(-2);
  ASSERT_EQ(after.m_klineay_size(), 250);
  EXPECT_EQ(after.m_klineay(249).m_time(), before.m_klineay(249).m_time() + 3 * 86400);
  EXPECT_EQ(after.m_klineay(0).m_time(), before.m_klineay(3).m_time());
  EXPECT_EQ(after.m_klineay(0).m_close(), before.m_klineay(3).m_close());
  // Page -2 now ends on three bars that page -1 brought before.
  EXPECT_EQ(second.m_klineay(249).m_time(), before.m_klineay(2).m_time());
  EXPECT_EQ(page(-3).m_klineay_size(), 103);
}

// Every period has bars of its own, one period apart, the bar at the demo moment closing at
// the stock's previous close; a K-line type the chart never sends is an error.
TEST_F(DemoAnswersTest, EachKLinePeriodIsAnsweredWithItsOwnBars) {
  constexpr std::int64_t kDay = 86400;
  const std::int64_t now = demo::DemoData::DemoNow(), opening = now - 6 * 3600;
  ASSERT_EQ(now, 1700235000) << "the month bars below are dated from the default demo moment";
  const struct {
    int askType, klineType;
    int sizes[3];  // of pages -1, -2 and -3
    std::int64_t minStep, maxStep, newest, oldest;
  } periods[] = {
      {1010005, 1, {250, 140, 0}, 60, 60, now, now - 389 * 60},
      {1010005, 2, {250, 140, 0}, 300, 300, now, now - 389 * 300},
      {1010005, 4, {250, 140, 0}, 1800, 1800, now, now - 389 * 1800},
      {1010003, 1, {250, 250, 100}, kDay, kDay, opening, opening - 599 * kDay},
      {1010003, 2, {250, 10, 0}, 7 * kDay, 7 * kDay, opening, opening - 259 * 7 * kDay},
      {1010003, 3, {120, 0, 0}, 28 * kDay, 31 * kDay, 1698831000 /* 2023-11-01 9:30 */,
       1385890200 /* 2013-12-01 9:30 */},
  };
  std::set<std::vector<double>> walks;
  for (const auto& p : periods) {
    SCOPED_TRACE(testing::Message() << p.askType << " type " << p.klineType);
    const KLinePage newest = KLine(p.askType, p.klineType, -1);
    ASSERT_EQ(newest.errCode, 0);
    for (int page = -1; page >= -3; --page)
      EXPECT_EQ(KLine(p.askType, p.klineType, page).times.size(), static_cast<std::size_t>(p.sizes[-page - 1]));
    ASSERT_FALSE(newest.times.empty());
    EXPECT_EQ(newest.times.back(), p.newest);
    EXPECT_DOUBLE_EQ(newest.closes.back(), data_.stocks()[0].lastClose);
    for (std::size_t i = 1; i < newest.times.size(); ++i) {
      const std::int64_t step = newest.times[i] - newest.times[i - 1];
      ASSERT_TRUE(step >= p.minStep && step <= p.maxStep) << i << ": " << step;
    }
    const int last = p.sizes[2] ? -3 : p.sizes[1] ? -2 : -1;
    EXPECT_EQ(KLine(p.askType, p.klineType, last).times.front(), p.oldest);
    walks.insert(newest.closes);
  }
  EXPECT_EQ(walks.size(), 6u) << "each period walks its own prices";
  for (const auto& unknown : {std::make_pair(1010005, 3), std::make_pair(1010005, 6), std::make_pair(1010003, 0),
                              std::make_pair(1010003, 4)}) {
    const KLinePage page = KLine(unknown.first, unknown.second, -1);
    EXPECT_NE(page.errCode, 0) << unknown.first << " type " << unknown.second;
    EXPECT_TRUE(page.times.empty());
  }
}

// Past the oldest bar, or for any page, what the paging mode says: nothing, the oldest
// page's worth again, the newest page, or an error for every page but the newest.
TEST_F(DemoAnswersTest, TheKLinePagingModeSaysWhatAPageAnswers) {
  const KLinePage first = KLine(1010003, 1, -1), last = KLine(1010003, 1, -3);
  ASSERT_EQ(last.times.size(), 100u);
  const std::int64_t oldest = last.times.front();
  using demo::KLinePaging;
  const struct {
    KLinePaging paging;
    int page;
    int errCode;
    std::size_t size;
    std::int64_t front;  // the time of the page's first bar; 0: no bar
  } cases[] = {
      {KLinePaging::kEmptyPastEnd, -3, 0, 100, oldest},
      {KLinePaging::kEmptyPastEnd, -4, 0, 0, 0},
      {KLinePaging::kOldestPagePastEnd, -3, 0, 100, oldest},
      {KLinePaging::kOldestPagePastEnd, -4, 0, 250, oldest},
      {KLinePaging::kOldestPagePastEnd, INT_MIN, 0, 250, oldest},
      {KLinePaging::kNewestPageAlways, -2, 0, 250, first.times.front()},
      {KLinePaging::kNewestPageAlways, -9, 0, 250, first.times.front()},
      {KLinePaging::kOlderPagesFail, -1, 0, 250, first.times.front()},
      {KLinePaging::kOlderPagesFail, 1, 0, 250, first.times.front()},
      {KLinePaging::kOlderPagesFail, -2, 2, 0, 0},
      {KLinePaging::kOlderPagesFail, 2, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.paging) << ", page " << c.page);
    data_.klinePaging = c.paging;
    const KLinePage page = KLine(1010003, 1, c.page);
    EXPECT_EQ(page.errCode, c.errCode);
    ASSERT_EQ(page.times.size(), c.size);
    if (c.size > 0) EXPECT_EQ(page.times.front(), c.front);
  }
}

// The client opens its trading panel on USBABA: the demo lists and quotes it, and
// the books keep drawing from the generated stocks only.
TEST(DemoDataTest, TheClientsFirstStockIsListedWithoutMovingTheBooks) {
  const demo::DemoData data(20150101, 30);
  ASSERT_EQ(data.generatedCount(), 30u);
  ASSERT_EQ(data.stocks().size(), 31u);
  EXPECT_EQ(data.stocks().back().code, "USBABA");
  ASSERT_NE(data.FindStock("USBABA"), nullptr);
  EXPECT_GT(data.QuoteOf("USBABA", demo::DemoData::DemoNow()).price, 0);
  for (const demo::User& user : data.users())
    for (const demo::Position& p : data.PositionsOf(user.id)) EXPECT_NE(p.code, "USBABA");
  // No generated stocks: the books stay empty rather than divide by zero.
  const demo::DemoData none(20150101, 0);
  EXPECT_EQ(none.stocks().size(), 1u);
  for (const demo::User& user : none.users()) EXPECT_TRUE(none.PositionsOf(user.id).empty());
}

// Today's demo orders are today's at any hour: just after midnight an hour back would be yesterday,
// and the "today" lists would come back empty.
TEST(DemoDataTest, TodaysOrdersAreDatedTodayAtAnyHour) {
  struct Case {
    int hour, minute;
    bool hourBack;  // a minute apart from an hour before now
  } cases[] = {{0, 0, false}, {0, 1, false}, {0, 10, false}, {0, 59, false}, {1, 0, true}, {12, 0, true}, {23, 59, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    std::tm fields{};
    fields.tm_year = 2026 - 1900;
    fields.tm_mon = 11;
    fields.tm_mday = 13;
    fields.tm_hour = c.hour;
    fields.tm_min = c.minute;
    fields.tm_isdst = -1;
    const std::int64_t now = std::mktime(&fields);
    std::int64_t previous = 0;
    for (int k = 0; k < 4; ++k) {
      const std::int64_t t = demo::TodaysOrderTime(now, k);
      EXPECT_EQ(demo::TradingBook::YmdOf(t), 20261213) << "order " << k;
      EXPECT_LE(t, now);
      EXPECT_GE(t, previous);
      if (c.hourBack) EXPECT_EQ(t, now - 3600 + 60 * k);
      previous = t;
    }
  }
}

// Where each item of the client's user tree hangs: item → its parent item (0 the root's).
class ParentsOf : public UserTreeSink {
 public:
  Item InsertItem(Item parent, const std::string&, std::int64_t userId) override {
    ids.push_back(userId);
    parentIds.push_back(parent == kRoot ? 0 : ids[static_cast<std::size_t>(parent) - 1]);
    return static_cast<Item>(ids.size());
  }
  void SetItemIcon(Item, const char*) override {}
  void Expand(Item) override {}

  std::vector<std::int64_t> ids, parentIds;
};

TEST_F(DemoAnswersTest, TheUserListHangsEveryGroupAndTraderUnderTheSignedInManager) {
  ZQ_NQR_ASK_USATRA_LOGIN_REQ login;
  login.set_m_username("demo");
  login.set_m_password(data_.passwordDigest);
  const auto signedIn = Ask<ZQ_NQR_ASK_USATRA_LOGIN_RES>(1050006, login);
  ASSERT_EQ(signedIn.m_errcode(), 0);
  ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_REQ list;
  list.set_m_userid(signedIn.m_userid());
  CUserStore store;
  store.SetLoginUser(signedIn, "demo");
  store.LoadUserList(Ask<ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES>(1050009, list));

  ParentsOf tree;
  store.FillTree(&tree);
  const std::int64_t manager = data_.manager().id;
  std::map<std::int64_t, std::int64_t> parentOf;
  for (std::size_t i = 0; i < tree.ids.size(); ++i) parentOf[tree.ids[i]] = tree.parentIds[i];
  ASSERT_EQ(tree.ids.size(), 1 + data_.users().size()) << "the manager, then every group and trader once";
  EXPECT_EQ(tree.ids[0], manager);
  for (const demo::User& user : data_.users())
    EXPECT_EQ(parentOf[user.id], user.groupId) << user.id << " hangs under its own group";
}

TEST_F(DemoAnswersTest, AGroupMoveThatWouldCloseACycleIsRefused) {
  struct Move {
    std::int64_t user, from, to;
    bool accepted;
  };
  const Move moves[] = {
      {20001, 10001, 20002, true},   // a group into another group
      {20002, 10001, 20001, false},  // ... which then may not go below it
      {10001, 0, 20003, false},      // the manager below its own group
      {20003, 10001, 20003, false},  // a group into itself
      {30001, 20001, 20003, true},   // a trader anywhere
  };
  for (const Move& m : moves) {
    ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_REQ request;
    request.set_m_userid(m.user);
    request.set_m_currctrlid(m.from);
    request.set_m_modifyctrlid(m.to);
    const auto reply = Ask<ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_RES>(1050023, request);
    EXPECT_EQ(reply.m_errcode() == 0, m.accepted) << m.user << " to " << m.to;
  }
}

// 加自选 and 删自选 change the watch list of the account they name, and only that one.
TEST_F(DemoAnswersTest, WatchListChangesApplyToTheirAccount) {
  auto listOf = [&](std::uint64_t account) {
    ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_REQ q;
    q.set_m_userid(account);
    const auto reply = Ask<ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_RES>(1060027, q);
    std::vector<std::string> codes;
    for (const auto& r : reply.m_pack()) codes.push_back(r.m_stockid());
    return codes;
  };
  auto change = [&](std::uint64_t account, std::uint32_t operation, const std::string& code) {
    ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_REQ q;
    q.set_m_userid(account);
    q.set_m_operattype(operation);
    q.add_m_pack()->set_m_stockid(code);
    return Ask<ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_RES>(1060029, q).m_errcode();
  };
  const std::vector<std::string> initial = listOf(30001);
  ASSERT_EQ(initial.size(), 5u);
  const std::string added = data_.stocks()[10].code, removed = initial[1];

  EXPECT_EQ(change(30001, 1, added), 0);
  EXPECT_EQ(change(30001, 1, added), 0) << "adding a listed code keeps it once";
  EXPECT_EQ(change(30001, 2, removed), 0);
  std::vector<std::string> expected = initial;
  expected.erase(expected.begin() + 1);
  expected.push_back(added);
  EXPECT_EQ(listOf(30001), expected);
  EXPECT_EQ(listOf(30002), initial) << "another account's list is untouched";

  EXPECT_NE(change(30001, 1, "USNOSUCH"), 0);
  EXPECT_NE(change(30001, 3, added), 0);
  EXPECT_EQ(listOf(30001), expected) << "a refused change changes nothing";
}

}  // namespace

namespace {

// The buyable quantity is the account's cash at the price the request carries; a request
// without a price (or a nonsense one) can buy nothing.
TEST_F(DemoAnswersTest, TheBuyableQuantityIsReckonedAtThePriceAsked) {
  auto buyable = [&](double price) {
    ZQ_NQR_ASK_USATRA_GET_CANSELLBUY_NUM_REQ q;
    q.set_m_userid(30001);
    q.set_m_stockid(data_.stocks()[0].code);
    q.set_m_ordertype(1);
    q.set_m_price(price);
    const auto reply = Ask<ZQ_NQR_ASK_USATRA_GET_CANSELLBUY_NUM_RES>(1050013, q);
    EXPECT_EQ(reply.m_errcode(), 0);
    return reply.m_buynum();
  };
  EXPECT_EQ(buyable(0), 0) << "not the stock's own price put in for a missing one";
  EXPECT_EQ(buyable(-5), 0);
  EXPECT_EQ(buyable(1e-12), INT_MAX) << "more than an int holds is capped, not wrapped";
  const int at10 = buyable(10), at20 = buyable(20);
  EXPECT_GT(at20, 0);
  EXPECT_NEAR(at10, 2 * at20, 1) << "half the price, twice the quantity";
}

}  // namespace
