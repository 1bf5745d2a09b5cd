// The change protocol against the loopback test server: each change code becomes its
// request with the selected user's fields, the server keeps what it changes, and the
// reply reads back into the text to show.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "AccountRows.h"
#include "AccountRules.h"
#include "ChangeDesk.h"
#include "ChangeProtocol.h"
#include "ClientAsk.h"
#include "EditMarks.h"
#include "NQR_ASK_USATRA_MODIFY_USERGROUP.pb.h"
#include "NQR_ASK_USATRA_NEW_TRAD_USER.pb.h"
#include "NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF.pb.h"
#include "NQR_ASK_USATRA_UPDATE_USER_INF.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL.pb.h"
#include "PermissionEdits.h"
#include "RequestBuilders.h"
#include "TestServer.h"
#include "TextCodec.h"
#include "UserStore.h"

using namespace accounts;

namespace {

namespace fs = boost::filesystem;
constexpr std::int64_t kManager = 10001;

UserRecord Record(int id, int ctrl, std::int64_t mask) {
  UserRecord r;
  r.m_UserID = id;
  r.m_CtrlID = ctrl;
  r.m_UserAttr = 1;
  r.m_UserPurView = mask;
  r.m_Fee = 0.0003;
  r.m_FeeLimit = 1;
  r.m_ForceRatio = 0.3;
  r.m_AlertRatio = 0.5;
  r.m_LimitSingle = 7;
  r.m_managFeeRate = 0.01;
  r.m_CutRate = 0.2;
  r.m_CutCycleMonth = 3;
  r.m_EndDate = 20991231;
  return r;
}

// Packed fields are read by value, never bound to a reference.
std::int64_t MaskOf(const UserRecord& r) { return r.m_UserPurView.bits; }

// The other user's values: every field differs.
UserRecord Stale() {
  UserRecord r = Record(30002, 20002, 0x8);
  r.m_Fee = 0.005;
  r.m_FeeLimit = 2;
  r.m_ForceRatio = 0.6;
  r.m_AlertRatio = 0.8;
  r.m_LimitSingle = 99;
  r.m_EndDate = 20170305;
  return r;
}

// A page's change carrying `fields` and the permission `bits` with the values of `values`.
PageChange Carrying(unsigned fields, std::int64_t bits, const UserRecord& values) {
  PageChange change;
  change.fields = fields;
  change.bits = bits;
  change.values = values;
  return change;
}
constexpr unsigned kEveryField =
    kCarriesFee | kCarriesFeeLimit | kCarriesAlert | kCarriesForce | kCarriesGroup | kCarriesStatus;
// A page's change carrying every field and permission bit of `values`.
PageChange Whole(const UserRecord& values) { return Carrying(kEveryField, -1, values); }
// Submits a change carrying every field of `page`.
ChangeDesk::Submitted SubmitWhole(ChangeDesk* desk, int code, const UserRecord& page, OutgoingChange* out) {
  const PageChange change = Whole(page);
  return desk->Submit(code, &change, nullptr, out);
}

// Each code lays only its own carried fields over the selected record; the permission
// bits one by one, never 0x4 nor the high word; nothing carried re-sends the record.
TEST(ChangePlanTest, EachCodeLaysOnlyItsCarriedFieldsOverTheSelectedRecord) {
  const UserRecord selected = Record(30001, 20001, 0x100000007FLL);
  const struct {
    const char* name;
    int code;
    unsigned fields;
    std::int64_t bits;
    std::int64_t mask;
    double fee, feeLimit, alert, force;
  } cases[] = {
      {"permission, every bit", kChangePermission, kEveryField, -1, 0x100000000CLL, 0.0003, 1, 0.5, 0.3},
      {"permission, 盘前盘后 only", kChangePermission, 0, 0x20, 0x100000005FLL, 0.0003, 1, 0.5, 0.3},
      {"permission, nothing", kChangePermission, 0, 0, 0x100000007FLL, 0.0003, 1, 0.5, 0.3},
      {"risk, as permission", kChangeRisk, 0, 0x13, 0x100000006CLL, 0.0003, 1, 0.5, 0.3},
      {"fee, both", kChangeFee, kEveryField, -1, 0x100000007FLL, 0.005, 2, 0.5, 0.3},
      {"fee, the minimum only", kChangeFee, kCarriesFeeLimit, 0, 0x100000007FLL, 0.0003, 2, 0.5, 0.3},
      {"fee, nothing", kChangeFee, 0, 0, 0x100000007FLL, 0.0003, 1, 0.5, 0.3},
      {"credit, both", kChangeCredit, kEveryField, -1, 0x100000007FLL, 0.0003, 1, 0.8, 0.6},
      {"credit, the alert line only", kChangeCredit, kCarriesAlert, 0, 0x100000007FLL, 0.0003, 1, 0.8, 0.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PageChange page = Carrying(c.fields, c.bits, Stale());
    ChangePlan plan;
    PlanChange(c.code, selected, &page, nullptr, &plan);
    EXPECT_EQ(plan.askType, Ask::kUpdateUserInf);
    EXPECT_EQ(plan.userId, 30001);
    EXPECT_EQ(plan.record.m_UserID, 30001);
    EXPECT_EQ(plan.record.m_CtrlID, 20001);
    const std::int64_t mask = plan.record.m_UserPurView.bits;  // packed field: read by value
    EXPECT_EQ(mask, c.mask);
    EXPECT_DOUBLE_EQ(plan.record.m_Fee, c.fee);
    EXPECT_DOUBLE_EQ(plan.record.m_FeeLimit, c.feeLimit);
    EXPECT_DOUBLE_EQ(plan.record.m_AlertRatio, c.alert);
    EXPECT_DOUBLE_EQ(plan.record.m_ForceRatio, c.force);
    EXPECT_EQ(plan.record.m_EndDate, 20991231);
    EXPECT_DOUBLE_EQ(plan.record.m_LimitSingle, 7) << "never from the page";
    EXPECT_EQ(plan.effect.askType, Ask::kUpdateUserInf);
    EXPECT_EQ(plan.effect.userId, 30001);
    EXPECT_EQ(MaskOf(plan.effect.carried), mask) << "the store takes what went out";
    EXPECT_DOUBLE_EQ(plan.effect.carried.m_Fee, c.fee);
    EXPECT_EQ(plan.effect.page.fields, c.fields) << "the tab learns what it sent";
  }
}

TEST(ChangePlanTest, GroupPasswordAndNothing) {
  const UserRecord selected = Record(30001, 20001, 0x7B);
  EditMarks marks(kPermissionFields);
  marks.Edited(kGroupChoice);
  const PageChange page = GroupChange(20003, marks);
  ChangePlan group;
  PlanChange(kChangeGroup, selected, &page, nullptr, &group);
  EXPECT_EQ(group.askType, Ask::kModifyUserGroup);
  EXPECT_EQ(group.currCtrlId, 20001);
  EXPECT_EQ(group.modifyCtrlId, 20003);
  EXPECT_EQ(group.effect.askType, Ask::kModifyUserGroup);
  EXPECT_EQ(group.effect.userId, 30001);
  EXPECT_EQ(group.effect.fromGroup, 20001);
  EXPECT_EQ(group.effect.toGroup, 20003);
  EXPECT_EQ(group.effect.page.editClock, 1u);

  ChangePlan password;
  PlanChange(kChangePassword, selected, nullptr, "900150983cd24fb0d6963f7d28e17f72", &password);
  EXPECT_EQ(password.askType, Ask::kUpdateUserAccountInf);
  EXPECT_EQ(password.passwordDigest, "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(password.effect.askType, 0) << "no field of the record changes";

  const PageChange noGroup = Carrying(kEveryField & ~kCarriesGroup, -1, Stale());
  const PageChange noneChosen = GroupChange(-1, marks);  // the combo shows no group: CB_ERR
  struct Case {
    int code;
    const PageChange* page;
    const char* digest;
  } none[] = {{kChangePassword, nullptr, ""}, {kChangePassword, nullptr, nullptr}, {kChangePermission, nullptr, nullptr},
              {kChangeGroup, nullptr, nullptr}, {kChangeGroup, &noGroup, nullptr}, {kChangeGroup, &noneChosen, nullptr},
              {0, &page, "x"}, {7, &page, "x"}};
  for (const Case& c : none) {
    ChangePlan plan;
    PlanChange(c.code, selected, c.page, c.digest, &plan);
    EXPECT_EQ(plan.askType, 0) << c.code;
  }
}

TEST(ChangeEffectTest, AnAcceptedChangeWritesOnlyWhatItsRequestCarried) {
  UserRecord now = Record(30001, 20002, 0x300000007BLL);  // as the store holds it
  now.m_Borrow = 1234.5;
  now.SetUserName("t1");
  const UserRecord sent = Stale();  // every field differs
  const struct {
    const char* name;
    ChangeEffect effect;
    std::int64_t mask;
    double fee, alert;
    int ctrl;
  } cases[] = {
      {"settings", ChangeEffect{Ask::kUpdateUserInf, 30001, sent, 0, 0}, 0x3000000008LL, 0.005, 0.8, 20002},
      {"group", ChangeEffect{Ask::kModifyUserGroup, 30001, sent, 20002, 20003}, 0x300000007BLL, 0.0003, 0.5, 20003},
      {"password", ChangeEffect{}, 0x300000007BLL, 0.0003, 0.5, 20002},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UserRecord r = now;
    ApplyEffect(c.effect, &r);
    EXPECT_EQ(MaskOf(r), c.mask) << "the high bits are not on the wire";
    EXPECT_DOUBLE_EQ(r.m_Fee, c.fee);
    EXPECT_DOUBLE_EQ(r.m_AlertRatio, c.alert);
    EXPECT_EQ(r.m_CtrlID, c.ctrl);
    EXPECT_EQ(r.m_UserID, 30001);
    EXPECT_EQ(r.m_EndDate, 20991231) << "the end date is not on the wire";
    EXPECT_DOUBLE_EQ(r.m_Borrow, 1234.5);
    EXPECT_EQ(r.UserName(), "t1");
  }
}

TEST(ChangeReplyTest, RepliesReadIntoTheTextToShow) {
  ZQ::ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_RES refused;
  refused.set_m_errcode(3);
  refused.set_m_info(u8"分组不存在");
  ZQ::ZQ_NQR_ASK_USATRA_NEW_TRAD_USER_RES added;
  struct Case {
    std::int64_t askType;
    std::string payload;
    std::int64_t result;
    bool known, read;
    int errCode;
    std::string text;
  } cases[] = {
      {Ask::kUpdateUserInf, "", kAskReplied, true, true, 0, "修改成功"},
      {Ask::kUpdateUserAccountInf, "", kAskReplied, true, true, 0, "修改成功"},
      {Ask::kModifyUserGroup, refused.SerializeAsString(), kAskReplied, true, true, 3, Utf8ToGbk(u8"分组不存在")},
      {Ask::kNewTradUser, added.SerializeAsString(), kAskReplied, true, true, 0, "添加成功"},
      {Ask::kNewCtrlUser, "", kAskReplied, true, true, 0, "添加成功"},
      {Ask::kModifyUserGroup, "\xff\xff\xff", kAskReplied, true, false, 0, ""},
      {Ask::kModifyUserGroup, "", kAskOutcomeUnknown, true, false, 0, ""},
      {Ask::kUpdateUserInf, "", kAskMalformedReply, true, false, 0, ""},
      {Ask::kQueryAssets, "", kAskReplied, false, false, 0, ""},
  };
  for (const Case& c : cases) {
    ChangeOutcome out;
    EXPECT_EQ(ReadChangeReply(c.askType, c.payload, c.result, &out), c.known) << c.askType;
    EXPECT_EQ(out.read, c.read) << c.askType;
    EXPECT_EQ(out.errCode, c.errCode) << c.askType;
    EXPECT_EQ(out.text, c.text) << c.askType;
  }
}

// Replies by ask type, each callback with an identity of its own.
class Outcomes {
 public:
  AskCallback Callback() {
    const void* identity = &tags_[next_++];
    return AskCallback(
        [this](const MsgBody&, const std::string& payload, const std::int64_t& askType, const std::int64_t& result) {
          std::lock_guard<std::mutex> guard(mutex_);
          ChangeOutcome out;
          if (ReadChangeReply(askType, payload, result, &out)) outcomes_.push_back(out);
          raw_[static_cast<int>(askType)] = payload;
          changed_.notify_all();
          return true;
        },
        identity, "Outcomes");
  }
  bool WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> guard(mutex_);
    return changed_.wait_for(guard, std::chrono::seconds(10), [&] { return outcomes_.size() >= count; });
  }
  bool WaitForRaw(int askType) {
    std::unique_lock<std::mutex> guard(mutex_);
    return changed_.wait_for(guard, std::chrono::seconds(10), [&] { return raw_.count(askType) != 0; });
  }
  std::vector<ChangeOutcome> All() {
    std::lock_guard<std::mutex> guard(mutex_);
    return outcomes_;
  }
  std::string Raw(int askType) {
    std::lock_guard<std::mutex> guard(mutex_);
    std::string payload = raw_[askType];
    raw_.erase(askType);
    return payload;
  }

 private:
  char tags_[64] = {};
  int next_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<ChangeOutcome> outcomes_;
  std::map<int, std::string> raw_;
};

class ChangeServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = fs::temp_directory_path() / ("accounts-change-" + std::to_string(stamp));
    fs::create_directories(dir_);
    TestServerOptions serverOptions;
    serverOptions.stockCount = 50;
    server_.reset(new TestServer(serverOptions));
    const std::uint16_t port = server_->Listen();
    ClientAskOptions options;
    options.stockNameFile = (dir_ / "stockname.data").string();
    options.readMachineIdentity = false;
    ask_.reset(new CClientAsk(options));
    ask_->AddServer("127.0.0.1:" + std::to_string(port));
    Reload();
  }
  void TearDown() override {
    ask_.reset();
    server_.reset();
    fs::remove_all(dir_);
  }

