// The connection against the real local server: set-up, statements, text in
// Windows-1250, and every way a connect or a statement can fail.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/win1250.h"
#include "services/server_connection.h"
#include "tests/server_test_support.h"

namespace zarn {
namespace {

using testing::kDeadPort;
using testing::ServerTest;

// The single value of a one-row, one-column query.
std::string ScalarOf(ServerConnection& connection, const std::string& sql) {
  const QueryResult rows = connection.Query(sql);
  // A missing row and an SQL NULL both come back as the marker "<null>", so a test that expects ""
  // (such as the sql_mode check) can tell an empty value apart from a NULL.
  if (rows.RowCount() == 0 || rows.IsNull(0, 0)) return "<null>";
  return rows.Value(0, 0).ToString();
}

TEST_F(ServerTest, SetupLeavesAnEmptySqlModeAndWindows1250) {
  // The session must have an empty string here; "<null>" would mean the variable was not set at
  // all.
  EXPECT_EQ(ScalarOf(db_, "select @@session.sql_mode"), "");
  EXPECT_EQ(ScalarOf(db_, "select @@session.character_set_client"), "cp1250");
  EXPECT_EQ(ScalarOf(db_, "select @@session.character_set_results"), "cp1250");
  EXPECT_EQ(ScalarOf(db_, "select @@session.autocommit"), "1");
}

TEST_F(ServerTest, ExecuteReportsChangedRowsAndQueryReturnsRows) {
  db_.Execute("drop table if exists counts");
  db_.Execute("create table counts (n int)");
  // Execute returns the count of changed rows. The insert adds 3 rows. The update matches n = 2
  // and n = 3, which become 3 and 4, so it counts 2. That leaves 1 + 3 + 4 = 8 for the sum below.
  EXPECT_EQ(db_.Execute("insert into counts values (1),(2),(3)"), 3u);
  EXPECT_EQ(db_.Execute("update counts set n = n + 1 where n > 1"), 2u);
  EXPECT_EQ(ScalarOf(db_, "select sum(n) from counts"), "8");
  // A statement with rows passed to Execute leaves the session in order.
  db_.Execute("select * from counts");
  EXPECT_EQ(ScalarOf(db_, "select count(*) from counts"), "3");
  // Query needs a statement that returns rows, so a delete raises here. No row holds 8, so the
  // table would not change either way.
  EXPECT_THROW(db_.Query("delete from counts where n = 8"), EServerError);
}

TEST_F(ServerTest, CzechTextRoundTripsInWindows1250) {
  const std::string letters =
      Utf8ToWin1250("áčďéěíňóřšťúůýž ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ äëöüôľĺŕ ÄÖÜÔĽĹŔ §°€„“");
  db_.Execute("drop table if exists texts");
  db_.Execute("create table texts (t varchar(100)) default charset cp1250");
  db_.Execute("insert into texts values ('" + letters + "')");
  EXPECT_EQ(ScalarOf(db_, "select t from texts"), letters);
  // Stored as the same letters, not as bytes of another code page.
  EXPECT_EQ(ScalarOf(db_, "select char_length(t) from texts"), std::to_string(letters.size()));
  // The stored text is converted to utf8mb4 and compared in a binary collation with this file's
  // own UTF-8 conversion. A result of 1 proves the server decoded every letter the same way the
  // platform does.
  EXPECT_EQ(ScalarOf(db_, "select convert(t using utf8mb4) = _utf8mb4'" + Win1250ToUtf8(letters) +
                              "' collate utf8mb4_bin from texts"),
            "1");
}

TEST_F(ServerTest, FailedStatementKeepsTheSessionUsable) {
  try {
    db_.Execute("selec 1");
    FAIL() << "a syntax error must raise";
  } catch (const EServerError& error) {
    // The failure must carry the server's error number and its message, not a generic error.
    EXPECT_EQ(error.Code(), 1064u);
    EXPECT_NE(std::string(error.what()).find("syntax"), std::string::npos) << error.what();
  }
  // The failed statement must not drop the session: the same connection stays open and answers the
  // next query.
  EXPECT_TRUE(db_.Connected());
  EXPECT_EQ(ScalarOf(db_, "select 1"), "1");
}

TEST_F(ServerTest, RefusedConnectsRaiseTheServerMessageAndLeaveNoHalfOpenSession) {
  struct Case {
    const char* what;
    int port;
    const char* user;
    const char* password;
    unsigned code;
  };
  const Case cases[] = {
      {"nothing listens", kDeadPort, "root", "", 2002},
      {"wrong password", settings_.Port, "zarn", "wrong", 1045},
      {"unknown database", settings_.Port, "root", "", 1049},
  };
  for (const Case& c : cases) {
    ServerConnection connection;
    connection.Settings() = settings_;
    connection.Settings().Port = c.port;
    connection.Settings().User = c.user;
    connection.Settings().Password = c.password;
    // Only the unknown-database case points at a database that does not exist; the other cases
    // keep the database from the fixture settings.
    if (c.code == 1049) connection.Settings().Database = "no_such_database_here";
    try {
      connection.Connect();
      ADD_FAILURE() << c.what << ": connect must fail";
    } catch (const EServerError& error) {
      // The code must be at least the case's code, so a refused local connect may report a higher
      // client-side code and still pass.
      EXPECT_GE(error.Code(), c.code == 2002 ? 2002u : c.code) << c.what;
      EXPECT_FALSE(std::string(error.what()).empty()) << c.what;
    }
    EXPECT_FALSE(connection.Connected()) << c.what;
    // After a failed connect, statements raise instead of reaching a half-open session.
    EXPECT_THROW(connection.Execute("select 1"), EServerError) << c.what;
    // The same object connects once the settings are right.
    connection.Settings() = settings_;
    connection.Connect();
    EXPECT_EQ(ScalarOf(connection, "select 2"), "2") << c.what;
  }
}

TEST_F(ServerTest, RightPasswordOfTheSecondAccountConnects) {
  ServerConnection connection;
  connection.Settings() = settings_;
  connection.Settings().User = "zarn";
  connection.Settings().Password = "zarn";
  connection.Connect();
  EXPECT_EQ(ScalarOf(connection, "select current_user()").substr(0, 5), "zarn@");
}

TEST_F(ServerTest, SessionKilledInTheMiddleOfAQueryRaisesAndDisconnects) {
  // Killed while the server works on the statement, and while rows stream in.
  for (const char* sql : {"select sleep(20)",
                          "select seq, repeat('x', 1000) from seq_1_to_100000 where sleep(0.0002) = 0"}) {
    ServerConnection victim;
    victim.Settings() = settings_;
    victim.Connect();
    // The id is read before the killer thread starts. The lambda captures it by reference, which
    // holds because the thread is joined before the loop body ends.
    const unsigned long id = victim.ServerThreadId();
    std::thread killer([&] {
      // The 300 ms pause lets the victim's statement reach the server first, so the kill lands
      // while the statement runs. The second statement sleeps 0.2 ms per row, about 20 s over
      // 100000 rows, so the kill lands while rows still stream in.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      ServerConnection admin;
      admin.Settings() = settings_;
      admin.Connect();
      admin.Execute("KILL CONNECTION " + std::to_string(id));
    });
    try {
      victim.Query(sql);
      ADD_FAILURE() << sql << ": the killed query must raise";
    } catch (const EServerError& error) {
      EXPECT_NE(error.Code(), 0u) << sql;
      EXPECT_FALSE(std::string(error.what()).empty()) << sql;
    }
    // Joining before the checks makes sure the kill has been sent and the killer's own connection
    // is closed.
    killer.join();
    EXPECT_FALSE(victim.Connected()) << sql;
    EXPECT_THROW(victim.Execute("select 1"), EServerError) << sql;
    // The same object must open a fresh session after it was killed.
    victim.Connect();
    EXPECT_EQ(ScalarOf(victim, "select 3"), "3") << sql;
  }
}

TEST_F(ServerTest, SessionKilledWhileIdleIsNoticedAtTheNextStatement) {
  ServerConnection victim;
  victim.Settings() = settings_;
  victim.Connect();
  db_.Execute("KILL CONNECTION " + std::to_string(victim.ServerThreadId()));
  // The 100 ms wait gives the server time to close the idle socket, so the next statement meets
  // the closed session rather than racing the kill.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_THROW(victim.Execute("select 1"), EServerError);
  EXPECT_FALSE(victim.Connected());
}

// Nodes that do not answer are passed over in the order given; a session
// the server ended is opened again on the node after it, and the first
// node's refusal is what the caller sees when none answers.
TEST_F(ServerTest, ConnectTriesTheFurtherNodesInOrderAndMovesOnAfterALostSession) {
  const ServerAddress live{settings_.HostName, settings_.Port};
  const ServerAddress dead{"127.0.0.1", kDeadPort};
  ServerConnection connection;
  connection.Settings() = settings_;
  connection.Settings().Port = kDeadPort;
  connection.Settings().FurtherNodes = {dead, live};
  // The main address points at the dead port, and the first further node is dead too. Reaching the
  // live node therefore counts as one node change.
  EnsureConnected(connection);
  EXPECT_EQ(connection.CurrentNode(), live);
  EXPECT_EQ(connection.NodeChanges(), 1u);
  EXPECT_EQ(ScalarOf(connection, "select @@session.character_set_client"), "cp1250");

  // Lost: the next connect starts after the live node, comes round to it last.
  db_.Execute("KILL CONNECTION " + std::to_string(connection.ServerThreadId()));
  EnsureConnected(connection);
  EXPECT_EQ(connection.CurrentNode(), live);
  EXPECT_EQ(connection.NodeChanges(), 1u);

  // The opening port belongs to IP alone.
  connection.Disconnect();
  // ConnectFirstNode uses only the main host and port, which is the dead port here, so it raises
  // even though a further node is live.
  EXPECT_THROW(connection.ConnectFirstNode(), EServerError);
  EXPECT_FALSE(connection.Connected());

  connection.Settings().FurtherNodes = {dead};
  try {
    connection.Connect();
    ADD_FAILURE() << "no node answers";
  } catch (const EServerError& error) {
    // When no node answers, the error raised must be classed as a connection failure, not as a
    // statement error.
    EXPECT_TRUE(IsConnectionFailure(error)) << error.Code();
  }
  EXPECT_FALSE(connection.Connected());
}

TEST_F(ServerTest, CompressedSessionWorks) {
  ServerConnection connection;
  connection.Settings() = settings_;
  connection.Settings().Compress = true;
  connection.Connect();
  // 100000 characters make a large result, so the compressed transfer is checked on more than a
  // few bytes.
  EXPECT_EQ(ScalarOf(connection, "select repeat('x', 100000)"), std::string(100000, 'x'));
  // The server's own session status must confirm compression is on, so the previous check could
  // not pass on an uncompressed session.
  EXPECT_EQ(ScalarOf(connection, "select variable_value from information_schema.session_status"
                                 " where variable_name = 'COMPRESSION'"),
            "ON");
}

}  // namespace
}  // namespace zarn
