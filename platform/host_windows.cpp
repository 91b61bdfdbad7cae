#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>

#include <vector>

#include "platform/host.h"
#include "platform/wide_text.h"

namespace zarn {
namespace {

// Windows Sockets for the life of the process.
class NetworkSession {
 public:
  NetworkSession() { started_ = WSAStartup(MAKEWORD(2, 2), &data_) == 0; }
  ~NetworkSession() {
    if (started_) WSACleanup();
  }

 private:
  WSADATA data_{};
  bool started_ = false;
};

// The adapters with their IPv4 addresses; empty when the system cannot list
// them.
std::vector<unsigned char> Ipv4Adapters() {
  const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer(size);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const ULONG result = GetAdaptersAddresses(AF_INET, flags, nullptr,
                                              reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    if (result == NO_ERROR) return buffer;
    if (result != ERROR_BUFFER_OVERFLOW) break;
    buffer.resize(size);
  }
  return {};
}

}  // namespace

void StartNetwork() { static NetworkSession session; }

bool IsOutwardInterfaceAddress(const std::string& address) {
  in_addr wanted{};
  if (inet_pton(AF_INET, address.c_str(), &wanted) != 1) return false;
  std::vector<unsigned char> adapters = Ipv4Adapters();
  if (adapters.empty()) return false;
  for (auto* a = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(adapters.data()); a != nullptr; a = a->Next) {
    if (a->OperStatus != IfOperStatusUp || a->IfType == IF_TYPE_SOFTWARE_LOOPBACK) continue;
    for (const IP_ADAPTER_UNICAST_ADDRESS* u = a->FirstUnicastAddress; u != nullptr; u = u->Next) {
      const sockaddr* s = u->Address.lpSockaddr;
      if (s != nullptr && s->sa_family == AF_INET &&
          reinterpret_cast<const sockaddr_in*>(s)->sin_addr.s_addr == wanted.s_addr)
        return true;
    }
  }
  return false;
}

std::string LogonName() {
  wchar_t name[257];  // UNLEN + 1
  DWORD size = 257;
  if (!GetUserNameW(name, &size) || size == 0) return "";
  return Win1250FromWide({name, size - 1});  // size counts the terminator
}

std::string MachineName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &size)) return "";
  return Win1250FromWide({name, size});  // size leaves the terminator out
}

std::string RunningProgramPath() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return "";
    if (n < path.size()) return Win1250FromWide({path.data(), n});
    path.resize(path.size() * 2);
  }
}

}  // namespace zarn
