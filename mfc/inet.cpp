#include "mfc/inet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

BOOL AfxParseURL(const char* url, DWORD& serviceType, CString& server, CString& object, INTERNET_PORT& port) {
  serviceType = AFX_INET_SERVICE_UNK;
  server.Empty();
  object.Empty();
  port = 0;
  if (!url) return FALSE;
  CString rest(url);
  rest.Trim();
  const int schemeEnd = rest.Find("://");
  if (schemeEnd <= 0) return FALSE;
  CString scheme = rest.Left(schemeEnd);
  scheme.MakeLower();
  INTERNET_PORT defaultPort;
  if (scheme == "http") {
    serviceType = AFX_INET_SERVICE_HTTP;
    defaultPort = INTERNET_DEFAULT_HTTP_PORT;
  } else if (scheme == "https") {
    serviceType = AFX_INET_SERVICE_HTTPS;
    defaultPort = INTERNET_DEFAULT_HTTPS_PORT;
  } else {
    return FALSE;
  }
  rest = rest.Mid(schemeEnd + 3);
  const int slash = rest.FindOneOf("/?");
  CString authority = slash < 0 ? rest : rest.Left(slash);
  object = slash < 0 ? CString("/") : rest.Mid(slash);
  if (object[0] == '?') object.Insert(0, '/');
  const int at = authority.ReverseFind('@');
  if (at >= 0) authority = authority.Mid(at + 1);
  const int colon = authority.ReverseFind(':');
  port = defaultPort;
  if (colon >= 0) {
    const CString digits = authority.Mid(colon + 1);
    char* end = nullptr;
    const long value = std::strtol(digits, &end, 10);
    if (digits.IsEmpty() || *end || value < 1 || value > 65535) {
      serviceType = AFX_INET_SERVICE_UNK;
      return FALSE;
    }
    port = static_cast<INTERNET_PORT>(value);
    authority = authority.Left(colon);
  }
  if (authority.IsEmpty()) {
    serviceType = AFX_INET_SERVICE_UNK;
    return FALSE;
  }
  server = authority;
  return TRUE;
}

void CInternetHandle::Close() {
  if (m_handle) ::InternetCloseHandle(m_handle);
  m_handle = nullptr;
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& status) const {
  DWORD size = sizeof status;
  return ::HttpQueryInfoA(m_handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
}

UINT CHttpFile::Read(void* buffer, UINT count) {
  UINT done = static_cast<UINT>(std::min<size_t>(count, m_buffered.size()));
  std::memcpy(buffer, m_buffered.data(), done);
  m_buffered.erase(0, done);
  while (done < count && !m_eof) {
    DWORD got = 0;
    if (!::InternetReadFile(m_handle, static_cast<char*>(buffer) + done, count - done, &got) || got == 0) m_eof = true;
    done += got;
  }
  return done;
}

BOOL CHttpFile::ReadString(CString& line) {
  line.Empty();
  for (;;) {
    const size_t newline = m_buffered.find('\n');
    if (newline != std::string::npos) {
      size_t length = newline;
      if (length > 0 && m_buffered[length - 1] == '\r') --length;
      line = CString(m_buffered.substr(0, length));
      m_buffered.erase(0, newline + 1);
      return TRUE;
    }
    if (m_eof) {
      if (m_buffered.empty()) return FALSE;
      line = CString(m_buffered);
      m_buffered.clear();
      return TRUE;
    }
    std::string chunk(m_chunk, '\0');
    DWORD got = 0;
    if (!::InternetReadFile(m_handle, &chunk[0], m_chunk, &got) || got == 0) m_eof = true;
    m_buffered.append(chunk, 0, got);
  }
}

CHttpFile* CHttpConnection::OpenRequest(const char* verb, const char* object, const char* referer, DWORD_PTR context,
                                        const char** acceptTypes, const char* version, DWORD flags) {
  HINTERNET request = ::HttpOpenRequestA(m_handle, verb, object, version, referer, acceptTypes, flags, context);
  return request ? new CHttpFile(request) : nullptr;
}

CInternetSession::CInternetSession(const char* agent, DWORD_PTR context, DWORD accessType, const char* proxy,
                                   const char* proxyBypass, DWORD flags)
    : m_context(context) {
  m_handle = ::InternetOpenA(agent ? agent : "zq", accessType, proxy, proxyBypass, flags);
}

CHttpConnection* CInternetSession::GetHttpConnection(const char* server, INTERNET_PORT port, const char* user,
                                                     const char* password) {
  HINTERNET connection =
      ::InternetConnectA(m_handle, server, port, user, password, INTERNET_SERVICE_HTTP, 0, m_context);
  return connection ? new CHttpConnection(connection) : nullptr;
}
