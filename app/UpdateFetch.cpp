#include "app/UpdateFetch.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/UpdateLogic.h"
#include "app/UpdateProxy.h"
#include "app/UpdateTunnel.h"
#include "mfc/inet.h"

namespace {

constexpr DWORD kConnectTimeout = 5000;
// Each wait for the next bytes; Wine also needs it to end a read on a server that keeps
// the socket open after the body.
constexpr DWORD kReceiveTimeout = 10000;

// How the system's proxy settings route an https request to `endpoint`, read afresh for
// each request; kUnusable when they cannot be read.
ProxyRoute SystemRoute(const UpdateEndpoint& endpoint, ProxyAddress* proxy) {
  const CInternetSession preconfigured(nullptr, 1, INTERNET_OPEN_TYPE_PRECONFIG);
  if (!preconfigured) return ProxyRoute::kUnusable;
  DWORD size = 0;
  if (::InternetQueryOptionA(preconfigured, INTERNET_OPTION_PROXY, nullptr, &size) ||
      ::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size < sizeof(INTERNET_PROXY_INFO))
    return ProxyRoute::kUnusable;
  std::vector<char> buffer(size);
  if (!::InternetQueryOptionA(preconfigured, INTERNET_OPTION_PROXY, buffer.data(), &size)) return ProxyRoute::kUnusable;
  const auto* info = reinterpret_cast<const INTERNET_PROXY_INFO*>(buffer.data());
  if (info->dwAccessType != INTERNET_OPEN_TYPE_PROXY || !info->lpszProxy) return ProxyRoute::kDirect;
  const char* bypass = reinterpret_cast<const char*>(info->lpszProxyBypass);
  return HttpsRoute(reinterpret_cast<const char*>(info->lpszProxy), bypass ? bypass : "", endpoint.server,
                    endpoint.port, proxy);
}

// One GET through its own tunnel: the tunnel, the session, the connection and the
// request, closed in reverse order.
class UpdateRequest {
 public:
  explicit UpdateRequest(const std::atomic<bool>& stop) : m_stop(stop) {}

  // Sends the request; false when the URL is refused, the system's proxy for it cannot be
  // used or opens no tunnel, the service cannot be reached, its certificate does not verify
  // for the host, the reply is not 200 or `stop` was seen.
  bool Send(const std::string& url, const std::string& host, const char* agent, const char* headers) {
    UpdateEndpoint endpoint;
    if (!ResolveUpdateUrl(url.c_str(), host, &endpoint)) return false;
    ProxyAddress proxy;
    if (SystemRoute(endpoint, &proxy) == ProxyRoute::kUnusable) return false;
    m_tunnel = std::make_unique<UpdateTunnel>(endpoint.server, endpoint.port, proxy, m_stop);
    if (m_tunnel->ProxyName().empty()) return false;
    // Loopback must not bypass the tunnel.
    m_session = std::make_unique<CInternetSession>(agent, 1, INTERNET_OPEN_TYPE_PROXY,
                                                   m_tunnel->ProxyName().c_str(), "<-loopback>");
    if (!*m_session) return false;
    m_session->SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, kConnectTimeout);
    m_connection.reset(m_session->GetHttpConnection(endpoint.server.c_str(), endpoint.port));
    if (!m_connection) return false;
    // No security flag is lowered: an untrusted or misnamed certificate fails the send.
    // No automatic redirect: it could lead off the approved host.
    m_request.reset(m_connection->OpenRequest(
        "GET", endpoint.object.c_str(), nullptr, 1, nullptr, nullptr,
        INTERNET_FLAG_SECURE | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT));
    if (!m_request) return false;
    // On the request itself: Wine ignores a receive time-out set on the session.
    m_request->SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, kReceiveTimeout);
    if (!m_request->SendRequest(headers) || m_stop || m_tunnel->Refused()) return false;
    m_tunnel->OpenUp();
    DWORD status = 0;
    return m_request->QueryInfoStatusCode(status) && status == 200;
  }

  // The announced length, read as text so that it is not cut to 32 bits; false when absent.
  bool ContentLength(std::uint64_t* length) const {
    char text[32] = {};
    DWORD size = sizeof text - 1;
    if (!::HttpQueryInfoA(*m_request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr) || size == 0) return false;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0') return false;
    *length = n;
    return true;
  }

  BOOL Read(char* buffer, UINT size, UINT& got) { return m_request->ReadAvailable(buffer, size, got); }

 private:
  const std::atomic<bool>& m_stop;
  // Destroyed request first, tunnel last.
  std::unique_ptr<UpdateTunnel> m_tunnel;
  std::unique_ptr<CInternetSession> m_session;
  std::unique_ptr<CHttpConnection> m_connection;
  std::unique_ptr<CHttpFile> m_request;
};

}  // namespace

bool FetchUpdateReply(const std::string& url, const std::string& host, const std::atomic<bool>& stop,
                      std::string* body) {
  UpdateRequest request(stop);
  if (!request.Send(url, host, nullptr, "Content-Type: application/x-www-form-urlencoded\r\n")) return false;
  // One byte past the cap tells a reply that is too long.
  std::string text(kMaxUpdateReply + 1, '\0');
  std::size_t total = 0;
  while (!stop) {
    UINT got = 0;
    if (!request.Read(&text[total], static_cast<UINT>(text.size() - total), got)) return false;
    if (got == 0) {
      text.resize(total);
      *body = std::move(text);
      return true;
    }
    total += got;
    if (total > kMaxUpdateReply) return false;
  }
  return false;
}

bool DownloadInstaller(const std::string& url, const std::string& host, const std::string& target,
                       const std::atomic<bool>& stop, const std::function<void(int percent)>& progress) {
  UpdateRequest request(stop);
  std::uint64_t length = 0;
  if (!request.Send(url, host, "MyDownload", nullptr) || !request.ContentLength(&length) || length == 0 ||
      length > kMaxDownload)
    return false;
  const std::string partial = target + ".part";
  HANDLE file = ::CreateFileA(partial.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::vector<char> block(10240);
  std::uint64_t total = 0;
  int shown = -1;
  bool failed = false;
  while (!stop) {
    UINT got = 0;
    if (!request.Read(block.data(), static_cast<UINT>(block.size()), got)) {
      failed = true;
      break;
    }
    if (got == 0) break;
    DWORD written = 0;
    if (total + got > length || !::WriteFile(file, block.data(), got, &written, nullptr) || written != got) {
      failed = true;
      break;
    }
    total += got;
    const int percent = DownloadPercent(total, length);
    if (percent != shown) {
      shown = percent;
      progress(percent);
    }
  }
  ::CloseHandle(file);
  bool ok = !failed && !stop && total == length;
  if (ok) ok = ::MoveFileExA(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  if (!ok) ::DeleteFileA(partial.c_str());
  return ok;
}