  // A store as the server now lists it, with the users' settings merged in.
  std::unique_ptr<CUserStore> ServerView() {
    std::unique_ptr<CUserStore> store(new CUserStore);
    Outcomes reads;
    ask_->ReqUserManageList(reads.Callback(), kManager);
    EXPECT_TRUE(reads.WaitForRaw(Ask::kUserManageList));
    ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES list;
    EXPECT_TRUE(list.ParseFromString(reads.Raw(Ask::kUserManageList)));
    store->LoadUserList(list);
    ask_->ReqUserManageListSetTotal(reads.Callback(), kManager);
    EXPECT_TRUE(reads.WaitForRaw(Ask::kUserManageListSetTotal));
    ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_RES totals;
    EXPECT_TRUE(totals.ParseFromString(reads.Raw(Ask::kUserManageListSetTotal)));
    store->UpdateUserAssets(totals);
    return store;
  }
  void Reload() { store_ = ServerView(); }
  UserRecord Find(std::int64_t id) {
    UserRecord r;
    EXPECT_TRUE(store_->FindUser(id, &r)) << id;
    return r;
  }
  // The requests of one ask type as the server logged them.
  template <class Req>
  std::vector<Req> Logged(int askType) {
    std::vector<Req> out;
    for (const ReceivedFrame& f : server_->Frames()) {
      if (static_cast<int>(f.askType) != askType) continue;
      Req q;
      EXPECT_TRUE(q.ParseFromString(f.payload));
      out.push_back(q);
    }
    return out;
  }
  // Plans a change carrying every field of `page` (none: a password change) for the
  // selected record and sends it; waits for its reply.
  ChangeOutcome Submit(int code, const UserRecord& selected, const UserRecord* page, const char* digest = nullptr) {
    const PageChange change = page ? Whole(*page) : PageChange();
    ChangePlan plan;
    PlanChange(code, selected, page ? &change : nullptr, digest, &plan);
    Outcomes outcomes;
    SendChange(ask_.get(), outcomes.Callback(), &plan);
    EXPECT_TRUE(plan.passwordDigest.empty()) << "wiped once sent";
    EXPECT_TRUE(outcomes.WaitFor(1));
    std::vector<ChangeOutcome> all = outcomes.All();
    return all.empty() ? ChangeOutcome() : all[0];
  }

