// The workstations' load (bench/workstation_load.h) on the three-node
// cluster of scripts/local-cluster (ZARN_CLUSTER_*), beside the same load on
// the single local server (ZARN_DB_*) in the same run:
//
//   1. the local server;
//   2. the cluster with all nodes up, the workstations spread over the
//      nodes (each names its own node first and the other two after it);
//   3. the cluster again, with node 1 killed (SIGKILL) when half of the
//      operations are done and started again once three quarters are.
//
// After each run it checks the invariants of the load and that all three
// nodes hold the same rows (CHECKSUM TABLE), and prints the operations per
// second against the local server's, the slowest save, the sessions that
// moved to another node, and the scripts run again with the conflicts the
// nodes reported (certification failures and brute-force aborts).
//
//   build/bench/zarn_cluster_bench [workstations] [operations]
//
// Works in scratch databases zarn_load_<pid> that it drops at the end.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bench/server_bench_support.h"
#include "bench/workstation_load.h"
#include "platform/format_settings.h"

namespace zarn::bench {
namespace {

constexpr int kNodes = 3;

struct Cluster {
  std::vector<ConnectionSettings> nodes;  // each alone, without a database
  std::string script;
};

Cluster ClusterFromEnvironment() {
  Cluster cluster;
  std::stringstream ports(Env("ZARN_CLUSTER_PORTS", ""));
  for (std::string port; std::getline(ports, port, ',');) {
    ConnectionSettings node;
    node.HostName = Env("ZARN_CLUSTER_HOST", "127.0.0.1");
    node.Port = PortFromText(port);
    node.User = Env("ZARN_CLUSTER_USER", "root");
    node.Password = Env("ZARN_CLUSTER_PASSWORD", "");
    cluster.nodes.push_back(node);
  }
  cluster.script = Env("ZARN_CLUSTER_SCRIPT", "scripts/local-cluster");
  return cluster;
}

// Workstation i names node i % 3 first and the two others after it.
std::vector<ConnectionSettings> SpreadOverNodes(const Cluster& cluster, const std::string& database, int count) {
  std::vector<ConnectionSettings> settings;
  for (int i = 0; i < count; ++i) {
    ConnectionSettings s = cluster.nodes[i % kNodes];
    s.Database = database;
    for (int k = 1; k < kNodes; ++k) {
      const ConnectionSettings& further = cluster.nodes[(i + k) % kNodes];
      s.FurtherNodes.push_back({further.HostName, further.Port});
    }
    settings.push_back(s);
  }
  return settings;
}

// A session with one node that reads only what the whole cluster committed.
void ConnectSynced(ServerConnection& connection, const ConnectionSettings& node, const std::string& database) {
  connection.Settings() = node;
  connection.Settings().Database = database;
  EnsureConnected(connection);
  connection.Execute("SET SESSION wsrep_sync_wait = 1");
}

// The transactions node `n` rolled back for another node's conflicting
// write since it started: certification failures and brute-force aborts.
int64_t NodeConflicts(const ConnectionSettings& node) {
  ServerConnection connection;
  connection.Settings() = node;
  connection.Connect();
  return Count(connection,
               "select sum(variable_value) from information_schema.global_status where variable_name in "
               "('wsrep_local_cert_failures', 'wsrep_local_bf_aborts')");
}

int64_t ClusterConflicts(const Cluster& cluster) {
  int64_t sum = 0;
  for (const ConnectionSettings& node : cluster.nodes) sum += NodeConflicts(node);
  return sum;
}

// Every node's checksum of both tables; 1 when they differ.
int CompareNodes(const Cluster& cluster, const std::string& database) {
  std::string first;
  bool same = true;
  std::string all;
  for (const ConnectionSettings& node : cluster.nodes) {
    ServerConnection connection;
    ConnectSynced(connection, node, database);
    const QueryResult sums = connection.Query("CHECKSUM TABLE zarnzada, epri");
    const std::string text = sums.Value(0, 1).ToString() + "/" + sums.Value(1, 1).ToString();
    if (first.empty()) first = text;
    same = same && text == first;
    all += (all.empty() ? "" : ", ") + text;
  }
  return Report(same, "all three nodes hold the same rows (" + all + ")");
}

struct ClusterRun {
  LoadRun load;
  int64_t conflicts = 0;
};

void PrintClusterFigures(const char* title, const ClusterRun& run, double local_rate, int workstations,
                         int operations) {
  PrintRun(title, run.load, workstations, operations);
  const double rate = workstations * operations / run.load.seconds;
  std::printf("  %.2f x the local server's operations per second\n", rate / local_rate);
  std::printf("  saves and deletes of unknown outcome (link lost at the commit) %d\n", run.load.total.uncertain);
  std::printf("  sessions moved to another node %lu, scripts run again %d, conflicts the nodes rolled back %lld\n",
              run.load.total.node_changes, run.load.total.retries, static_cast<long long>(run.conflicts));
}

// Seeds the scratch tables through node 3, runs the load spread over the
// nodes, prints its figures and checks the outcome through node 3; returns
// the number of broken invariants and adds the failed operations to
// `failures`.
int RunOnCluster(const Cluster& cluster, const std::string& database, int workstations, int operations,
                 bool kill_node_one, double local_rate, int& failures) {
  ServerConnection db;
  ConnectSynced(db, cluster.nodes[2], database);
  Seed(db);
  ClusterRun run;
  const int64_t conflicts_before = ClusterConflicts(cluster);
  int64_t node_one_at_kill = 0, node_one_before = 0;
  Ledger ledger;
  const auto killer = [&](const std::atomic<int>& done) {
    const int total = workstations * operations;
    node_one_before = NodeConflicts(cluster.nodes[0]);
    while (done < total / 2) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    node_one_at_kill = NodeConflicts(cluster.nodes[0]);
    if (std::system((cluster.script + " kill 1").c_str()) != 0) std::fprintf(stderr, "node 1 was not killed\n");
    while (done < total * 3 / 4) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (std::system((cluster.script + " restart 1").c_str()) != 0) std::fprintf(stderr, "node 1 did not restart\n");
  };
  const std::vector<ConnectionSettings> settings = SpreadOverNodes(cluster, database, workstations);
  run.load = kill_node_one ? RunWorkstations(settings, operations, ledger, killer)
                           : RunWorkstations(settings, operations, ledger);
  run.conflicts = ClusterConflicts(cluster) - conflicts_before;
  if (kill_node_one) run.conflicts += node_one_at_kill - node_one_before;  // node 1 counts afresh after its restart
  PrintClusterFigures(kill_node_one ? "cluster, node 1 killed at half the operations, restarted at three quarters"
                                    : "cluster, all nodes up",
                      run, local_rate, workstations, operations);
  failures += run.load.total.failures;
  std::printf("invariants:\n");
  EnsureConnected(db);
  return Check(db, ledger) + CompareNodes(cluster, database);
}

}  // namespace
}  // namespace zarn::bench

