#pragma once
// Crafted wire bytes that a real server would never send, and what the link must do with each.
#include <string>
#include <vector>

#include "FrameHeader.h"

struct HostileFrame {
  const char* name;
  std::string wire;      // header and body as they go on the wire
  FrameStatus expected;  // DropFrame: the link skips it and stays up; CloseLink: it closes
};

// A well-formed frame around `body` (compressed from the usual threshold on).
std::string WireFrame(const std::string& body);

// Bad magic, zero length, lengths over the cap, compression flag 2, corrupt zlib, a body
// that is not an envelope.
std::vector<HostileFrame> HostileFrameTable();
