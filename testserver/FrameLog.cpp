/*
 * Formats the test server's received frames and connection events as single-line JSON log records,
 * with the payload written as hex.
 */
#include "FrameLog.h"

#include <cstdio>

std::string HexBytes(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    // High nibble first, in lowercase: byte 0xA5 becomes "a5".
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

std::string FrameLogLine(const ReceivedFrame& f) {
  char head[320];
  std::snprintf(head, sizeof head,
                "{\"t\":%.6f,\"event\":\"frame\",\"port\":%u,\"conn\":%d,\"ask_type\":%llu,\"msg_type\":%d,"
                "\"ask_seq\":%llu,\"discard\":%d,\"send_count\":%d,\"payload_hex\":\"",
                f.time, f.port, f.connection, static_cast<unsigned long long>(f.askType), f.msgType,
                static_cast<unsigned long long>(f.askSequence), f.discard, f.sendCount);
  // Only the numeric fields go through the fixed buffer; the payload, which can be long, is
  // appended after it.
  std::string line = head;
  line += HexBytes(f.payload);
  line += "\"";
  // The decoded request is inserted as raw JSON, not as a quoted string, and left out when empty.
  if (!f.requestJson.empty()) line += ",\"request\":" + f.requestJson;
  line += "}";
  return line;
}

std::string EventLogLine(const ServerEvent& e) {
  char line[160];
  std::snprintf(line, sizeof line, "{\"t\":%.6f,\"event\":\"%s\",\"port\":%u,\"conn\":%d}", e.time,
                e.what.c_str(), e.port, e.connection);
  return line;
}
