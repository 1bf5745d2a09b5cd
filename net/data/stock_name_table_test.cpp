/*
 * Tests the stock name table and its file. A protobuf reply is parsed, its names are converted to
 * GBK and merged into the table by code, and the whole map goes to a callback; here that callback
 * writes the file. The file is then checked byte for byte and loaded back. Each test works in its
 * own temporary folder, removed afterwards. Failure cases check that a refused reply or an
 * unwritable temporary changes neither table nor file, and that loading rejects a count that does
 * not match the file's size.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <string>
#include <thread>

#include "NQR_ASK_ALL_STOCKNAME.pb.h"
#include "StockNameFile.h"
#include "StockNameTable.h"

namespace {

namespace fs = boost::filesystem;
using Reply = ZQ::ZQ_NQR_ASK_ALL_STOCKNAME_RES;

constexpr std::uint32_t kDate = 20161206;
// "苹果公司" in UTF-8 and in GBK.
const std::string kAppleUtf8 = "\xe8\x8b\xb9\xe6\x9e\x9c\xe5\x85\xac\xe5\x8f\xb8";
const std::string kAppleGbk = "\xc6\xbb\xb9\xfb\xb9\xab\xcb\xbe";

// Zero-pads five digits (Code(42) is USS00042), so text order equals numeric order.
std::string Code(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "USS%05d", i);
  return text;
}

void AddName(Reply* reply, const std::string& code, const std::string& name) {
  auto* item = reply->add_m_stocknameary();
  item->set_m_stockid(code);
  item->set_m_stockname(name);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads four bytes at `at` as a little-endian unsigned number, the header's layout: the date at 0
// and the count at 4.
std::uint32_t Uint32At(const std::string& bytes, std::size_t at) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

class StockNameTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Names the folder after the steady clock's count, so each test gets a fresh one.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = fs::temp_directory_path() / ("stocknames-" + std::to_string(stamp));
    fs::create_directories(dir_);
    path_ = (dir_ / "stockname.data").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes whatever map the table hands to the callback into the test's file. An ASSERT inside the
  // lambda returns from the lambda only, so the test itself goes on.
  StockNameTable::ApplyResult Apply(const std::string& payload) {
    return table_.ApplyReply(payload, [this](const StockNameTable::Map& map) {
      ASSERT_TRUE(WriteStockNameFile(path_, kDate, map));
    });
  }

  fs::path dir_;
  std::string path_;
  StockNameTable table_;
};

TEST_F(StockNameTableTest, ThirtyThousandNamesWithCaseVariantsFileTheTableInCodeOrder) {
  Reply reply;
  // Codes are added in descending order, so any ascending order in the file must come from the
  // table.
  for (int i = 29999; i >= 0; --i) AddName(&reply, Code(i), "Name " + std::to_string(i));
  AddName(&reply, "USABC", "First");
  AddName(&reply, "usabc", kAppleUtf8);  // same code in other letters: one entry
  ASSERT_EQ(Apply(reply.SerializeAsString()), StockNameTable::ApplyResult::kApplied);

  ASSERT_EQ(table_.Size(), 30001u);
  StockNameRecord found;
  ASSERT_TRUE(table_.Find(&found, StockCode("UsAbC")));
  EXPECT_EQ(found.code.Text(), "usabc") << "the record is the last one received";
  EXPECT_EQ(found.Name(), kAppleGbk) << "names are kept in GBK";
  EXPECT_EQ(table_.Snapshot()->find(StockCode("USABC"))->first.Text(), "USABC") << "the key keeps its first spelling";

  const std::string file = ReadFile(path_);
  // An eight-byte header (date, count) is followed by one 96-byte record per entry. usabc comes
  // first because comparison ignores case, and 'a' sorts before 'S'.
  ASSERT_EQ(file.size(), 8 + 96 * 30001u);
  EXPECT_EQ(Uint32At(file, 0), kDate);
  EXPECT_EQ(Uint32At(file, 4), 30001u);
  StockNameRecord first, last;
  std::memcpy(&first, file.data() + 8, 96);
  std::memcpy(&last, file.data() + file.size() - 96, 96);
  EXPECT_EQ(first.code.Text(), "usabc");
  EXPECT_EQ(last.code.Text(), Code(29999));
  // A successful write leaves no temporary beside the file.
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));

  std::uint32_t date = 0;
  StockNameTable::Map loaded;
  std::string error;
  ASSERT_TRUE(LoadStockNameFile(path_, &date, &loaded, &error)) << error;
  EXPECT_EQ(date, kDate);
  ASSERT_EQ(loaded.size(), 30001u);
  // Loading and writing again must reproduce the file exactly, so a load keeps every record's
  // order and bytes.
  ASSERT_TRUE(WriteStockNameFile(path_ + ".again", kDate, loaded));
  EXPECT_EQ(ReadFile(path_ + ".again"), file) << "read back and written again, byte for byte";
}

// The second reply only replaces USBBB's name. USAAA from the first reply survives, and the file
// counts two entries.
TEST_F(StockNameTableTest, ALaterReplyOverwritesAndKeepsCodesItLacks) {
  Reply first, second;
  AddName(&first, "USAAA", "a1");
  AddName(&first, "USBBB", "b1");
  AddName(&second, "USBBB", "b2");
  ASSERT_EQ(Apply(first.SerializeAsString()), StockNameTable::ApplyResult::kApplied);
  ASSERT_EQ(Apply(second.SerializeAsString()), StockNameTable::ApplyResult::kApplied);
  // The list starts with one default record, so three entries means two were appended after it, in
  // code order.
  std::list<StockNameRecord> all(1);  // appended to, not emptied
  table_.AppendAll(&all);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ((++all.begin())->Name(), "a1");
  EXPECT_EQ(all.back().Name(), "b2");
  EXPECT_EQ(Uint32At(ReadFile(path_), 4), 2u);
}

TEST_F(StockNameTableTest, AFailedOrUnparsableReplyChangesNeitherTableNorFile) {
  Reply good;
  AddName(&good, "USAAA", "kept");
  ASSERT_EQ(Apply(good.SerializeAsString()), StockNameTable::ApplyResult::kApplied);
  const std::string before = ReadFile(path_);

  // A reply carrying an error code is refused even though its items parse. A payload cut by three
  // bytes, and three 0xff bytes, both fail to parse.
  Reply failed;
  failed.set_m_errcode(3);
  AddName(&failed, "USAAA", "lost");
  AddName(&failed, "USNEW", "lost");
  Reply partial;
  AddName(&partial, "USAAA", "lost");
  AddName(&partial, "USNEW", "lost");
  std::string cut = partial.SerializeAsString();
  cut.resize(cut.size() - 3);

  const struct {
    const char* name;
    std::string payload;
    StockNameTable::ApplyResult result;
  } cases[] = {
      {"server error", failed.SerializeAsString(), StockNameTable::ApplyResult::kServerError},
      {"cut payload", cut, StockNameTable::ApplyResult::kUnparsable},
      {"garbage", "\xff\xff\xff", StockNameTable::ApplyResult::kUnparsable},
  };
  // After each refused reply the old name stays, the new code is absent, and the file keeps its
  // bytes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Apply(c.payload), c.result);
    StockNameRecord record;
    ASSERT_TRUE(table_.Find(&record, StockCode("USAAA")));
    EXPECT_EQ(record.Name(), "kept");
    EXPECT_FALSE(table_.Find(&record, StockCode("USNEW")));
    EXPECT_EQ(ReadFile(path_), before);
  }
}

// The file is replaced through a temporary beside it: when that cannot be written the
// call fails and the old file keeps its bytes.
TEST_F(StockNameTableTest, AnUnwritableTemporaryFailsAndLeavesTheOldFile) {
  StockNameTable::Map old, fresh;
  old[StockCode("USOLD")] = MakeStockNameRecord("USOLD", "old");
  fresh[StockCode("USNEW")] = MakeStockNameRecord("USNEW", "new");
  ASSERT_TRUE(WriteStockNameFile(path_, 20160101, old));
  const std::string before = ReadFile(path_);
  fs::create_directories(path_ + ".tmp");  // the temporary's name is taken by a folder
  EXPECT_FALSE(WriteStockNameFile(path_, 20240102, fresh));
  EXPECT_EQ(ReadFile(path_), before);
  fs::remove_all(path_ + ".tmp");
  EXPECT_TRUE(WriteStockNameFile(path_, 20240102, fresh)) << "and it can fail for that reason only";
  EXPECT_NE(ReadFile(path_), before);
}

TEST_F(StockNameTableTest, ServerTextsAreBoundedAndTerminated) {
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += kAppleUtf8.substr(0, 3);  // 40 × "苹": 80 bytes in GBK
  Reply reply;
  AddName(&reply, "US" + std::string(40, 'X'), longName);
  AddName(&reply, "", "no code");
  ASSERT_EQ(Apply(reply.SerializeAsString()), StockNameTable::ApplyResult::kApplied);
  ASSERT_EQ(table_.Size(), 1u) << "an item without a code is dropped";
  // The long code is cut to 31 bytes (US plus 29 X) with a NUL last. The 80-byte name of 40
  // two-byte characters is cut to 31 characters, 62 bytes, because a 32nd character would leave no
  // room for the terminator in 64 bytes.
  const StockNameRecord record = table_.Snapshot()->begin()->second;
  EXPECT_EQ(record.code.Text(), "US" + std::string(29, 'X'));
  EXPECT_EQ(record.code.text[31], '\0');
  EXPECT_EQ(record.Name().size(), 62u) << "cut between characters, room for the NUL";
  EXPECT_EQ(record.name[62], '\0');
  EXPECT_EQ(record.name[63], '\0');
}

// On a miss, Find leaves the output all zero bytes, overwriting the name set before.
TEST_F(StockNameTableTest, AnUnknownCodeGivesAnAllZeroRecord) {
  StockNameRecord record;
  record.SetName("stale");
  EXPECT_FALSE(table_.Find(&record, StockCode("USNONE")));
  static const char zeros[96] = {};
  EXPECT_EQ(std::memcmp(&record, zeros, 96), 0);
}

TEST_F(StockNameTableTest, LoadingChecksTheCountAgainstTheFileSize) {
  StockNameTable::Map two;
  two[StockCode("USA")] = MakeStockNameRecord("USA", "a");
  two[StockCode("USB")] = MakeStockNameRecord("USB", "b");
  ASSERT_TRUE(WriteStockNameFile(path_, kDate, two));
  const std::string good = ReadFile(path_);

  // These are three broken headers or records. The first has a count of 3 with room for two
  // records. The second sets the count's top byte to 0x7f, asking for far more records than the
  // file holds. The third overwrites the first record with Z, which leaves no terminators; loading
  // accepts it and terminates both fields.
  std::string badCount = good;
  badCount[4] = 3;
  std::string huge = good;
  huge[7] = '\x7f';
  // A record whose fields lack their terminators.
  std::string unterminated = good;
  std::memset(&unterminated[8], 'Z', 96);

  const struct {
    const char* name;
    std::string bytes;
    bool loads;
  } cases[] = {
      {"good", good, true},
      {"empty", "", false},
      {"header cut", good.substr(0, 6), false},
      {"record cut", good.substr(0, good.size() - 1), false},
      {"count too high", badCount, false},
      {"count far too high", huge, false},
      {"unterminated fields", unterminated, true},
  };
  // Each case rewrites the file. A failed load must give an error text and leave the date and the
  // prefilled map untouched. A good load replaces both, dropping USOLD.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << c.bytes;
    std::uint32_t date = 7;
    StockNameTable::Map table;
    table[StockCode("USOLD")] = StockNameRecord();
    std::string error;
    EXPECT_EQ(LoadStockNameFile(path_, &date, &table, &error), c.loads);
    if (!c.loads) {
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(date, 7u);
      EXPECT_EQ(table.size(), 1u);
      continue;
    }
    EXPECT_EQ(date, kDate);
    ASSERT_EQ(table.size(), 2u);
    for (const auto& entry : table) {
      EXPECT_EQ(entry.second.code.text[31], '\0');
      EXPECT_EQ(entry.second.name[63], '\0');
    }
  }
  std::uint32_t date = 0;
  StockNameTable::Map table;
  std::string error;
  // A missing file fails to load as well.
  EXPECT_FALSE(LoadStockNameFile((dir_ / "missing").string(), &date, &table, &error));
}

// Readers on another thread while replies are applied, as the views look names up while
// the list arrives. Run it under the thread sanitizer.
TEST_F(StockNameTableTest, LookupsDuringUpdatesSeeWholeTables) {
  // The writer alternates replies of 10 and 2000 codes. Merging never removes codes, so the reader
  // may see 0, 10 or 2000 entries but never a part of a table, and code 5 is found once anything
  // is.
  Reply small, large;
  for (int i = 0; i < 10; ++i) AddName(&small, Code(i), "n");
  for (int i = 0; i < 2000; ++i) AddName(&large, Code(i), "n");
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 50; ++i) Apply((i % 2 ? large : small).SerializeAsString());
    done = true;
  });
  while (!done) {
    const bool filled = table_.Size() > 0;  // codes are never removed
    StockNameRecord record;
    const bool found = table_.Find(&record, StockCode(Code(5)));
    EXPECT_TRUE(found || !filled);
    std::list<StockNameRecord> all;
    table_.AppendAll(&all);
    EXPECT_TRUE(all.empty() || all.size() == 10 || all.size() == 2000) << all.size();
  }
  writer.join();
  // Every large reply leaves all 2000 codes in place, and later small replies only overwrite ten
  // of them.
  EXPECT_EQ(table_.Size(), 2000u);
}

}  // namespace
