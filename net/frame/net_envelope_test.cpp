/*
 * Tests the envelope helpers. The header fields round-trip through BuildEnvelopeBody and
 * ParseEnvelope, and the exact serialized bytes are checked with the send time pinned. Other tests
 * cover a heartbeat with no message, an envelope with several keyed entries, AddNetPack keeping an
 * existing entry and refusing an empty pack, and the rejection of malformed bytes.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "NetEnvelope.h"

namespace {

TEST(NetEnvelopeTest, RequestEnvelopeReadsBack) {
  // The time is read before FillMsgBody, so the stored send time must fall between this value and
  // the time read after parsing.
  const auto before = static_cast<std::uint64_t>(std::time(nullptr));
  MsgBody header;
  FillMsgBody(&header, MsgType::kRequest, 1010012, 1, 0, 1001);
  const std::string body = BuildEnvelopeBody(header, "payload bytes");

  NetEnvelope envelope;
  ASSERT_TRUE(ParseEnvelope(body.data(), body.size(), &envelope));
  ASSERT_EQ(envelope.m_net_pack().size(), 1u);
  const NetPack& pack = envelope.m_net_pack().at(0);
  EXPECT_EQ(pack.m_msg(), "payload bytes");
  const MsgBody& read = pack.m_msgbody();
  EXPECT_EQ(read.m_lasktype(), 1010012u);
  EXPECT_EQ(read.m_lserversequence(), 0u);
  EXPECT_EQ(read.m_lasksequence(), 1001u);
  EXPECT_EQ(read.m_cmsgacktype(), 1);
  EXPECT_EQ(read.m_cmsgtype(), 0);
  EXPECT_EQ(read.m_ssendcount(), 1);
  EXPECT_EQ(read.m_lexpiretime(), 0u);
  EXPECT_GE(read.m_isendtimeapp(), before);
  EXPECT_LE(read.m_isendtimeapp(), static_cast<std::uint64_t>(std::time(nullptr)));
  EXPECT_EQ(read.m_lresult(), 0);
  EXPECT_EQ(read.m_lback(), 0u);
  EXPECT_EQ(read.m_idiscard(), 1);

  // The exact bytes, with the clock pinned; fields holding 0 are absent.
  header.set_m_isendtimeapp(0x5B000000);
  // The length is passed explicitly because the string holds NUL bytes. It is the 2 bytes of the
  // entry's tag and length plus the 40 they announce, giving 42.
  const std::string golden(
      "\x0a\x28"                      // entry of m_Net_Pack, 40 bytes
      "\x08\x00"                      // key 0
      "\x12\x24"                      // value: Net_Pack, 36 bytes
      "\x0a\x0d" "payload bytes"      // m_Msg
      "\x12\x13"                      // m_MsgBody, 19 bytes
      "\x08\xdc\xd2\x3d"              // ask type 1010012
      "\x18\xe9\x07"                  // ask sequence 1001
      "\x20\x01"                      // ack type 1
      "\x30\x01"                      // send count 1
      "\x40\x80\x80\x80\xd8\x05"      // send time
      "\x58\x01",                     // discard
      42);
  EXPECT_EQ(BuildEnvelopeBody(header, "payload bytes"), golden);
}

TEST(NetEnvelopeTest, HeartbeatCarriesNoMessage) {
  MsgBody header;
  // A heartbeat carries the first ask sequence, which the test checks as 1000.
  FillMsgBody(&header, MsgType::kHeartbeat, AskType::kHeartbeat, 0, 0, kFirstAskSequence);
  const std::string body = BuildEnvelopeBody(header, "");
  NetEnvelope envelope;
  ASSERT_TRUE(ParseEnvelope(body.data(), body.size(), &envelope));
  const NetPack& pack = envelope.m_net_pack().at(0);
  EXPECT_EQ(pack.m_msgbody().m_lasktype(), 10006u);
  EXPECT_EQ(pack.m_msgbody().m_cmsgtype(), 3);
  EXPECT_EQ(pack.m_msgbody().m_lasksequence(), 1000u);
  EXPECT_TRUE(pack.m_msg().empty());
  // Tag 0x12 is m_MsgBody, as in the golden bytes above. With m_Msg's 0x0a tag absent, it comes
  // first.
  EXPECT_EQ(pack.SerializeAsString()[0], '\x12') << "an empty m_Msg is left out";
}

TEST(NetEnvelopeTest, EveryEntryOfAReceivedEnvelopeIsThere) {
  NetEnvelope sent;
  MsgBody first, second;
  FillMsgBody(&first, MsgType::kPush, AskType::kQuotePush, 0, 0, 5);
  FillMsgBody(&second, 1, 1050001, 0, 0, 1002);
  // Keys 7 and 9 show that entries other than key 0 survive the round trip with both their message
  // and their header.
  PackMessage(&sent, first, "quote", 7);
  PackMessage(&sent, second, "reply", 9);
  const std::string body = sent.SerializeAsString();
  NetEnvelope read;
  ASSERT_TRUE(ParseEnvelope(body.data(), body.size(), &read));
  EXPECT_EQ(read.m_net_pack().size(), 2u);
  EXPECT_EQ(read.m_net_pack().at(7).m_msg(), "quote");
  EXPECT_EQ(read.m_net_pack().at(9).m_msgbody().m_lasksequence(), 1002u);
}

TEST(NetEnvelopeTest, AddNetPackKeepsAnExistingEntryAndRefusesAnEmptyPack) {
  NetEnvelope envelope;
  MsgBody header;
  FillMsgBody(&header, 0, 1, 0, 0, 1);
  PackMessage(&envelope, header, "first", 0);
  // The second pack under key 0 is not inserted, so "first" stays.
  PackMessage(&envelope, header, "second", 0);
  EXPECT_EQ(envelope.m_net_pack().at(0).m_msg(), "first");
  // A default NetPack serializes to zero bytes and is refused, so the map still holds one entry.
  EXPECT_FALSE(AddNetPack(&envelope, NetPack(), 1));
  EXPECT_EQ(envelope.m_net_pack().size(), 1u);
}

TEST(NetEnvelopeTest, GarbageIsNotAnEnvelope) {
  const std::string garbage("\x0a\xff\xff\xff\x0f\x01", 6);
  NetEnvelope envelope;
  // Only the return value is checked; what ended up in the envelope is not inspected.
  EXPECT_FALSE(ParseEnvelope(garbage.data(), garbage.size(), &envelope));
}

}  // namespace
