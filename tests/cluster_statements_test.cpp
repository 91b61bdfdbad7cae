// The programs' statements on the three-node cluster: the tables they keep
// and build, saves from every node, the code-list refresh with its temporary
// table and multi-table update, and the same rows on each node afterwards.
#include <unistd.h>

#include <set>
#include <string>

#include "register/code_list_refresh.h"
#include "services/script_runner.h"
#include "services/server_query.h"
#include "services/testing_schema.h"
#include "tests/cluster_test_support.h"
#include "updater/column_lists.h"

namespace zarn {
namespace {

using testing::ClusterTest;
using testing::LocalCluster;

class ClusterStatementsTest : public ClusterTest {
 protected:
  void SetUp() override {
    ClusterTest::SetUp();
    if (IsSkipped()) return;
    ConnectToNode(admin_, 1);
    admin_.Execute("DROP DATABASE IF EXISTS " + scratch_);
    admin_.Execute("CREATE DATABASE " + scratch_ + " DEFAULT CHARACTER SET cp1250");
    admin_.Execute("USE " + scratch_);
    for (const char* table : {"zarnzada", "epri", "cenik"}) admin_.Execute(testing::SchemaTable(table));
    for (int n = 1; n <= LocalCluster::kNodes; ++n) {
      ConnectToNode(nodes_[n - 1], n);
      nodes_[n - 1].Execute("USE " + scratch_);
    }
  }

  void TearDown() override {
    if (admin_.Connected()) admin_.Execute("DROP DATABASE IF EXISTS " + scratch_);
    ClusterTest::TearDown();
  }

  std::string Scalar(ServerConnection& connection, const std::string& sql) {
    return connection.Query(sql).Value(0, 0).ToString();
  }

  const std::string scratch_ = "zarn_cluster_" + std::to_string(getpid());
  ServerConnection admin_;
  ServerConnection nodes_[LocalCluster::kNodes];
};

// Without a primary key a node applies another node's change of a row by a
// full scan, and tables may then differ in the order of equal rows.
TEST_F(ClusterStatementsTest, EveryTableIsInnoDbWithAPrimaryKeyIncludingTheRebuiltWorkTable) {
  admin_.Execute("insert into cenik (NOMENKLA, prace) values ('N1','P-7'),('N2',''),('N3','P-2')");
  rebuildWorkTable(nodes_[1]);
  EXPECT_EQ(Scalar(nodes_[2], "select group_concat(PARTIE order by PARTIE) from prace"), "P-2,P-7");
  const QueryResult offenders = nodes_[2].Query(
      "select concat(t.table_schema, '.', t.table_name, ' ', t.engine) from information_schema.tables t "
      "where t.table_schema in ('tarvol', '" + scratch_ + "') and (t.engine <> 'InnoDB' or not exists "
      "(select 1 from information_schema.table_constraints c where c.table_schema = t.table_schema and "
      "c.table_name = t.table_name and c.constraint_type = 'PRIMARY KEY'))");
  std::string list;
  for (size_t r = 0; r < offenders.RowCount(); ++r) list += std::string(offenders.Text(r, 0)) + "; ";
  EXPECT_EQ(list, "");
  EXPECT_GE(std::stoi(Scalar(nodes_[2], "select count(*) from information_schema.tables where table_schema = "
                                        "'tarvol'")),
            10);
}

// Each node hands out its own ids (offset by the node, stepped by the
// cluster's size); a save, an edit (delete and insert in one transaction)
// and the refresh work wherever they run, and every node ends with the same
// rows.
TEST_F(ClusterStatementsTest, SavesFromEveryNodeAndTheRefreshGiveTheSameRowsEverywhere) {
  admin_.Execute("insert into epri (rok, podnik, nomenkla, vymera, mnozstvi, plan) values "
                 "('2024','Z1','N1',1.5,10,2),('2024','Z1','N1',2.5,5,1),('2024','Z2','N1',4,4,4)");
  std::set<std::string> ids;
  for (int n = 1; n <= LocalCluster::kNodes; ++n) {
    ScriptRunner runner(nodes_[n - 1]);
    runner.Lines() = {"insert into zarnzada (rok, zadatel, nomenkla, poznamka) values ('2024','Z" +
                          std::to_string(n % 2 + 1) + "','N1','node" + std::to_string(n) + "');",
                      "COMMIT;"};
    runner.Execute();
    ids.insert(Scalar(nodes_[n - 1], "select LAST_INSERT_ID()"));
  }
  EXPECT_EQ(ids.size(), 3u);
  // An edit on node 3 of the record that node 1 wrote.
  const std::string first = Scalar(nodes_[2], "select id from zarnzada where poznamka = 'node1'");
  ScriptRunner edit(nodes_[2]);
  edit.Lines() = {"BEGIN;", "delete from zarnzada where id = " + first + ";",
                  "insert into zarnzada (rok, zadatel, nomenkla, poznamka) values ('2024','Z2','N1','edited');",
                  "COMMIT;"};
  edit.Execute();

  ServerQuery work(nodes_[1]);
  sumApplications(work);

  EXPECT_EQ(Scalar(nodes_[0], "select group_concat(poznamka, ':', zadatel, ':', PRIH_PLOCH, ':', PRIH_VAHA, ':', "
                              "PRIH_PLAN order by poznamka) from zarnzada"),
            "edited:Z2:4:4:4,node2:Z1:4:15:3,node3:Z2:4:4:4");
  EXPECT_EQ(Scalar(nodes_[0], "select count(*) from information_schema.tables where table_name = 'tmpepri'"), "0");
  const std::string checksum = nodes_[0].Query("CHECKSUM TABLE zarnzada").Value(0, 1).ToString();
  for (ServerConnection& node : nodes_) EXPECT_EQ(node.Query("CHECKSUM TABLE zarnzada").Value(0, 1).ToString(), checksum);
}

}  // namespace
}  // namespace zarn
