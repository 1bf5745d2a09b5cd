#pragma once
// The test server's record of what a client sent, one entry per envelope entry.
#include <cstdint>
#include <string>

struct ReceivedFrame {
  double time = 0;  // seconds since the server started
  std::uint16_t port = 0;
  int connection = 0;  // numbered from 1 in accept order, across all ports
  std::uint64_t askType = 0;
  int msgType = 0;
  std::uint64_t askSequence = 0;
  int discard = 0;
  int sendCount = 0;
  std::string payload;      // the request's m_Msg bytes
  std::string requestJson;  // the decoded request, where the ask type's class is known
};

// Something that happened to a connection: "accept", "reset", "close".
struct ServerEvent {
  double time = 0;
  std::uint16_t port = 0;
  int connection = 0;
  std::string what;
};

std::string HexBytes(const std::string& bytes);
// One JSON line (no newline) for the log.
std::string FrameLogLine(const ReceivedFrame& frame);
std::string EventLogLine(const ServerEvent& event);