  fs::path dir_;
  std::unique_ptr<TestServer> server_;
  std::unique_ptr<CClientAsk> ask_;
  std::unique_ptr<CUserStore> store_;
};

TEST_F(ChangeServerTest, SwitchingToAnotherUserSubmitsThatUsersValues) {
  // Trader 2 gets values of its own first, so that a stale copy of trader 1's shows.
  UserRecord own = Find(30002);
  own.m_UserPurView = 0x3B;
  own.m_ForceRatio = 0.4;
  ASSERT_EQ(Submit(kChangePermission, own, &own).errCode, 0);
  ASSERT_EQ(Submit(kChangeCredit, own, &own).errCode, 0);
  Reload();
  ChangeDesk desk(store_.get());
  ASSERT_TRUE(desk.Select(30001));
  UserRecord page;  // what a page took while trader 1 was selected
  ASSERT_TRUE(desk.Current(&page));
  page.m_Fee = 0.005;
  page.m_FeeLimit = 1;
  ASSERT_TRUE(desk.Select(30002));
  OutgoingChange change;
  ASSERT_EQ(SubmitWhole(&desk, kChangeFee, page, &change), ChangeDesk::Submitted::kSend);
  Outcomes outcomes;
  SendChange(ask_.get(), outcomes.Callback(), &change.plan);
  ASSERT_TRUE(outcomes.WaitFor(1));
  const ChangeOutcome out = outcomes.All()[0];
  EXPECT_EQ(out.text, "修改成功");
  const UserRecord b = Find(30002);
  const auto sent = Logged<ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ>(Ask::kUpdateUserInf);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].m_userid(), 30002);
  EXPECT_DOUBLE_EQ(sent[2].m_feeratio(), 0.005);
  EXPECT_DOUBLE_EQ(sent[2].m_feelimit(), 1);
  EXPECT_EQ(sent[2].m_userperview(), 0x3B) << "trader 2's own permissions, not trader 1's 0x7B";
  EXPECT_DOUBLE_EQ(sent[2].m_forceratio(), 0.4);
  EXPECT_DOUBLE_EQ(b.m_ForceRatio, 0.4);
  EXPECT_FALSE(desk.Select(99999)) << "an id the store does not list selects nothing";
  OutgoingChange none;
  EXPECT_EQ(SubmitWhole(&desk, kChangeFee, page, &none), ChangeDesk::Submitted::kNoSelection);
  Reload();
  EXPECT_DOUBLE_EQ(Find(30002).m_Fee, 0.005);
  EXPECT_DOUBLE_EQ(Find(30001).m_Fee, 0.0003) << "the first user is untouched";
}

