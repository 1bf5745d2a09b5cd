// A refusing port of the test server: connects to it are refused, and while it refuses no
// other program can take its number (another test's server did, on a busy machine, and
// the client reconnected to that one); once it listens again, connects go through.
#include <gtest/gtest.h>

#include <boost/asio.hpp>

#include "TestServer.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

const tcp::endpoint At(std::uint16_t port) { return tcp::endpoint(asio::ip::address_v4::loopback(), port); }

boost::system::error_code ConnectTo(std::uint16_t port) {
  asio::io_context io;
  tcp::socket socket(io);
  boost::system::error_code error;
  socket.connect(At(port), error);
  return error;
}

// Whether another program could take the number: a plain bind to it, which conflicts with
// a socket bound there as the system's choice of a free number for another server does.
bool AnotherServerCanListenOn(std::uint16_t port) {
  asio::io_context io;
  tcp::acceptor other(io);
  boost::system::error_code error;
  other.open(tcp::v4(), error);
  other.bind(At(port), error);
  if (!error) other.listen(asio::socket_base::max_listen_connections, error);
  return !error;
}

TEST(TestServerPorts, ARefusingPortRefusesAndKeepsItsNumber) {
  const struct {
    const char* what;
    bool listenedFirst;  // refusing after it listened, or from the start
  } cases[] = {{"set to refuse", true}, {"opened refusing", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestServer server;
    std::uint16_t port = 0;
    if (c.listenedFirst) {
      port = server.Listen();
      ASSERT_FALSE(ConnectTo(port)) << "it listens";
      server.SetPortMode(port, PortMode::Refuse);
    } else {
      port = server.Listen(0, PortMode::Refuse);
    }
    EXPECT_EQ(ConnectTo(port), asio::error::connection_refused);
    EXPECT_FALSE(AnotherServerCanListenOn(port)) << "the number stays the server's";
    server.SetPortMode(port, PortMode::Normal);
    EXPECT_FALSE(ConnectTo(port)) << "it listens again";
  }
}

}  // namespace
