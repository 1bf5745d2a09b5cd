// Which way an update request takes from the system's proxy settings, without a network.
#include <gtest/gtest.h>

#include <string>

#include "app/UpdateProxy.h"

namespace {

// Turns a route into the text the tables compare: "direct", "unusable", or the chosen proxy as
// host:port, e.g. host "proxy.corp" and port 3128 give "proxy.corp:3128". The proxy address is
// read only for kProxy.
std::string Describe(ProxyRoute route, const ProxyAddress& proxy) {
  switch (route) {
    case ProxyRoute::kDirect:
      return "direct";
    case ProxyRoute::kUnusable:
      return "unusable";
    case ProxyRoute::kProxy:
      return proxy.host + ":" + std::to_string(proxy.port);
  }
  // Reached only with a value outside the three enumerators, since each listed case returns.
  return "?";
}

// Asks HttpsRoute as an update request would, by default for server up.example.com on port 443.
// HttpsRoute fills the proxy address, which is handed on to Describe.
std::string Route(const char* proxies, const char* bypass, const char* server = "up.example.com",
                  unsigned short port = 443) {
  ProxyAddress proxy;
  return Describe(HttpsRoute(proxies, bypass, server, port, &proxy), proxy);
}

TEST(UpdateProxy, TheHttpsEntryOrTheOneForEveryProtocolIsTaken) {
  const struct {
    const char *proxies, *route;
  } cases[] = {
      {"", "direct"},
      {" ; ", "direct"},
      {"proxy.corp:8080", "proxy.corp:8080"},
      {"proxy.corp", "proxy.corp:80"},
      {"http://proxy.corp:3128/", "proxy.corp:3128"},
      {"HTTP://Proxy.Corp:3128", "Proxy.Corp:3128"},
      {"10.0.0.5:3128", "10.0.0.5:3128"},
      {"[fd00::5]:3128", "[fd00::5]:3128"},
      {"http=web.corp:80;https=secure.corp:8443;ftp=files.corp:21", "secure.corp:8443"},
      {"all.corp:1 https=secure.corp:8443", "secure.corp:8443"},
      {"HTTPS=secure.corp:8443\tall.corp:1", "secure.corp:8443"},
      {"first.corp:1;second.corp:2", "first.corp:1"},
      // No proxy for https: the request goes directly.
      {"http=web.corp:80", "direct"},
      {"ftp=files.corp:21;socks=socks.corp:1080", "direct"},
      // A proxy applies but cannot be used: the request fails rather than go round it.
      {"https=", "unusable"},
      {"https=socks://socks.corp:1080", "unusable"},
      {"https://secure.corp:8443", "unusable"},
      {"proxy.corp:0", "unusable"},
      {"proxy.corp:65536", "unusable"},
      {"proxy.corp:80x", "unusable"},
      {"proxy.corp:", "unusable"},
      {"user@proxy.corp:80", "unusable"},
      {"proxy.corp/path:80", "unusable"},
      {":8080", "unusable"},
  };
  // Each string is tried with an empty bypass list, so only the proxy entries decide the route. A
  // malformed entry that applies, such as port 0 or 65536, a user part, a path or an empty host,
  // gives unusable rather than direct.
  for (const auto& c : cases) EXPECT_EQ(Route(c.proxies, ""), c.route) << "proxies \"" << c.proxies << "\"";
}

TEST(UpdateProxy, TheBypassListSendsTheHostsItNamesDirectly) {
  const struct {
    const char *bypass, *server;
    unsigned short port;
    bool direct;
  } cases[] = {
      {"", "up.example.com", 443, false},
      {"up.example.com", "up.example.com", 443, true},
      {"UP.Example.COM", "up.example.com", 443, true},
      {"up.example.com", "UP.EXAMPLE.COM", 443, true},
      {"other.net;up.example.com", "up.example.com", 443, true},
      {"other.net up.example.com", "up.example.com", 443, true},
      {"*.example.com", "up.example.com", 443, true},
      {"*.example.com", "example.com", 443, false},
      {"*example*", "up.example.com", 443, true},
      {"up.*.com", "up.example.com", 443, true},
      {"up.example.co", "up.example.com", 443, false},
      {"up.example.com.evil.net", "up.example.com", 443, false},
      {"p.example.com", "up.example.com", 443, false},
      {"10.*", "10.1.2.3", 443, true},
      {"10.*", "110.1.2.3", 443, false},
      {"up.example.com:443", "up.example.com", 443, true},
      {"up.example.com:8443", "up.example.com", 443, false},
      {"https://up.example.com", "up.example.com", 443, true},
      {"http://up.example.com", "up.example.com", 443, false},
      {"<local>", "updates", 443, true},
      {"<LOCAL>", "updates", 443, true},
      {"<local>", "up.example.com", 443, false},
      // Loopback goes directly unless the list says otherwise.
      {"", "localhost", 8443, true},
      {"", "LocalHost", 8443, true},
      {"", "127.0.0.1", 8443, true},
      {"", "127.8.9.10", 8443, true},
      {"", "127.example.com", 8443, false},
      {"<-loopback>", "localhost", 8443, false},
      {"<-loopback>", "127.0.0.1", 8443, false},
      {"<-loopback>;localhost", "localhost", 8443, true},
      {"<-loopback>;<local>", "localhost", 8443, true},
  };
  // With proxy.corp:3128 set, a bypassed host prints "direct" and any other prints the proxy.
  // Loopback names and 127.x addresses go directly unless <-loopback> is listed; after it, only an
  // entry such as localhost or <local> sends them directly again.
  for (const auto& c : cases)
    EXPECT_EQ(Route("proxy.corp:3128", c.bypass, c.server, c.port), c.direct ? "direct" : "proxy.corp:3128")
        << c.server << ":" << c.port << " with bypass \"" << c.bypass << "\"";
  // A host the list names goes directly even when the proxy's entry could not be used.
  EXPECT_EQ(Route("proxy.corp:0", "up.example.com"), "direct");
}

TEST(UpdateProxy, OnlyA200FromTheProxyOpensTheTunnel) {
  const struct {
    const char* line;
    bool opened;
  } cases[] = {
      {"HTTP/1.1 200 Connection established", true},
      {"HTTP/1.0 200 OK", true},
      {"HTTP/1.1 200", true},
      {"HTTP/1.1 407 Proxy Authentication Required", false},
      {"HTTP/1.1 403 Forbidden", false},
      {"HTTP/1.1 502 Bad Gateway", false},
      {"HTTP/1.1 201 Created", false},
      {"HTTP/1.1 2000 OK", false},
      {"HTTP/1.1 20", false},
      {"HTTP/2 200", false},
      {"http/1.1 200 OK", false},
      {" HTTP/1.1 200 OK", false},
      {"220 ready", false},
      {"", false},
  };
  // ProxyOpenedTunnel accepts a CONNECT answer only when it starts exactly with "HTTP/1.0" or
  // "HTTP/1.1" in upper case, followed by status 200 as a whole three-digit number. 201, 2000, a
  // cut "20", HTTP/2, a leading space and an empty line all count as refused.
  for (const auto& c : cases) EXPECT_EQ(ProxyOpenedTunnel(c.line), c.opened) << "\"" << c.line << "\"";
}

}  // namespace
