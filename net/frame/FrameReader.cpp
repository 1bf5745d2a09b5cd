#include "FrameReader.h"

#include <algorithm>

FrameStatus FrameReader::Feed(std::string_view data, const BodyHandler& onBody) {
  if (closed_) return FrameStatus::CloseLink;
  while (!data.empty()) {
    const std::size_t need = haveHeader_ ? header_.wireLength : kFrameHeaderSize;
    std::string_view unit;
    if (partial_.empty() && data.size() >= need) {
      unit = data.substr(0, need);  // whole unit in this piece: no copy
      data.remove_prefix(need);
    } else {
      // Grows only with bytes actually received, never by a header's say-so.
      const std::size_t take = std::min(need - partial_.size(), data.size());
      partial_.append(data.data(), take);
      data.remove_prefix(take);
      if (partial_.size() < need) break;
      unit = partial_;
    }

    if (!haveHeader_) {
      header_ = ReadFrameHeader(unit.data());
      partial_.clear();
      if (CheckFrameHeader(header_) != FrameStatus::Ok) {
        closed_ = true;
        return FrameStatus::CloseLink;
      }
      haveHeader_ = true;
      continue;
    }

    haveHeader_ = false;
    std::string_view body;
    const FrameStatus status = decoder_.Decode(header_, unit, &body);
    bool keepOpen = true;
    if (status == FrameStatus::Ok)
      keepOpen = onBody(body);
    else
      ++dropped_;
    partial_.clear();  // after the handler: a plain body may view it
    if (!keepOpen || status == FrameStatus::CloseLink) {
      closed_ = true;
      return FrameStatus::CloseLink;
    }
  }
  return FrameStatus::Ok;
}
