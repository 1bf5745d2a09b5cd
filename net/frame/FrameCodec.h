#pragma once
// Turning a body into wire bytes and back.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "FrameHeader.h"

// Frames one body: plain below kCompressThreshold, zlib from there on. False (and
// nothing to send) for an empty body, one over kMaxFrameLength, or a failed compression.
// For a `secret` body (a password or its digest) zlib's work memory is wiped before it
// is freed; the wire bytes are the same.
bool EncodeFrame(std::string_view body, FrameHeader* header, std::string* wireBody, bool secret = false);

// Unpacks received bodies. Keeps its inflate state and output buffer between frames,
// so one decoder serves one stream (not thread-safe).
class FrameDecoder {
 public:
  FrameDecoder();
  ~FrameDecoder();
  FrameDecoder(const FrameDecoder&) = delete;
  FrameDecoder& operator=(const FrameDecoder&) = delete;

  // `wire` is the whole wire body of a header that passed CheckFrameHeader. On Ok,
  // `body` views the plain body: `wire` itself, or this decoder's buffer until the next
  // call. DropFrame for a flag other than 0/1, or an inflate that fails or does not
  // give exactly rawLength bytes from exactly wireLength bytes. CloseLink when `wire`
  // is not wireLength bytes long.
  FrameStatus Decode(const FrameHeader& header, std::string_view wire, std::string_view* body);

 private:
  struct Inflater;
  std::unique_ptr<Inflater> inflater_;
  std::string buffer_;
};
