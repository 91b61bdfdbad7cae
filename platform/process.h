// Starting other programs: the register starts the updater and the
// installer, the updater starts the seed-trading program. One implementation
// per system (process_posix.cpp, process_windows.cpp); the command-line rules
// and program names are shared (process.cpp).
#pragma once

#include <string>
#include <vector>

namespace zarn {

// The file name of one of the product family's programs on this system:
// "zembu" gives "zembu.exe" on Windows and "zembu" elsewhere.
std::string ProgramFileName(const std::string& name);

// Splits a command line: blanks and tabs separate the arguments, double
// quotes group them (and are dropped), every other character is kept as it
// is, backslashes included.
std::vector<std::string> SplitCommandLine(const std::string& command_line);

// Starts a process from a command line (Windows-1250 text; the program comes
// first, split by the rules above). A program named without a folder is
// looked for in the working folder first, then on PATH; on Windows ".exe" is
// added to a name without an extension. The process gets the working folder
// and the environment of the caller. Hidden starts it with its window
// hidden (Windows; elsewhere there is no window to hide). With wait set,
// waits without limit until the process ends. Returns whether it started.
//
// On Windows the program receives the command line exactly as given.
bool RunProgram(const std::string& command_line, bool hidden, bool wait);

// The arguments the running program was given, argv[0] first, as UTF-8:
// argv as it is elsewhere; on Windows read from the UTF-16 command line,
// since argv there holds only what the ANSI code page can show.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Makes standard input, output and error carry their bytes as they are:
// on Windows they would turn line ends into CR LF and stop at Ctrl-Z.
void UseBinaryStandardStreams();

// Runs a command-line tool to its end, for tests that look at what it did:
// arguments[0] is the program (found as RunProgram finds it), environment
// holds "NAME=value" entries set for this run only, standard input reads
// input_path and standard output and error both go to output_path, which is
// created or emptied. All text here is UTF-8, as the tools take it. Returns
// the exit code, or -1 when the program did not start or did not end by
// exiting.
int RunToCompletion(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                    const std::string& input_path, const std::string& output_path);

}  // namespace zarn
