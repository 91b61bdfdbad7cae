// The record store against the local test server: a scratch database with
// the register's zarnzada table and a scratch program folder for zarn.err.
#include "register/record_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/format_settings.h"
#include "platform/ini_file.h"
#include "register/error_log.h"
#include "register/fee_record.h"
#include "platform/testing/scratch_working_folder.h"
#include "tests/server_test_support.h"

namespace zarn {
namespace {

class RecordStoreTest : public testing::ServerTest {
 protected:
  void SetUp() override {
    testing::ServerTest::SetUp();
    if (IsSkipped()) return;
    FormatSettings() = CzechFormatSettings();
    db_.Execute("DROP TABLE IF EXISTS zarnzada");
    db_.Execute(testing::SchemaTable("zarnzada"));
    record_.applicant = "0123";
    record_.note = "mine";
    record_.quantity = 2.5;
    record_.fee = 100;
    record_.sum = 250;
    record_.entryDate = EncodeDate(2006, 3, 5);
    record_.unit = "t";
  }

  // Inserts a row straight into the table; returns its id.
  std::string Insert(const std::string& note) {
    db_.Execute("insert into zarnzada (zadatel, poznamka) values ('0200', '" + note + "')");
    return std::to_string(db_.Query("select max(id) from zarnzada").Integer(0, 0));
  }

  // The rows as "id|zadatel|poznamka|mnozstvi|identifik".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    const QueryResult result =
        db_.Query("select concat_ws('|', id, zadatel, poznamka, mnozstvi, identifik) from zarnzada order by id");
    for (size_t row = 0; row < result.RowCount(); ++row) rows.emplace_back(result.Text(row, 0));
    return rows;
  }

  std::unique_ptr<ServerConnection> OtherWorkstation() {
    auto other = std::make_unique<ServerConnection>();
    other->Settings() = settings_;
    EnsureConnected(*other);
    return other;
  }

  // The pings the session has answered (COM_PING counts as an admin command).
  int64_t Pings() {
    return db_
        .Query("select cast(variable_value as signed) from information_schema.session_status "
               "where variable_name = 'COM_ADMIN_COMMANDS'")
        .Integer(0, 0);
  }

  bool InTransaction() { return db_.Query("select cast(@@in_transaction as signed)").Integer(0, 0) != 0; }

  // A trigger that fails the next `times` statements `what` (INSERT or
  // DELETE) on zarnzada of this session with the server error `code`, and
  // counts them all in @tries.
  void FailNext(const char* what, int times, unsigned code) {
    db_.Execute("drop trigger if exists failing");
    db_.Execute("set @tries = 0, @fail_times = " + std::to_string(times));
    db_.Execute(std::string("create trigger failing before ") + what +
                " on zarnzada for each row begin set @tries = @tries + 1; if @tries <= @fail_times then "
                "signal sqlstate 'HY000' set mysql_errno = " +
                std::to_string(code) + ", message_text = 'failed by the test'; end if; end");
  }

  int64_t Tries() { return db_.Query("select cast(@tries as signed)").Integer(0, 0); }

