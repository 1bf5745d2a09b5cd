/*
 * Turns adapter data into the login's MAC and IP text: MacText formats a hardware address, and
 * SelectMachineIdentity picks which adapter supplies it.
 */
#include "MachineIdentity.h"

#include <cstdio>

namespace {
std::string MacText(const std::vector<std::uint8_t>& address) {
  // Fewer than six bytes leave zeros and extra bytes are ignored, so {0x0A, 0x0B} gives
  // "0A0B00000000"; text holds 12 digits plus the NUL.
  std::uint8_t bytes[6] = {};
  for (std::size_t i = 0; i < 6 && i < address.size(); ++i) bytes[i] = address[i];
  char text[13];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2], bytes[3],
                bytes[4], bytes[5]);
  return text;
}
}  // namespace

MachineIdentity SelectMachineIdentity(const std::vector<AdapterInfo>& adapters) {
  MachineIdentity identity;
  for (const AdapterInfo& adapter : adapters) {
    if (!adapter.ethernet) continue;
    identity.mac = MacText(adapter.address);
    identity.ip.clear();
    for (const std::string& ip : adapter.ips) {
      identity.ip = ip;
      if (ip != "0.0.0.0") return identity;
    }
  }
  return identity;
}
