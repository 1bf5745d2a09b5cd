/*
 * Builds the frames that link tests feed to a client. WireFrame encodes a body the normal way.
 * HostileFrameTable sets header fields by hand so that each entry breaks one rule, and pairs those
 * bytes with the status the link must reach.
 */
#include "HostileFrames.h"

#include <cstring>

#include "FrameCodec.h"

namespace {

std::string Raw(const FrameHeader& header, const std::string& body) {
  // The header struct's bytes are copied as they are, so every field the helpers set goes onto the
  // wire unchanged.
  std::string wire(reinterpret_cast<const char*>(&header), sizeof header);
  return wire + body;
}

FrameHeader Header(std::uint32_t wireLength, std::uint32_t rawLength, std::uint8_t flag) {
  FrameHeader header;
  InitFrameHeader(&header, wireLength, rawLength, flag);
  return header;
}

}  // namespace

std::string WireFrame(const std::string& body) {
  FrameHeader header;
  std::string wire;
  // An encoding failure yields an empty string.
  if (!EncodeFrame(body, &header, &wire)) return std::string();
  return Raw(header, wire);
}

std::vector<HostileFrame> HostileFrameTable() {
  std::vector<HostileFrame> table;
  const std::string body(40, 'x');

  FrameHeader badMagic = Header(40, 40, 0);
  std::memcpy(badMagic.magic, "zuz2016", 7);
  table.push_back({"bad magic", Raw(badMagic, body), FrameStatus::CloseLink});
  table.push_back({"zero length", Raw(Header(0, 0, 0), std::string()), FrameStatus::CloseLink});
  table.push_back({"wire length over the cap", Raw(Header(kMaxFrameLength + 1, 40, 0), body),
                   FrameStatus::CloseLink});
  // Only the raw length is out of range here; the wire length 40 matches the 40-byte body.
  table.push_back({"raw length over the cap", Raw(Header(40, 0xFFFFFFF0u, 1), body), FrameStatus::CloseLink});
  table.push_back({"compression flag 2", Raw(Header(40, 40, 2), body), FrameStatus::DropFrame});
  table.push_back({"corrupt zlib", Raw(Header(40, 400, 1), body), FrameStatus::DropFrame});
  table.push_back({"body not an envelope", Raw(Header(4, 4, 0), std::string("\xff\xff\xff\xff", 4)),
                   FrameStatus::DropFrame});
  return table;
}
