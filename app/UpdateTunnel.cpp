// Winsock before windows.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "app/UpdateTunnel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// How soon a stop is seen.
constexpr long kPollMicroseconds = 50 * 1000;
constexpr DWORD kConnectTimeoutMs = 5000;
// WinInet's CONNECT request: a line and a few headers.
constexpr std::size_t kMaxConnectHead = 4096;
constexpr int kBlock = 16 * 1024;
// How long WinInet may take to hand over the headers once kMaxReplyHead bytes have passed;
// when it has not by then, it waits for more: the headers are longer than allowed.
constexpr DWORD kHeadGraceMs = 3000;
// A proxy's answer to the tunnel's CONNECT: a status line and a few headers, within the
// time WinInet gives a reply (its receive time-out).
constexpr std::size_t kMaxProxyAnswer = 8 * 1024;
constexpr DWORD kProxyAnswerTimeoutMs = 10000;

SOCKET Sock(std::uintptr_t s) { return static_cast<SOCKET>(s); }
constexpr std::uintptr_t kNone = static_cast<std::uintptr_t>(INVALID_SOCKET);

bool SetNonBlocking(SOCKET s) {
  u_long on = 1;
  return ::ioctlsocket(s, FIONBIO, &on) == 0;
}

// select on one socket for one poll interval: >0 ready, 0 not yet, <0 failed.
int WaitReady(SOCKET s, bool toWrite) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval wait = {0, kPollMicroseconds};
  return toWrite ? ::select(0, nullptr, &set, nullptr, &wait) : ::select(0, &set, nullptr, nullptr, &wait);
}
int WaitReadable(SOCKET s) { return WaitReady(s, false); }

// "CONNECT host:port HTTP/1.1": true when it names exactly `server` (any case) and `port`.
bool ConnectNames(const std::string& head, const std::string& server, unsigned short port) {
  static const char kVerb[] = "CONNECT ";
  if (head.compare(0, sizeof kVerb - 1, kVerb) != 0) return false;
  const std::size_t start = sizeof kVerb - 1, end = head.find(' ', start);
  if (end == std::string::npos) return false;
  const std::string target = head.substr(start, end - start);
  const std::size_t colon = target.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = target.substr(0, colon), digits = target.substr(colon + 1);
  char* stop = nullptr;
  const unsigned long number = std::strtoul(digits.c_str(), &stop, 10);
  return !digits.empty() && *stop == '\0' && number == port && host.size() == server.size() &&
         ::_stricmp(host.c_str(), server.c_str()) == 0;
}

// Appends what `s` has to `buffer`, at most `room` bytes: 1 data or nothing yet, 0 the
// peer closed, -1 failed.
int ReceiveSome(SOCKET s, std::string* buffer, int room) {
  char block[kBlock];
  const int n = ::recv(s, block, std::min(room, kBlock), 0);
  if (n > 0) {
    buffer->append(block, n);
    return 1;
  }
  if (n == 0) return 0;
  return ::WSAGetLastError() == WSAEWOULDBLOCK ? 1 : -1;
}

// Sends what `s` takes of `buffer` and drops it from there; false when the send failed.
bool SendSome(SOCKET s, std::string* buffer) {
  const int n = ::send(s, buffer->data(), static_cast<int>(buffer->size()), 0);
  if (n > 0) {
    buffer->erase(0, n);
    return true;
  }
  return n < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK;
}

}  // namespace

UpdateTunnel::UpdateTunnel(const std::string& server, unsigned short port, const ProxyAddress& proxy,
                           const std::atomic<bool>& stop)
    : m_server(server), m_port(port), m_upstream(proxy), m_stop(stop), m_listen(kNone), m_client(kNone),
      m_remote(kNone) {
  WSADATA wsa;
  m_started = ::WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
  if (!m_started) return;
  SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return;
  m_listen = listener;
  // No other program may take the port over while WinInet is on its way to it.
  BOOL exclusive = TRUE;
  ::setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 || !SetNonBlocking(listener))
    return;
  m_proxy = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  m_pump = std::thread(&UpdateTunnel::Run, this);
}

UpdateTunnel::~UpdateTunnel() {
  m_done = true;
  if (m_pump.joinable()) m_pump.join();
  CloseAll();
  if (m_started) ::WSACleanup();
}

bool UpdateTunnel::Cut() const { return m_stop || m_done; }

void UpdateTunnel::Run() {
  std::string toRemote, toClient;
  if (Accept(&toRemote) && Reach(&toClient)) Pump(std::move(toRemote), std::move(toClient));
  // Closing our ends is what ends a read WinInet is waiting in.
  CloseAll();
}

bool UpdateTunnel::Accept(std::string* rest) {
  for (;;) {
    if (Cut()) return false;
    const int ready = WaitReadable(Sock(m_listen));
    if (ready < 0) return false;
    if (ready > 0) break;
  }
  const SOCKET client = ::accept(Sock(m_listen), nullptr, nullptr);
  ::closesocket(Sock(m_listen));
  m_listen = kNone;
  if (client == INVALID_SOCKET) return false;
  m_client = client;
  if (!SetNonBlocking(client)) return false;
  std::string head;
  std::size_t end;
  while ((end = head.find("\r\n\r\n")) == std::string::npos) {
    if (Cut() || head.size() > kMaxConnectHead) return false;
    const int ready = WaitReadable(client);
    if (ready < 0 || (ready > 0 && ReceiveSome(client, &head, kBlock) <= 0)) return false;
  }
  *rest = head.substr(end + 4);
  return ConnectNames(head, m_server, m_port);
}

