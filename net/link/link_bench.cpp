// Figures of the link against the in-process test server (never fails on time):
//   push latency: server send to push callback, p50 and p99, beside the bare loopback
//   round trip of a frame of the same size measured in the same run;
//   reconnect: server kill to the re-login frame on the next server, minus the delay.
#include <algorithm>
#include <cstdio>
#include <thread>

#include <boost/asio.hpp>

#include "FrameReader.h"
#include "HostileFrames.h"
#include "TestServer.h"
#include "link_test_support.h"

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Takes the element at index floor(p*(n-1)) after sorting: with 100 values p=0.99 gives index 98,
// and p=1.0 gives the maximum. An empty set gives 0.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

std::uint64_t NowNs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count());
}

// A frame echoed by a plain socket thread: the floor any link can reach.
std::vector<double> BareRoundTrips(std::size_t frameSize, int count) {
  // Only blocking calls are used, so the io_context is never run; port 0 lets the system choose a
  // free loopback port.
  asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
  std::thread echo([&] {
    tcp::socket peer(io);
    acceptor.accept(peer);
    peer.set_option(tcp::no_delay(true));
    std::vector<char> buffer(frameSize);
    boost::system::error_code ec;
    // Echoes exactly frameSize bytes each time and stops at the first short read or error, which
    // the client's close causes.
    while (asio::read(peer, asio::buffer(buffer), ec) == frameSize && !ec)
      asio::write(peer, asio::buffer(buffer), ec);
  });
  tcp::socket client(io);
  client.connect(acceptor.local_endpoint());
  client.set_option(tcp::no_delay(true));
  std::vector<char> frame(frameSize, 'x'), back(frameSize);
  std::vector<double> micros;
  // Each sample is one full write and read-back of a frame, in microseconds.
  for (int i = 0; i < count; ++i) {
    const std::uint64_t start = NowNs();
    asio::write(client, asio::buffer(frame));
    asio::read(client, asio::buffer(back));
    micros.push_back(static_cast<double>(NowNs() - start) / 1000.0);
  }
  client.close();
  // join returns once the client's close has ended the echo loop.
  echo.join();
  return micros;
}

void PushLatency() {
  TestServerOptions options;
  options.stockCount = 300;
  TestServer server(options);
  const std::uint16_t port = server.Listen();
  IoPool pool(5);
  // No timers are passed, so the defaults apply.
  ZQ_CClientNClass channel(pool.io());
  std::mutex mutex;
  std::vector<double> micros;
  std::size_t frameSize = 0;
  const std::string code = CodePayload("USAAPL");
  const int subscribe = AskType::kSubscribe;
  channel.Subscribe(AskCallback(
                        [&](const MsgBody& header, const std::string& payload, const std::int64_t&,
                            const std::int64_t&) {
                          const std::uint64_t now = NowNs();
                          std::lock_guard<std::mutex> lock(mutex);
                          // The difference from NowNs is taken as latency, so m_lback is read here
                          // as a steady-clock nanosecond stamp.
                          micros.push_back(static_cast<double>(now - header.m_lback()) / 1000.0);
                          // The frame size is found once, from the first push, by packing and
                          // framing it again.
                          if (frameSize == 0) {
                            NetEnvelope envelope;
                            PackMessage(&envelope, header, payload, 0);
                            frameSize = WireFrame(envelope.SerializeAsString()).size();
                          }
                          return true;
                        },
                        &micros, "OnPush"),
                    &code, &subscribe);
  channel.AddServerEntry("127.0.0.1", port, "nst");
  // Pushes start only once the server has received a frame from the link.
  WaitUntil([&] { return !server.Frames().empty(); }, 3000);
  server.StartPushes(1000);
  std::this_thread::sleep_for(std::chrono::seconds(5));
  server.StopPushes();
  pool.Stop();
  std::lock_guard<std::mutex> lock(mutex);
  // The first 100 samples are dropped as warm-up, but only when more than 200 were taken.
  if (micros.size() > 200) micros.erase(micros.begin(), micros.begin() + 100);  // warm-up
  // Falls back to 150 bytes when no push arrived to measure.
  const std::vector<double> bare = BareRoundTrips(frameSize ? frameSize : 150, 5000);
  const double p50 = Percentile(micros, 0.5), rtt = Percentile(bare, 0.5);
  std::printf("push latency over %zu pushes of %zu-byte frames: p50 %.1f us, p99 %.1f us\n", micros.size(),
              frameSize, p50, Percentile(micros, 0.99));
  std::printf("bare loopback round trip of the same size: p50 %.1f us, p99 %.1f us\n", rtt,
              Percentile(bare, 0.99));
  std::printf("push p50 / round-trip p50 = %.2f (target <= 2)\n", rtt > 0 ? p50 / rtt : 0.0);
}

void Reconnect(int rounds) {
  TestServerOptions options;
  options.stockCount = 300;
  TestServer server(options);
  // Two listeners on one server, so a killed connection leaves the other port for the reconnect.
  const std::uint16_t a = server.Listen();
  const std::uint16_t b = server.Listen();
  IoPool pool(5);
  ZQ_CClientNClass channel(pool.io());  // the real delays
  const std::string login = LoginPayload("demo", "demo");
  channel.SetLoginAsk(AskCallback(), &login, &kLoginAsk);
  channel.AddServerEntry("127.0.0.1", a, "nst");
  channel.AddServerEntry("127.0.0.1", b, "nst");
  std::vector<double> extra;
  for (int i = 0; i < rounds; ++i) {
    WaitUntil([&] { return server.Connections() == 1; }, 10000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Counts the login frames seen so far; a count above it means the re-login after this kill has
    // arrived.
    const std::size_t logins = [&] {
      std::size_t n = 0;
      for (const ReceivedFrame& f : server.Frames()) n += f.askType == static_cast<std::uint64_t>(kLoginAsk);
      return n;
    }();
    const auto killed = SteadyClock::now();
    server.KillConnections();
    server.WaitFor([&](const std::vector<ReceivedFrame>& frames) {
      std::size_t n = 0;
      for (const ReceivedFrame& f : frames) n += f.askType == static_cast<std::uint64_t>(kLoginAsk);
      return n > logins;
    }, 15000);
    const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - killed).count();
    // The 2000 ms subtracted is the default reconnect delay of LinkTimers, used here because no
    // timers were passed.
    extra.push_back(ms - 2000.0);
  }
  pool.Stop();
  std::printf("reconnect over %d kills: re-login on the next server %.1f ms (p50) / %.1f ms (max) after "
              "the 2 s delay (target <= 100 ms)\n",
              rounds, Percentile(extra, 0.5), Percentile(extra, 1.0));
}

}  // namespace

int main() {
  // Line buffering makes each figure appear as soon as it is printed.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  PushLatency();
  Reconnect(5);
  return 0;
}
