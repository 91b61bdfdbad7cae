// The code-list refresh against the local test server: the sums of the
// crop-field applications in the records, run again, run by two workstations
// at the same moment, beside an edit that holds a record, and with the
// updater missing or slow.
#include "register/code_list_refresh.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "services/server_query.h"
#include "platform/testing/scratch_working_folder.h"
#include "tests/server_test_support.h"

namespace zarn {
namespace {

// Sets PATH for the life of the object, so that no updater can be found
// outside the working folder.
class ScopedPath {
 public:
  explicit ScopedPath(const char* path) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", path, 1);
  }
  ~ScopedPath() { setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

class CodeListRefreshTest : public testing::ServerTest {
 protected:
  void SetUp() override {
    testing::ServerTest::SetUp();
    if (IsSkipped()) return;
    for (const char* table : {"zarnzada", "epri"}) {
      db_.Execute(std::string("DROP TABLE IF EXISTS ") + table);
      db_.Execute(testing::SchemaTable(table));
    }
    // Two applications of 0123 for N1 in 2006 add up; 0200 has one; the
    // record of 2007 has none and keeps its figures.
    db_.Execute("insert into epri (rok, podnik, nomenkla, vymera, mnozstvi, plan) values "
                "('2006','0123','N1',1.5,10,1), ('2006','0123','N1',2.0,5,2), ('2006','0200','N1',4,1,0.5), "
                "('2006','0123','N2',9,9,9)");
    db_.Execute("insert into zarnzada (zadatel, rok, nomenkla, PRIH_PLOCH, PRIH_VAHA, PRIH_PLAN) values "
                "('0123','2006','N1',0,0,0), ('0200','2006','N1',0,0,0), ('0123','2007','N1',7,7,7)");
  }

  // Opens a second session to the test database, as another workstation.
  void OpenSession(ServerConnection& connection) const {
    connection.Settings() = settings_;
    connection.Connect();
    connection.RunConnectionSetup();
  }

  // "zadatel rok plocha vaha plan" of every record, in the order of their ids.
  std::string Sums(ServerConnection& connection) {
    const QueryResult rows = connection.Query(
        "select group_concat(concat_ws(' ',zadatel,rok,PRIH_PLOCH,PRIH_VAHA,PRIH_PLAN) order by id "
        "separator '|') from zarnzada");
    return rows.Value(0, 0).ToString();
  }

  // True while a session waits for a row lock of this database's zarnzada.
  // (information_schema.innodb_trx leaves out a statement that waits at its
  // first row, so the engine's own report is read.)
  bool WaitsForARecordLock() {
    std::istringstream status(std::string(db_.Query("SHOW ENGINE INNODB STATUS").Text(0, 2)));
    const std::string table = "`" + settings_.Database + "`.`zarnzada`";
    for (std::string line; std::getline(status, line);)
      if (line.find(table) != std::string::npos && line.ends_with(" waiting")) return true;
    return false;
  }

  static constexpr char kExpected[] = "0123 2006 3.5 15 3|0200 2006 4 1 0.5|0123 2007 7 7 7";
  ScratchWorkingFolder folder_{"aktualizace_test"};
};

TEST_F(CodeListRefreshTest, SumsTheApplicationsAndGivesTheSameFiguresTheSecondTime) {
  ScopedPath no_updater("/nonexistent");
  ServerQuery work(db_);
  for (int run = 0; run < 2; ++run) {
    refreshCodeLists(work);  // zembu is nowhere: the statements run all the same
    EXPECT_EQ(Sums(db_), kExpected) << "run " << run;
  }
  // The work table went with the last statement.
  EXPECT_THROW(db_.Query("select count(*) from tmpepri"), EServerError);
}

// The refresh waits for the updater to end before it sums.
TEST_F(CodeListRefreshTest, WaitsForTheUpdaterInTheWorkingFolder) {
  {
    std::ofstream updater("zembu");
    updater << "#!/bin/sh\nsleep 1\necho done > zembu.ran\n";
  }
  ::chmod("zembu", 0755);
  ScopedPath only_here("/usr/bin:/bin");
  ServerQuery work(db_);
  refreshCodeLists(work);
  EXPECT_TRUE(std::filesystem::exists("zembu.ran"));
  EXPECT_EQ(Sums(db_), kExpected);
}

// Two workstations whose statements interleave: each drops and creates the
// work table while the other is between its create and its update. A table
// shared by both would be gone under the first one's update.
TEST_F(CodeListRefreshTest, TwoWorkstationsInterleavedEachUseTheirOwnWorkTable) {
  ServerConnection other;
  OpenSession(other);
  const std::vector<std::string>& statements = applicationSumStatements();
  ASSERT_EQ(statements.size(), 4u);
  const struct {
    ServerConnection* who;
    size_t statement;
  } order[] = {{&db_, 0}, {&db_, 1}, {&other, 0}, {&db_, 2}, {&other, 1}, {&db_, 3}, {&other, 2}, {&other, 3}};
  for (const auto& step : order) {
    SCOPED_TRACE(std::string(step.who == &db_ ? "first" : "second") + " statement " +
                 std::to_string(step.statement));
    EXPECT_NO_THROW(step.who->Execute(statements[step.statement]));
  }
  EXPECT_EQ(Sums(db_), kExpected);
}

// The same from two threads, each refreshing over its own session many times.
TEST_F(CodeListRefreshTest, TwoWorkstationsRefreshingAtOnceBothSucceed) {
  std::string errors[2];
  const auto workstation = [&](std::string& error) {
    try {
      ServerConnection connection;
      OpenSession(connection);
      ServerQuery work(connection);
      for (int run = 0; run < 25; ++run) sumApplications(work);
    } catch (const std::exception& e) {
      error = e.what();
    }
  };
  std::thread first(workstation, std::ref(errors[0]));
  std::thread second(workstation, std::ref(errors[1]));
  first.join();
  second.join();
  EXPECT_EQ(errors[0], "");
  EXPECT_EQ(errors[1], "");
  EXPECT_EQ(Sums(db_), kExpected);
}

// An edit holds the record of the last group (its delete is done, its insert
// not yet) while a refresh sums; the refresh waits for that record, and the
// edit's insert then goes into the first group. A refresh that locked the
// records through the group index would hold the first group's gap and
// wait for the edit, which waits for it: one of the two would be rolled back
// as a deadlock victim. Locked in the order of the rows' ids, the refresh
// only waits, and counts the new record once the edit commits. (Records of
// other years make the group index the server's cheapest way in.)
TEST_F(CodeListRefreshTest, EditHoldingARecordDuringARefreshFinishesAndSoDoesTheRefresh) {
  db_.Execute("insert into zarnzada (zadatel, rok, nomenkla) select 'X', '1990', 'N' from seq_1_to_200");
  db_.Query("analyze table zarnzada");
  ServerConnection edit;
  OpenSession(edit);
  edit.Execute("BEGIN");
  ASSERT_EQ(edit.Execute("delete from zarnzada where zadatel = '0200'"), 1u);

  std::string refresh_error;
  // A jthread, so that a failing check below still waits for the refresh.
  std::jthread refresh([&] {
    try {
      ServerConnection connection;
      OpenSession(connection);
      ServerQuery work(connection);
      sumApplications(work);
    } catch (const std::exception& e) {
      refresh_error = e.what();
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!WaitsForARecordLock() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(WaitsForARecordLock()) << "the refresh never waited for the edit's record";
  std::string edit_error;
  try {
    edit.Execute("insert into zarnzada (zadatel, rok, nomenkla) values ('0123','2006','N1')");
    edit.Execute("COMMIT");
  } catch (const EServerError& e) {
    edit_error = e.what();
  }
  refresh.join();
  EXPECT_EQ(edit_error, "");
  EXPECT_EQ(refresh_error, "");
  db_.Execute("delete from zarnzada where rok = '1990'");
  EXPECT_EQ(Sums(db_), "0123 2006 3.5 15 3|0123 2007 7 7 7|0123 2006 3.5 15 3");
}

}  // namespace
}  // namespace zarn
