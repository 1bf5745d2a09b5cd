/*
 * Builds, reads and checks the packed 32-byte frame header. InitFrameHeader fills every field for
 * sending, ReadFrameHeader copies received bytes into the struct, and CheckFrameHeader decides
 * whether the body behind it may be read.
 */
#include "FrameHeader.h"

#include <cstring>

namespace {
const char kMagic[8] = "zuz2015";
}

void InitFrameHeader(FrameHeader* header, std::uint32_t wireLength, std::uint32_t rawLength,
                     std::uint8_t compressed) {
  // Zeroing first sets the reserved bytes and the magic's eighth byte, so two headers with the
  // same lengths and flag compare equal byte for byte.
  std::memset(header, 0, sizeof *header);
  std::memcpy(header->magic, kMagic, sizeof kMagic);
  header->version = 1000;
  header->headerSize = kFrameHeaderSize;
  header->compressed = compressed;
  header->marker = 0x30;
  header->wireLength = wireLength;
  header->rawLength = rawLength;
  header->trailer = 48;
}

FrameHeader ReadFrameHeader(const void* bytes) {
  FrameHeader header;
  std::memcpy(&header, bytes, sizeof header);
  return header;
}

FrameStatus CheckFrameHeader(const FrameHeader& header) {
  // Only seven bytes are compared, so any eighth byte passes.
  if (std::memcmp(header.magic, kMagic, 7) != 0) return FrameStatus::CloseLink;
  if (header.wireLength == 0) return FrameStatus::CloseLink;
  // Both lengths are capped before any body byte is buffered.
  if (header.wireLength > kMaxFrameLength || header.rawLength > kMaxFrameLength)
    return FrameStatus::CloseLink;
  return FrameStatus::Ok;
}