// Two submits for one user before the first reply, as two quick clicks make them: the
// second waits for the first to end and is then planned from the store as the first's
// reply left it. Whatever became of the first, the store ends as the server holds the
// user, and a refused or unanswered first change never reaches the server through the
// second.
TEST_F(ChangeServerTest, OverlappingChangesLeaveTheStoreAsTheServerHoldsIt) {
  auto disable = [](UserRecord* r) { r->m_UserPurView = r->m_UserPurView.bits & ~0x13LL; };
  auto toGroup3 = [](UserRecord* r) { r->m_CtrlID = 20003; };
  auto fee = [](UserRecord* r) { r->m_Fee = 0.002; };
  enum First { kAccepted, kRefused, kUnanswered };
  const struct {
    const char* name;
    std::int64_t user;
    int firstCode;
    std::function<void(UserRecord*)> first;
    First firstEnds;
    int secondCode;
    std::function<void(UserRecord*)> second;
    std::int64_t mask;  // what the server and the store end with
    int group;
    double fee;
  } cases[] = {
      {"status, then group", 30001, kChangePermission, disable, kAccepted, kChangeGroup, toGroup3, 0x68, 20003, 0.0003},
      {"group, then status", 30002, kChangeGroup, toGroup3, kAccepted, kChangePermission, disable, 0x68, 20003, 0.0003},
      {"status, then fee", 30005, kChangePermission, disable, kAccepted, kChangeFee, fee, 0x68, 20002, 0.002},
      {"status refused, then fee", 30007, kChangePermission, disable, kRefused, kChangeFee, fee, 0x7B, 20001, 0.002},
      {"group refused, then status", 30009, kChangeGroup, toGroup3, kRefused, kChangePermission, disable, 0x68, 20003,
       0.0003},
      {"status unanswered, then fee", 30010, kChangePermission, disable, kUnanswered, kChangeFee, fee, 0x7B, 20001,
       0.002},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChangeDesk desk(store_.get());
    ASSERT_TRUE(desk.Select(c.user));
    UserRecord firstPage, secondPage;
    ASSERT_TRUE(desk.Current(&firstPage));
    secondPage = firstPage;
    c.first(&firstPage);
    c.second(&secondPage);
    OutgoingChange first, second;
    ASSERT_EQ(SubmitWhole(&desk, c.firstCode, firstPage, &first), ChangeDesk::Submitted::kSend);
    ASSERT_EQ(SubmitWhole(&desk, c.secondCode, secondPage, &second), ChangeDesk::Submitted::kWaiting);
    EXPECT_EQ(desk.Waiting(), 1u);

    if (c.firstEnds == kRefused) {
      Reaction refuse;
      refuse.kind = Reaction::Error;
      refuse.info = u8"拒绝";
      server_->SetReaction(first.plan.askType, refuse);
    }
    if (c.firstEnds != kUnanswered) {
      Outcomes outcomes;
      SendChange(ask_.get(), outcomes.Callback(), &first.plan);
      ASSERT_TRUE(outcomes.WaitFor(1));
      const ChangeOutcome out = outcomes.All()[0];
      EXPECT_EQ(out.errCode != 0, c.firstEnds == kRefused) << out.text;
      if (out.errCode == 0) desk.Accepted(first.plan.effect);
      server_->ClearReactions();
    }
    ASSERT_TRUE(desk.Ended(first.tag, &second));
    EXPECT_EQ(desk.Waiting(), 0u);
    Outcomes outcomes;
    SendChange(ask_.get(), outcomes.Callback(), &second.plan);
    ASSERT_TRUE(outcomes.WaitFor(1));
    EXPECT_EQ(outcomes.All()[0].errCode, 0) << outcomes.All()[0].text;
    desk.Accepted(second.plan.effect);
    OutgoingChange none;
    EXPECT_FALSE(desk.Ended(second.tag, &none)) << "nothing more waits";

    UserRecord ours, theirs;
    ASSERT_TRUE(store_->FindUser(c.user, &ours));
    ASSERT_TRUE(ServerView()->FindUser(c.user, &theirs));
    EXPECT_EQ(MaskOf(theirs), c.mask);
    EXPECT_EQ(MaskOf(ours), c.mask);
    EXPECT_EQ(theirs.m_CtrlID, c.group);
    EXPECT_EQ(ours.m_CtrlID, c.group);
    EXPECT_DOUBLE_EQ(theirs.m_Fee, c.fee);
    EXPECT_DOUBLE_EQ(ours.m_Fee, c.fee);
  }
}

