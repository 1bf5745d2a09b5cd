// The account pages' rules without a window: permission bits, status texts, row
// building and finding, dates, amounts, the tabs' edit marks and what their submits
// carry, the fee check and the password check and digest.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "AccountRows.h"
#include "AccountRules.h"
#include "EditMarks.h"
#include "PermissionEdits.h"

using namespace accounts;

namespace {

UserRecord Record(int id, int ctrl, int attr, std::int64_t mask, int endDate, const char* name) {
  UserRecord r;
  r.m_UserID = id;
  r.m_CtrlID = ctrl;
  r.m_UserAttr = attr;
  r.m_UserPurView = mask;
  r.m_EndDate = endDate;
  r.SetUserName(name);
  return r;
}

TEST(AccountRulesTest, StatusSetsOrClearsTheThreeStatusBitsOnly) {
  struct Case {
    std::int64_t mask;
    bool enable;
    std::int64_t expected;
  } cases[] = {
      {0x8, true, 0x1B},
      {0x7F, false, 0x6C},
      {0x0, true, 0x13},
      {0x13, false, 0x0},
      {0x100000004LL, true, 0x100000017LL},    // bit 0x4 and the high word stay
      {-1, false, ~std::int64_t{0x13}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ApplyStatus(c.mask, c.enable), c.expected) << std::hex << c.mask << " " << c.enable;
}

TEST(AccountRulesTest, PermissionChecksReplaceTheirSixBitsAndNothingElse) {
  struct Case {
    std::int64_t mask;
    std::array<bool, 6> checked;
    std::int64_t expected;
  } cases[] = {
      {0x0, {true, true, true, true, true, true}, 0x7B},
      {0x7F, {false, false, false, false, false, false}, 0x4},
      {0x7B, {true, false, true, true, true, true}, 0x79},
      {0x300000004LL, {false, true, false, false, false, true}, 0x300000046LL},
      {-1, {false, false, false, false, false, false}, ~std::int64_t{0x7B}},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyPermissionChecks(c.mask, c.checked), c.expected) << std::hex << c.mask;
  const std::array<bool, 6> only0x10 = {false, false, false, true, false, false};
  EXPECT_EQ(PermissionChecks(0x10), only0x10);
}

TEST(AccountRulesTest, StatusTextFollowsTheStatusBits) {
  struct Case {
    std::int64_t mask;
    const char* text;
  } cases[] = {{0x10, "开启"}, {0x1, "开启"}, {0x2, "开启"}, {0x4 | 0x8 | 0x20 | 0x40, "禁用"},
               {0x0, "禁用"},  {0x100000000LL, "禁用"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(StatusText(c.mask), c.text) << std::hex << c.mask;
    EXPECT_EQ(IsAccountEnabled(c.mask), std::strcmp(c.text, "开启") == 0);
  }
}

TEST(AccountRulesTest, RowsListGroupsInIdOrderWithTheirMembers) {
  GroupMemberMap groups;
  groups[Record(20002, 10001, 2, 0x8, 20301231, "二组")] = {};
  groups[Record(20001, 10001, 2, 0x7B, 20991231, "一组")] = {Record(30001, 20001, 1, 0x10, 20250101, "trader1"),
                                                             Record(20003, 20001, 2, 0x4, 0, "子组")};
  const std::vector<AccountGroupRows> rows = BuildAccountRows(groups);
  ASSERT_EQ(rows.size(), 2u);
  const std::vector<std::string> group1 = {"一组", "", "20001", "", "", "20991231", "2", "", "", "开启"};
  EXPECT_EQ(rows[0].group.cells, group1);
  EXPECT_EQ(rows[0].group.key, 20001);
  ASSERT_EQ(rows[0].members.size(), 2u);
  const std::vector<std::string> member = {"", "trader1", "30001", "", "", "20250101", "", "", "", "开启"};
  EXPECT_EQ(rows[0].members[0].cells, member);
  EXPECT_EQ(rows[0].members[1].key, 20003);  // a sub-group is listed like a user
  EXPECT_EQ(rows[0].members[1].cells[9], "禁用");
  EXPECT_EQ(rows[1].group.cells[6], "0");
  EXPECT_TRUE(rows[1].members.empty());
  EXPECT_EQ(rows[1].group.cells[9], "禁用");
}

TEST(AccountRulesTest, DatesGoToYyyymmddAndBackOnlyWhenValid) {
  EXPECT_EQ(DateToYmd({2017, 3, 5}), 20170305);
  struct Case {
    std::int64_t ymd;
    bool valid;
  } cases[] = {{20170305, true},  {20000229, true},  {19000101, true},  {0, false},        {-20170305, false},
               {20170230, false}, {19000229, false}, {18991231, false}, {20171301, false}, {20170100, false},
               {123, false},      {99991232, false}, {4294967295LL, false}};
  for (const Case& c : cases) {
    CalendarDate d{1, 2, 3};
    EXPECT_EQ(YmdToDate(c.ymd, &d), c.valid) << c.ymd;
    if (c.valid) EXPECT_EQ(DateToYmd(d), c.ymd);
    else EXPECT_EQ(DateToYmd(d), 10203) << "untouched on failure";
  }
}

TEST(AccountRulesTest, AmountsShowTwoDecimalsAndTextThatIsNoNumberIsZero) {
  EXPECT_EQ(FormatAmount(1234.5), "1234.50");
  EXPECT_EQ(FormatAmount(0.8), "0.80");
  EXPECT_EQ(FormatAmount(0.6), "0.60");
  EXPECT_EQ(FormatAmount(-0.5), "-0.50");
  EXPECT_EQ(FormatAmount(1e300).size(), 304u);
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"0.005", 0.005}, {"", 0}, {"abc", 0}, {"1.5x", 1.5}, {"-1", -1}, {"nan", 0}, {"inf", 0}, {"1e999", 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseAmount(c.text), c.value) << c.text;
}

TEST(AccountRulesTest, RatesShowTheDecimalsTheyNeedAndReadBackTheSame) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0003, "0.0003"}, {0.005, "0.005"},  {0.00125, "0.00125"},      {1, "1"},        {0, "0"},
      {-0.0, "0"},        {-0.5, "-0.5"},    {1.25, "1.25"},            {1e-7, "0.0000001"},
      {0.1 + 0.2, "0.30000000000000004"},    {123456.789, "123456.789"}, {1e20, "100000000000000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatRate(c.value), c.text) << c.text;
    EXPECT_EQ(ParseAmount(FormatRate(c.value)), c.value) << c.text;
  }
  // The extremes read back too: the smallest doubles need hundreds of decimals.
  for (double value : {5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, -1e-300, 0.1 / 3}) {
    const std::string text = FormatRate(value);
    EXPECT_EQ(ParseAmount(text), value) << text;
    EXPECT_NE(text.back(), '0') << text;
  }
}

