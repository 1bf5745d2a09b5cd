// A thin WinInet wrapper for plain HTTP(S) GETs. Failures are reported by
// return values (FALSE / NULL, with GetLastError), never by exceptions.
#pragma once
#include <windows.h>
#include <wininet.h>

#include "mfc/values.h"

enum : DWORD {
  AFX_INET_SERVICE_UNK = 0,
  AFX_INET_SERVICE_HTTP = 3,
  AFX_INET_SERVICE_HTTPS = 4107,
};

// Splits "scheme://[user[:pass]@]host[:port][/object]" into its service,
// host, object ("/" when missing) and port (the scheme's default when
// missing). FALSE for an unknown scheme, an empty host or a bad port.
BOOL AfxParseURL(const char* url, DWORD& serviceType, CString& server, CString& object, INTERNET_PORT& port);

class CInternetHandle {
 public:
  CInternetHandle() = default;
  CInternetHandle(const CInternetHandle&) = delete;
  CInternetHandle& operator=(const CInternetHandle&) = delete;
  virtual ~CInternetHandle() { Close(); }
  virtual void Close();
  operator HINTERNET() const { return m_handle; }
  BOOL SetOption(DWORD option, DWORD value) {
    return ::InternetSetOptionA(m_handle, option, &value, sizeof value);
  }
  BOOL QueryOption(DWORD option, DWORD& value) const {
    DWORD size = sizeof value;
    return ::InternetQueryOptionA(m_handle, option, &value, &size);
  }

 protected:
  HINTERNET m_handle = nullptr;
};

class CHttpFile : public CInternetHandle {
 public:
  explicit CHttpFile(HINTERNET request) { m_handle = request; }
  BOOL AddRequestHeaders(const char* headers, DWORD flags = HTTP_ADDREQ_FLAG_ADD_IF_NEW) {
    return ::HttpAddRequestHeadersA(m_handle, headers, static_cast<DWORD>(-1), flags);
  }
  BOOL SendRequest(const char* headers = nullptr, DWORD headersLength = 0, void* optional = nullptr,
                   DWORD optionalLength = 0) {
    if (headers && !headersLength) headersLength = static_cast<DWORD>(-1);
    return ::HttpSendRequestA(m_handle, headers, headersLength, optional, optionalLength);
  }
  BOOL QueryInfoStatusCode(DWORD& status) const;
  // Up to `count` bytes of what has arrived, waiting only until something has (or the
  // receive time-out passes): a plain read waits until `count` bytes are there, so a sender
  // dripping bytes could hold it for ever. TRUE with `got` 0 at the end of the body.
  BOOL ReadAvailable(void* buffer, UINT count, UINT& got);
};

class CHttpConnection : public CInternetHandle {
 public:
  explicit CHttpConnection(HINTERNET connection) { m_handle = connection; }
  // The request object is the caller's to delete.
  CHttpFile* OpenRequest(const char* verb, const char* object, const char* referer = nullptr, DWORD_PTR context = 1,
                         const char** acceptTypes = nullptr, const char* version = nullptr,
                         DWORD flags = INTERNET_FLAG_EXISTING_CONNECT);
};

class CInternetSession : public CInternetHandle {
 public:
  explicit CInternetSession(const char* agent = nullptr, DWORD_PTR context = 1,
                            DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG, const char* proxy = nullptr,
                            const char* proxyBypass = nullptr, DWORD flags = 0);
  // The connection object is the caller's to delete.
  CHttpConnection* GetHttpConnection(const char* server, INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER,
                                     const char* user = nullptr, const char* password = nullptr);

 private:
  DWORD_PTR m_context;
};