  ScratchWorkingFolder folder_{"record_store_test"};
  RecordStore store_{db_, "07"};
  FeeRecord record_;
};

TEST_F(RecordStoreTest, InsertReplaceAndRemoveSaveWithOnePingEach) {
  const int64_t pings = Pings();
  EXPECT_EQ(store_.insert(record_).outcome, StoreOutcome::Saved);
  EXPECT_EQ(Pings(), pings + 1);
  std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  const std::string first = rows[0].substr(0, rows[0].find('|'));
  const std::string identifier = rows[0].substr(rows[0].rfind('|') + 1);
  EXPECT_EQ(rows[0], first + "|0123|mine|2.5|" + identifier);
  EXPECT_EQ(identifier.size(), 16u);
  EXPECT_EQ(identifier.substr(0, 4), "0707");

  record_.id = first;
  record_.note = "edited";
  EXPECT_EQ(store_.replace(record_).outcome, StoreOutcome::Saved);
  EXPECT_EQ(Pings(), pings + 2);
  rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  const std::string second = rows[0].substr(0, rows[0].find('|'));
  EXPECT_GT(std::stoi(second), std::stoi(first));
  EXPECT_EQ(rows[0].substr(second.size(), 17), "|0123|edited|2.5|");

  EXPECT_EQ(store_.remove(second).outcome, StoreOutcome::Saved);
  EXPECT_EQ(Pings(), pings + 3);
  EXPECT_TRUE(Rows().empty());
  EXPECT_FALSE(InTransaction());
  EXPECT_FALSE(std::filesystem::exists(kErrorLogFile));
}

// Another workstation deleted the row, or saved it (which gives it a new id),
// after it was read here: the edit and the delete find no row, write nothing
// and leave no transaction open.
TEST_F(RecordStoreTest, RowGoneElsewhereIsChangedElsewhereAndWritesNothing) {
  const struct {
    const char* elsewhere;
    bool remove;
  } cases[] = {{"delete from zarnzada where id = ", false},
               {"update zarnzada set id = id + 100, poznamka = 'theirs' where id = ", false},
               {"delete from zarnzada where id = ", true},
               {"update zarnzada set id = id + 100, poznamka = 'theirs' where id = ", true}};
  for (const auto& c : cases) {
    db_.Execute("delete from zarnzada");
    Insert("other");
    record_.id = Insert("old");
    OtherWorkstation()->Execute(c.elsewhere + record_.id);
    const std::vector<std::string> before = Rows();
    const StoreResult result = c.remove ? store_.remove(record_.id) : store_.replace(record_);
    EXPECT_EQ(result.outcome, StoreOutcome::ChangedElsewhere) << c.elsewhere << c.remove;
    EXPECT_EQ(Rows(), before) << c.elsewhere << c.remove;
    EXPECT_FALSE(InTransaction());
  }
  EXPECT_FALSE(std::filesystem::exists(kErrorLogFile));
}

// No server: nothing is sent. A failure of the server's state after the
// edit's delete went out (a shutdown under way): the session is closed, the
// server takes back its transaction, and nothing is logged. (The form's
// tests cut the link silently.)
TEST_F(RecordStoreTest, ServerGoneIsUnreachableAndAFailureOnTheWayIsInterrupted) {
  record_.id = Insert("old");
  const std::vector<std::string> before = Rows();
  db_.Disconnect();
  db_.Settings().Port = testing::kDeadPort;
  StoreResult result = store_.replace(record_);
  EXPECT_EQ(result.outcome, StoreOutcome::Unreachable);
  EXPECT_FALSE(result.message.empty());
  db_.Settings().Port = settings_.Port;
  EnsureConnected(db_);
  EXPECT_EQ(Rows(), before);

  FailNext("INSERT", 1, 1053);  // ER_SERVER_SHUTDOWN
  result = store_.replace(record_);
  EXPECT_EQ(result.outcome, StoreOutcome::Interrupted);
  EXPECT_NE(result.message.find("failed by the test"), std::string::npos) << result.message;
  EXPECT_FALSE(db_.Connected());  // a server shutting down ends the session
  EnsureConnected(db_);
  EXPECT_EQ(Rows(), before);
  EXPECT_FALSE(std::filesystem::exists(kErrorLogFile));
}

// The server refuses the edit's insert (an unknown column): statement 2 is
// logged with the server's message and every line of the script, in the
// log's format; the transaction is rolled back, so the old row stays.
TEST_F(RecordStoreTest, RefusedStatementIsLoggedAndRolledBack) {
  record_.id = Insert("old");
  const std::vector<std::string> before = Rows();
  db_.Execute("alter table zarnzada drop column mj");
  ASSERT_TRUE(WriteTextLines(kErrorLogFile, {"older line"}));
  const int64_t pings = Pings();

  const StoreResult result = store_.replace(record_);
  EXPECT_EQ(result.outcome, StoreOutcome::Refused);
  EXPECT_TRUE(result.logged);
  EXPECT_NE(result.message.find("mj"), std::string::npos) << result.message;
  EXPECT_EQ(Pings(), pings + 1);
  EXPECT_FALSE(InTransaction());
  EXPECT_EQ(Rows(), before);

  std::vector<std::string> log;
  ASSERT_TRUE(ReadTextLines(kErrorLogFile, &log));
  ASSERT_EQ(log.size(), 1u + 5 + 3 + 5 + 22 + 4);
  // The identifier is the one value the test cannot know beforehand.
  const std::string identifier_line = log[1 + 5 + 3 + 5 + 22];
  ASSERT_EQ(identifier_line.size(), 19u) << identifier_line;
  std::vector<std::string> expected =
      errorLogBlock(Now(), 2, result.message, scriptLines(replaceScript(record_, identifier_line.substr(1, 16))));
  EXPECT_EQ(log[2].rfind("Zarn " + DateToStr(Date()) + " ", 0), 0u) << log[2];
  expected[1] = log[2];  // the moment of the failure
  expected.insert(expected.begin(), "older line");
  std::string bytes;
  for (const std::string& line : expected) bytes += line + "\r\n";
  std::ifstream file(kErrorLogFile, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), bytes);
}

