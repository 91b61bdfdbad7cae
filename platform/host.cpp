#include "platform/host.h"

// The resolver's calls are the same on every system; only their headers
// differ.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>
#endif

namespace zarn {

std::string HostName() {
  StartNetwork();
  char name[256] = {0};
  if (gethostname(name, 255) != 0) return "";
  return name;
}

std::string FirstIpv4Address(const std::string& host) {
  StartNetwork();
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* result = nullptr;
  if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) return "";
  char text[INET_ADDRSTRLEN] = {0};
  const auto* address = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
  const bool ok = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
  freeaddrinfo(result);
  return ok ? text : "";
}

}  // namespace zarn
