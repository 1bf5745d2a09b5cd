#pragma once
// A loopback tunnel that an update request goes through as its proxy, so that the request
// can be cut whatever WinInet is waiting in. WinInet cannot be stopped while it reads a
// reply's headers: closing its handles from another thread does not end a read under way
// (under Wine the call goes on for as long as the server sends), and it keeps every header
// line it reads. The tunnel owns the sockets instead: it closes both ends as soon as `stop`
// is seen, and until the request's headers are in (OpenUp) it lets no more than
// kMaxReplyHead bytes of the server's through; when WinInet has not handed over the
// headers shortly after, they are longer than that, and the tunnel closes too. So a
// server flooding headers fills no memory. When the system names a proxy for the server,
// the tunnel reaches the server through it, with a CONNECT of its own for the same host
// and port.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "app/UpdateProxy.h"

// What the server may send before its reply's headers are in: its TLS handshake and
// headers of up to 64 KiB.
constexpr std::size_t kMaxReplyHead = 96 * 1024;

class UpdateTunnel {
 public:
  // Listens on a loopback port for one CONNECT that names exactly `server`:`port`, which
  // it then joins to that server, through `proxy` unless its host is empty. `stop` must
  // outlive the tunnel.
  UpdateTunnel(const std::string& server, unsigned short port, const ProxyAddress& proxy,
               const std::atomic<bool>& stop);
  // Closes both ends and waits for the pump.
  ~UpdateTunnel();
  UpdateTunnel(const UpdateTunnel&) = delete;
  UpdateTunnel& operator=(const UpdateTunnel&) = delete;

  // "127.0.0.1:<port>", the proxy to give WinInet; empty when the tunnel could not listen.
  const std::string& ProxyName() const { return m_proxy; }
  // The reply's headers are in: the rest of it may pass.
  void OpenUp() { m_open = true; }
  // Whether the tunnel closed because the reply's headers were too long. WinInet may then
  // take what it had as the whole head.
  bool Refused() const { return m_refused; }

 private:
  bool Cut() const;
  void Run();
  // Takes WinInet's connection and its CONNECT; `rest` gets what came after the request.
  bool Accept(std::string* rest);
  // Joins the server, through the proxy when there is one; `early` gets what the proxy
  // passed on after its answer.
  bool Reach(std::string* early);
  bool Connect(const std::string& host, unsigned short port);
  // Asks the proxy for a tunnel to the server; true once it has opened one.
  bool AskProxy(std::string* early);
  // Passes bytes both ways until either side closes or the tunnel is cut.
  void Pump(std::string toRemote, std::string toClient);
  void CloseAll();

  const std::string m_server;
  const unsigned short m_port;
  const ProxyAddress m_upstream;
  const std::atomic<bool>& m_stop;
  std::atomic<bool> m_open{false}, m_done{false}, m_refused{false};
  bool m_started = false;  // Winsock
  std::string m_proxy;
  // SOCKETs, kept as integers so that this header needs no Winsock.
  std::uintptr_t m_listen, m_client, m_remote;
  std::thread m_pump;
};
