#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/version_resource.h"

namespace zarn {
namespace {

// The version section of our programs: a magic word and the two halves of
// the fixed file version.
struct VersionSection {
  char magic[4];
  FixedFileVersion version;
};

constexpr char kVersionSection[] = ".zarn_version";

// Every program that can read versions carries its own: the build's version
// numbers.
[[gnu::used, gnu::section(".zarn_version")]] const VersionSection kOwnVersion = {
    {'Z', 'V', 'E', 'R'},
    {(static_cast<uint32_t>(ZARN_VERSION_MAJOR) << 16) | ZARN_VERSION_MINOR,
     (static_cast<uint32_t>(ZARN_VERSION_PATCH) << 16) | ZARN_VERSION_TWEAK}};

bool ReadAt(std::ifstream& in, uint64_t offset, void* out, size_t size) {
  in.seekg(static_cast<std::streamoff>(offset));
  return static_cast<bool>(in.read(static_cast<char*>(out), static_cast<std::streamsize>(size)));
}

}  // namespace

// Finds the version section of a 64-bit little-endian ELF file; any other
// file, or one without the section, has no version.
bool ReadFixedFileVersion(const std::string& path, FixedFileVersion* version) {
  std::ifstream in(path, std::ios::binary);
  Elf64_Ehdr eh;
  if (!in || !ReadAt(in, 0, &eh, sizeof eh)) return false;
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
      eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shstrndx >= eh.e_shnum)
    return false;
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  if (!ReadAt(in, eh.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) return false;
  const Elf64_Shdr& names = sections[eh.e_shstrndx];
  if (names.sh_size > (1u << 20)) return false;
  std::vector<char> strtab(names.sh_size + 1, '\0');
  if (!ReadAt(in, names.sh_offset, strtab.data(), names.sh_size)) return false;
  for (const Elf64_Shdr& s : sections) {
    if (s.sh_name >= names.sh_size || std::strcmp(&strtab[s.sh_name], kVersionSection) != 0) continue;
    VersionSection found{};
    if (s.sh_size < sizeof found || !ReadAt(in, s.sh_offset, &found, sizeof found)) return false;
    if (std::memcmp(found.magic, "ZVER", 4) != 0) return false;
    *version = found.version;
    return true;
  }
  return false;
}

}  // namespace zarn
