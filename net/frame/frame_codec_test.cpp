/*
 * Tests the header's byte layout, the encoder's choice between plain and compressed, its secret
 * path and size limits, the header checks, the reader's handling of hostile, closing and
 * arbitrarily split streams, and the decoder's wire-length check. Frame builds a stream through
 * EncodeFrame. RawFrame builds one with a hand-made header for bodies the encoder would refuse or
 * never produce. ReadAll runs a stream through one FrameReader and collects the bodies and the
 * drop count.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "FrameCodec.h"
#include "FrameReader.h"

namespace {

// These are the packed struct's bytes exactly as they go on the wire; the header asserts a
// little-endian layout.
std::string HeaderBytes(const FrameHeader& header) {
  return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

// If the encoder refuses the body, the test is marked failed, but a frame is still returned.
std::string Frame(const std::string& body) {
  FrameHeader header;
  std::string wire;
  EXPECT_TRUE(EncodeFrame(body, &header, &wire));
  return HeaderBytes(header) + wire;
}

// A frame with a hand-made header, for bodies the encoder would never produce.
std::string RawFrame(std::uint8_t flag, std::uint32_t wireLength, std::uint32_t rawLength,
                     const std::string& wire) {
  FrameHeader header;
  InitFrameHeader(&header, wireLength, rawLength, flag);
  return HeaderBytes(header) + wire;
}

// zlib's compress at its default level. The golden test expects EncodeFrame's compressed wire to
// equal this output byte for byte.
std::string Deflate(const std::string& body) {
  uLongf size = compressBound(body.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(body.data()), body.size());
  out.resize(size);
  return out;
}

// A fixed seed gives the same bytes on every run. Random bytes do not shrink under zlib, so 200 of
// them grow when compressed.
std::string Noise(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(rng());
  return text;
}

struct ReadResult {
  FrameStatus status;
  std::vector<std::string> bodies;
  std::size_t dropped;
};

// A piece of 0 means the whole stream goes in one Feed. An empty stream gets piece 1, but the loop
// never runs. Feeding stops at the first status other than Ok.
ReadResult ReadAll(const std::string& stream, std::size_t piece = 0) {
  FrameReader reader;
  ReadResult result{FrameStatus::Ok, {}, 0};
  auto keep = [&](std::string_view body) {
    result.bodies.emplace_back(body);
    return true;
  };
  if (piece == 0) piece = stream.size() ? stream.size() : 1;
  for (std::size_t at = 0; at < stream.size() && result.status == FrameStatus::Ok; at += piece)
    result.status = reader.Feed(std::string_view(stream).substr(at, piece), keep);
  result.dropped = reader.DroppedFrames();
  return result;
}

TEST(FrameHeaderTest, GoldenBytesOfPlainAndCompressedHeaders) {
  const std::string plain(199, 'a');
  FrameHeader header;
  std::string wire;
  ASSERT_TRUE(EncodeFrame(plain, &header, &wire));
  EXPECT_EQ(wire, plain);
  // Version 1000 is stored as 0xe8 0x03 little-endian. Byte 12 holds header size 0x20, byte 19 the
  // 0x30 marker, bytes 20 and 24 both lengths (199) and byte 28 the trailer 48.
  const unsigned char golden199[32] = {'z', 'u', 'z', '2', '0', '1', '5', 0, 0xe8, 0x03, 0, 0, 0x20, 0, 0, 0,
                                       0,   0,   0,   0x30, 199, 0,  0, 0, 199,  0,    0, 0, 48,   0, 0, 0};
  EXPECT_EQ(HeaderBytes(header), std::string(reinterpret_cast<const char*>(golden199), 32));

  // 200 equals kCompressThreshold, the smallest body that is compressed.
  const std::string packed(200, 'a');
  ASSERT_TRUE(EncodeFrame(packed, &header, &wire));
  EXPECT_EQ(wire, Deflate(packed));
  unsigned char golden200[32];
  std::memcpy(golden200, golden199, 32);
  // Byte 14 is the flag. The wire length is copied from the header because it depends on zlib's
  // output, and the raw length stays at 200.
  golden200[14] = 1;
  std::memcpy(golden200 + 20, &header.wireLength, 4);
  golden200[24] = 200;
  EXPECT_EQ(HeaderBytes(header), std::string(reinterpret_cast<const char*>(golden200), 32));
  EXPECT_EQ(header.wireLength, wire.size());
}

TEST(FrameHeaderTest, BodyThatGrowsWhenCompressedIsStillCompressed) {
  // 200 noise bytes sit exactly at the threshold and grow under zlib, but they must still go out
  // with flag 1.
  const std::string body = Noise(200, 1);
  FrameHeader header;
  std::string wire;
  ASSERT_TRUE(EncodeFrame(body, &header, &wire));
  EXPECT_EQ(header.compressed, 1);
  EXPECT_GT(header.wireLength, 200u);
  EXPECT_EQ(ReadAll(HeaderBytes(header) + wire).bodies, std::vector<std::string>{body});
}

TEST(FrameHeaderTest, SecretBodiesGoOutAsTheSameBytes) {
  // The secret path only changes where zlib keeps its work memory.
  for (const std::string& body : {std::string(199, 's'), std::string(200, 's'), Noise(5000, 2)}) {
    FrameHeader plainHeader, secretHeader;
    // The preset text checks that the encoder replaces the wire string rather than appending to
    // it.
    std::string plainWire, secretWire = "left over";
    ASSERT_TRUE(EncodeFrame(body, &plainHeader, &plainWire));
    ASSERT_TRUE(EncodeFrame(body, &secretHeader, &secretWire, true)) << body.size();
    EXPECT_EQ(HeaderBytes(secretHeader), HeaderBytes(plainHeader)) << body.size();
    EXPECT_EQ(secretWire, plainWire) << body.size();
    EXPECT_EQ(ReadAll(HeaderBytes(secretHeader) + secretWire).bodies, std::vector<std::string>{body});
  }
}

TEST(FrameHeaderTest, EncoderRefusesEmptyAndOversizedBodies) {
  FrameHeader header;
  std::string wire;
  EXPECT_FALSE(EncodeFrame("", &header, &wire));
  // 64 MiB + 1 bytes is one over the cap.
  EXPECT_FALSE(EncodeFrame(std::string(kMaxFrameLength + 1, 'x'), &header, &wire));
}

TEST(FrameHeaderTest, OnlyMagicLengthsAndCapAreChecked) {
  FrameHeader base;
  InitFrameHeader(&base, 10, 10, 0);
  struct Case {
    int offset;
    unsigned char value;
    FrameStatus expected;
  } cases[] = {
      {7, 'X', FrameStatus::Ok},   {8, 0xff, FrameStatus::Ok},   {12, 7, FrameStatus::Ok},
      {15, 9, FrameStatus::Ok},    {19, 0, FrameStatus::Ok},     {28, 0xff, FrameStatus::Ok},
      {14, 7, FrameStatus::Ok},  // the flag is judged after the body has been read
      {0, 'Z', FrameStatus::CloseLink}, {6, '6', FrameStatus::CloseLink},
  };
  for (const Case& c : cases) {
    FrameHeader header = base;
    reinterpret_cast<unsigned char*>(&header)[c.offset] = c.value;
    EXPECT_EQ(CheckFrameHeader(header), c.expected) << "byte " << c.offset;
  }
}

// Each stream but the truncated ones is followed by a good frame. A CloseLink case delivers
// nothing because reading stops before that frame. A DropFrame case skips one frame, counts it and
// still delivers "after".
TEST(FrameReaderTest, HostileFramesGiveTheirOutcomeOnly) {
  const std::string good = Frame("after");
  const std::string packed = Deflate(std::string(300, 'q'));
  std::string corrupt = packed;
  corrupt[corrupt.size() / 2] ^= 0x55;
  corrupt[corrupt.size() - 1] ^= 0x55;  // the checksum, at least
  struct Case {
    const char* name;
    std::string stream;
    FrameStatus status;
    std::size_t delivered;  // bodies, the good frame behind included
    std::size_t dropped;
  } cases[] = {
      {"bad magic", "zuz2016" + RawFrame(0, 5, 5, "hello").substr(7) + good, FrameStatus::CloseLink, 0, 0},
      {"wire length 0", RawFrame(0, 0, 0, "") + good, FrameStatus::CloseLink, 0, 0},
      {"wire length near 4 GiB", RawFrame(0, 0xFFFFFFF0u, 5, "hello") + good, FrameStatus::CloseLink, 0, 0},
      {"wire length over the cap", RawFrame(0, kMaxFrameLength + 1, 5, "hello") + good, FrameStatus::CloseLink, 0, 0},
      {"raw length near 4 GiB", RawFrame(1, packed.size(), 0xFFFFFFFFu, packed) + good, FrameStatus::CloseLink, 0, 0},
      {"flag 2", RawFrame(2, 5, 5, "hello") + good, FrameStatus::Ok, 1, 1},
      {"corrupt zlib", RawFrame(1, corrupt.size(), 300, corrupt) + good, FrameStatus::Ok, 1, 1},
      {"not zlib at all", RawFrame(1, 5, 5, "hello") + good, FrameStatus::Ok, 1, 1},
      {"inflates to more than announced", RawFrame(1, packed.size(), 299, packed) + good, FrameStatus::Ok, 1, 1},
      {"inflates to less than announced", RawFrame(1, packed.size(), 301, packed) + good, FrameStatus::Ok, 1, 1},
      {"bytes after the zlib stream", RawFrame(1, packed.size() + 1, 300, packed + "x") + good, FrameStatus::Ok, 1, 1},
      {"truncated body", RawFrame(0, 50, 50, "only part of it"), FrameStatus::Ok, 0, 0},
      {"truncated header", good.substr(0, 20), FrameStatus::Ok, 0, 0},
  };
  // For the truncated cases the status is Ok with nothing delivered, because the reader simply
  // waits for more bytes.
  for (const Case& c : cases) {
    const ReadResult result = ReadAll(c.stream);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.bodies.size(), c.delivered) << c.name;
    EXPECT_EQ(result.dropped, c.dropped) << c.name;
    if (c.delivered == 1) {
      EXPECT_EQ(result.bodies[0], "after") << c.name;
    }
  }
}

// The first Feed closes the link over the zero wire length. A valid frame fed afterwards still
// gets CloseLink and never reaches the handler.
TEST(FrameReaderTest, ClosedReaderStaysClosed) {
  FrameReader reader;
  int bodies = 0;
  auto count = [&](std::string_view) { return ++bodies, true; };
  EXPECT_EQ(reader.Feed(RawFrame(0, 0, 0, ""), count), FrameStatus::CloseLink);
  EXPECT_EQ(reader.Feed(Frame("fine"), count), FrameStatus::CloseLink);
  EXPECT_EQ(bodies, 0);
}

// Returning false on the first body stops the Feed, so the second frame in the same data is never
// delivered.
TEST(FrameReaderTest, HandlerCanCloseTheLink) {
  FrameReader reader;
  int bodies = 0;
  auto refuse = [&](std::string_view) { return ++bodies, false; };
  EXPECT_EQ(reader.Feed(Frame("one") + Frame("two"), refuse), FrameStatus::CloseLink);
  EXPECT_EQ(bodies, 1);
}

TEST(FrameReaderTest, AnySplitOfAStreamGivesTheSameFrames) {
  const std::vector<std::string> bodies = {"a", std::string(199, 'b'), std::string(200, 'c'), Noise(700, 2),
                                           std::string(5000, 'd')};
  std::string stream;
  for (const std::string& body : bodies) stream += Frame(body);
  stream += RawFrame(2, 3, 3, "zzz");  // a dropped frame must not disturb the cut either
  stream += Frame("last");
  std::vector<std::string> expected = bodies;
  expected.push_back("last");

  // Every cut from 0 to the full size is tried, including cuts inside a header and inside
  // compressed or dropped bodies. After both halves the reader must hold nothing and must have
  // dropped only the flag-2 frame.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    FrameReader reader;
    std::vector<std::string> got;
    auto keep = [&](std::string_view body) {
      got.emplace_back(body);
      return true;
    };
    ASSERT_EQ(reader.Feed(std::string_view(stream).substr(0, cut), keep), FrameStatus::Ok);
    ASSERT_EQ(reader.Feed(std::string_view(stream).substr(cut), keep), FrameStatus::Ok);
    ASSERT_EQ(got, expected) << "cut at " << cut;
    EXPECT_EQ(reader.DroppedFrames(), 1u);
    EXPECT_FALSE(reader.MidFrame());
  }
  // Pieces of 31, 32 and 33 bytes land just before, on and just after the header boundary.
  for (std::size_t piece : {1, 7, 31, 32, 33, 4096}) {
    const ReadResult result = ReadAll(stream, piece);
    EXPECT_EQ(result.bodies, expected) << "pieces of " << piece;
  }
}

TEST(FrameDecoderTest, WireOfTheWrongSizeClosesTheLink) {
  FrameDecoder decoder;
  FrameHeader header;
  InitFrameHeader(&header, 10, 10, 0);
  std::string_view body;
  // The header promises 10 bytes but only 5 are given, which closes the link rather than dropping
  // the frame.
  EXPECT_EQ(decoder.Decode(header, "short", &body), FrameStatus::CloseLink);
}

}  // namespace
