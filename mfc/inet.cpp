/*
 * Parses HTTP(S) URLs and implements the WinInet handle chain. A CInternetSession opens the root
 * handle, GetHttpConnection derives a connection from it, and OpenRequest derives a request, which
 * is sent and then read with ReadAvailable. Each wrapper closes its handle when destroyed, and
 * connection and request objects are allocated on the heap for the caller to delete.
 */
#include "mfc/inet.h"

#include <algorithm>
#include <cstdlib>

BOOL AfxParseURL(const char* url, DWORD& serviceType, CString& server, CString& object, INTERNET_PORT& port) {
  // Outputs are reset first; every later failure sets serviceType back to unknown and leaves
  // server empty, though object and port may already be filled.
  serviceType = AFX_INET_SERVICE_UNK;
  server.Empty();
  object.Empty();
  port = 0;
  if (!url) return FALSE;
  CString rest(url);
  rest.Trim();
  const int schemeEnd = rest.Find("://");
  // A result of zero also fails: "://host" has no scheme.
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
  // object is never empty here: it is either "/" or begins with the separator that was found.
  if (object[0] == '?') object.Insert(0, '/');
  // Any credentials are dropped, not returned; the last '@' is used, so "u:p@h:8080" leaves
  // "h:8080".
  const int at = authority.ReverseFind('@');
  if (at >= 0) authority = authority.Mid(at + 1);
  const int colon = authority.ReverseFind(':');
  port = defaultPort;
  if (colon >= 0) {
    const CString digits = authority.Mid(colon + 1);
    char* end = nullptr;
    const long value = std::strtol(digits, &end, 10);
    // Rejects "h:" (empty digits), "h:80x" (strtol stops at 'x', leaving end non-empty) and values
    // of 0 or above 65535.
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
  // HTTP_QUERY_FLAG_NUMBER stores the code as a DWORD, such as 200, so the buffer is one DWORD.
  DWORD size = sizeof status;
  return ::HttpQueryInfoA(m_handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
}

BOOL CHttpFile::ReadAvailable(void* buffer, UINT count, UINT& got) {
  got = 0;
  DWORD available = 0;
  if (!::InternetQueryDataAvailable(m_handle, &available, 0, 0)) return FALSE;
  // Nothing available after a successful query means the body has ended.
  if (available == 0) return TRUE;
  DWORD read = 0;
  // Asks for no more than has arrived, so the read returns without waiting: 300 bytes available
  // with a count of 1024 reads 300.
  if (!::InternetReadFile(m_handle, buffer, std::min<DWORD>(available, count), &read)) return FALSE;
  got = read;
  return TRUE;
}

CHttpFile* CHttpConnection::OpenRequest(const char* verb, const char* object, const char* referer, DWORD_PTR context,
                                        const char** acceptTypes, const char* version, DWORD flags) {
  HINTERNET request = ::HttpOpenRequestA(m_handle, verb, object, version, referer, acceptTypes, flags, context);
  // A failed open allocates no object and returns null.
  return request ? new CHttpFile(request) : nullptr;
}

CInternetSession::CInternetSession(const char* agent, DWORD_PTR context, DWORD accessType, const char* proxy,
                                   const char* proxyBypass, DWORD flags)
    : m_context(context) {
  // A null agent is sent as "zq"; on failure m_handle stays null, and Close skips a null handle.
  m_handle = ::InternetOpenA(agent ? agent : "zq", accessType, proxy, proxyBypass, flags);
}

CHttpConnection* CInternetSession::GetHttpConnection(const char* server, INTERNET_PORT port, const char* user,
                                                     const char* password) {
  // The session's context value is passed on to the connection.
  HINTERNET connection =
      ::InternetConnectA(m_handle, server, port, user, password, INTERNET_SERVICE_HTTP, 0, m_context);
  return connection ? new CHttpConnection(connection) : nullptr;
}
