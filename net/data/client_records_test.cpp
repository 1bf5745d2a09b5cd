/*
 * Tests the fixed-size records the client shares. A stock code defaults to the US prefix, compares
 * letters without case and stays within its bytes. A stock name is bounded. Default records are
 * all zero bytes. The user record has a group test, an ordering and a bounded name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "StockRecords.h"
#include "UserRecord.h"

namespace {

// Compares the record's bytes with a zeroed array of the same size, so padding counts as well as
// every field.
template <typename T>
bool AllZero(const T& record) {
  static const char zeros[sizeof(T)] = {};
  return std::memcmp(&record, zeros, sizeof(T)) == 0;
}

TEST(StockCodeTest, DefaultIsUsWithoutTickerAndMatchesLowerCase) {
  const StockCode none;
  EXPECT_EQ(none.Text(), "US");
  EXPECT_FALSE(none.HasTicker());
  const StockCode lower("us");
  // Neither is less than the other, so a map treats US and us as one key.
  EXPECT_FALSE(none < lower);
  EXPECT_FALSE(lower < none);
  for (std::size_t i = 2; i < StockCode::kSize; ++i) EXPECT_EQ(none.text[i], 0);
}

TEST(StockCodeTest, CaseDoesNotSplitMapKeys) {
  StockQuoteMap quotes;
  quotes[StockCode("USspy")].lastPrice = 1;
  quotes[StockCode("USSPY")].lastPrice = 2;
  quotes[StockCode("USQQQ")].lastPrice = 3;
  ASSERT_EQ(quotes.size(), 2u);
  const double spy = quotes.at(StockCode("UsSpY")).lastPrice;
  EXPECT_EQ(spy, 2);
  // Map order ignores case, so USQQQ comes before USSPY, and Ticker() is the text after the
  // prefix.
  EXPECT_EQ(quotes.begin()->first.Ticker(), "QQQ");
  EXPECT_TRUE(AllZero(StockQuoteMap()[StockCode("USX")])) << "a new entry is all zero, code too";
}

TEST(StockCodeTest, TextIsBoundedAndTerminated) {
  const struct {
    std::string input;
    std::string kept;
  } cases[] = {
      {"USSPY", "USSPY"},
      {std::string(31, 'A'), std::string(31, 'A')},
      {std::string(40, 'B'), std::string(31, 'B')},
      {std::string("USA\0BC", 6), "USA"},
  };
  for (const auto& c : cases) {
    StockCode code("USOLDTEXTTHATISLONG");
    code.Assign(c.input);
    EXPECT_EQ(code.Text(), c.kept);
    for (std::size_t i = c.kept.size(); i < StockCode::kSize; ++i) EXPECT_EQ(code.text[i], 0) << i;
  }
}

// Both 32-byte texts lack a terminator. Comparison stops at the buffer's end, Text() gives all 32
// bytes, and changing only the last byte decides the order.
TEST(StockCodeTest, ComparesCodesWithoutTerminatorWithinTheirBytes) {
  StockCode a, b;
  std::memset(a.text, 'A', sizeof a.text);
  std::memset(b.text, 'a', sizeof b.text);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_EQ(a.Text().size(), 32u);
  b.text[31] = 'b';
  EXPECT_TRUE(a < b);
}

TEST(StockNameRecordTest, DefaultAndBoundedName) {
  StockNameRecord record;
  EXPECT_EQ(record.code.Text(), "US");
  EXPECT_EQ(record.Name(), "");
  record.SetName(std::string(70, 'n'));
  EXPECT_EQ(record.Name(), std::string(63, 'n'));
  EXPECT_EQ(record.name[63], 0);
}

TEST(RecordsTest, DefaultsAreAllZero) {
  EXPECT_TRUE(AllZero(QuoteSnapshot()));
  EXPECT_TRUE(AllZero(KLineBar()));
  EXPECT_TRUE(AllZero(UserRecord()));
  EXPECT_TRUE(AllZero(PriceLevel()));
}

TEST(UserRecordTest, KindOrderAndName) {
  // An m_UserAttr of 2 makes IsGroup true here; kTradingUser does not.
  UserRecord group, user;
  group.m_UserID = 20;
  group.m_UserAttr = 2;
  user.m_UserID = 10;
  user.m_UserAttr = UserRecord::kTradingUser;
  user.m_UserPurView = 0x13;
  EXPECT_TRUE(group.IsGroup());
  EXPECT_FALSE(user.IsGroup());
  const std::int64_t bits = user.m_UserPurView.bits;  // no reference into the packed record
  EXPECT_EQ(bits, 0x13);

  // GroupMemberMap keys records by m_UserID alone, so a key with the same id and another name adds
  // to the same member list. The user with id 10 sorts before the group with id 20.
  GroupMemberMap groups;
  groups[group].push_back(user);
  UserRecord sameId = group;
  sameId.SetUserName(std::string(100, 'g'));
  groups[sameId].push_back(user);
  ASSERT_EQ(groups.size(), 1u) << "keyed by id alone";
  EXPECT_EQ(groups.begin()->second.size(), 2u);
  EXPECT_TRUE(user < group);
  EXPECT_EQ(sameId.UserName(), std::string(63, 'g'));
}

}  // namespace
