#pragma once
// The update's two HTTPS GETs, the version check's reply and the installer. Both are made
// of the parts that ResolveUpdateUrl approved (the host, port and object it checked are
// the ones connected to), keep the certificate checks, follow no redirect and take only a
// 200 reply. Each goes through an UpdateTunnel of its own, so that `stop` cuts it within
// a fraction of a second wherever it waits, headers included, and a reply's headers are
// bounded; the tunnel takes the https proxy that the system's settings name for the host,
// as read when the request starts, and fails the request when that proxy's entry is unusable. Reads take what has arrived, so a sender dripping bytes is seen between them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// The reply at `url` on the configured `host`, at most kMaxUpdateReply bytes; false when the
// URL is refused, the service fails or the reply is longer, and as soon as `stop` is seen.
bool FetchUpdateReply(const std::string& url, const std::string& host, const std::atomic<bool>& stop,
                      std::string* body);

// The installer at `url` on `host` into `target`: it is written to "<target>.part" and
// takes the name `target` only when every announced byte arrived (a Content-Length is
// required, at most kMaxDownload). `progress` gets each new percentage on the calling
// thread. False on any failure or once `stop` is seen; the partial file is removed then.
bool DownloadInstaller(const std::string& url, const std::string& host, const std::string& target,
                       const std::atomic<bool>& stop, const std::function<void(int percent)>& progress);
