// The update check's FTP connections on a real network: a network namespace
// joined to this one by a veth pair (10.201.0.1 here, 10.201.0.2 inside)
// runs an FTP peer on the far address. The test makes the namespace itself
// and removes it afterwards; without the rights to do so it skips.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "services/ftp_client.h"
#include "platform/testing/scratch_working_folder.h"
#include "services/workstation.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

// This side's and the namespace side's veth addresses share one /24, so each reaches the other
// directly.
constexpr char kNear[] = "10.201.0.1";
constexpr char kFar[] = "10.201.0.2";
constexpr int kPort = 2121;

// Output is discarded, and the result is true only when the command exits with status 0.
bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// An unbound TCP probe, so the kernel picks the source address; it is used only to wait for the
// peer to listen.
bool CanConnect(const char* address, int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  inet_pton(AF_INET, address, &to.sin_addr);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  close(s);
  return ok;
}

class FtpBindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "a network namespace needs root";
    // The process id modulo 100000 keeps names like "zfa" plus five digits within Linux's
    // 15-character interface name limit.
    const std::string id = std::to_string(getpid() % 100000);
    ns_ = "zarnftp" + id;
    near_ = "zfa" + id;
    const std::string far = "zfb" + id;
    const std::string in_ns = "ip netns exec " + ns_ + " ";
    if (!Shell("ip netns add " + ns_)) {
      // Clearing ns_ tells TearDown that there is nothing to remove.
      ns_.clear();
      GTEST_SKIP() << "cannot make a network namespace here";
    }
    // The && chain stops at the first step that fails.
    ASSERT_TRUE(Shell("ip link add " + near_ + " type veth peer name " + far) &&
                Shell("ip link set " + far + " netns " + ns_) && Shell("ip addr add " + std::string(kNear) + "/24 dev " + near_) &&
                Shell("ip link set " + near_ + " up") && Shell(in_ns + "ip addr add " + kFar + "/24 dev " + far) &&
                Shell(in_ns + "ip link set " + far + " up") && Shell(in_ns + "ip link set lo up"))
        << "veth pair";
    fs::create_directories(served_ / "tromix");
    // This is the file that Fetch downloads from the peer.
    std::ofstream(served_ / "tromix" / "setupzar.ver") << "line one\r\n";
    const std::string server =
        "from pyftpdlib.authorizers import DummyAuthorizer\n"
        "from pyftpdlib.handlers import FTPHandler\n"
        "from pyftpdlib.servers import FTPServer\n"
        "a = DummyAuthorizer()\n"
        "a.add_user('zarn', 'zarn', '" + served_.string() + "', perm='elr')\n"
        "FTPHandler.authorizer = a\n"
        "FTPHandler.passive_ports = range(2122, 2140)\n"
        "FTPServer(('" + kFar + "', " + std::to_string(kPort) + "), FTPHandler).serve_forever()\n";
    std::ofstream(served_ / "peer.py") << server;
    // The peer runs in the background inside the namespace, and its pid goes to peer.pid so that
    // TearDown can kill it.
    std::system((in_ns + "/usr/bin/python3 " + (served_ / "peer.py").string() + " >/dev/null 2>&1 & echo $! > " +
                 (served_ / "peer.pid").string())
                    .c_str());
    // This waits up to 100 × 50 ms = 5 s for the peer to accept connections.
    for (int i = 0; i < 100 && !CanConnect(kFar, kPort); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(CanConnect(kFar, kPort)) << "FTP peer in the namespace";
  }

  void TearDown() override {
    if (ns_.empty()) return;
    std::ifstream pid_file(served_ / "peer.pid");
    pid_t pid = 0;
    if (pid_file >> pid && pid > 0) Shell("kill " + std::to_string(pid));
    // Deleting this end of the veth pair also removes the end that was moved into the namespace.
    Shell("ip link del " + near_);
    Shell("ip netns del " + ns_);
    fs::remove_all(served_);
  }

  bool Fetch(const std::string& local_address) {
    // The client reaches the peer's address and port with the zarn account and binds to
    // local_address.
    FtpClient ftp({kFar, std::to_string(kPort), "zarn", "zarn", true, local_address, 5}, {});
    if (!ftp.Connect()) return false;
    ftp.ChangeDir("tromix");
    const bool ok = ftp.Download("setupzar.ver", "setupzar.ver");
    ftp.Abort();
    // Success needs both the Download result and the file on disk.
    return ok && fs::exists("setupzar.ver");
  }

  std::string ns_;
  std::string near_;
  fs::path served_ = fs::temp_directory_path() / ("zarn_ftp_bind_" + std::to_string(getpid()));
  ScratchWorkingFolder folder_{"ftp_bind"};
};

// The host name's loopback address is never bound to, an address of a real
// interface is, and either way the peer on the other host is reached.
TEST_F(FtpBindTest, LoopbackIsNeverBoundToAndThePeerIsReached) {
  const struct {
    const char* address;
    const char* bound;
  } cases[] = {{"127.0.0.1", ""}, {"127.0.1.1", ""},      {kNear, kNear},
               {"10.201.0.99", ""}, {"255.255.255.255", ""}, {"", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(FtpBindAddress(c.address), c.bound) << c.address;
    // The file is removed before each fetch so that the existence check in Fetch reflects this
    // download alone.
    fs::remove("setupzar.ver");
    EXPECT_TRUE(Fetch(FtpBindAddress(c.address))) << c.address;
  }
  fs::remove("setupzar.ver");
  EXPECT_FALSE(Fetch("127.0.0.1")) << "a socket bound to loopback reaches the peer";
}

}  // namespace
}  // namespace zarn
