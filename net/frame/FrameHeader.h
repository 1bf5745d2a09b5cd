#pragma once
// The fixed 32-byte header in front of every frame on the server link.
#include <cstddef>
#include <cstdint>

constexpr std::size_t kFrameHeaderSize = 32;
// Bodies of this size and above go out zlib-compressed, even when that makes them longer.
constexpr std::size_t kCompressThreshold = 200;
// Neither length of a received header may exceed this: the largest legitimate body
// (the full stock-name list) is under 1 MiB raw.
constexpr std::uint32_t kMaxFrameLength = 64u << 20;

#pragma pack(push, 1)
struct FrameHeader {
  char magic[8];              // "zuz2015" and a NUL; only the first seven bytes are checked
  std::uint16_t version;      // 1000
  std::uint16_t reserved10;   // 0
  std::uint16_t headerSize;   // 32
  std::uint8_t compressed;    // 0 plain, 1 zlib
  std::uint8_t reserved15[4]; // 0
  std::uint8_t marker;        // 0x30
  std::uint32_t wireLength;   // body bytes that follow the header
  std::uint32_t rawLength;    // body size once inflated
  std::uint32_t trailer;      // 48
};
#pragma pack(pop)

static_assert(sizeof(FrameHeader) == kFrameHeaderSize, "frame header is 32 bytes");
static_assert(offsetof(FrameHeader, compressed) == 14, "frame header layout");
static_assert(offsetof(FrameHeader, marker) == 19, "frame header layout");
static_assert(offsetof(FrameHeader, wireLength) == 20, "frame header layout");
static_assert(offsetof(FrameHeader, rawLength) == 24, "frame header layout");
static_assert(offsetof(FrameHeader, trailer) == 28, "frame header layout");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the wire is little-endian, so is the struct");

// What the link does with a frame it has read.
enum class FrameStatus {
  Ok,         // deliver the body
  DropFrame,  // skip this frame, keep reading
  CloseLink,  // the stream cannot be trusted any more
};

void InitFrameHeader(FrameHeader* header, std::uint32_t wireLength, std::uint32_t rawLength,
                     std::uint8_t compressed);

// Reads a header from 32 received bytes.
FrameHeader ReadFrameHeader(const void* bytes);

// Ok when the body may be read; CloseLink for a bad magic, a zero wire length or a
// length over kMaxFrameLength (such a body cannot be skipped safely).
FrameStatus CheckFrameHeader(const FrameHeader& header);
