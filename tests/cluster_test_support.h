// Helpers of the tests that run against the three-node cluster of
// scripts/local-cluster: the nodes' addresses from ZARN_CLUSTER_* (as
// var/local-cluster.env sets them; the tests skip without them or when a
// node does not answer), and the script's kill and restart of a node.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "services/server_connection.h"

namespace zarn::testing {

class LocalCluster {
 public:
  static constexpr int kNodes = 3;

  // The cluster named by the environment, or nullopt when it names none.
  static std::optional<LocalCluster> FromEnvironment() {
    const char* ports = std::getenv("ZARN_CLUSTER_PORTS");
    if (ports == nullptr || *ports == '\0') return std::nullopt;
    LocalCluster cluster;
    std::stringstream list(ports);
    for (std::string port; std::getline(list, port, ',');) cluster.ports_.push_back(PortFromText(port));
    if (cluster.ports_.size() != kNodes) return std::nullopt;
    cluster.host_ = Env("ZARN_CLUSTER_HOST");
    cluster.user_ = Env("ZARN_CLUSTER_USER");
    cluster.password_ = Env("ZARN_CLUSTER_PASSWORD");
    cluster.database_ = Env("ZARN_CLUSTER_NAME");
    cluster.ca_file_ = Env("ZARN_CLUSTER_CA");
    cluster.script_ = Env("ZARN_CLUSTER_SCRIPT");
    return cluster;
  }

  // Node `n` (1 to 3) alone, with the cluster's database.
  ConnectionSettings Node(int n) const {
    ConnectionSettings settings;
    settings.HostName = host_;
    settings.Port = ports_[n - 1];
    settings.User = user_;
    settings.Password = password_;
    settings.Database = database_;
    return settings;
  }

  std::string NodeAddress(int n) const { return host_ + ":" + std::to_string(ports_[n - 1]); }
  const std::string& CaFile() const { return ca_file_; }

  // True when node `n` is a synced member of the primary component, i.e.
  // takes every statement. (A node cut off from it still answers SET and
  // statements without tables.)
  bool Answers(int n) const {
    try {
      ServerConnection probe;
      probe.Settings() = Node(n);
      probe.Settings().ConnectTimeoutSeconds = 5;
      probe.Connect();
      return probe
                 .Query("select group_concat(variable_value order by variable_name) from "
                        "information_schema.global_status where variable_name in "
                        "('wsrep_cluster_status', 'wsrep_local_state_comment')")
                 .Value(0, 0)
                 .ToString() == "Primary,Synced";
    } catch (const EServerError&) {
      return false;
    }
  }

  // SIGKILL of node `n`, and its start again (which waits until it is synced).
  bool Kill(int n) const { return Run("kill " + std::to_string(n)); }
  bool Restart(int n) const { return Run("restart " + std::to_string(n)); }

 private:
  static std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
  }
  bool Run(const std::string& arguments) const {
    return std::system((script_ + " " + arguments + " >/dev/null").c_str()) == 0;
  }

  std::string host_, user_, password_, database_, ca_file_, script_;
  std::vector<int> ports_;
};

// Fixture of a cluster test: skips unless all three nodes answer, and starts
// again every node that a test killed.
class ClusterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto cluster = LocalCluster::FromEnvironment();
    if (!cluster) GTEST_SKIP() << "ZARN_CLUSTER_PORTS is not set: no var/local-cluster.env, no local cluster";
    cluster_ = *cluster;
    for (int n = 1; n <= LocalCluster::kNodes; ++n)
      if (!cluster_.Answers(n)) GTEST_SKIP() << "node " << n << " of the local cluster does not answer";
  }

  void TearDown() override {
    for (int n : killed_) EXPECT_TRUE(cluster_.Restart(n)) << "node " << n << " did not come back";
  }

  void KillNode(int n) {
    killed_.push_back(n);
    ASSERT_TRUE(cluster_.Kill(n));
  }

  // A session with node `n`, set up as the programs set it up, that reads
  // only after the node has applied everything the cluster committed before.
  void ConnectToNode(ServerConnection& connection, int n) {
    connection.Settings() = cluster_.Node(n);
    EnsureConnected(connection);
    connection.Execute("SET SESSION wsrep_sync_wait = 1");
  }

  LocalCluster cluster_;
  std::vector<int> killed_;
};

}  // namespace zarn::testing