// A field edited before a submit is carried by it and shows the store's value once the
// change is accepted; one edited after it keeps what the manager left. A field a change
// only bears on shows the store's value unless the manager edited it at all.
TEST(AccountRulesTest, EditMarksTellWhatAnAcceptedChangeMayShow) {
  struct Case {
    const char* name;
    std::vector<int> before, after;  // fields edited before the submit and after it
    std::vector<int> shown;          // fields given the store's value in between
    int field;
    bool edited, showsCarried, showsBorne;
  } cases[] = {
      {"never edited", {}, {}, {}, 0, false, true, true},
      {"edited before the submit", {0}, {}, {}, 0, true, true, false},
      {"edited after the submit", {}, {0}, {}, 0, true, false, false},
      {"edited before and after", {0}, {0}, {}, 0, true, false, false},
      {"another field edited after", {0}, {1}, {}, 0, true, true, false},
      {"shown again after the edit", {}, {0}, {0}, 0, false, true, true},
      {"no such field", {0}, {}, {}, 7, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditMarks marks(2);
    for (int f : c.before) marks.Edited(static_cast<std::size_t>(f));
    const std::uint64_t submitted = marks.Clock();
    for (int f : c.after) marks.Edited(static_cast<std::size_t>(f));
    for (int f : c.shown) marks.Shown(static_cast<std::size_t>(f));
    const std::size_t field = static_cast<std::size_t>(c.field);
    EXPECT_EQ(marks.IsEdited(field), c.edited);
    EXPECT_EQ(marks.ShowsAfterChange(field, true, submitted), c.showsCarried);
    EXPECT_EQ(marks.ShowsAfterChange(field, false, submitted), c.showsBorne);
  }
  EditMarks marks(2);
  marks.Edited(0);
  marks.Edited(1);
  EXPECT_EQ(marks.EditedAt(0), 1u);
  EXPECT_EQ(marks.EditedAt(1), 2u);
  marks.ShownAll();
  EXPECT_FALSE(marks.IsEdited(0));
  EXPECT_FALSE(marks.IsEdited(1));
  EXPECT_EQ(marks.EditedAt(0), 0u);
}

// A field the manager is in when its change is answered is edited no more, and takes the
// store's value once left, unless the manager edits it first or it is shown meanwhile.
TEST(AccountRulesTest, AFieldTheManagerIsInTakesTheStoresValueOnceLeft) {
  struct Case {
    const char* name;
    std::vector<const char*> steps;  // "edit", "show", "shown all", "left", on field 0
    bool dueAtLeft;
  } cases[] = {
      {"left as it was", {}, true},
      {"typed into before leaving", {"edit"}, false},
      {"shown meanwhile", {"show"}, false},
      {"a new selection meanwhile", {"shown all"}, false},
      {"left twice", {"left"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditMarks marks(2);
    marks.Edited(0);
    marks.Edited(1);
    marks.ShowWhenLeft(0);
    EXPECT_FALSE(marks.IsEdited(0)) << "no submit carries it meanwhile";
    EXPECT_TRUE(marks.IsEdited(1));
    EXPECT_FALSE(marks.Left(1)) << "nothing is due in the other field";
    for (const char* text : c.steps) {
      const std::string step(text);
      if (step == "edit") marks.Edited(0);
      if (step == "show") marks.Shown(0);
      if (step == "shown all") marks.ShownAll();
      if (step == "left") marks.Left(0);
    }
    EXPECT_EQ(marks.Left(0), c.dueAtLeft);
  }
  EditMarks marks(1);
  marks.ShowWhenLeft(3);
  EXPECT_FALSE(marks.Left(3)) << "no such field";
}

// The status submit carries its three bits whatever was clicked; the permission submit
// only the boxes clicked, as they stand, so a box left alone never goes out.
TEST(AccountRulesTest, PermissionSubmitsCarryOnlyWhatTheyOwn) {
  EditMarks chosen(kPermissionFields);
  chosen.Edited(0);
  chosen.Edited(kStatusChoice);
  chosen.Edited(kGroupChoice);
  const PageChange on = StatusChange(true, chosen), off = StatusChange(false, EditMarks(kPermissionFields));
  EXPECT_EQ(on.bits, 0x13);
  EXPECT_EQ(static_cast<std::int64_t>(on.values.m_UserPurView.bits), 0x13);
  EXPECT_EQ(static_cast<std::int64_t>(off.values.m_UserPurView.bits), 0);
  EXPECT_EQ(on.fields, static_cast<unsigned>(kCarriesStatus));
  EXPECT_EQ(on.editClock, 3u);
  EXPECT_EQ(on.fieldEditedAt[5], 2u) << "the status choice's edit";
  EXPECT_EQ(off.fields, static_cast<unsigned>(kCarriesStatus)) << "also as shown";

  struct Case {
    std::vector<int> clicked;  // boxes, in their order on the tab
    std::int64_t shownMask;    // as the boxes stand at the submit
    std::int64_t bits, values;
  } cases[] = {
      {{}, 0x7B, 0, 0},
      {{4}, 0x28, 0x20, 0x20},         // 盘前盘后 ticked on a record of 0x8: not the 0x8
      {{0, 1}, 0x79, 0x3, 0x1},        // 做多 left ticked, 做空 cleared
      {{0, 1, 2, 3, 4, 5}, 0, 0x7B, 0},
  };
  for (const Case& c : cases) {
    EditMarks marks(kPermissionFields);
    marks.Edited(kStatusChoice);  // not the permission submit's
    for (int box : c.clicked) marks.Edited(static_cast<std::size_t>(box));
    const PageChange change = CheckBoxesChange(PermissionChecks(c.shownMask), marks);
    EXPECT_EQ(change.bits, c.bits) << c.shownMask;
    EXPECT_EQ(static_cast<std::int64_t>(change.values.m_UserPurView.bits), c.values) << c.shownMask;
    EXPECT_EQ(change.fields, 0u);
    EXPECT_EQ(change.editClock, marks.Clock());
    for (std::size_t box = 0; box < 6; ++box) {
      const std::size_t bitNumber = box < 2 ? box : box + 1;  // 0x4 is no box's
      EXPECT_EQ(change.bitEditedAt[bitNumber], marks.EditedAt(box)) << box;
    }
  }
  const PageChange group = GroupChange(20002, chosen);
  EXPECT_EQ(group.fields, static_cast<unsigned>(kCarriesGroup));
  EXPECT_EQ(group.values.m_CtrlID, 20002);
  EXPECT_EQ(group.fieldEditedAt[4], 3u);
  EXPECT_TRUE(GroupChange(-1, chosen).CarriesNothing()) << "no group chosen";
}

// A change from a tab submitted before an earlier one was refused leaves out the edits it
// shares with that one: a field or box both carry that the manager has not edited again
// since the refused submit (at clock 5 here). The status and the boxes are apart.
TEST(AccountRulesTest, ALaterChangeLeavesOutTheRefusedEditsItCarried) {
  const auto change = [](unsigned fields, std::int64_t bits, std::uint64_t editedAt, std::uint64_t clock) {
    PageChange c;
    for (unsigned f = 1; f <= kCarriesStatus; f <<= 1)
      if (fields & f) c.Carry(static_cast<CarriedField>(f), editedAt);
    for (std::int64_t b = 1; b <= 0x40; b <<= 1)
      if (bits & b) c.CarryBit(b, editedAt);
    if (fields & kCarriesStatus) c.bits = kStatusBits;
    c.editClock = clock;
    return c;
  };
  struct Case {
    const char* name;
    PageChange refused, later;
    unsigned fields;
    std::int64_t bits;
  } cases[] = {
      {"开仓 again, with 盘前盘后", change(0, 0x8, 3, 5), change(0, 0x28, 3, 7), 0, 0x20},
      {"开仓 clicked again since", change(0, 0x8, 3, 5), change(0, 0x8, 6, 7), 0, 0x8},
      {"another box", change(0, 0x8, 3, 5), change(0, 0x20, 2, 7), 0, 0x20},
      {"the status again", change(kCarriesStatus, 0, 4, 5), change(kCarriesStatus, 0, 4, 7), 0, 0},
      {"the status as shown", change(kCarriesStatus, 0, 0, 5), change(kCarriesStatus, 0, 0, 7), 0, 0},
      {"the status chosen since", change(kCarriesStatus, 0, 4, 5), change(kCarriesStatus, 0, 6, 7), kCarriesStatus,
       0x13},
      {"做多 after a refused status", change(kCarriesStatus, 0, 4, 5), change(0, 0x1, 2, 7), 0, 0x1},
      {"the status after a refused 做多", change(0, 0x1, 2, 5), change(kCarriesStatus, 0, 4, 7), kCarriesStatus, 0x13},
      {"the group again", change(kCarriesGroup, 0, 1, 5), change(kCarriesGroup, 0, 1, 7), 0, 0},
      {"the rate again, with the minimum", change(kCarriesFee, 0, 2, 5),
       change(kCarriesFee | kCarriesFeeLimit, 0, 2, 7), kCarriesFeeLimit, 0},
      {"the rate retyped since", change(kCarriesFee, 0, 2, 5), change(kCarriesFee, 0, 6, 7), kCarriesFee, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    LeaveOutRefused(c.refused, &c.later);
    EXPECT_EQ(c.later.fields, c.fields);
    EXPECT_EQ(c.later.bits, c.bits);
    EXPECT_EQ(c.later.CarriesNothing(), c.fields == 0 && c.bits == 0);
  }
}

// Once a change from the permission tab is answered: the fields it carried show the
// store's value unless edited since; the status choice follows a change of its bits and
// the boxes of those bits follow a status change, unless the manager edited them.
TEST(AccountRulesTest, PermissionFieldsShownAfterAnAnsweredChange) {
  using Show = std::array<bool, kPermissionFields>;
  const auto boxes = [](std::initializer_list<std::size_t> on) {
    Show s{};
    for (std::size_t f : on) s[f] = true;
    return s;
  };
  struct Case {
    const char* name;
    std::vector<std::size_t> before, after;  // edited before and after the submit
    int submit;                              // 0 status, 1 boxes, 2 group
    Show expected;
  } cases[] = {
      {"status, nothing else edited", {kStatusChoice}, {}, 0, boxes({0, 1, 3, kStatusChoice})},
      {"status, 盘前盘后 clicked after", {kStatusChoice}, {4}, 0, boxes({0, 1, 3, kStatusChoice})},
      {"status, 做多 clicked before", {0, kStatusChoice}, {}, 0, boxes({1, 3, kStatusChoice})},
      {"status, chosen again after", {kStatusChoice}, {kStatusChoice}, 0, boxes({0, 1, 3})},
      {"盘前盘后", {4}, {}, 1, boxes({4})},
      {"盘前盘后, clicked again after", {4}, {4}, 1, boxes({})},
      {"做多: the status follows", {0}, {}, 1, boxes({0, kStatusChoice})},
      {"做多 with a status chosen", {0, kStatusChoice}, {}, 1, boxes({0})},
      {"group", {kGroupChoice}, {}, 2, boxes({kGroupChoice})},
      {"group, chosen again after", {kGroupChoice}, {kGroupChoice}, 2, boxes({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditMarks marks(kPermissionFields);
    for (std::size_t f : c.before) marks.Edited(f);
    const PageChange change = c.submit == 0   ? StatusChange(true, marks)
                              : c.submit == 1 ? CheckBoxesChange(PermissionChecks(0x7B), marks)
                                              : GroupChange(20002, marks);
    for (std::size_t f : c.after) marks.Edited(f);
    EXPECT_EQ(FieldsToShowAfter(change, marks), c.expected);
  }
}

// The list opens the group of the user it highlights, and none for a group's own row.
TEST(AccountRulesTest, ARecordIsFoundOnItsGroupsRowOrUnderTheGroupListingIt) {
  GroupMemberMap groups;
  groups[Record(10001, 0, 2, 0x7F, 20991231, "demo")] = {Record(20001, 10001, 2, 0x7B, 20991231, "一组"),
                                                          Record(20002, 10001, 2, 0x7B, 20991231, "二组")};
  groups[Record(20001, 10001, 2, 0x7B, 20991231, "一组")] = {Record(30001, 20001, 1, 0x7B, 20991231, "trader1")};
  groups[Record(20002, 10001, 2, 0x7B, 20991231, "二组")] = {Record(30002, 20002, 1, 0x7B, 20991231, "trader2")};
  const std::vector<AccountGroupRows> rows = BuildAccountRows(groups);
  struct Case {
    int key;
    bool found;
    int openGroup;
  } cases[] = {{30002, true, 20002}, {30001, true, 20001}, {20001, true, 0}, {10001, true, 0}, {30099, false, -1}};
  for (const Case& c : cases) {
    int open = -1;
    EXPECT_EQ(FindAccountRow(rows, c.key, &open), c.found) << c.key;
    EXPECT_EQ(open, c.openGroup) << c.key;
  }
}

TEST(AccountRulesTest, FeeInputRefusesNegativeRateOrMinimum) {
  struct Case {
    double rate, minimum;
    bool accepted;
  } cases[] = {{0.005, 1, true}, {0, 0, true}, {-1, 1, false}, {0.005, -0.5, false}, {-0.0001, -1, false}};
  for (const Case& c : cases) EXPECT_EQ(FeeInputAccepted(c.rate, c.minimum), c.accepted) << c.rate << " " << c.minimum;
}

TEST(AccountRulesTest, PasswordNeedsTwoEqualEntriesByteForByte) {
  EXPECT_EQ(CheckNewPassword("", "abc"), PasswordCheck::kEmpty);
  EXPECT_EQ(CheckNewPassword("", ""), PasswordCheck::kEmpty);
  EXPECT_EQ(CheckNewPassword("Secret", "secret"), PasswordCheck::kMismatch);
  EXPECT_EQ(CheckNewPassword("abc", "abc "), PasswordCheck::kMismatch);
  EXPECT_EQ(CheckNewPassword("abc", "abc"), PasswordCheck::kOk);
}

TEST(AccountRulesTest, DigestIsTheMd5OfTheTypedBytes) {
  EXPECT_EQ(PasswordDigest("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(PasswordDigest(""), "d41d8cd98f00b204e9800998ecf8427e");
  // "密码" in GBK: C3 DC C2 EB.
  EXPECT_EQ(PasswordDigest("\xC3\xDC\xC2\xEB"), "d2293e30f0c964c5f6242486aa8a483c");
  EXPECT_NE(PasswordDigest("\xC3\xDC\xC2\xEB"), PasswordDigest(u8"密码"));
}

}  // namespace