bool UpdateTunnel::Reach(std::string* early) {
  const bool viaProxy = !m_upstream.host.empty();
  if (!Connect(viaProxy ? m_upstream.host : m_server, viaProxy ? m_upstream.port : m_port)) return false;
  if (viaProxy && !AskProxy(early)) return false;
  std::string established = "HTTP/1.1 200 Connection established\r\n\r\n";
  return SendSome(Sock(m_client), &established) && established.empty();
}

bool UpdateTunnel::Connect(const std::string& host, unsigned short port) {
  addrinfo hints = {};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  for (addrinfo* a = found; a && m_remote == kNone && !Cut(); a = a->ai_next) {
    const SOCKET s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s == INVALID_SOCKET) continue;
    bool connected = false;
    if (SetNonBlocking(s) &&
        (::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0 || ::WSAGetLastError() == WSAEWOULDBLOCK)) {
      const DWORD start = ::GetTickCount();
      while (!Cut() && ::GetTickCount() - start < kConnectTimeoutMs) {
        fd_set writable, failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        timeval wait = {0, kPollMicroseconds};
        const int ready = ::select(0, nullptr, &writable, &failed, &wait);
        if (ready < 0 || FD_ISSET(s, &failed)) break;
        if (FD_ISSET(s, &writable)) {
          int error = 0, size = sizeof error;
          connected = ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 && error == 0;
          break;
        }
      }
    }
    if (connected)
      m_remote = s;
    else
      ::closesocket(s);
  }
  ::freeaddrinfo(found);
  return m_remote != kNone;
}

// The CONNECT names the approved server and port, whatever WinInet asked for.
bool UpdateTunnel::AskProxy(std::string* early) {
  const SOCKET remote = Sock(m_remote);
  const std::string target = m_server + ":" + std::to_string(m_port);
  std::string request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n", answer;
  const DWORD start = ::GetTickCount();
  std::size_t end = 0;
  while (!request.empty() || (end = answer.find("\r\n\r\n")) == std::string::npos) {
    if (Cut() || answer.size() >= kMaxProxyAnswer || ::GetTickCount() - start > kProxyAnswerTimeoutMs) return false;
    const bool sending = !request.empty();
    const int ready = WaitReady(remote, sending);
    if (ready < 0) return false;
    if (ready == 0) continue;
    if (sending ? !SendSome(remote, &request)
                : ReceiveSome(remote, &answer, static_cast<int>(kMaxProxyAnswer - answer.size())) <= 0)
      return false;
  }
  *early = answer.substr(end + 4);
  return ProxyOpenedTunnel(answer.substr(0, answer.find("\r\n")));
}

void UpdateTunnel::Pump(std::string toRemote, std::string toClient) {
  const SOCKET client = Sock(m_client), remote = Sock(m_remote);
  std::size_t fromRemote = toClient.size();
  bool remoteEnded = false;
  bool full = false;  // kMaxReplyHead has passed, and since when
  DWORD fullSince = 0;
  while (!Cut()) {
    if (!m_open && fromRemote >= kMaxReplyHead) {
      if (!full) {
        full = true;
        fullSince = ::GetTickCount();
      } else if (::GetTickCount() - fullSince > kHeadGraceMs) {
        m_refused = true;
        return;
      }
    }
    // Each side is read only once what it sent before has been passed on.
    fd_set readable, writable;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    if (toRemote.empty())
      FD_SET(client, &readable);
    else
      FD_SET(remote, &writable);
    if (!toClient.empty())
      FD_SET(client, &writable);
    else if (remoteEnded)
      return;  // all the server sent has been passed on
    else if (m_open || fromRemote < kMaxReplyHead)
      FD_SET(remote, &readable);
    timeval wait = {0, kPollMicroseconds};
    if (::select(0, &readable, &writable, nullptr, &wait) < 0) return;
    if (FD_ISSET(client, &readable) && ReceiveSome(client, &toRemote, kBlock) <= 0) return;
    if (FD_ISSET(remote, &readable)) {
      const std::size_t before = toClient.size();
      const int room = m_open ? kBlock : static_cast<int>(std::min<std::size_t>(kBlock, kMaxReplyHead - fromRemote));
      const int got = ReceiveSome(remote, &toClient, room);
      if (got < 0) return;
      remoteEnded = got == 0;
      fromRemote += toClient.size() - before;
    }
    if (FD_ISSET(remote, &writable) && !SendSome(remote, &toRemote)) return;
    if (FD_ISSET(client, &writable) && !SendSome(client, &toClient)) return;
  }
}

void UpdateTunnel::CloseAll() {
  for (std::uintptr_t* s : {&m_listen, &m_client, &m_remote}) {
    if (*s != kNone) ::closesocket(Sock(*s));
    *s = kNone;
  }
}
