// Facts about the workstation and the running program build, read from the
// operating system. Each returns the fixed fallback text or value when the
// system cannot tell; none of them raises. FileDate (platform/directory.h)
// and RunningProgramPath (platform/host.h) come from the platform as they
// are.
#pragma once

#include <string>

#include "platform/datetime.h"
#include "platform/directory.h"
#include "platform/host.h"

namespace zarn {

// IPv4 address of this computer's host name, dotted decimal without leading
// zeros; "255.255.255.255" when the name does not resolve to an IPv4 address.
std::string LocalIpAddress();

// The address the update check's FTP connections bind to: `address` when it
// belongs to a network interface that is up and not a loopback one,
// otherwise empty, which lets the system choose. The host name often
// resolves to 127.0.0.1 or 127.0.1.1, and a socket bound there reaches no
// other host.
std::string FtpBindAddress(const std::string& address);

// Logon name of the current user, at most 62 characters; "(Unknown)" when it
// cannot be read or is longer.
std::string UserName();

// Computer name, at most 15 characters; "(Unknown)" when it cannot be read or
// is longer.
std::string ComputerName();

// The fixed file version stamped into a program of this project at build
// time, as "a.b.c.d"; "-1.0.0.0" for a file without one. Blanks around path
// are trimmed; an empty path means the running program.
std::string FileVersion(const std::string& path);

}  // namespace zarn
