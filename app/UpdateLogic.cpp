#include "app/UpdateLogic.h"

#include <ctime>
#include <memory>

#include <json/json.h>

#include "TextCodec.h"
#include "mfc/inet.h"

std::string ConfiguredUpdateHost(const char* iniPath) {
  char host[256] = {};
  ::GetPrivateProfileStringA("Update", "Host", "", host, sizeof host, iniPath);
  return host;
}

std::string CheckVersionUrl(const std::string& host, const std::string& version) {
  return "https://" + host + "/nqrVersion/checkVersion?version=KX_WINDOWS_V" + version + "_161206";
}

namespace {
bool SplitHost(const std::string& host, CString* name, INTERNET_PORT* port) {
  DWORD service = 0;
  CString object;
  return AfxParseURL(("https://" + host + "/").c_str(), service, *name, object, *port) != FALSE;
}
}  // namespace

bool IsAllowedUpdateUrl(const char* url, const std::string& host) {
  if (!url || host.empty()) return false;
  DWORD service = 0;
  CString server, object, wantServer;
  INTERNET_PORT port = 0, wantPort = 0;
  if (!AfxParseURL(url, service, server, object, port) || service != AFX_INET_SERVICE_HTTPS) return false;
  if (!SplitHost(host, &wantServer, &wantPort)) return false;
  return server.CompareNoCase(wantServer) == 0 && port == wantPort;
}

int ReleaseDate(std::int64_t milliseconds) {
  const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm local = {};
  if (localtime_s(&local, &seconds) != 0) return 0;
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

bool ParseUpdateReply(const std::string& body, UpdateInfo* info) {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  if (!reader->parse(body.data(), body.data() + body.size(), &root, nullptr) || !root.isObject()) return false;
  const Json::Value& state = root["state"];
  if (!state.isIntegral() || state.asInt64() == 0) return false;
  const Json::Value& data = root["data"];
  if (!data.isObject()) return false;
  const Json::Value &notes = data["updateContent"], &url = data["updateUrl"], &version = data["v"],
                    &date = data["createDate"];
  if (!notes.isString() || !url.isString() || !version.isString() || !date.isNumeric()) return false;
  info->m_strContent = Utf8ToGbk(notes.asString()).c_str();
  info->m_strUrl = Utf8ToGbk(url.asString()).c_str();
  info->m_strVersion = Utf8ToGbk(version.asString()).c_str();
  const double ms = date.asDouble();
  info->m_nDate = ms >= 0 && ms < 9.2e18 ? ReleaseDate(static_cast<std::int64_t>(ms)) : 0;
  return true;
}

std::string DownloadTarget(const std::string& folder) {
  std::string path = folder;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty() || path.back() != '/') path += '/';
  return path + "zqsetup.exe";
}

int DownloadPercent(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 0;
  if (done >= total) return 100;
  return static_cast<int>(done * 100 / total);
}