// Two submits of the permission tab before the first reply, as the tab makes them: each
// carries only its own bits, laid over the store as the first reply left it. For user
// 30008 at 0x8, 开启 and then 盘前盘后 end at 0x3B (not 0x28, a disabled account); a
// refused 开启 is not carried by the 盘前盘后 after it.
TEST_F(ChangeServerTest, TwoPermissionSubmitsBeforeTheFirstReplyEachSetOnlyTheirBits) {
  const struct {
    const char* name;
    std::int64_t user;
    bool firstRefused;
    std::int64_t mask;  // what the server and the store end with
  } cases[] = {{"开启 accepted", 30008, false, 0x3B}, {"开启 refused", 30012, true, 0x28}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChangeDesk desk(store_.get());
    ASSERT_TRUE(desk.Select(c.user));
    ASSERT_EQ(MaskOf(Find(c.user)), 0x8);
    // The tab shows 0x8: 开启 chosen and submitted, then 盘前盘后 ticked and submitted.
    EditMarks marks(kPermissionFields);
    marks.Edited(kStatusChoice);
    const PageChange enable = StatusChange(true, marks);
    marks.Edited(4);
    std::array<bool, 6> boxes = PermissionChecks(0x8);
    boxes[4] = true;
    const PageChange extendedHours = CheckBoxesChange(boxes, marks);
    OutgoingChange first, second;
    ASSERT_EQ(desk.Submit(kChangePermission, &enable, nullptr, &first), ChangeDesk::Submitted::kSend);
    ASSERT_EQ(desk.Submit(kChangePermission, &extendedHours, nullptr, &second), ChangeDesk::Submitted::kWaiting);

    if (c.firstRefused) {
      Reaction refuse;
      refuse.kind = Reaction::Error;
      refuse.info = u8"拒绝";
      server_->SetReaction(Ask::kUpdateUserInf, refuse);
    }
    Outcomes outcomes;
    SendChange(ask_.get(), outcomes.Callback(), &first.plan);
    ASSERT_TRUE(outcomes.WaitFor(1));
    server_->ClearReactions();
    if (outcomes.All()[0].errCode == 0)
      desk.Accepted(first.plan.effect);
    else
      desk.Refused(first.plan.effect);
    ASSERT_TRUE(desk.Ended(first.tag, &second));
    SendChange(ask_.get(), outcomes.Callback(), &second.plan);
    ASSERT_TRUE(outcomes.WaitFor(2));
    EXPECT_EQ(outcomes.All()[0].errCode != 0, c.firstRefused);
    ASSERT_EQ(outcomes.All()[1].errCode, 0) << outcomes.All()[1].text;
    desk.Accepted(second.plan.effect);

    const auto sent = Logged<ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ>(Ask::kUpdateUserInf);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2].m_userperview(), 0x1B) << "开启 sets its three bits";
    EXPECT_EQ(sent.back().m_userperview(), c.mask);
    UserRecord ours, theirs;
    ASSERT_TRUE(store_->FindUser(c.user, &ours));
    ASSERT_TRUE(ServerView()->FindUser(c.user, &theirs));
    EXPECT_EQ(MaskOf(theirs), c.mask);
    EXPECT_EQ(MaskOf(ours), c.mask);
  }
}

