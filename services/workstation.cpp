#include "services/workstation.h"

#include <cstdio>

#include "platform/version_resource.h"

namespace zarn {
namespace {

const char kUnknown[] = "(Unknown)";

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A name that is empty or longer than the system's buffer allows is unknown.
std::string NameOrUnknown(const std::string& name, size_t longest) {
  return name.empty() || name.size() > longest ? kUnknown : name;
}

std::string FormatVersion(const FixedFileVersion& v) {
  char text[64];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(v.most_significant >> 16),
                static_cast<int>(v.most_significant & 0xFFFF), static_cast<int>(v.least_significant >> 16),
                static_cast<int>(v.least_significant & 0xFFFF));
  return text;
}

}  // namespace

std::string LocalIpAddress() {
  const std::string address = FirstIpv4Address(HostName());
  return address.empty() ? "255.255.255.255" : address;
}

std::string FtpBindAddress(const std::string& address) {
  return IsOutwardInterfaceAddress(address) ? address : "";
}

std::string UserName() { return NameOrUnknown(LogonName(), 62); }

std::string ComputerName() { return NameOrUnknown(MachineName(), 15); }

std::string FileVersion(const std::string& path) {
  std::string file = Trim(path);
  if (file.empty()) file = RunningProgramPath();
  FixedFileVersion version{};
  return ReadFixedFileVersion(file, &version) ? FormatVersion(version) : "-1.0.0.0";
}

}  // namespace zarn
