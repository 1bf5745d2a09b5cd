// The matcher's table and walk, the match order, the wizard's keys, the watch list's
// row rules, what becomes of its changes and the date presets, without windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "AskCallback.h"
#include "DateRange.h"
#include "NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID.pb.h"
#include "LocalTime.h"
#include "RomSpell.h"
#include "StockMatch.h"
#include "TextCodec.h"
#include "WatchChange.h"
#include "WatchRows.h"
#include "WizardKeys.h"

namespace {

// Names and keys are written as UTF-8 literals and converted, because the matcher's rows and the
// names it reads are GBK bytes.
std::string Gbk(const char* utf8) { return Utf8ToGbk(utf8); }

// One matcher for every test, built once on first use by the function-local static.
const CRomSpell& Spell() {
  static const CRomSpell spell;
  return spell;
}

// Match takes each length by pointer; lengths are in bytes, so a GBK character counts as 2.
int MatchOf(const std::string& name, const std::string& code, const std::string& key) {
  const int n = static_cast<int>(name.size()), c = static_cast<int>(code.size()), k = static_cast<int>(key.size());
  return Spell().Match(name.c_str(), &n, code.c_str(), &c, key.c_str(), &k);
}

// Rows 0..25 are the letters a..z, and the expected sizes are counted in two-byte characters; rows
// 26..35 are the digits.
TEST(RomSpellTable, RowSizesInCharacters) {
  const int sizes[26] = {70,  308, 417, 316, 49,  205, 294, 323, 4,   520, 198, 474, 284,
                         157, 12,  269, 319, 99,  464, 274, 4,   4,   201, 394, 574, 545};
  for (int i = 0; i < 26; ++i) {
    // i, u and v hold their letter: two ASCII bytes and two full-width characters.
    const bool letterOnly = i == 8 || i == 20 || i == 21;
    // Any other row's byte length is twice its character count; row a, for example, is 2 * 70 =
    // 140 bytes.
    EXPECT_EQ(Spell().Row(i).size(), letterOnly ? 6u : 2u * sizes[i]) << char('a' + i);
  }
  for (int d = 0; d < 10; ++d) {
    // Each digit row is 3 bytes.
    const std::string digit = {char('0' + d), char(0xA3), char(0xB0 + d)};  // ASCII, then full-width
    EXPECT_EQ(Spell().Row(26 + d), digit);
  }
  EXPECT_EQ(Spell().Row(8), Gbk(u8"iIｉＩ"));
  EXPECT_EQ(Spell().Row(35), Gbk(u8"9９"));
}

// Each of the 3,008 level-2 characters stands in exactly one letter row.
TEST(RomSpellTable, EachLevel2CharacterInExactlyOneRow) {
  std::map<std::string, int> seen;
  for (int i = 0; i < 26; ++i) {
    const std::string& row = Spell().Row(i);
    // Steps two bytes at a time, so an ASCII pair such as "iI" is read as one unit and dropped by
    // the lead-byte test.
    for (size_t at = 0; at + 1 < row.size(); at += 2) {
      const unsigned char hi = row[at], lo = row[at + 1];
      if (hi < 0xD8) continue;
      // Lead bytes 0xD8..0xF7 with trail bytes 0xA1..0xFE are the GB2312 level-2 block.
      EXPECT_TRUE(hi <= 0xF7 && lo >= 0xA1 && lo <= 0xFE);
      ++seen[row.substr(at, 2)];
    }
  }
  EXPECT_EQ(seen.size(), 3008u);
  for (const auto& entry : seen) EXPECT_EQ(entry.second, 1);
}

// Only the level-2 part of rows a, e and o is compared, so level-1 characters in those rows do not
// affect the result.
TEST(RomSpellTable, FullLevel2Rows) {
  const std::string a = Gbk(u8"谙坳埯拗捱揞吖嗷嗄嗳岙犴庵廒遨媪嫒骜瑷桉獒暧砹铵锕锿鹌聱螯霭鏊鳌鏖黯");
  const std::string e = Gbk(u8"噩佴诶谔垩苊莪萼蒽摁呃愕迩屙婀珥轭腭铒锇锷鸸鹗颚鲕鳄");
  const std::string o = Gbk(u8"讴噢怄瓯耦");
  auto level2Part = [](const std::string& row) {
    std::string part;
    for (size_t at = 0; at + 1 < row.size(); at += 2)
      if (static_cast<unsigned char>(row[at]) >= 0xD8) part += row.substr(at, 2);
    return part;
  };
  // Splits into two-byte characters and sorts them, so the comparison ignores their order within
  // the row.
  auto sorted = [](const std::string& s) {
    std::vector<std::string> chars;
    for (size_t at = 0; at + 1 < s.size(); at += 2) chars.push_back(s.substr(at, 2));
    std::sort(chars.begin(), chars.end());
    return chars;
  };
  EXPECT_EQ(sorted(level2Part(Spell().Row(0))), sorted(a));
  EXPECT_EQ(sorted(level2Part(Spell().Row(4))), sorted(e));
  EXPECT_EQ(sorted(level2Part(Spell().Row(14))), sorted(o));
}

// For characters with more than one reading, `in` lists the initials CheckInitial must accept and
// `notIn` the ones it must reject; an empty `notIn` means both readings are kept.
TEST(RomSpellTable, PolyphonicAdjustments) {
  struct Case {
    const char* ch;
    const char* in;
    const char* notIn;
  } cases[] = {
      {u8"夯", "b", "h"},  {u8"扒", "p", "b"},  {u8"泊", "bp", ""}, {u8"曾", "c", "z"},  {u8"重", "cz", ""},
      {u8"藏", "z", "c"},  {u8"匙", "s", "c"},  {u8"弹", "t", "d"},  {u8"哦", "e", "o"},  {u8"脯", "p", "f"},
      {u8"咯", "g", "k"},  {u8"蛤", "h", "g"},  {u8"行", "h", "x"},  {u8"会", "k", "h"},  {u8"期", "jq", ""},
      {u8"槛", "k", "j"},  {u8"栖", "x", "q"},  {u8"峙", "s", "z"},  {u8"翟", "z", "d"},  {u8"囤", "t", "d"},
  };
  for (const Case& c : cases) {
    const std::string ch = Gbk(c.ch);
    // CheckInitial takes a row index ('b' - 'a' gives 1) and returns -1 when the character is not
    // in that row.
    for (const char* l = c.in; *l; ++l) EXPECT_GE(Spell().CheckInitial(*l - 'a', ch.c_str()), 0) << c.ch << *l;
    for (const char* l = c.notIn; *l; ++l) EXPECT_LT(Spell().CheckInitial(*l - 'a', ch.c_str()), 0) << c.ch << *l;
  }
}

TEST(RomSpellTable, AliasRows) {
  EXPECT_EQ(Spell().Alias(0), Gbk(u8"aAａＡ"));
  EXPECT_EQ(Spell().Alias(1), Gbk(u8"bBｂＢ8８b"));
  EXPECT_EQ(Spell().Alias(11), Gbk(u8"lLｌＬ6６0０"));
  EXPECT_EQ(Spell().Alias(18), Gbk(u8"sSｓＳ3３4４"));
  EXPECT_EQ(Spell().Alias(24), Gbk(u8"yYｙＹ1１"));
  for (int d = 26; d < 36; ++d) EXPECT_TRUE(Spell().Alias(d).empty());
  // Indexes outside 0..35 return -1.
  EXPECT_EQ(Spell().CheckInitial(-1, "aA"), -1);
  EXPECT_EQ(Spell().CheckInitial(36, "aA"), -1);
  EXPECT_EQ(Spell().CheckInitial(0, Gbk(u8"ａ").c_str()), 0);
  // The second character of row a sits at byte 2; a pair straddling two is not found.
  const std::string& rowA = Spell().Row(0);
  EXPECT_EQ(Spell().CheckInitial(0, rowA.c_str() + 2), 2);
  // Starting one byte in pairs the first character's trail byte with the second's lead byte, which
  // is not found.
  EXPECT_EQ(Spell().CheckInitial(0, rowA.c_str() + 1), -1);
}

// Match gives 0 when the key matches from the start of the name, its initials or the code, 10 when
// it matches only further in, and -1 when there is no match.
TEST(RomSpellMatch, Cases) {
  const std::string apple = Gbk(u8"苹果公司"), bank = Gbk(u8"中国银行");
  struct Case {
    std::string name, code, key;
    int expected;
  } cases[] = {
      {apple, "USAAPL", "AAPL", 10},                 // a ticker is found inside the code
      {apple, "USAAPL", "US", 0},                    // every code begins with US
      {"Atlas Holdings", "USZZZ", "US", 0},
      {apple, "USAAPL", "PG", 0},                    // P for 苹, G for 果
      {apple, "USAAPL", "pg", 0},                    // lower-case letters read as upper case
      {apple, "USAAPL", "GS", 10},                   // skips 苹
      {apple, "USAAPL", "PG ", -1},                  // a trailing space never matches in the walk
      {apple, "USAAPL", "PGX", -1},
      {bank, "USBOC", "ZGYH", 0},
      {bank, "USBOC", "ZGYX", -1},                   // 行 is read hang here, not xing
      {bank, "USBOC", "YH", 10},
      {apple, "USAAPL", Gbk(u8"苹果"), 0},           // the name begins with the key
      {apple, "USAAPL", Gbk(u8"果"), 10},
      {"X" + apple, "USAAPL", Gbk(u8"苹"), -1},      // found at an odd byte offset
      {"XY" + apple, "USAAPL", Gbk(u8"苹"), 10},
      {"A8C", "USZ", "8", 0},                        // a digit matches the ASCII byte only
      {Gbk(u8"AＢ８"), "USZ", "8", -1},              // not its full-width form
      {Gbk(u8"８号"), "USZ", "B", 0},                // 8 is read ba
      {Gbk(u8"５号"), "USZ", "W", 0},                // 5 is read wu
      {Gbk(u8"１号"), "USZ", "Y", 0},
      {Gbk(u8"Ｍ公司"), "USZ", "MG", 0},             // a full-width letter stands for itself
      {"Atlas Holdings", "USZZZ", "H", 0},           // plain text
      {"   ", "USZZZ", "H", -1},                     // all spaces
      {"", "USAAPL", "A", -1},
      {apple, "USAAPL", "", -1},
      {"AB", "USZZZ", "ABC", -1},                    // a key longer than the name
  };
  for (const Case& c : cases) EXPECT_EQ(MatchOf(c.name, c.code, c.key), c.expected) << c.key << " / " << c.code;

  // Null pointers and a zero key length each return -1.
  int zero = 0, one = 1;
  EXPECT_EQ(Spell().Match(nullptr, &one, "USA", &one, "A", &one), -1);
  EXPECT_EQ(Spell().Match("A", &one, "USA", &one, nullptr, &one), -1);
  EXPECT_EQ(Spell().Match("A", &one, "USA", &one, "A", &zero), -1);
  EXPECT_EQ(Spell().Match("A", nullptr, "USA", &one, "A", &one), -1);
}

// Builds records through Assign and SetName, keeping the given order, as CollectMatches reads
// them.
std::list<StockNameRecord> Table(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::list<StockNameRecord> table;
  for (const auto& row : rows) {
    StockNameRecord record;
    record.code.Assign(row.first);
    record.SetName(row.second);
    table.push_back(record);
  }
  return table;
}

// Ticker() drops the code's two-character prefix, so "USAAPL" gives "AAPL".
std::vector<std::string> Tickers(const std::vector<StockMatch>& matches) {
  std::vector<std::string> out;
  for (const StockMatch& m : matches) out.push_back(m.code.Ticker());
  return out;
}

TEST(StockMatchOrder, TickersBeginningWithTheKeyFirstShortestFirst) {
  const auto table = Table({{"USAAPL", "Apple"}, {"USA", "Agilent"}, {"USAA", "Alcoa"}, {"USBA", "Boeing"}});
  std::vector<StockMatch> rows = CollectMatches(Spell(), table, "A", MatchText::kTickerAndName);
  OrderMatches(&rows, "A");
  // With key "A", A, AA and AAPL fall in buckets 1, 2 and 4, and BA in kSize + 2, so BA comes last
  // although it is as short as AA.
  EXPECT_EQ(Tickers(rows), (std::vector<std::string>{"A", "AA", "AAPL", "BA"}));
  // kTickerAndName puts the ticker, a space, then the name.
  EXPECT_EQ(rows[2].text, "AAPL Apple");
}

TEST(StockMatchOrder, WizardKeyAA) {
  const auto table = Table({{"USBAAB", Gbk(u8"安安公司")},  // AA by initials and in its code
                            {"USQQ", Gbk(u8"爱奥科技")},    // AA by initials only
                            {"USAAPL", "Apple"},
                            {"USAA", "Alcoa"},
                            {"USZZ", "Zeta"}});
  std::vector<StockMatch> rows = CollectMatches(Spell(), table, "AA", MatchText::kName);
  OrderMatches(&rows, "AA");
  // QQ matches only by its name's initials and BAAB only later in its code, so both go in the
  // second group, with QQ first as the shorter ticker; Zeta does not match.
  EXPECT_EQ(Tickers(rows), (std::vector<std::string>{"AA", "AAPL", "QQ", "BAAB"}));
  // kName keeps the name alone.
  EXPECT_EQ(rows[2].text, Gbk(u8"爱奥科技"));
}

TEST(StockMatchOrder, PrefixOfEveryCodeMatchesTheWholeTable) {
  const auto table = Table({{"USAAPL", "Apple"}, {"USX", Gbk(u8"中国银行")}, {"USQQQ", "Q"}, {"USBRK.B", "B"}});
  // Every code begins with US, so each of these keys matches all four rows through the code.
  for (const char* key : {"U", "S", "US"}) {
    std::vector<StockMatch> rows = CollectMatches(Spell(), table, key, MatchText::kName);
    EXPECT_EQ(rows.size(), table.size()) << key;
  }
}

TEST(WizardKeys, TriggerKeys) {
  struct Case {
    unsigned vk;
    const char* text;
  } cases[] = {{'A', "A"}, {'Z', "Z"}, {'0', "0"}, {'9', "9"}, {96, "0"}, {101, "5"}, {105, "9"},
               {64, ""},   {91, ""},   {47, ""},   {58, ""},  {106, ""}, {13, ""},  {32, ""}};
  for (const Case& c : cases) EXPECT_EQ(WizardTriggerText(c.vk), c.text) << c.vk;
}

TEST(WizardKeys, RowSteps) {
  // Up from row 0 or from no mark (-1) does not move; Down stops at count - 1 and on an empty
  // list.
  EXPECT_EQ(WizardRowAbove(0), -1);
  EXPECT_EQ(WizardRowAbove(-1), -1);
  EXPECT_EQ(WizardRowAbove(3), 2);
  EXPECT_EQ(WizardRowBelow(2, 3), -1);
  EXPECT_EQ(WizardRowBelow(0, 0), -1);
  EXPECT_EQ(WizardRowBelow(1, 3), 2);
  EXPECT_EQ(WizardPickedCode(std::string(29, 'X')), "US" + std::string(29, 'X'));
  // Tickers are cut to 29 characters, so the code is at most 31.
  EXPECT_EQ(WizardPickedCode(std::string(35, 'X')), "US" + std::string(29, 'X'));
}

TEST(WatchRows, SlideDirection) {
  struct Case {
    const char* shown;
    double price;
    WatchSlide slide;
  } cases[] = {
      {"10.000", 9.990, kWatchSlideFell},   {"10.000", 9.99995, kWatchSlideFell},
      {"10.000", 10.00005, kWatchNoSlide},  {"10.000", 10.001, kWatchSlideRose},
      {"--", 10.001, kWatchNoSlide},        {"", 5.0, kWatchNoSlide},
      {"10.000", 10.000, kWatchNoSlide},
  };
  for (const Case& c : cases) EXPECT_EQ(WatchSlideFor(c.shown, c.price), c.slide) << c.shown << " " << c.price;
}

TEST(WatchRows, Cells) {
  struct Case {
    double price, prevClose;
    const char* priceText;
    const char* changeText;
    ColorRef color;
  } cases[] = {
      {10.5, 10, "10.500", "+5.00%", 0x00AB00}, {9.5, 10, "9.500", "-5.00%", 0x0000FF},
      {10, 10, "10.000", "0.00%", 0xFFFFFF},    {0, 10, "--", "--", 0xFFFFFF},
      {0.001, 10, "--", "--", 0xFFFFFF},        {3.25, 0, "3.250", "--", 0xFFFFFF},
  };
  for (const Case& c : cases) {
    const WatchCells cells = WatchCellsFor(c.price, c.prevClose);
    EXPECT_EQ(cells.price, c.priceText);
    EXPECT_EQ(cells.change, c.changeText);
    EXPECT_EQ(cells.color, c.color) << c.price;
  }
}

// Runs with TZ=CST-8: local dates are those of UTC+8.
// A change made is followed by the server's list; one lost with the link says so and
// waits for the reconnect; one the server refused leaves the list as it is.
TEST(WatchChange, EffectOfEachOutcome) {
  // A default reply has error code 0 and counts as done; `refused` carries a non-zero code.
  ZQ::ZQ_NQR_ASK_USACLEAR_UPDATE_SELF_STOCKID_RES done, refused;
  refused.set_m_errcode(7);
  const std::string doneBytes = done.SerializeAsString(), refusedBytes = refused.SerializeAsString();
  const struct {
    const char* what;
    std::string payload;
    std::int64_t result;
    WatchChangeEffect effect;
  } cases[] = {
      {"done", doneBytes, kAskReplied, kWatchChangeRefetch},
      {"refused", refusedBytes, kAskReplied, kWatchChangeNone},
      {"unreadable", std::string("\xff\xff\xff", 3), kAskReplied, kWatchChangeRefetch},
      {"malformed", refusedBytes, kAskMalformedReply, kWatchChangeRefetch},
      {"written, then the link dropped", "", kAskOutcomeUnknown, kWatchChangeLost},
      {"queued, then the link dropped", "", kAskNotSent, kWatchChangeLost},
      {"a refused reply's bytes with a lost outcome", refusedBytes, kAskOutcomeUnknown, kWatchChangeLost},
  };
  // A lost outcome wins over any payload, and an unreadable or malformed reply asks for the list
  // again, the same as a done change.
  for (const auto& c : cases) EXPECT_EQ(WatchChangeEffectOf(c.payload, c.result), c.effect) << c.what;
}

TEST(DatePresets, FixedDate) {
  std::tm noon = {};
  noon.tm_year = 2026 - 1900;
  noon.tm_mon = 2;
  noon.tm_mday = 9;
  noon.tm_hour = 12;
  // -1 lets mktime decide whether daylight time applies.
  noon.tm_isdst = -1;
  const std::int64_t now = std::mktime(&noon);
  const DateRange today = PresetRange(DatePreset::kToday, now);
  // 今日 gives (0, 0); the search strip then shows the current time in its pickers.
  EXPECT_EQ(today.from, 0);
  EXPECT_EQ(today.to, 0);
  const DateRange week = PresetRange(DatePreset::kWeek, now);
  // TimeToYmd yields a yyyymmdd integer; the week range starts 7 days before the end day.
  EXPECT_EQ(TimeToYmd(&week.from), 20260302);
  EXPECT_EQ(TimeToYmd(&week.to), 20260309);
  const DateRange month = PresetRange(DatePreset::kMonth, now);
  // The month range spans 30 days back rather than to the same day of the previous month.
  EXPECT_EQ(TimeToYmd(&month.from), 20260207);
  EXPECT_EQ(TimeToYmd(&month.to), 20260309);
}

}  // namespace