// Sends `first`, refused by the server when `refuse`, and tells the desk how it ended, as
// the pane does; true with `next` when a waiting change goes out then.
bool EndFirst(CClientAsk* ask, TestServer* server, ChangeDesk* desk, OutgoingChange* first, bool refuse,
              OutgoingChange* next) {
  if (refuse) {
    Reaction refusal;
    refusal.kind = Reaction::Error;
    refusal.info = u8"拒绝";
    server->SetReaction(first->plan.askType, refusal);
  }
  Outcomes outcomes;
  SendChange(ask, outcomes.Callback(), &first->plan);
  EXPECT_TRUE(outcomes.WaitFor(1));
  server->ClearReactions();
  const bool refused = !outcomes.All().empty() && outcomes.All()[0].errCode != 0;
  EXPECT_EQ(refused, refuse);
  if (refused)
    desk->Refused(first->plan.effect);
  else
    desk->Accepted(first->plan.effect);
  return desk->Ended(first->tag, next);
}

// The permission tab at 0x1B: 开仓 unticked and submitted, then 盘前盘后 ticked and
// submitted before the first reply, so the second carries the 开仓 edit too. Refused, that
// edit is left out of the second (0x3B goes out, not 0x33), unless the manager clicked
// 开仓 again after the first submit; accepted, the second goes out as it was.
TEST_F(ChangeServerTest, ARefusedEditIsLeftOutOfTheChangeFromItsTabThatWaited) {
  const struct {
    const char* name;
    std::int64_t user;
    bool refused;
    bool openClickedAgain;  // twice, after the first submit: unticked as before
    std::int64_t mask;      // what the server and the store end with
  } cases[] = {
      {"开仓 refused", 30001, true, false, 0x3B},
      {"开仓 refused, clicked again since", 30002, true, true, 0x33},
      {"开仓 accepted", 30003, false, false, 0x33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UserRecord own = Find(c.user);
    own.m_UserPurView = 0x1B;
    ASSERT_EQ(Submit(kChangePermission, own, &own).errCode, 0);
    Reload();
    ChangeDesk desk(store_.get());
    ASSERT_TRUE(desk.Select(c.user));
    EditMarks marks(kPermissionFields);
    std::array<bool, 6> boxes = PermissionChecks(0x1B);
    boxes[2] = false;
    marks.Edited(2);
    const PageChange open = CheckBoxesChange(boxes, marks);
    if (c.openClickedAgain) {
      marks.Edited(2);
      marks.Edited(2);
    }
    boxes[4] = true;
    marks.Edited(4);
    const PageChange extendedHours = CheckBoxesChange(boxes, marks);
    OutgoingChange first, second;
    ASSERT_EQ(desk.Submit(kChangePermission, &open, nullptr, &first), ChangeDesk::Submitted::kSend);
    ASSERT_EQ(desk.Submit(kChangePermission, &extendedHours, nullptr, &second), ChangeDesk::Submitted::kWaiting);
    EXPECT_EQ(MaskOf(first.plan.record), 0x13);
    ASSERT_TRUE(EndFirst(ask_.get(), server_.get(), &desk, &first, c.refused, &second));
    Outcomes outcomes;
    SendChange(ask_.get(), outcomes.Callback(), &second.plan);
    ASSERT_TRUE(outcomes.WaitFor(1));
    ASSERT_EQ(outcomes.All()[0].errCode, 0);
    desk.Accepted(second.plan.effect);

    const auto sent = Logged<ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ>(Ask::kUpdateUserInf);
    EXPECT_EQ(sent.back().m_userperview(), c.mask);
    UserRecord ours, theirs;
    ASSERT_TRUE(store_->FindUser(c.user, &ours));
    ASSERT_TRUE(ServerView()->FindUser(c.user, &theirs));
    EXPECT_EQ(MaskOf(theirs), c.mask);
    EXPECT_EQ(MaskOf(ours), c.mask);
  }
}

// Refused edits left out of what waited on the fee tab and the group: a minimum submitted
// after a refused rate goes out with the rate the server holds; a second group submit of
// the refused choice carries nothing more and is never sent; a change from another tab
// keeps what it carries.
TEST_F(ChangeServerTest, AWaitingChangeKeepsOnlyWhatTheRefusalLeftIt) {
  ChangeDesk desk(store_.get());
  ASSERT_TRUE(desk.Select(30004));
  const UserRecord held = Find(30004);

  PageChange rate, rateAndMinimum;
  rate.Carry(kCarriesFee, 1);
  rate.values.m_Fee = 0.002;
  rate.editClock = 1;
  rateAndMinimum = rate;
  rateAndMinimum.Carry(kCarriesFeeLimit, 2);
  rateAndMinimum.values.m_FeeLimit = 5;
  rateAndMinimum.editClock = 2;
  PageChange credit;
  credit.Carry(kCarriesAlert, 1);
  credit.values.m_AlertRatio = 0.9;
  credit.editClock = 1;
  OutgoingChange first, second, third;
  ASSERT_EQ(desk.Submit(kChangeFee, &rate, nullptr, &first), ChangeDesk::Submitted::kSend);
  ASSERT_EQ(desk.Submit(kChangeFee, &rateAndMinimum, nullptr, &second), ChangeDesk::Submitted::kWaiting);
  ASSERT_EQ(desk.Submit(kChangeCredit, &credit, nullptr, &third), ChangeDesk::Submitted::kWaiting);
  ASSERT_TRUE(EndFirst(ask_.get(), server_.get(), &desk, &first, true, &second));
  EXPECT_DOUBLE_EQ(second.plan.record.m_Fee, held.m_Fee) << "the refused rate";
  EXPECT_DOUBLE_EQ(second.plan.record.m_FeeLimit, 5);
  ASSERT_TRUE(EndFirst(ask_.get(), server_.get(), &desk, &second, false, &third));
  EXPECT_DOUBLE_EQ(third.plan.record.m_AlertRatio, 0.9) << "another tab's";

  EditMarks marks(kPermissionFields);
  marks.Edited(kGroupChoice);
  const PageChange group = GroupChange(20003, marks);
  OutgoingChange move, again, none;
  EXPECT_FALSE(EndFirst(ask_.get(), server_.get(), &desk, &third, false, &none));
  ASSERT_EQ(desk.Submit(kChangeGroup, &group, nullptr, &move), ChangeDesk::Submitted::kSend);
  ASSERT_EQ(desk.Submit(kChangeGroup, &group, nullptr, &again), ChangeDesk::Submitted::kWaiting);
  EXPECT_FALSE(EndFirst(ask_.get(), server_.get(), &desk, &move, true, &again)) << "the refused move again";
  EXPECT_EQ(desk.Waiting(), 0u);
  EXPECT_EQ(Logged<ZQ::ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_REQ>(Ask::kModifyUserGroup).size(), 1u);
  Reload();
  EXPECT_EQ(Find(30004).m_CtrlID, held.m_CtrlID);
  EXPECT_DOUBLE_EQ(Find(30004).m_Fee, held.m_Fee);
  EXPECT_DOUBLE_EQ(Find(30004).m_FeeLimit, 5);
}

// One user's changes wait for each other; another user's go out at once. A waiting change
// belongs to the user it was submitted for, keeps the password digest it was given, and
// is dropped when its user has left the store or the pane goes; a selected user that left
// the store is selected no more.
TEST_F(ChangeServerTest, ChangesWaitOnlyForTheSameUsersEarlierChange) {
  ChangeDesk desk(store_.get());
  UserRecord page;
  ASSERT_TRUE(desk.Select(30003));
  ASSERT_TRUE(desk.Current(&page));
  OutgoingChange a, password, fee;
  ASSERT_EQ(SubmitWhole(&desk, kChangeFee, page, &a), ChangeDesk::Submitted::kSend);
  ASSERT_EQ(desk.Submit(kChangePassword, nullptr, "900150983cd24fb0d6963f7d28e17f72", &password),
            ChangeDesk::Submitted::kWaiting);
  EXPECT_TRUE(password.plan.passwordDigest.empty()) << "no copy left in the plan that is not sent";
  ASSERT_EQ(SubmitWhole(&desk, 0, page, &fee), ChangeDesk::Submitted::kNothing) << "an unknown code asks nothing";

  // Another user, selected meanwhile: its change goes out at once.
  ASSERT_TRUE(desk.Select(30006));
  UserRecord other;
  ASSERT_TRUE(desk.Current(&other));
  OutgoingChange b;
  ASSERT_EQ(SubmitWhole(&desk, kChangeFee, other, &b), ChangeDesk::Submitted::kSend);
  EXPECT_EQ(b.plan.userId, 30006);

  // The first user's change ends: its waiting password change goes out for that user.
  OutgoingChange next;
  EXPECT_FALSE(desk.Ended(b.tag, &next));
  ASSERT_TRUE(desk.Ended(a.tag, &next));
  EXPECT_EQ(next.plan.askType, Ask::kUpdateUserAccountInf);
  EXPECT_EQ(next.plan.userId, 30003);
  EXPECT_EQ(next.plan.passwordDigest, "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_FALSE(desk.Ended(a.tag, &next)) << "an end is taken once";

  // The pane goes: what waits is never sent.
  ASSERT_TRUE(desk.Select(30003));
  OutgoingChange dropped;
  ASSERT_EQ(SubmitWhole(&desk, kChangeFee, page, &dropped), ChangeDesk::Submitted::kWaiting)
      << "the password change still awaits its reply";
  desk.DropWaiting();
  EXPECT_EQ(desk.Waiting(), 0u);
  EXPECT_FALSE(desk.Ended(next.tag, &dropped));

  // A waiting change whose user left the store goes nowhere.
  ASSERT_TRUE(desk.Select(30006));
  EXPECT_TRUE(desk.KeepSelection()) << "still listed";
  OutgoingChange again, orphan;
  ASSERT_EQ(SubmitWhole(&desk, kChangeFee, other, &again), ChangeDesk::Submitted::kSend);
  ASSERT_EQ(SubmitWhole(&desk, kChangeFee, other, &orphan), ChangeDesk::Submitted::kWaiting);
  store_->LoadUserList(ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES());
  EXPECT_FALSE(desk.Ended(again.tag, &orphan));
  EXPECT_EQ(desk.Waiting(), 0u);
  EXPECT_FALSE(desk.KeepSelection()) << "a user the store no longer lists is selected no more";
  EXPECT_EQ(desk.SelectedId(), 0);
  EXPECT_EQ(desk.Submit(kChangeFee, nullptr, nullptr, &orphan), ChangeDesk::Submitted::kNoSelection);
}

// The account list draws a group's own row from the group's record and its row among
// the manager's members from the member copy: once the server has disabled the group,
// both rows say so.
TEST_F(ChangeServerTest, ADisabledGroupIsDisabledOnBothOfItsRows) {
  auto statusOf = [](const std::vector<AccountGroupRows>& rows, int group, int key) {
    for (const AccountGroupRows& g : rows) {
      if (g.group.key != group) continue;
      if (key == group) return g.group.cells[9];
      for (const AccountRow& member : g.members)
        if (member.key == key) return member.cells[9];
    }
    return std::string("missing");
  };
  ASSERT_EQ(statusOf(BuildAccountRows(store_->GetGroupMap()), 20001, 20001), "开启");
  ChangeDesk desk(store_.get());
  ASSERT_TRUE(desk.Select(20001));
  UserRecord page;
  ASSERT_TRUE(desk.Current(&page));
  page.m_UserPurView = page.m_UserPurView.bits & ~0x13LL;
  OutgoingChange change;
  ASSERT_EQ(SubmitWhole(&desk, kChangePermission, page, &change), ChangeDesk::Submitted::kSend);
  Outcomes outcomes;
  SendChange(ask_.get(), outcomes.Callback(), &change.plan);
  ASSERT_TRUE(outcomes.WaitFor(1));
  ASSERT_EQ(outcomes.All()[0].errCode, 0);
  desk.Accepted(change.plan.effect);

  EXPECT_EQ(MaskOf(Find(20001)), 0x68);
  const std::vector<AccountGroupRows> rows = BuildAccountRows(store_->GetGroupMap());
  EXPECT_EQ(statusOf(rows, 20001, 20001), "禁用") << "the group's own row";
  EXPECT_EQ(statusOf(rows, kManager, 20001), "禁用") << "the group among the manager's members";
}

TEST_F(ChangeServerTest, PermissionAndCreditChangesAreKeptByTheServer) {
  UserRecord a = Find(30004);  // mask 0x8
  UserRecord page = a;
  page.m_UserPurView = 0x1B;
  EXPECT_EQ(Submit(kChangePermission, a, &page).errCode, 0);
  page = a;
  page.m_AlertRatio = 0.8;
  page.m_ForceRatio = 0.6;
  page.m_EndDate = 20170305;
  EXPECT_EQ(Submit(kChangeCredit, a, &page).errCode, 0);
  const auto sent = Logged<ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ>(Ask::kUpdateUserInf);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].m_userperview(), 0x1B);
  EXPECT_DOUBLE_EQ(sent[1].m_useralert(), 0.8);
  EXPECT_DOUBLE_EQ(sent[1].m_forceratio(), 0.6);
  Reload();
  EXPECT_DOUBLE_EQ(Find(30004).m_AlertRatio, 0.8);
  EXPECT_DOUBLE_EQ(Find(30004).m_ForceRatio, 0.6);
}

