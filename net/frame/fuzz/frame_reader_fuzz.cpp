// Feeds arbitrary bytes through the frame reader, in pieces whose sizes the input's
// first byte chooses, and parses every body that comes out as an envelope.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FrameReader.h"
#include "NetEnvelope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 64 * 97;
  std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

  FrameReader reader;
  NetEnvelope envelope;
  auto parse = [&](std::string_view body) {
    if (ParseEnvelope(body.data(), body.size(), &envelope))
      for (const auto& entry : envelope.m_net_pack()) {
        volatile std::size_t touched = entry.second.m_msg().size() + entry.second.m_msgbody().m_lasktype();
        (void)touched;
      }
    return true;
  };
  while (!stream.empty()) {
    const std::string_view part = stream.substr(0, piece);
    stream.remove_prefix(part.size());
    if (reader.Feed(part, parse) == FrameStatus::CloseLink) break;
  }
  return 0;
}
