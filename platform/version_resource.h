// The fixed file version that a program file carries, four 16-bit numbers
// in two 32-bit halves. On Windows it is the program's version resource
// (VERSIONINFO, made from cmake/version.rc.in); elsewhere the programs of
// this project carry it in an ELF section of their own that this code
// defines and reads (version_resource_posix.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace zarn {

struct FixedFileVersion {
  uint32_t most_significant;   // first number in the high word, second in the low
  uint32_t least_significant;  // third number in the high word, fourth in the low
};

// Reads the fixed file version of the file at path (Windows-1250 on
// Windows). Returns false for a file without one or one that cannot be read.
bool ReadFixedFileVersion(const std::string& path, FixedFileVersion* version);

}  // namespace zarn
