#pragma once
// The update check's rules apart from its window: where the service is, which URLs may be
// fetched, how its reply reads, where the installer goes and how far a download is.
#include <cstdint>
#include <string>

#include "app/UpdateInfo.h"

// The service's host ("name" or "name:port") from the [Update] Host value of the settings
// file; empty: no update check.
std::string ConfiguredUpdateHost(const char* iniPath);

// "https://<host>/nqrVersion/checkVersion?version=KX_WINDOWS_V<version>_161206".
std::string CheckVersionUrl(const std::string& host, const std::string& version);

// Only https URLs on the configured host (same name and port) are fetched.
bool IsAllowedUpdateUrl(const char* url, const std::string& host);

// Reads the service's reply as it came (UTF-8) and gives its texts in GBK: converting the
// whole body first would let a GBK trail byte of 0x5C read as a JSON escape. True when an
// update is offered with every field it needs; then `info` holds the notes, URL, version
// and date.
bool ParseUpdateReply(const std::string& body, UpdateInfo* info);

// yyyymmdd in local time of a time in milliseconds since 1970.
int ReleaseDate(std::int64_t milliseconds);

// The download's path: the folder with "\" turned into "/", a "/" and "zqsetup.exe".
std::string DownloadTarget(const std::string& folder);

// The largest installer accepted (1 GiB).
constexpr std::uint64_t kMaxDownload = 0x40000000;
// 0..100 of `done` out of `total` bytes; 64-bit throughout.
int DownloadPercent(std::uint64_t done, std::uint64_t total);