TEST_F(ChangeServerTest, PasswordGoesOutAsTheDigest) {
  const ChangeOutcome out = Submit(kChangePassword, Find(30003), nullptr, "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(out.text, "修改成功");
  const auto sent = Logged<ZQ::ZQ_NQR_ASK_USATRA_UPDATE_USER_ACCOUNT_INF_REQ>(Ask::kUpdateUserAccountInf);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].m_userid(), 30003);
  EXPECT_EQ(sent[0].m_userpasswd(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(ChangeServerTest, AcceptedGroupMoveIsListedUnderTheNewGroupRefusedChangesNothing) {
  const UserRecord a = Find(30001);  // in 20001
  UserRecord page = a;
  page.m_CtrlID = 20002;
  ChangeOutcome out = Submit(kChangeGroup, a, &page);
  EXPECT_EQ(out.errCode, 0);
  const auto sent = Logged<ZQ::ZQ_NQR_ASK_USATRA_MODIFY_USERGROUP_REQ>(Ask::kModifyUserGroup);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].m_userid(), 30001);
  EXPECT_EQ(sent[0].m_currctrlid(), 20001);
  EXPECT_EQ(sent[0].m_modifyctrlid(), 20002);
  Reload();
  EXPECT_EQ(Find(30001).m_CtrlID, 20002);

  // The old copy still names 20001 as the current group: the server refuses.
  out = Submit(kChangeGroup, a, &page);
  EXPECT_NE(out.errCode, 0);
  EXPECT_FALSE(out.text.empty());
  page.m_CtrlID = -1;
  out = Submit(kChangeGroup, Find(30001), &page);
  EXPECT_NE(out.errCode, 0);
  Reload();
  EXPECT_EQ(Find(30001).m_CtrlID, 20002);
}

