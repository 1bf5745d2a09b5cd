#pragma once
// Cuts a received byte stream into frames, whatever the sizes of the pieces it arrives in.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "FrameCodec.h"

class FrameReader {
 public:
  // Gets each good body in order; returning false asks to close the link.
  using BodyHandler = std::function<bool(std::string_view body)>;

  // Consumes all of `data`. CloseLink once the stream is unusable (bad header, or the
  // handler asked for it); every later call then returns CloseLink and reads nothing.
  // Frames that decode badly are skipped and counted.
  FrameStatus Feed(std::string_view data, const BodyHandler& onBody);

  // True while part of a frame is buffered (the link waits for a body under a shorter deadline).
  bool MidFrame() const { return haveHeader_ || !partial_.empty(); }
  std::size_t DroppedFrames() const { return dropped_; }

 private:
  FrameDecoder decoder_;
  FrameHeader header_{};
  bool haveHeader_ = false;
  bool closed_ = false;
  std::size_t dropped_ = 0;
  std::string partial_;  // bytes of the header or body still incomplete
};
