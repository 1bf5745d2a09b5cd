#pragma once
// The machine's MAC address and IP address as the login sends them.
#include <cstdint>
#include <string>
#include <vector>

struct MachineIdentity {
  std::string mac;  // 12 upper-case hex digits, or empty
  std::string ip;   // dotted address of the same adapter, or empty
};

struct AdapterInfo {
  bool ethernet = false;
  std::vector<std::uint8_t> address;  // hardware address
  std::vector<std::string> ips;       // in the adapter's order
};

// The first Ethernet adapter with an address other than "0.0.0.0"; failing that, the last
// Ethernet adapter seen (its IP then "0.0.0.0" or empty); no Ethernet adapter: both empty.
MachineIdentity SelectMachineIdentity(const std::vector<AdapterInfo>& adapters);

// Lists this machine's adapters; empty when the system will not say.
std::vector<AdapterInfo> ListAdapters();

inline MachineIdentity ReadMachineIdentity() { return SelectMachineIdentity(ListAdapters()); }
