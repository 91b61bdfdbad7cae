// What the operating system tells about this computer and the running
// program, without fallbacks: an empty text when the system cannot tell.
// Text is Windows-1250 on Windows and the system's own bytes elsewhere. One
// implementation per system (host_posix.cpp, host_windows.cpp); the
// resolver's part is shared (host.cpp).
#pragma once

#include <string>

namespace zarn {

// Starts the system's network interface (Windows Sockets) once for the
// process; it is shut down when the process ends. Elsewhere there is nothing
// to start. The functions below call it themselves.
void StartNetwork();

// The name of this computer as the resolver knows it (at most 255 bytes).
std::string HostName();

// The first IPv4 address that the system resolver gives for host, in dotted
// decimal without leading zeros.
std::string FirstIpv4Address(const std::string& host);

// Whether address (dotted decimal IPv4) belongs to a network interface that
// is up and is not a loopback one.
bool IsOutwardInterfaceAddress(const std::string& address);

// The logon name of the user the program runs as.
std::string LogonName();

// The computer's own name: the host name, or on Windows the computer name
// that the system keeps (at most 15 characters there).
std::string MachineName();

// Full path of the running program's file.
std::string RunningProgramPath();

}  // namespace zarn
