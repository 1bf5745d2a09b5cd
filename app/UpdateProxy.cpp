/*
 * Decides how an https request leaves the machine from WinInet's proxy and bypass strings. Both
 * strings are split into entries, the "https=" entry or else the first scheme-less one is chosen,
 * the server is checked against the bypass list, and only then is the chosen entry parsed into a
 * host and port. ProxyOpenedTunnel separately judges a proxy's answer to CONNECT. No state is kept
 * between calls.
 */
#include "app/UpdateProxy.h"

#include <cstdlib>
#include <vector>

namespace {

// Any of ";", space, tab, CR or LF ends an entry, and runs of separators add no empty entries. The
// appended ";" flushes the last entry, so "a; b;;c" gives a, b and c.
std::vector<std::string> Entries(const std::string& list) {
  std::vector<std::string> entries;
  std::string entry;
  for (const char c : list + ";") {
    if (c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!entry.empty()) entries.push_back(entry);
      entry.clear();
    } else {
      entry += c;
    }
  }
  return entries;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool ReadPort(const std::string& digits, unsigned short* port) {
  // At most five digits keeps strtoul in range, and the check below refuses "0" and "65536".
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long number = std::strtoul(digits.c_str(), nullptr, 10);
  if (number < 1 || number > 65535) return false;
  *port = static_cast<unsigned short>(number);
  return true;
}

// Drops a leading "scheme://" and gives the scheme, in lower case (empty without one).
std::string WithoutScheme(const std::string& entry, std::string* scheme) {
  const std::size_t at = entry.find("://");
  scheme->clear();
  if (at == std::string::npos) return entry;
  *scheme = Lower(entry.substr(0, at));
  return entry.substr(at + 3);
}

// The colon of a ":port" that ends `address`, or npos: its last colon, unless that colon
// is inside a bare IPv6 address (one colon among several, not after "]").
std::size_t PortColon(const std::string& address) {
  const std::size_t colon = address.rfind(':');
  if (colon == std::string::npos) return colon;
  // A colon at index 0 is also the first colon, so address[colon - 1] is only read from index 1
  // on. For example, "[::1]:8080" and "p:3128" give a port colon, while "::1" gives npos.
  return address.find(':') == colon || address[colon - 1] == ']' ? colon : std::string::npos;
}

// `pattern` ("*" for any run of characters) against all of `text`; both in lower case.
bool Matches(const std::string& pattern, const std::string& text) {
  // On a mismatch, the last "*" takes one more character and matching resumes after it. For
  // example, "*.corp" against "a.b.corp" fails at "a." and then succeeds from ".corp".
  std::size_t p = 0, t = 0, star = std::string::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsLoopback(const std::string& server) {
  // Only the text is checked: "127." followed by digits and dots counts, without parsing the
  // address.
  return server == "localhost" || server == "::1" || server == "[::1]" ||
         (server.compare(0, 4, "127.") == 0 && server.find_first_not_of("0123456789.") == std::string::npos);
}

// Whether `server`:`port` (lower case) goes around the proxy.
bool Bypassed(const std::string& bypass, const std::string& server, unsigned short port) {
  bool loopback = IsLoopback(server), listed = false;
  for (const std::string& entry : Entries(Lower(bypass))) {
    if (entry == "<-loopback>") {
      // "<-loopback>" anywhere in the list undoes the loopback bypass, whatever its position.
      loopback = false;
      continue;
    }
    if (entry == "<local>") {
      listed = listed || server.find('.') == std::string::npos;
      continue;
    }
    std::string scheme, pattern = WithoutScheme(entry, &scheme);
    // Entries for other schemes are skipped, while entries with no scheme apply.
    if (!scheme.empty() && scheme != "https") continue;
    const std::size_t colon = PortColon(pattern);
    if (colon != std::string::npos) {
      unsigned short only = 0;
      // An entry with a port applies only to that port, and one whose port does not read is
      // skipped. An entry without a port covers every port.
      if (!ReadPort(pattern.substr(colon + 1), &only) || only != port) continue;
      pattern.resize(colon);
    }
    listed = listed || Matches(pattern, server);
  }
  return listed || loopback;
}

// "[http://]host[:port][/]"; false for another scheme, a bad port or a host with
// characters no host name or address has.
bool ReadProxy(const std::string& entry, ProxyAddress* proxy) {
  std::string scheme, address = WithoutScheme(entry, &scheme);
  if (!scheme.empty() && scheme != "http") return false;
  if (!address.empty() && address.back() == '/') address.pop_back();
  // With no port given, the proxy is on 80.
  unsigned short port = 80;
  const std::size_t colon = PortColon(address);
  if (colon != std::string::npos) {
    if (!ReadPort(address.substr(colon + 1), &port)) return false;
    address.resize(colon);
  }
  static const char kHostCharacters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_[]:";
  // Anything else, such as "@", "/" or a space, makes the entry unusable rather than passing it to
  // WinInet.
  if (address.empty() || address.find_first_not_of(kHostCharacters) != std::string::npos) return false;
  proxy->host = address;
  proxy->port = port;
  return true;
}

}  // namespace

ProxyRoute HttpsRoute(const std::string& proxies, const std::string& bypass, const std::string& server,
                      unsigned short port, ProxyAddress* proxy) {
  std::string chosen;
  bool found = false;
  for (const std::string& entry : Entries(proxies)) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      // The first scheme-less entry is kept while the search for "https=" goes on. For example,
      // "http=p:1;q:2" gives "q:2", and adding ";https=r:3" gives "r:3".
      if (!found) chosen = entry;
      found = true;
    } else if (Lower(entry.substr(0, equals)) == "https") {
      chosen = entry.substr(equals + 1);
      found = true;
      break;
    }
  }
  // The bypass list is checked before the entry is parsed, so a bypassed server goes direct even
  // when the entry could not be used.
  if (!found || Bypassed(bypass, Lower(server), port)) return ProxyRoute::kDirect;
  return ReadProxy(chosen, proxy) ? ProxyRoute::kProxy : ProxyRoute::kUnusable;
}

bool ProxyOpenedTunnel(const std::string& statusLine) {
  for (const std::string opened : {"HTTP/1.0 200", "HTTP/1.1 200"}) {
    // The prefix must end the line or be followed by a space, so "HTTP/1.1 2000" fails. The
    // comparison is case-sensitive.
    if (statusLine.compare(0, opened.size(), opened) == 0 &&
        (statusLine.size() == opened.size() || statusLine[opened.size()] == ' '))
      return true;
  }
  return false;
}
