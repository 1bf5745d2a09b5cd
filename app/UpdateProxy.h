#pragma once
// Which way an update request leaves the machine, from the proxy settings the system holds
// for the current user: the proxy list and the bypass list as WinInet gives them for a
// preconfigured session. Only a named proxy is taken; proxy scripts and automatic
// detection are not.
#include <string>

struct ProxyAddress {
  std::string host;
  unsigned short port = 0;
};

enum class ProxyRoute {
  kDirect,    // no proxy applies: connect to the server itself
  kProxy,     // go through the proxy given
  kUnusable,  // a proxy applies but its entry cannot be used: the request fails
};

// The route of an https request to `server`:`port`.
// `proxies`: entries "[scheme=][http://]host[:port]" separated by ";" or spaces; the
// "https=" entry is taken, else the first that names no scheme (it serves them all);
// without a port the proxy listens on 80.
// `bypass`: entries separated by ";" or spaces, each "[scheme://]host[:port]" with "*"
// standing for any run of characters (any case), or "<local>" for every name without a
// dot; loopback servers bypass the proxy unless the list holds "<-loopback>".
ProxyRoute HttpsRoute(const std::string& proxies, const std::string& bypass, const std::string& server,
                      unsigned short port, ProxyAddress* proxy);

// Whether a proxy's status line in answer to CONNECT opens the tunnel: "HTTP/1.0 200" or
// "HTTP/1.1 200" and nothing else (an authentication demand, 407, fails as any refusal).
bool ProxyOpenedTunnel(const std::string& statusLine);
