// The generator of the code page tables is run by Debian's Python, which the
// Windows build's tests cannot start.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zarn {
namespace {

// The committed tables must be what the generator produces today.
TEST(CodePageTest, GeneratedTablesAreCurrent) {
  const std::filesystem::path python = "/usr/bin/python3";
  if (!std::filesystem::exists(python)) GTEST_SKIP() << "no /usr/bin/python3";
  const std::filesystem::path root = ZARN_SOURCE_DIR;
  const std::string command =
      python.string() + " '" + (root / "tools/gen_codepages.py").string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string generated;
  char chunk[4096];
  for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) generated.append(chunk, n);
  ASSERT_EQ(pclose(pipe), 0);

  std::ifstream committed_file(root / "dbf/codepage_tables.cpp", std::ios::binary);
  std::stringstream committed;
  committed << committed_file.rdbuf();
  EXPECT_EQ(generated, committed.str());
}

}  // namespace
}  // namespace zarn
