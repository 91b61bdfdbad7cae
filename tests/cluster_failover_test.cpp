// Fail-over on the three-node cluster: a session whose node is killed moves
// to the next node and a save in flight runs again there; a node cut off from
// the majority hands its statements on; a save that loses the cluster's
// certification to another node's commit runs again.
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "services/script_runner.h"
#include "tests/cluster_test_support.h"

namespace zarn {
namespace {

using testing::ClusterTest;

class ClusterFailOverTest : public ClusterTest {
 protected:
  void SetUp() override {
    ClusterTest::SetUp();
    if (IsSkipped()) return;
    ConnectToNode(admin_, 2);
    admin_.Execute("DROP TABLE IF EXISTS " + table_);
    admin_.Execute("CREATE TABLE " + table_ + " (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                   "marker VARCHAR(20) NOT NULL DEFAULT '', n INT NOT NULL DEFAULT 0) ENGINE=InnoDB");
  }

  void TearDown() override {
    if (isolated_) Rejoin(1);
    if (admin_.Connected()) admin_.Execute("DROP TABLE IF EXISTS " + table_);
    ClusterTest::TearDown();
  }

  // Node 1 first, then nodes 2 and 3, as [LogON] IP and DalsiIP give them.
  ConnectionSettings ClusterSettings() const {
    ConnectionSettings settings = cluster_.Node(1);
    settings.FurtherNodes = {{settings.HostName, cluster_.Node(2).Port}, {settings.HostName, cluster_.Node(3).Port}};
    return settings;
  }

  int64_t Count(const std::string& where) {
    return admin_.Query("select count(*) from " + table_ + " where " + where).Value(0, 0).ToInt64();
  }

  // Cuts node `n` off from the others; it stays up but loses the majority.
  void Isolate(int n) {
    ServerConnection node;
    ConnectToNode(node, n);
    node.Execute("SET GLOBAL wsrep_provider_options = 'gmcast.isolate=1'");
    isolated_ = true;
    for (int i = 0; i < 300; ++i) {
      if (node.Query("SHOW STATUS LIKE 'wsrep_cluster_status'").Value(0, 1).ToString() != "Primary") return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    FAIL() << "node " << n << " stayed in the primary component";
  }

  void Rejoin(int n) {
    try {
      ServerConnection node;
      node.Settings() = cluster_.Node(n);
      node.Connect();
      node.Execute("SET GLOBAL wsrep_provider_options = 'gmcast.isolate=0'");
      for (int i = 0; i < 600 && !cluster_.Answers(n); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } catch (const EServerError&) {
    }
    if (!cluster_.Answers(n)) {
      cluster_.Kill(n);
      EXPECT_TRUE(cluster_.Restart(n));
    }
  }

  const std::string table_ = "zarn_failover_" + std::to_string(getpid());
  ServerConnection admin_;
  bool isolated_ = false;
};

TEST_F(ClusterFailOverTest, NodeKilledDuringASaveMovesTheSessionOnAndTheSaveRunsOnceThere) {
  ServerConnection connection;
  connection.Settings() = ClusterSettings();
  EnsureConnected(connection);
  ASSERT_EQ(connection.CurrentNode().Port, cluster_.Node(1).Port);
  ScriptRunner runner(connection);
  runner.Lines() = {"BEGIN;", "insert into " + table_ + " (marker) values ('killed-mid-save');",
                    "select sleep(3);", "COMMIT;"};
  std::thread killer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    KillNode(1);
  });
  runner.Execute();
  killer.join();
  EXPECT_EQ(runner.Retries(), 1);
  EXPECT_EQ(connection.CurrentNode().Port, cluster_.Node(2).Port);
  EXPECT_EQ(connection.NodeChanges(), 1u);
  EXPECT_EQ(Count("marker = 'killed-mid-save'"), 1);

  // A program starting while node 1 is down lands on node 2 as well.
  ServerConnection later;
  later.Settings() = ClusterSettings();
  EnsureConnected(later);
  EXPECT_EQ(later.CurrentNode().Port, cluster_.Node(2).Port);
  EXPECT_EQ(later.Query("select count(*) from " + table_).Value(0, 0).ToInt64(), 1);
}

TEST_F(ClusterFailOverTest, NodeWithoutTheMajorityHandsStatementsAndSavesToAnotherNode) {
  ServerConnection connection;
  connection.Settings() = ClusterSettings();
  EnsureConnected(connection);
  ServerConnection saver;
  saver.Settings() = ClusterSettings();
  EnsureConnected(saver);
  Isolate(1);
  ASSERT_FALSE(HasFatalFailure());

  // A statement outside a transaction goes on to node 2.
  EXPECT_EQ(connection.Execute("insert into " + table_ + " (marker) values ('single')"), 1u);
  EXPECT_EQ(connection.CurrentNode().Port, cluster_.Node(2).Port);
  // A save opens its transaction on node 1 and is refused there.
  ScriptRunner runner(saver);
  runner.Lines() = {"BEGIN;", "insert into " + table_ + " (marker) values ('script');", "COMMIT;"};
  runner.Execute();
  EXPECT_EQ(saver.CurrentNode().Port, cluster_.Node(2).Port);
  EXPECT_EQ(Count("marker in ('single', 'script')"), 2);
}

// Node 2 commits its change of the row while node 1's transaction on the
// same row still runs; node 1's commit then fails certification (1213) and
// the script runs again on top of node 2's change.
TEST_F(ClusterFailOverTest, CertificationFailureAtCommitIsRunAgain) {
  admin_.Execute("insert into " + table_ + " (id, marker, n) values (1, 'counter', 0)");
  ServerConnection first, second;
  ConnectToNode(first, 1);
  ConnectToNode(second, 2);
  const auto cert_failures = [this] {
    ServerConnection node;
    ConnectToNode(node, 1);
    // The losing transaction is either aborted by the winner's write set as
    // it arrives (a brute-force abort) or fails certification at its commit.
    return node.Query("select sum(variable_value) from information_schema.global_status where variable_name in "
                      "('wsrep_local_cert_failures', 'wsrep_local_bf_aborts')").Value(0, 0).ToInt64();
  };
  const int64_t failures_before = cert_failures();
  ScriptRunner slow(first);
  slow.Lines() = {"BEGIN;", "update " + table_ + " set n = n + 1 where id = 1;", "select sleep(1.5);", "COMMIT;"};
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ScriptRunner fast(second);
    fast.Lines() = {"BEGIN;", "update " + table_ + " set n = n + 10 where id = 1;", "COMMIT;"};
    fast.Execute();
  });
  slow.Execute();
  other.join();
  EXPECT_EQ(admin_.Query("select n from " + table_ + " where id = 1").Value(0, 0).ToInt64(), 11);
  EXPECT_GE(slow.Retries(), 1);
  EXPECT_GT(cert_failures(), failures_before);
}

}  // namespace
}  // namespace zarn
