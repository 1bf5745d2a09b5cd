#pragma once
// The update check's rules apart from its window: where the service is, which URLs may be
// fetched, how its reply reads, where the installer goes and how far a download is.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/UpdateInfo.h"

// The service's host ("name" or "name:port") from the [Update] Host value of the settings
// file; empty: no update check.
std::string ConfiguredUpdateHost(const char* iniPath);

// "https://<host>/nqrVersion/checkVersion?version=KX_WINDOWS_V<version>_161206".
std::string CheckVersionUrl(const std::string& host, const std::string& version);

// Where an update URL leads: the request is made of exactly these parts, so that what was
// checked is what is fetched.
struct UpdateEndpoint {
  std::string server;
  unsigned short port = 0;
  std::string object;  // path and query
};

// Only https URLs on the configured host (same name and port) are fetched. A URL holding
// "#", "\", "@" or a control character is refused: parsers differ on where its host ends.
// On success `endpoint` (when given) holds the parts to connect to.
bool ResolveUpdateUrl(const char* url, const std::string& host, UpdateEndpoint* endpoint);
inline bool IsAllowedUpdateUrl(const char* url, const std::string& host) {
  return ResolveUpdateUrl(url, host, nullptr);
}

// The most of the service's reply that is read; a longer one offers nothing.
constexpr std::size_t kMaxUpdateReply = 64 * 1024;
// The whole check, from the request to the last byte of the reply; start-up goes on to the
// login when it has passed.
constexpr unsigned long kUpdateCheckDeadlineMs = 8000;

// Reads the service's reply as it came (UTF-8) and gives its texts in GBK: converting the
// whole body first would let a GBK trail byte of 0x5C read as a JSON escape. True when an
// update is offered (a non-zero `state`); then `info` holds the notes, URL, version and
// date, a field that is missing reading as empty (the date as 0 ms).
bool ParseUpdateReply(const std::string& body, UpdateInfo* info);

// yyyymmdd in local time of a time in milliseconds since 1970.
int ReleaseDate(std::int64_t milliseconds);

// The download's path: the folder (in the ANSI code page) with each "\" character turned
// into "/", a "/" and "zqsetup.exe". A byte 0x5C that trails a double-byte character is
// part of that character and stays.
std::string DownloadTarget(const std::string& folder);

// The largest installer accepted (1 GiB).
constexpr std::uint64_t kMaxDownload = 0x40000000;
// 0..100 of `done` out of `total` bytes; 64-bit throughout.
int DownloadPercent(std::uint64_t done, std::uint64_t total);
