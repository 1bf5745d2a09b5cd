/*
 * Tests CUserStore against hand-built list replies. Add appends one entry per user or group, and
 * Login signs in as a group named "boss". Each test loads a reply and then checks the
 * group-to-members map, lookups by full or 32-bit ids, purview masks, the tree written through a
 * UserTreeSink, moves between groups with their window notices, in-place updates and totals
 * merges, and reads running alongside a writer thread. RecordingTree turns the tree into path
 * strings so a whole tree can be compared at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "NQR_ASK_USATRA_LOGIN.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL.pb.h"
#include "UserStore.h"
#include "counting_notice.h"

namespace {

using ListReply = ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES;
// The attribute values that mark an entry as a user or a group. Login also signs in with kGroup.
constexpr int kUser = 1;
constexpr int kGroup = 2;

// Appends one entry to the reply. The purview defaults to 0, which is what GetPurview reports for
// a listed user given no mask.
void Add(ListReply* reply, std::int64_t id, std::int64_t ctrl, int attr, const std::string& name,
         std::int64_t purview = 0) {
  auto* item = reply->add_m_pack();
  item->set_m_userid(id);
  item->set_m_ctrlid(ctrl);
  item->set_m_userattr(attr);
  item->set_m_username(name);
  item->set_m_userpurview(purview);
}

// The login name "boss" is what the tree shows for its root, e.g. "boss:1" for id 1.
void Login(CUserStore* store, std::int64_t id, std::int64_t purview) {
  ZQ::ZQ_NQR_ASK_USATRA_LOGIN_RES reply;
  reply.set_m_userid(id);
  reply.set_m_userpurview(purview);
  reply.set_m_userattribute(kGroup);
  store->SetLoginUser(reply, "boss");
}

// The tree as lines of "parent-path/name:id".
class RecordingTree : public UserTreeSink {
 public:
  // Item handles are 1-based indexes into `paths`, so a parent's path is paths[parent - 1]. The
  // first insert returns 1, and a child of item 1 gets paths[0] + "/" as its prefix.
  Item InsertItem(Item parent, const std::string& text, std::int64_t id) override {
    const std::string path = (parent == kRoot ? "" : paths[parent - 1] + "/") + text + ":" + std::to_string(id);
    paths.push_back(path);
    return static_cast<Item>(paths.size());
  }
  void SetItemIcon(Item item, const char* path) override { icons[item] = path; }
  void Expand(Item item) override { expanded.push_back(item); }

  std::vector<std::string> paths;
  std::map<Item, std::string> icons;
  std::vector<Item> expanded;
};

// Collects the ids in the member list keyed by the group with record id `groupId`, in stored
// order. It returns an empty vector when no such group is keyed.
std::vector<std::int32_t> MemberIds(const GroupMemberMap& groups, std::int32_t groupId) {
  std::vector<std::int32_t> ids;
  for (const auto& group : groups)
    if (group.first.m_UserID == groupId)
      for (const UserRecord& member : group.second) ids.push_back(member.m_UserID);
  return ids;
}

// The reply lists group 10's members as 31, 12, 20, but the store is expected to hold them as 12,
// 20, 31. User 99 belongs to group 77, which is never listed, and the signed-in user's own entry
// carries mask 0x100 while the login carries 0x7.
TEST(UserStoreTest, MembersAreInIdOrderAndGroupsNestInTheTree) {
  CUserStore store;
  Login(&store, 1, 0x7);
  ListReply reply;
  Add(&reply, 31, 10, kUser, "u31");
  Add(&reply, 10, 1, kGroup, "g10");
  Add(&reply, 12, 10, kUser, "u12");
  Add(&reply, 20, 10, kGroup, "g20");
  Add(&reply, 21, 20, kUser, "\xe5\xbc\xa0");  // "张" in UTF-8
  Add(&reply, 99, 77, kUser, "orphan");
  Add(&reply, 1, 0, kGroup, "self", 0x100);
  store.LoadUserList(reply);

  const GroupMemberMap groups = store.GetGroupMap();
  EXPECT_EQ(MemberIds(groups, 10), (std::vector<std::int32_t>{12, 20, 31}));
  EXPECT_EQ(MemberIds(groups, 1), (std::vector<std::int32_t>{10}));

  UserRecord orphan;
  ASSERT_TRUE(store.FindUser(99, &orphan)) << "listed even though its group is not";
  EXPECT_EQ(store.GetUserName(21), "\xd5\xc5") << "names are kept in GBK";
  EXPECT_EQ(store.GetUserName(5), "");
  EXPECT_EQ(store.GetPurview(1), 0x7) << "the login's mask wins for the signed-in user";
  EXPECT_EQ(store.GetPurview(12), 0);
  EXPECT_EQ(store.GetPurview(12345), 0);

  RecordingTree tree;
  store.FillTree(&tree);
  // The tree is a depth-first walk from the signed-in user, with members in id order. The orphan
  // 99 is absent, and the signed-in user's own listed entry is not inserted again under the root.
  EXPECT_EQ(tree.paths, (std::vector<std::string>{"boss:1", "boss:1/g10:10", "boss:1/g10:10/u12:12",
                                                  "boss:1/g10:10/g20:20", "boss:1/g10:10/g20:20/\xd5\xc5:21",
                                                  "boss:1/g10:10/u31:31"}));
  // Only the root item gets the checked icon, and only it is expanded.
  EXPECT_EQ(tree.icons.at(1), "Res\\TreeCtrl\\root.png");
  EXPECT_EQ(tree.expanded, std::vector<UserTreeSink::Item>{1});
}

// Here 1 is in 3, 2 is in 1, and 3 is in 2. The walk lists self once more under b but does not
// descend into it again. Group 4, which contains itself, is never reached from the root, so it is
// absent.
TEST(UserStoreTest, AGroupCycleIsListedOnceAndNotOpenedAgain) {
  CUserStore store;
  Login(&store, 1, 0);
  ListReply reply;
  Add(&reply, 1, 3, kGroup, "self");
  Add(&reply, 2, 1, kGroup, "a");
  Add(&reply, 3, 2, kGroup, "b");  // b holds the signed-in user, which holds a, which holds b
  Add(&reply, 4, 4, kGroup, "own member");
  store.LoadUserList(reply);
  RecordingTree tree;
  store.FillTree(&tree);
  EXPECT_EQ(tree.paths, (std::vector<std::string>{"boss:1", "boss:1/a:2", "boss:1/a:2/b:3", "boss:1/a:2/b:3/self:1"}));
}

// Group n sits in group n-1. The root item stands for id 1, and groups 2 through 100000 nest one
// below another, so exactly `depth` items are expected.
TEST(UserStoreTest, ADeepChainOfGroupsFillsWithoutRecursion) {
  CUserStore store;
  Login(&store, 1, 0);
  ListReply reply;
  const int depth = 100000;
  for (int id = 1; id <= depth; ++id) Add(&reply, id, id - 1, kGroup, "g");
  store.LoadUserList(reply);
  // Paths would grow quadratically: count items instead.
  struct CountingTree : UserTreeSink {
    // Returns the running count as the handle, so every inserted item gets a distinct handle.
    Item InsertItem(Item, const std::string&, std::int64_t) override { return ++items; }
    void SetItemIcon(Item, const char*) override {}
    void Expand(Item) override {}
    Item items = 0;
  } counting;
  store.FillTree(&counting);
  EXPECT_EQ(counting.items, depth);
}

// Records carry 32-bit ids (m_UserID, m_CtrlID); the server's may be wider. Every lookup
// must find a user given either, while the tree keeps the server's full ids.
TEST(UserStoreTest, RecordIdsFindUsersWhoseIdsNeedMoreThan31Bits) {
  const std::int64_t self = 0x80000001LL;          // >= 2^31: negative as a record holds it
  const std::int64_t group = 0x100000010LL;        // >= 2^32: 0x10 in a record
  const std::int64_t trader = 0x90000002LL;        // >= 2^31
  const std::int64_t wideTrader = 0x200000003LL;   // >= 2^32
  CUserStore store;
  Login(&store, self, 0x5);
  ListReply reply;
  Add(&reply, self, 0, kGroup, "self", 0x99);
  Add(&reply, group, self, kGroup, "grp");
  Add(&reply, trader, group, kUser, "t2", 0x40);
  Add(&reply, wideTrader, self, kUser, "t3", 0x80);
  store.LoadUserList(reply);

  const struct {
    std::int64_t id;
    const char* name;
    std::int64_t purview;
  } users[] = {{self, "self", 0x5}, {group, "grp", 0}, {trader, "t2", 0x40}, {wideTrader, "t3", 0x80}};
  // Each user is looked up by its full id and by its low 32 bits read as signed. For example,
  // trader 0x90000002 becomes record id -1879048190, and group 0x100000010 becomes 16.
  for (const auto& u : users) {
    const std::int32_t recordId = static_cast<std::int32_t>(u.id & 0xFFFFFFFF);
    for (const std::int64_t asked : {u.id, static_cast<std::int64_t>(recordId)}) {
      SCOPED_TRACE(asked);
      UserRecord found;
      ASSERT_TRUE(store.FindUser(asked, &found));
      EXPECT_EQ(found.m_UserID, recordId);
      EXPECT_EQ(store.GetUserName(asked), u.name);
      EXPECT_EQ(store.GetPurview(asked), u.purview);
    }
  }
  const std::int32_t selfRecord = static_cast<std::int32_t>(self & 0xFFFFFFFF);
  const std::int32_t groupRecord = static_cast<std::int32_t>(group & 0xFFFFFFFF);
  const std::int32_t traderRecord = static_cast<std::int32_t>(trader & 0xFFFFFFFF);
  EXPECT_EQ(MemberIds(store.GetGroupMap(), groupRecord), std::vector<std::int32_t>{traderRecord});

  RecordingTree tree;
  store.FillTree(&tree);
  // Under the root, t3 (record id 3) comes before grp (record id 16), while the item text shows
  // the full ids in decimal.
  EXPECT_EQ(tree.paths, (std::vector<std::string>{"boss:2147483649", "boss:2147483649/t3:8589934595",
                                                  "boss:2147483649/grp:4294967312",
                                                  "boss:2147483649/grp:4294967312/t2:2415919106"}))
      << "item data keeps the server's ids";

  // The account pages move users with the records they hold.
  UserRecord before;
  ASSERT_TRUE(store.FindUser(traderRecord, &before));
  UserRecord after = before;
  after.m_CtrlID = selfRecord;
  store.MoveUserToGroup(before, after);
  EXPECT_TRUE(MemberIds(store.GetGroupMap(), groupRecord).empty());
  EXPECT_EQ(MemberIds(store.GetGroupMap(), selfRecord),
            (std::vector<std::int32_t>{3, groupRecord, traderRecord}))
      << "members in id order as the records hold them; the moved one appended";
  UserRecord moved;
  ASSERT_TRUE(store.FindUser(trader, &moved));
  EXPECT_EQ(moved.m_CtrlID, selfRecord);
}

// Both entries share the low 32 bits 5, so after loading, either id finds the later entry. An id
// that is not loaded gives an empty name.
TEST(UserStoreTest, ALaterUserWithTheSameLow32BitsReplacesTheEarlier) {
  CUserStore store;
  ListReply reply;
  Add(&reply, 5, 0, kUser, "low");
  Add(&reply, 0x100000005LL, 0, kUser, "high");
  store.LoadUserList(reply);
  EXPECT_EQ(store.GetUserName(5), "high");
  EXPECT_EQ(store.GetUserName(0x100000005LL), "high");
  EXPECT_EQ(store.GetUserName(6), "");
}

TEST(UserStoreTest, MovingUsersBetweenGroups) {
  ListReply reply;
  Add(&reply, 10, 1, kGroup, "g10");
  Add(&reply, 20, 1, kGroup, "g20");
  Add(&reply, 11, 10, kUser, "u11");
  Add(&reply, 12, 10, kUser, "u12");
  // Builds the minimal record a move needs: id, group and attribute.
  auto record = [](std::int32_t id, std::int32_t ctrl) {
    UserRecord r;
    r.m_UserID = id;
    r.m_CtrlID = ctrl;
    r.m_UserAttr = kUser;
    return r;
  };
  // Each case runs on a fresh store with one visible and one hidden notice registered. Every case
  // expects exactly one post to the visible notice and none to the hidden one, including the move
  // to the same group and the move to the unlisted group 55.
  const struct {
    const char* name;
    UserRecord before, after;
    std::vector<std::int32_t> in10, in20;
    std::int32_t ctrlAfter;
  } cases[] = {
      {"to another group", record(11, 10), record(11, 20), {12}, {11}, 20},
      {"to its own group: moves to the end", record(11, 10), record(11, 10), {12, 11}, {}, 10},
      {"to no group: leaves, joins none, keeps its record", record(11, 10), record(11, 55), {12}, {}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CUserStore store;
    store.LoadUserList(reply);
    auto shown = std::make_shared<CountingNotice>(true);
    auto hidden = std::make_shared<CountingNotice>(false);
    store.RegisterWnd(shown);
    store.RegisterWnd(hidden);
    store.MoveUserToGroup(c.before, c.after);
    const GroupMemberMap groups = store.GetGroupMap();
    EXPECT_EQ(MemberIds(groups, 10), c.in10);
    EXPECT_EQ(MemberIds(groups, 20), c.in20);
    UserRecord moved;
    ASSERT_TRUE(store.FindUser(11, &moved));
    EXPECT_EQ(moved.m_CtrlID, c.ctrlAfter);
    EXPECT_EQ(shown->posts, 1);
    EXPECT_EQ(hidden->posts, 0);
  }
}

// Packed fields are read by value, never bound to a reference.
std::int64_t MaskOf(const UserRecord& r) { return r.m_UserPurView.bits; }

// The member copy of a user in its group's list, as the account list reads it.
UserRecord MemberOf(const GroupMemberMap& groups, std::int32_t groupId, std::int32_t userId) {
  for (const auto& group : groups)
    if (group.first.m_UserID == groupId)
      for (const UserRecord& member : group.second)
        if (member.m_UserID == userId) return member;
  return UserRecord();
}

TEST(UserStoreTest, AMoveTakesOnlyTheGroupFromTheRecordsItIsGiven) {
  ListReply reply;
  Add(&reply, 10, 1, kGroup, "g10");
  Add(&reply, 20, 1, kGroup, "g20");
  Add(&reply, 11, 10, kUser, "u11", 0x7B);
  CUserStore store;
  store.LoadUserList(reply);
  UserRecord copied;  // a page's copy, taken before the account was disabled
  ASSERT_TRUE(store.FindUser(11, &copied));
  copied.m_EndDate = 20170305;
  // UpdateUser edits the stored record through the callback and returns true because id 11 is
  // listed.
  ASSERT_TRUE(store.UpdateUser(11, [](UserRecord* r) { r->m_UserPurView = 0x68; }));
  UserRecord after = copied;
  after.m_CtrlID = 20;
  store.MoveUserToGroup(copied, after);
  UserRecord now;
  ASSERT_TRUE(store.FindUser(11, &now));
  EXPECT_EQ(now.m_CtrlID, 20);
  EXPECT_EQ(MaskOf(now), 0x68) << "the later change stays";
  EXPECT_EQ(now.m_EndDate, 0) << "a field the copy alone held does not come in";
  const UserRecord member = MemberOf(store.GetGroupMap(), 20, 11);
  EXPECT_EQ(MaskOf(member), 0x68);
  EXPECT_EQ(member.m_EndDate, 0);
}

// The callback tries to set the id and the group to 99. The stored record keeps id 11 and group
// 10, and no user 99 appears. For the unlisted id 12, UpdateUser returns false without ever
// calling the callback.
TEST(UserStoreTest, AnUpdateReachesTheUserAndItsMemberCopyButNotItsIdOrGroup) {
  ListReply reply;
  Add(&reply, 10, 1, kGroup, "g10");
  Add(&reply, 11, 10, kUser, "u11", 0x7B);
  CUserStore store;
  store.LoadUserList(reply);
  EXPECT_TRUE(store.UpdateUser(11, [](UserRecord* r) {
    r->m_Fee = 0.005;
    r->m_UserID = 99;
    r->m_CtrlID = 99;
  }));
  UserRecord now;
  ASSERT_TRUE(store.FindUser(11, &now));
  EXPECT_DOUBLE_EQ(now.m_Fee, 0.005);
  EXPECT_EQ(now.m_CtrlID, 10);
  EXPECT_DOUBLE_EQ(MemberOf(store.GetGroupMap(), 10, 11).m_Fee, 0.005);
  EXPECT_FALSE(store.FindUser(99, &now));
  bool called = false;
  EXPECT_FALSE(store.UpdateUser(12, [&](UserRecord*) { called = true; }));
  EXPECT_FALSE(called);
}

// A group's own record: the key of its member list, which its row in the account list is
// drawn from.
UserRecord KeyOf(const GroupMemberMap& groups, std::int32_t groupId) {
  for (const auto& group : groups)
    if (group.first.m_UserID == groupId) return group.first;
  return UserRecord();
}

// The account list draws a group's own row from its key and the same group's row among
// its parent's members from the member copy; the pages read the listed record. Whatever
// changes a record, all three show it.
TEST(UserStoreTest, EveryCopyOfARecordChangesTogether) {
  ListReply reply;
  Add(&reply, 1, 0, kGroup, "boss", 0x7F);
  Add(&reply, 10, 1, kGroup, "g10", 0x7B);
  Add(&reply, 20, 1, kGroup, "g20", 0x7B);
  Add(&reply, 11, 10, kUser, "u11", 0x7B);
  auto disable = [](std::int32_t id) {
    return [id](CUserStore* store) {
      EXPECT_TRUE(store->UpdateUser(id, [](UserRecord* r) {
        r->m_UserPurView = 0x68;
        r->m_Fee = 0.005;
      }));
    };
  };
  auto totals = [](CUserStore* store) {
    ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_RES reply;
    auto* item = reply.add_m_pack();
    item->set_m_userid(10);
    item->set_m_fee(0.005);
    store->UpdateUserAssets(reply);
  };
  auto moveTo20 = [](CUserStore* store) {
    UserRecord before, after;
    before.m_UserID = after.m_UserID = 10;
    before.m_CtrlID = 1;
    after.m_CtrlID = 20;
    store->MoveUserToGroup(before, after);
  };
  const struct {
    const char* name;
    std::function<void(CUserStore*)> change;
    std::int32_t id;
    std::int64_t mask;
    double fee;
    std::int32_t parent;
  } cases[] = {
      {"a group disabled", disable(10), 10, 0x68, 0.005, 1},
      {"a user disabled", disable(11), 11, 0x68, 0.005, 10},
      {"a group's totals", totals, 10, 0x7B, 0.005, 1},
      {"a group moved", moveTo20, 10, 0x7B, 0, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CUserStore store;
    store.LoadUserList(reply);
    c.change(&store);
    const GroupMemberMap groups = store.GetGroupMap();
    UserRecord listed;
    ASSERT_TRUE(store.FindUser(c.id, &listed));
    const UserRecord member = MemberOf(groups, c.parent, c.id);
    ASSERT_EQ(member.m_UserID, c.id) << "listed under its group";
    std::vector<UserRecord> copies = {listed, member};
    // User 11 is not a group, so it has no member list and no key record to compare.
    if (c.id != 11) copies.push_back(KeyOf(groups, c.id));
    for (const UserRecord& copy : copies) {
      EXPECT_EQ(copy.m_UserID, c.id);
      EXPECT_EQ(MaskOf(copy), c.mask);
      EXPECT_DOUBLE_EQ(copy.m_Fee, c.fee);
      EXPECT_EQ(copy.m_CtrlID, c.parent);
    }
  }
}

// The window is unregistered by its raw pointer. After that, only the remaining window counts and
// only it receives the move's post.
TEST(UserStoreTest, AnUnregisteredWindowIsToldNothingMore) {
  ListReply reply;
  Add(&reply, 10, 1, kGroup, "g10");
  Add(&reply, 20, 1, kGroup, "g20");
  Add(&reply, 11, 10, kUser, "u11");
  CUserStore store;
  store.LoadUserList(reply);
  auto gone = std::make_shared<CountingNotice>(true);
  auto staying = std::make_shared<CountingNotice>(true);
  store.RegisterWnd(gone);
  store.RegisterWnd(staying);
  store.UnregisterWnd(gone.get());
  EXPECT_EQ(store.WindowCount(), 1u);
  UserRecord before, after;
  before.m_UserID = after.m_UserID = 11;
  before.m_CtrlID = 10;
  after.m_CtrlID = 20;
  store.MoveUserToGroup(before, after);
  EXPECT_EQ(staying->posts, 1);
  EXPECT_EQ(gone->posts, 0);
}

// The totals entry for 11 sets its fee and cut date but leaves its listed name in place. The entry
// for the unlisted id 12 adds no user.
TEST(UserStoreTest, TotalsMergeIntoKnownUsersOnly) {
  CUserStore store;
  ListReply reply;
  Add(&reply, 11, 10, kUser, "u11");
  store.LoadUserList(reply);
  ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_RES totals;
  auto* known = totals.add_m_pack();
  known->set_m_userid(11);
  known->set_m_fee(0.25);
  known->set_m_cutlastdate(20240102);
  known->set_m_username("ignored");
  totals.add_m_pack()->set_m_userid(12);
  store.UpdateUserAssets(totals);
  UserRecord record;
  ASSERT_TRUE(store.FindUser(11, &record));
  const double fee = record.m_Fee;  // packed member: read by value, not by reference
  EXPECT_EQ(fee, 0.25);
  EXPECT_EQ(record.m_CutLastDate, 20240102);
  EXPECT_EQ(record.UserName(), "u11");
  EXPECT_FALSE(store.FindUser(12, &record));
}

// A reply updating the store on one thread while another reads it, as the account page's
// totals do while the UI thread draws. Run it under the thread sanitizer.
TEST(UserStoreTest, ReadersSeeWholeListsWhileRepliesUpdateTheStore) {
  CUserStore store;
  Login(&store, 1, 0);
  ListReply small, large;
  Add(&small, 10, 1, kGroup, "g");
  for (int id = 11; id < 13; ++id) Add(&small, id, 10, kUser, "u");
  Add(&large, 10, 1, kGroup, "g");
  for (int id = 11; id < 211; ++id) Add(&large, id, 10, kUser, "u");
  ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_RES totals;
  for (int id = 11; id < 211; ++id) totals.add_m_pack()->set_m_userid(id);
  store.LoadUserList(small);

  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 300; ++i) {
      store.LoadUserList(i % 2 ? large : small);
      store.UpdateUserAssets(totals);
    }
    done = true;
  });
  int reads = 0;
  while (!done) {
    const std::size_t members = MemberIds(store.GetGroupMap(), 10).size();
    EXPECT_TRUE(members == 2 || members == 200) << members;
    // Returns 1 for every item, since only the walk itself is exercised here.
    struct NullTree : UserTreeSink {
      Item InsertItem(Item, const std::string&, std::int64_t) override { return 1; }
      void SetItemIcon(Item, const char*) override {}
      void Expand(Item) override {}
    } tree;
    store.FillTree(&tree);
    UserRecord record;
    store.FindUser(11, &record);
    ++reads;
  }
  writer.join();
  // Confirms the main thread read the store at least once before the writer finished.
  EXPECT_GT(reads, 0);
}

}  // namespace