int main(int argc, char** argv) {
  using namespace zarn;
  using namespace zarn::bench;
  const int workstations = argc > 1 ? std::atoi(argv[1]) : 20;
  const int operations = argc > 2 ? std::atoi(argv[2]) : 500;
  FormatSettings() = CzechFormatSettings();
  const Cluster cluster = ClusterFromEnvironment();
  if (cluster.nodes.size() != kNodes || std::getenv("ZARN_DB_PORT") == nullptr) {
    std::fprintf(stderr, "needs the local server and the local cluster: source var/local-server.env and "
                         "var/local-cluster.env\n");
    return 2;
  }
  const std::string database = "zarn_load_" + std::to_string(getpid());

  int broken = 0;
  const LoadRun single = RunOnLocalServer(workstations, operations, database, broken);
  const double local_rate = workstations * operations / single.seconds;

  ServerConnection cluster_admin;
  cluster_admin.Settings() = cluster.nodes[2];
  cluster_admin.Connect();
  cluster_admin.Execute("CREATE DATABASE " + database + " DEFAULT CHARACTER SET cp1250");
  int failures = single.total.failures;
  for (const bool kill : {false, true})
    broken += RunOnCluster(cluster, database, workstations, operations, kill, local_rate, failures);
  EnsureConnected(cluster_admin);
  cluster_admin.Execute("DROP DATABASE " + database);
  return broken == 0 && failures == 0 ? 0 : 1;
}