TEST_F(ChangeServerTest, TwoQuickSubmitsSendTwoRequests) {
  const UserRecord a = Find(30005);
  UserRecord page = a;
  page.m_Fee = 0.002;
  ChangePlan first, second;
  const PageChange fee = Whole(page);
  PlanChange(kChangeFee, a, &fee, nullptr, &first);
  PlanChange(kChangeFee, a, &fee, nullptr, &second);
  Outcomes outcomes;
  SendChange(ask_.get(), outcomes.Callback(), &first);
  SendChange(ask_.get(), outcomes.Callback(), &second);
  ASSERT_TRUE(outcomes.WaitFor(2));
  EXPECT_EQ(Logged<ZQ::ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ>(Ask::kUpdateUserInf).size(), 2u);
}

TEST_F(ChangeServerTest, NewUserIsListedUnderItsGroup) {
  Outcomes outcomes;
  ask_->ReqNewTradUser(outcomes.Callback(), "t13", "pw", 20003, 20301231);
  ASSERT_TRUE(outcomes.WaitFor(1));
  EXPECT_EQ(outcomes.All()[0].text, "添加成功");
  Reload();
  const GroupMemberMap groups = store_->GetGroupMap();
  bool found = false;
  for (const auto& g : groups)
    for (const UserRecord& m : g.second)
      if (m.UserName() == "t13") found = g.first.m_UserID == 20003 && m.m_EndDate == 20301231;
  EXPECT_TRUE(found);
}

}  // namespace
