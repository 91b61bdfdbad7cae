// Downloads from the real FTP peer (its address in ZARN_FTP_*) into a program
// folder where someone planted symbolic links under the downloaded file's
// name and under its temporary name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "services/ftp_client.h"
#include "services/testing_folder.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The files the links point to stay as they were; a whole download takes
// the link's place as a regular file, a failed one leaves nothing behind.
TEST(FtpDownloadLinks, PlantedLinksAreReplacedNeverWrittenThrough) {
  if (Env("ZARN_FTP_PORT").empty()) GTEST_SKIP() << "no FTP peer (ZARN_FTP_PORT unset)";
  ScratchWorkingFolder folder("ftp_download_links");
  const std::string remote_folder = "it/download_links_" + std::to_string(::getpid());
  const fs::path served = fs::path(Env("ZARN_FTP_ROOT")) / remote_folder;
  fs::create_directories(served);
  const std::string version = "Evidence\r\nzarn05\t5.1.0.0\t2024-03-07 09:05:04\r\n";
  std::ofstream(served / "setupzar.ver", std::ios::binary) << version;
  for (const char* victim : {"victim_target", "victim_temporary", "victim_failed"})
    std::ofstream(victim, std::ios::binary) << "secret";
  fs::create_symlink("victim_target", "setupzar.ver");
  fs::create_symlink("victim_temporary", "setupzar.ver.~tmp");
  fs::create_symlink("victim_failed", "setupzar.exe");

  FtpSettings settings;
  settings.host = Env("ZARN_FTP_HOST");
  settings.port = Env("ZARN_FTP_PORT");
  settings.user = Env("ZARN_FTP_USER");
  settings.password = Env("ZARN_FTP_PASSWORD");
  FtpClient ftp(settings, {});
  ASSERT_TRUE(ftp.Connect());
  ftp.ChangeDir(remote_folder);
  EXPECT_TRUE(ftp.Download("setupzar.ver", "setupzar.ver"));
  EXPECT_FALSE(ftp.Download("no_such_installer.exe", "setupzar.exe"));
  fs::remove_all(served);

  EXPECT_FALSE(fs::is_symlink("setupzar.ver"));
  EXPECT_EQ(ReadBytes("setupzar.ver"), version);
  EXPECT_FALSE(fs::exists(fs::symlink_status("setupzar.exe")));
  for (const char* victim : {"victim_target", "victim_temporary", "victim_failed"})
    EXPECT_EQ(ReadBytes(victim), "secret") << victim;
}

}  // namespace
}  // namespace zarn