TEST_F(RecordStoreTest, RefusedNewRecordIsStatementZeroAndAnUnwritableLogIsSaid) {
  db_.Execute("alter table zarnzada drop column mj");
  StoreResult result = store_.insert(record_);
  EXPECT_EQ(result.outcome, StoreOutcome::Refused);
  EXPECT_TRUE(result.logged);
  std::vector<std::string> log;
  ASSERT_TRUE(ReadTextLines(kErrorLogFile, &log));
  EXPECT_EQ(log[2], "radek 0");

  std::filesystem::remove(kErrorLogFile);
  std::filesystem::create_directory(kErrorLogFile);  // a folder in the log's place
  result = store_.insert(record_);
  EXPECT_EQ(result.outcome, StoreOutcome::Refused);
  EXPECT_FALSE(result.logged);
  EXPECT_TRUE(std::filesystem::is_directory(kErrorLogFile));
}

// A deadlock victim is run again from its start, up to five attempts in all,
// on the same session without another ping; a lock conflict that outlasts
// them writes nothing. Every statement of these scripts may be retried: a new
// record's insert is its first, and an edit or delete opens its transaction
// first.
TEST_F(RecordStoreTest, DeadlockIsRetriedUpToFiveAttempts) {
  const struct {
    const char* operation;
    const char* fails;
  } operations[] = {{"insert", "INSERT"}, {"replace", "INSERT"}, {"replace", "DELETE"}, {"remove", "DELETE"}};
  const struct {
    int failures;
    StoreOutcome outcome;
    int64_t tries;
  } counts[] = {{2, StoreOutcome::Saved, 3}, {4, StoreOutcome::Saved, 5}, {100, StoreOutcome::LockConflict, 5}};
  for (const auto& op : operations) {
    for (const auto& count : counts) {
      const std::string what = std::string(op.operation) + " " + op.fails + " " + std::to_string(count.failures);
      db_.Execute("drop trigger if exists failing");
      db_.Execute("delete from zarnzada");
      record_.id = Insert("old");
      const std::vector<std::string> before = Rows();
      FailNext(op.fails, count.failures, 1213);
      const int64_t pings = Pings();
      const std::string op_name = op.operation;
      const StoreResult result = op_name == "insert"    ? store_.insert(record_)
                                 : op_name == "replace" ? store_.replace(record_)
                                                        : store_.remove(record_.id);
      EXPECT_EQ(result.outcome, count.outcome) << what;
      EXPECT_EQ(Tries(), count.tries) << what;
      EXPECT_EQ(Pings(), pings + 1) << what;
      EXPECT_FALSE(InTransaction()) << what;
      const std::vector<std::string> rows = Rows();
      if (count.outcome == StoreOutcome::LockConflict) {
        EXPECT_EQ(rows, before) << what;
        EXPECT_NE(result.message.find("failed by the test"), std::string::npos) << what;
      } else {
        EXPECT_EQ(rows.size(), op_name == "insert" ? 2u : op_name == "replace" ? 1u : 0u) << what;
        if (op_name != "remove") {
          EXPECT_NE(rows.back().find("|0123|mine|"), std::string::npos) << what;
        }
      }
    }
  }
  EXPECT_FALSE(std::filesystem::exists(kErrorLogFile));
}

}  // namespace
}  // namespace zarn
