#pragma once
#include <cstdint>
#include <string>

// Splits "host:port" at the first colon. Texts shorter than 9 characters, without a
// host, or with a port above 65535 (or negative) leave both outputs unchanged and give
// false. A port without digits reads as 0.
bool SplitHostPort(std::string text, std::string* host, std::uint16_t* port);
