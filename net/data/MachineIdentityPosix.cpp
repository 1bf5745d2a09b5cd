// Elsewhere: the interface list of getifaddrs (hardware addresses from the packet family).
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

#include <map>
#include <string>

#include "MachineIdentity.h"

std::vector<AdapterInfo> ListAdapters() {
  std::vector<AdapterInfo> adapters;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return adapters;
  // Maps each interface name to its index in adapters, so one interface's packet entry and its
  // IPv4 entries merge into one AdapterInfo; an index stays valid when emplace_back reallocates.
  std::map<std::string, std::size_t> byName;
  auto adapterFor = [&](const char* name) -> AdapterInfo& {
    auto found = byName.emplace(name, adapters.size());
    if (found.second) adapters.emplace_back();
    return adapters[found.first->second];
  };
  for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_name == nullptr) continue;
    if (entry->ifa_addr->sa_family == AF_PACKET) {
      const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
      AdapterInfo& adapter = adapterFor(entry->ifa_name);
      // Non-Ethernet hardware types are still listed, only marked, and SelectMachineIdentity then
      // skips them.
      adapter.ethernet = link->sll_hatype == ARPHRD_ETHER;
      // sll_halen is clamped to the size of sll_addr before copying.
      const std::size_t length = link->sll_halen < sizeof link->sll_addr ? link->sll_halen : sizeof link->sll_addr;
      adapter.address.assign(link->sll_addr, link->sll_addr + length);
    } else if (entry->ifa_addr->sa_family == AF_INET) {
      char text[INET_ADDRSTRLEN] = {};
      const auto* inet = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
      // Addresses that fail to convert are dropped; the rest are appended in list order.
      if (inet_ntop(AF_INET, &inet->sin_addr, text, sizeof text) != nullptr)
        adapterFor(entry->ifa_name).ips.push_back(text);
    }
  }
  // All strings were already copied into adapters, so the list can be freed here.
  freeifaddrs(list);
  return adapters;
}
