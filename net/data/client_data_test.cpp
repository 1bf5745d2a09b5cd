/*
 * Tests three client data helpers: choosing the machine's hardware address and IP from its
 * adapters, storing and announcing the newest quote, and copying GBK text into a fixed buffer
 * without splitting a character. Table cases run in loops under SCOPED_TRACE, so a failure names
 * its case.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "GbkFixedText.h"
#include "MachineIdentity.h"
#include "QuoteBook.h"
#include "counting_notice.h"

namespace {

AdapterInfo Adapter(bool ethernet, std::vector<std::uint8_t> mac, std::vector<std::string> ips) {
  AdapterInfo adapter;
  adapter.ethernet = ethernet;
  adapter.address = std::move(mac);
  adapter.ips = std::move(ips);
  return adapter;
}

TEST(MachineIdentityTest, FirstEthernetAdapterWithAnAddressSuppliesBothTexts) {
  const std::vector<std::uint8_t> a = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
  const std::vector<std::uint8_t> b = {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01};
  const struct {
    const char* name;
    std::vector<AdapterInfo> adapters;
    std::string mac;
    std::string ip;
  } cases[] = {
      {"none", {}, "", ""},
      {"no ethernet", {Adapter(false, a, {"10.0.0.1"})}, "", ""},
      {"skips other kinds", {Adapter(false, b, {"10.0.0.2"}), Adapter(true, a, {"10.0.0.1"})}, "001A2B3C4D5E",
       "10.0.0.1"},
      {"second address of the adapter", {Adapter(true, a, {"0.0.0.0", "192.0.2.7"}), Adapter(true, b, {"192.0.2.9"})},
       "001A2B3C4D5E", "192.0.2.7"},
      {"unaddressed adapter passed over", {Adapter(true, a, {"0.0.0.0"}), Adapter(true, b, {"192.0.2.9"})},
       "DEADBEEF0001", "192.0.2.9"},
      {"last unaddressed one stays", {Adapter(true, b, {"0.0.0.0"}), Adapter(true, a, {"0.0.0.0"})}, "001A2B3C4D5E",
       "0.0.0.0"},
      {"short hardware address", {Adapter(true, {0xab, 0xcd}, {"192.0.2.1"})}, "ABCD00000000", "192.0.2.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MachineIdentity identity = SelectMachineIdentity(c.adapters);
    EXPECT_EQ(identity.mac, c.mac);
    EXPECT_EQ(identity.ip, c.ip);
  }
}

// Reads the host's real adapters, so a machine without a usable adapter gives an empty text and
// the test ends without checks.
TEST(MachineIdentityTest, ThisMachineGivesTwelveHexDigitsOrNothing) {
  const MachineIdentity identity = ReadMachineIdentity();
  if (identity.mac.empty()) return;
  ASSERT_EQ(identity.mac.size(), 12u);
  for (char c : identity.mac) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'));
}

TEST(QuoteBookTest, SetQuoteStoresTheSnapshotAndTellsEveryWindowVisibleOrNot) {
  QuoteBook book;
  QuoteSnapshot quote;
  // Before the first SetQuote the book hands back a zeroed snapshot.
  book.GetQuote(&quote);
  EXPECT_EQ(quote.code.Text(), "") << "all zero before the first quote";

  // One visible and one hidden notice: both are posted, so visibility does not hold back a quote
  // notice.
  auto shown = std::make_shared<CountingNotice>(true);
  auto hidden = std::make_shared<CountingNotice>(false);
  book.RegisterWindow(1, shown);
  book.RegisterWindow(2, hidden);
  QuoteSnapshot spy;
  spy.code.Assign("USSPY");
  spy.lastPrice = 432.1;
  spy.bid[0].volume = 300;
  book.SetQuote(spy);
  EXPECT_EQ(shown->posts, 1);
  EXPECT_EQ(hidden->posts, 1);
  book.GetQuote(&quote);
  EXPECT_EQ(std::memcmp(&quote, &spy, sizeof quote), 0);
}

TEST(GbkFixedTextTest, CutsBetweenCharactersAndTerminates) {
  const struct {
    std::string text;
    std::string kept;
  } cases[] = {
      {"abc", "abc"},
      {"ab\xd5\xc5", "ab"},      // the two-byte character would take the last byte
      {"a\xd5\xc5z", "a\xd5\xc5"},
      {"\xd5", ""},              // a lead byte without its trail
      {std::string("a\0b", 3), "a"},
  };
  for (const auto& c : cases) {
    // The four-byte buffer is prefilled with x. This shows that at most three bytes are kept, that
    // the copy stops at an embedded NUL, and that out[3] is a terminator in every case.
    char out[4];
    std::memset(out, 'x', sizeof out);
    CopyGbkText(out, c.text);
    EXPECT_EQ(std::string(out), c.kept);
    EXPECT_EQ(out[3], '\0');
  }
}

}  // namespace
