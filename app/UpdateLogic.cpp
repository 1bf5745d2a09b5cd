/*
 * Turns the settings file's [Update] Host value into the service's host, builds the check URL,
 * admits a fetched URL only when it is https and its server and port equal the configured host's,
 * and reads the service's JSON reply into an UpdateInfo. It also derives the installer's path and
 * a download percentage. The functions keep no state between calls, and ResolveUpdateUrl's parts
 * are what a request then connects to.
 */
#include "app/UpdateLogic.h"

#include <ctime>
#include <memory>

#include <json/json.h>

#include "TextCodec.h"
#include "mfc/inet.h"

// A missing key or file leaves the empty default, which means no update check. A longer value is
// cut to fit the 256-byte buffer.
std::string ConfiguredUpdateHost(const char* iniPath) {
  char host[256] = {};
  ::GetPrivateProfileStringA("Update", "Host", "", host, sizeof host, iniPath);
  return host;
}

std::string CheckVersionUrl(const std::string& host, const std::string& version) {
  return "https://" + host + "/nqrVersion/checkVersion?version=KX_WINDOWS_V" + version + "_161206";
}

namespace {
// The host is parsed by the same AfxParseURL as the URL, so a host without a port takes the https
// default, and "svc" then compares equal to "svc:443".
bool SplitHost(const std::string& host, CString* name, INTERNET_PORT* port) {
  DWORD service = 0;
  CString object;
  return AfxParseURL(("https://" + host + "/").c_str(), service, *name, object, *port) != FALSE;
}

// Bytes from 0x80 up pass. Only the listed characters, C0 controls and DEL refuse the URL.
bool HoldsAmbiguousCharacters(const char* url) {
  for (const char* p = url; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '#' || c == '\\' || c == '@' || c < 0x20 || c == 0x7F) return true;
  }
  return false;
}
}  // namespace

bool ResolveUpdateUrl(const char* url, const std::string& host, UpdateEndpoint* endpoint) {
  if (!url || host.empty() || HoldsAmbiguousCharacters(url)) return false;
  DWORD service = 0;
  CString server, object, wantServer;
  INTERNET_PORT port = 0, wantPort = 0;
  if (!AfxParseURL(url, service, server, object, port) || service != AFX_INET_SERVICE_HTTPS) return false;
  if (!SplitHost(host, &wantServer, &wantPort)) return false;
  if (server.CompareNoCase(wantServer) != 0 || port != wantPort) return false;
  if (endpoint) {
    endpoint->server = server.GetString();
    endpoint->port = port;
    endpoint->object = object.GetString();
  }
  return true;
}

// Milliseconds are cut to whole seconds. A time that localtime_s cannot convert gives 0.
int ReleaseDate(std::int64_t milliseconds) {
  const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm local = {};
  if (localtime_s(&local, &seconds) != 0) return 0;
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

namespace {
// A text field as the reply gives it; a missing one (or one that is no text, number or
// flag) reads as empty.
CString TextField(const Json::Value& value) {
  // A null value also passes here and reads as "". Arrays and objects give an empty field.
  if (!value.isConvertibleTo(Json::stringValue)) return CString();
  return Utf8ToGbk(value.asString()).c_str();
}
}  // namespace

bool ParseUpdateReply(const std::string& body, UpdateInfo* info) {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  if (!reader->parse(body.data(), body.data() + body.size(), &root, nullptr) || !root.isObject()) return false;
  const Json::Value& state = root["state"];
  // A missing, non-integral or zero state returns false before `info` is touched.
  if (!state.isIntegral() || state.asInt64() == 0) return false;
  static const Json::Value kNone;
  // When "data" is not an object, a const null value stands in, so the lookups below find nothing
  // and add nothing to root.
  const Json::Value& data = root["data"].isObject() ? root["data"] : kNone;
  info->m_strContent = TextField(data["updateContent"]);
  info->m_strUrl = TextField(data["updateUrl"]);
  info->m_strVersion = TextField(data["v"]);
  const Json::Value& date = data["createDate"];
  const double ms = date.isNumeric() ? date.asDouble() : 0;
  // NaN fails both tests, and negative or out-of-range values are kept from the int64 cast; all of
  // these give 0.
  info->m_nDate = ms >= 0 && ms < 9.2e18 ? ReleaseDate(static_cast<std::int64_t>(ms)) : 0;
  return true;
}

std::string DownloadTarget(const std::string& folder) {
  std::string path = folder;
  bool endsInSlash = false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // A lead byte as the folder's last byte has no trail, so it is taken as a single byte.
    if (::IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(path[i])) && i + 1 < path.size()) {
      ++i;  // the trail byte belongs to the character, whatever its value
      endsInSlash = false;
      continue;
    }
    if (path[i] == '\\') path[i] = '/';
    endsInSlash = path[i] == '/';
  }
  // For example, "C:\dl" gives "C:/dl/zqsetup.exe", and "C:\dl\" gets no second slash.
  if (!endsInSlash) path += '/';
  return path + "zqsetup.exe";
}

int DownloadPercent(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 0;
  if (done >= total) return 100;
  // For example, 512 of 1024 bytes gives 50, and 1 of 3 gives 33, rounded down.
  return static_cast<int>(done * 100 / total);
}
