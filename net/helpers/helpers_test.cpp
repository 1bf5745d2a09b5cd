// Runs with TZ=CST-8: the local dates below are those of a UTC+8 machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "CodeText.h"
#include "HostPort.h"
#include "LocalTime.h"
#include "PriceColor.h"
#include "TextCodec.h"
#include "UsEasternTime.h"

namespace {

// Each case is a UTC instant near a daylight edge, paired with the New York clock it must show.
// The last and first seconds either side of both 2018 switches catch boundary errors, and the 2020
// cases check a second year's Sunday arithmetic.
TEST(UsEasternTimeTest, ClockAndLabelAcrossDaylightEdges) {
  const struct {
    std::int64_t utc;
    const char* what;
    int year, month, day, hour, minute, second;
    bool daylight;
  } cases[] = {
      {1520751599, "2018-03-11 01:59:59, last second of standard time", 2018, 3, 11, 1, 59, 59, false},
      {1520751600, "2018-03-11 02:00 jumps to 03:00", 2018, 3, 11, 3, 0, 0, true},
      {1520164800, "first Sunday of March", 2018, 3, 4, 7, 0, 0, false},
      {1523793600, "mid April", 2018, 4, 15, 8, 0, 0, true},
      {1539604800, "October", 2018, 10, 15, 8, 0, 0, true},
      {1541246400, "Saturday before the first Sunday of November", 2018, 11, 3, 8, 0, 0, true},
      {1541311199, "2018-11-04 01:59:59 daylight", 2018, 11, 4, 1, 59, 59, true},
      {1541311200, "2018-11-04 02:00 falls back to 01:00", 2018, 11, 4, 1, 0, 0, false},
      {1546311600, "New Year in UTC, still the old year in New York", 2018, 12, 31, 22, 0, 0, false},
      {1583650799, "2020-03-08 01:59:59", 2020, 3, 8, 1, 59, 59, false},
      {1583650800, "2020-03-08 03:00", 2020, 3, 8, 3, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsUsDaylightTime(&c.utc), c.daylight);
    const std::tm wall = UsEasternWallClock(c.utc);
    EXPECT_EQ(wall.tm_year + 1900, c.year);
    EXPECT_EQ(wall.tm_mon + 1, c.month);
    EXPECT_EQ(wall.tm_mday, c.day);
    EXPECT_EQ(wall.tm_hour, c.hour);
    EXPECT_EQ(wall.tm_min, c.minute);
    EXPECT_EQ(wall.tm_sec, c.second);
    EXPECT_EQ(wall.tm_isdst, c.daylight ? 1 : 0);

    // The shifted time, rendered in this machine's zone, shows the same clock.
    const std::int64_t shifted = ToUsEasternTime(&c.utc);
    EXPECT_EQ(c.utc - shifted, (c.daylight ? 12 : 13) * 3600);
    std::tm local{};
    // Rendering the shifted value locally must reproduce the day, hour and minute of the computed
    // wall clock.
    ASSERT_TRUE(LocalFields(shifted, &local));
    EXPECT_EQ(local.tm_mday, c.day);
    EXPECT_EQ(local.tm_hour, c.hour);
    EXPECT_EQ(local.tm_min, c.minute);
  }
  // One second short of a full day is below ToUsEasternTime's cut-off, so it gives 0.
  const std::int64_t early = 86399;
  EXPECT_EQ(ToUsEasternTime(&early), 0);
}

// 1520697600 is 16:00 UTC on 2018-03-10, which at UTC+8 is the local midnight starting the 11th,
// so one second earlier is still the 10th. Both 999 and -5 fall under the 1000 cut-off.
TEST(LocalTimeTest, DatesOfALocalDay) {
  const struct {
    std::int64_t t;
    int ymd;
  } cases[] = {
      {999, 0}, {1000, 19700101}, {1520697599, 20180310}, {1520697600, 20180311}, {-5, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeToYmd(&c.t), c.ymd) << c.t;

  // evening and midnight straddle a local date change, while midnight and eight hours later share
  // one date.
  const std::int64_t evening = 1520697599, midnight = 1520697600, morning = 1520697600 + 8 * 3600;
  EXPECT_FALSE(IsSameDay(&evening, &midnight));
  EXPECT_TRUE(IsSameDay(&midnight, &morning));
}

// 10.0005 lies inside the dead band and 10.002 outside it. Differences of exactly ±0.001 stay flat
// because both comparisons are strict.
TEST(PriceColorTest, ThresholdIsStrictOnBothSides) {
  const struct {
    double value, reference;
    ColorRef light, dark;
  } cases[] = {
      {10.0005, 10, 0xFFFFFF, 0x000000}, {10.002, 10, 0x00AB00, 0x00A90C}, {9.998, 10, 0x0000FF, 0x0000FF},
      {0.001, 0, 0xFFFFFF, 0x000000},    {-0.001, 0, 0xFFFFFF, 0x000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChangeColor(c.value, c.reference), c.light) << c.value;
    EXPECT_EQ(ChangeColorDark(c.value, c.reference), c.dark) << c.value;
  }
}

TEST(HostPortTest, SplitsOrLeavesUntouched) {
  const struct {
    const char* text;
    bool split;
    const char* host;
    std::uint16_t port;
  } cases[] = {
      {"1.2.3.4:8080", true, "1.2.3.4", 8080},
      {"10.0.0.1:65535", true, "10.0.0.1", 65535},
      {" 10.0.0.1:80 ", true, " 10.0.0.1", 80},
      {"10.0.0.1:abc", true, "10.0.0.1", 0},
      {"10.0.0.1:+80x", true, "10.0.0.1", 80},
      {"a.b.c:99", false, "", 0},  // 8 characters
      {"localhost", false, "", 0},
      {":12345678", false, "", 0},
      {"10.0.0.1:65536", false, "", 0},
      {"10.0.0.1:4294967376", false, "", 0},  // would wrap to 80
      {"10.0.0.1:99999999999999999999", false, "", 0},
      {"10.0.0.1:-1", false, "", 0},
  };
  for (const auto& c : cases) {
    // No successful case produces these values, so an untouched output can be told apart from a
    // written one.
    std::string host = "untouched";
    std::uint16_t port = 7;
    EXPECT_EQ(SplitHostPort(c.text, &host, &port), c.split) << c.text;
    EXPECT_EQ(host, c.split ? c.host : "untouched") << c.text;
    EXPECT_EQ(port, c.split ? c.port : 7) << c.text;
  }
}

// Checks the first and last entry of every table, gaps such as order statuses 5 and 6, both ends
// of each fund-flow run, and the weekday placeholder on either side of 1..7.
TEST(CodeTextTest, EdgesOfEachTable) {
  const struct {
    const char* (*table)(int);
    int code;
    const char* text;
  } cases[] = {
      {DirectionText, 1, "买入"},       {DirectionText, 6, "平仓"},        {DirectionText, 0, "未知类型"},
      {DirectionText, 7, "未知类型"},   {OrderStatusText, 0, "已报"},      {OrderStatusText, 3, "当日成交"},
      {OrderStatusText, 5, "未知类型"}, {OrderStatusText, 6, "未知类型"},  {OrderStatusText, 9, "暂停"},
      {OrderStatusText, 10, "未知类型"}, {OrderTypeText, 1, "市价"},       {OrderTypeText, 2, "限价"},
      {OrderTypeText, 0, "未知类型"},   {FundFlowTypeText, 0, "不存在的类型"}, {FundFlowTypeText, 12, "转托转出"},
      {FundFlowTypeText, 13, "转托转出"}, {FundFlowTypeText, 35, "卖空"},  {FundFlowTypeText, 36, "未知类型"},
      {FundFlowTypeText, -1, "未知类型"}, {FundFlowTypeText, 999, "未知类型"}, {FundFlowTypeText, 1000, "现金转入"},
      {FundFlowTypeText, 1016, "负债减少"}, {FundFlowTypeText, 1017, "未知类型"}, {WeekdayText, 1, "星期日"},
      {WeekdayText, 7, "星期六"},       {WeekdayText, 0, "星期几"},        {WeekdayText, 8, "星期几"},
  };
  // STREQ compares contents, because the functions return pointers into their own tables.
  for (const auto& c : cases) EXPECT_STREQ(c.table(c.code), c.text) << c.code;
}

const char kUtf8[] = "\xe4\xb9\xb0\xe5\x85\xa5 A";  // "买入 A"
// The expected GBK bytes for kUtf8, spelled as escapes so the test does not depend on how narrow
// literals are encoded.
const char kGbk[] = "\xc2\xf2\xc8\xeb A";

TEST(TextCodecTest, GbkAndUtf8RoundTrip) {
  EXPECT_EQ(Utf8ToGbk(kUtf8), kGbk);
  EXPECT_EQ(GbkToUtf8(kGbk), kUtf8);
  // Empty input must give empty output, not a failure.
  EXPECT_EQ(Utf8ToGbk(""), "");
}

// The buffer is pre-filled with '#'. This shows both that the tail up to size is zeroed and that
// nothing is written past the buffer.
TEST(TextCodecTest, InPlaceConversionStaysInsideTheBuffer) {
  const struct {
    std::string input;  // the buffer's first `size` bytes, terminated or not
    int size;
    const char* expected;
  } cases[] = {
      {std::string(kUtf8, sizeof kUtf8), 32, kGbk},
      {std::string(kUtf8, 8), 8, kGbk},                // no room for a NUL in the input
      {"abcd", 4, "abc"},                              // the result is cut to size - 1
      {"abc\xc3\xa9", 5, "abc"},                      // "é" is two GBK bytes: not cut in half
      {"ab\xc3\xa9", 5, "ab\xa8\xa6"},
  };
  for (const auto& c : cases) {
    char buffer[40];
    std::memset(buffer, '#', sizeof buffer);
    std::memcpy(buffer, c.input.data(), c.input.size() < 40 ? c.input.size() : 40);
    // In the last case the fifth byte is a '#' left from the fill. With no NUL in range, it is
    // read as text and then dropped by the size - 1 cut.
    Utf8ToAnsi(buffer, c.size);
    EXPECT_STREQ(buffer, c.expected) << c.size;
    for (int i = static_cast<int>(std::strlen(c.expected)); i < c.size; ++i) EXPECT_EQ(buffer[i], 0);
    // This byte lies past both the input and the buffer, so it must still hold its '#'.
    EXPECT_EQ(buffer[std::max(c.input.size(), static_cast<std::size_t>(c.size))], '#')
        << "nothing written past the buffer";
  }
}

}  // namespace
