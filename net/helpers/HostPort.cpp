#include "HostPort.h"

#include <cctype>

bool SplitHostPort(std::string text, std::string* host, std::uint16_t* port) {
  if (text.size() < 9) return false;
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;

  // atoi's reading (blanks, a sign, digits up to the first other character), but
  // refusing what does not fit a port instead of wrapping it.
  std::size_t i = colon + 1;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 65535) return false;
  }
  if (negative && value != 0) return false;

  *host = text.substr(0, colon);
  *port = static_cast<std::uint16_t>(value);
  return true;
}
