// Windows: the adapter list of IP Helper.
#include <winsock2.h>
#include <iphlpapi.h>
#include <windows.h>

#include <vector>

#include "MachineIdentity.h"

std::vector<AdapterInfo> ListAdapters() {
  std::vector<AdapterInfo> adapters;
  ULONG size = sizeof(IP_ADAPTER_INFO);
  std::vector<unsigned char> buffer;
  DWORD result = ERROR_BUFFER_OVERFLOW;
  // The list may grow between the calls: ask again, a few times, with the size it wants.
  for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.assign(size, 0);
    result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
  }
  if (result != ERROR_SUCCESS) return adapters;

  for (auto* info = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()); info != nullptr; info = info->Next) {
    AdapterInfo adapter;
    adapter.ethernet = info->Type == MIB_IF_TYPE_ETHERNET;
    const UINT length = info->AddressLength < MAX_ADAPTER_ADDRESS_LENGTH ? info->AddressLength
                                                                         : MAX_ADAPTER_ADDRESS_LENGTH;
    adapter.address.assign(info->Address, info->Address + length);
    for (const IP_ADDR_STRING* ip = &info->IpAddressList; ip != nullptr; ip = ip->Next) {
      const char* text = ip->IpAddress.String;
      adapter.ips.emplace_back(text, strnlen(text, sizeof ip->IpAddress.String));
    }
    adapters.push_back(std::move(adapter));
  }
  return adapters;
}
