// The encrypted link: the cluster's nodes present a certificate of the
// authority that scripts/local-cluster made; a connection that names that
// authority is encrypted, and one that names another authority, or meets a
// server without TLS, is refused with a Czech message and never falls back
// to plain text.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win1250.h"
#include "tests/cluster_test_support.h"
#include "tests/server_test_support.h"

namespace zarn {
namespace {

using testing::ClusterTest;

// The cipher is read from the second column of the session status row, and it is empty when the
// session is not encrypted.
std::string SessionCipher(ServerConnection& connection) {
  return connection.Query("SHOW SESSION STATUS LIKE 'Ssl_cipher'").Value(0, 1).ToString();
}

// On node 2, naming the cluster's CA file must give a non-empty cipher, while the same node with
// no CA file still connects but without encryption.
TEST_F(ClusterTest, TheNamedAuthorityGivesAnEncryptedSessionAndNoneGivesTodaysLink) {
  ServerConnection connection;
  connection.Settings() = cluster_.Node(2);
  connection.Settings().SslCaFile = cluster_.CaFile();
  EnsureConnected(connection);
  EXPECT_NE(SessionCipher(connection), "");

  ServerConnection plain;
  plain.Settings() = cluster_.Node(2);
  EnsureConnected(plain);
  EXPECT_EQ(SessionCipher(plain), "");
}

TEST_F(ClusterTest, ACertificateOfAnotherAuthorityOrNoTlsIsRefusedOnEveryNode) {
  // A self-signed authority made only for this run, in a temporary folder named by the process id
  // so that parallel runs do not share it; openssl has to succeed or the test stops here.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zarn_other_ca_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string other_ca = (folder / "ca.pem").string();
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=other -keyout '" +
                         (folder / "ca-key.pem").string() + "' -out '" + other_ca + "' 2>/dev/null")
                            .c_str()),
            0);
  struct Case {
    const char* what;
    ConnectionSettings settings;
  };
  std::vector<Case> cases;
  ConnectionSettings all_nodes = cluster_.Node(1);
  // This case names node 1 and then nodes 2 and 3 as FurtherNodes, all with the foreign authority,
  // so the refusal has to hold on every node the connection may try.
  all_nodes.FurtherNodes = {{all_nodes.HostName, cluster_.Node(2).Port}, {all_nodes.HostName, cluster_.Node(3).Port}};
  all_nodes.SslCaFile = other_ca;
  cases.push_back({"another authority", all_nodes});
  // This case exists only when a single test server is configured, and it gets the cluster's real
  // CA file, so its refusal comes from the server having no TLS.
  if (const auto single = testing::TestServerSettings()) {
    cases.push_back({"the local server without TLS", *single});
    cases.back().settings.SslCaFile = cluster_.CaFile();
  }
  for (Case& c : cases) {
    ServerConnection connection;
    connection.Settings() = c.settings;
    try {
      EnsureConnected(connection);
      // Reaching this line means the connection was established even though it should have been
      // refused.
      ADD_FAILURE() << c.what << ": the connection must be refused";
    } catch (const EServerError& error) {
      // The error text is cp1250 and is converted to UTF-8 before the search, and the message must
      // name this case's CA file followed by "(SQLssl)".
      const std::string message = Win1250ToUtf8(error.what());
      EXPECT_NE(message.find("se neprokázal certifikátem ověřeným autoritou ze souboru " +
                             c.settings.SslCaFile + " (SQLssl)"),
                std::string::npos)
          << c.what << ": " << message;
      EXPECT_TRUE(IsConnectionFailure(error)) << c.what;
    }
    // After the refusal the connection must not be left open, so no plain-text session stayed
    // behind.
    EXPECT_FALSE(connection.Connected()) << c.what;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zarn
