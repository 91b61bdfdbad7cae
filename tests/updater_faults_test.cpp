// The program zembu killed with SIGKILL at random moments of an export of a
// table with a memo column and of a hand-over, and two of them at once on
// one folder. After each kill the table must read, through the engine
// (dbftool cat) and then through dbfread, as exactly the old or exactly the
// new content; the next complete run leaves nothing else in the folder.
//
// The size of the table and the number of kills come from
// ZEMBU_FAULT_ROWS and ZEMBU_FAULT_KILLS (small by default, so that the
// test takes seconds; bench/updater_faults.sh runs the long version), and
// the figures are printed at the end.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "dbf/dbf_table/dbf_table.h"
#include "services/server_query.h"
#include "tests/updater_test_support.h"
#include "dbf/table_replacement.h"
#include "dbf/table_swap.h"
#include "updater/update_action.h"

extern char** environ;

namespace zarn {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::ReadFile;
using testing::WriteFile;

int EnvNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// What a table reads as: dbftool's text and dbfread's records, hashed.
struct Reading {
  int cat_status = -1;
  std::string cat;
  std::string dbfread;
  bool operator==(const Reading& other) const { return cat == other.cat && dbfread == other.dbfread; }
};

// The engine first (its open completes an interrupted swap), then dbfread.
Reading Read(const std::string& table) {
  Reading reading;
  reading.cat = testing::CommandOutput(std::string(ZEMBU_DBFTOOL) + " cat '" + table + "' 2>&1", &reading.cat_status);
  int status = -1;
  reading.dbfread = testing::CommandOutput(std::string(testing::kDebianPython) +
                               " -c 'import sys, json, hashlib, dbfread\n"
                               "t = dbfread.DBF(sys.argv[1], encoding=\"latin-1\")\n"
                               "rows = [[str(v) for v in r.values()] for r in t]\n"
                               "print(len(rows), hashlib.sha256(json.dumps(rows).encode()).hexdigest())' '" +
                               table + "' 2>&1",
                           &status);
  if (status != 0) reading.dbfread = "dbfread failed: " + reading.dbfread;
  return reading;
}

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class UpdaterFaultTest : public testing::UpdaterServerTest {
 protected:
  void SetUp() override {
    UpdaterServerTest::SetUp();
    if (IsSkipped()) return;
    // zembu works in the folder it lies in.
    fs::copy_file(ZEMBU_PROGRAM, "zembu");
    rows_ = EnvNumber("ZEMBU_FAULT_ROWS", 10000);
    kills_ = EnvNumber("ZEMBU_FAULT_KILLS", 5);
    seed_ = static_cast<unsigned>(EnvNumber("ZEMBU_FAULT_SEED", static_cast<int>(std::random_device()() >> 1)));
    random_.seed(seed_);
    // dealertopc, the table of an automatic run "5", with a memo column.
    db_.Execute("DROP TABLE IF EXISTS dealertopc");
    db_.Execute("CREATE TABLE dealertopc (id INT AUTO_INCREMENT PRIMARY KEY, dealer VARCHAR(10), cislo INT, "
                "poznamka TEXT)");
    db_.Execute("SET SESSION max_recursive_iterations = " + std::to_string(rows_ + 1));
    db_.Execute("INSERT INTO dealertopc (dealer, cislo, poznamka) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                "SELECT i + 1 FROM n WHERE i < " + std::to_string(rows_) +
                ") SELECT CONCAT('D', i), i, CONCAT('old ', i, ' ', REPEAT('x', 300 + i % 200)) FROM n");
    TIniFile("zembu.ini").WriteString("TForm1", "EditCoDelat_Text", "5");
    ServerQuery count(db_);
    count.SetText("select count(*) from dealertopc");
    count.Open();
    ASSERT_EQ(count.Fields()[0].AsInteger(), rows_);
  }

  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  void NewServerContent() {
    db_.Execute("UPDATE dealertopc SET dealer = CONCAT('N', id), cislo = -cislo, "
                "poznamka = CONCAT('new ', id, ' ', REPEAT('y', 200 + id % 300))");
  }

  void Start() {
    char program[] = "./zembu";
    char* arguments[] = {program, nullptr};
    ASSERT_EQ(posix_spawn(&pid_, program, nullptr, nullptr, arguments, environ), 0);
  }

  // Waits for the run to end by itself; false (and the process killed) when
  // it has not after a minute, e.g. because it shows a message.
  bool Finish() {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  double RunWhole() {
    const auto start = Clock::now();
    Start();
    EXPECT_TRUE(Finish()) << "zembu did not end by itself";
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  void KillAfter(double seconds) {
    Start();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // Kills runs at random moments of `run_seconds`, each starting from the
  // old files `pair` (put back, with what a killed run left removed); after
  // each kill the table reads as `before` or `after`. What the last kill
  // left stays for the next run.
  void KillAtRandom(const std::string& table, const std::vector<std::string>& pair, double run_seconds,
                    const Reading& before, const Reading& after) {
    std::vector<std::string> old_bytes;
    for (const std::string& file : pair) old_bytes.push_back(ReadFile(file));
    std::uniform_real_distribution<double> moment(0.0, run_seconds);
    for (int kill = 0; kill < kills_; ++kill) {
      for (size_t i = 0; i < pair.size(); ++i) {
        WriteFile(pair[i], old_bytes[i]);
        fs::remove(unfinishedPath(pair[i]));
      }
      const double at = moment(random_);
      KillAfter(at);
      if (fs::exists(unfinishedPath(table)) || fs::exists(SwapMarkerName(table))) ++left_unfinished_;
      const Reading reading = Read(table);
      ASSERT_EQ(reading.cat_status, 0) << "kill " << kill << " at " << at << " s: " << reading.cat.substr(0, 300);
      if (reading == before) {
        ++found_old_;
      } else if (reading == after) {
        ++found_new_;
      } else {
        FAIL() << "kill " << kill << " at " << at << " s (seed " << seed_ << "): neither old nor new content; "
               << reading.dbfread;
      }
    }
  }

  void PrintFigures(const char* what, double run_seconds) const {
    std::printf("%s: %d rows, whole run %.2f s, %d kills (seed %u): %d left an unfinished copy or a swap marker; "
                "read as old %d, as new %d\n",
                what, rows_, run_seconds, kills_, seed_, left_unfinished_, found_old_, found_new_);
  }

  int rows_ = 0, kills_ = 0;
  unsigned seed_ = 0;
  std::mt19937 random_;
  pid_t pid_ = -1;
  int found_old_ = 0, found_new_ = 0, left_unfinished_ = 0;
};

TEST_F(UpdaterFaultTest, KilledExportsLeaveTheOldOrTheNewPair) {
  const std::string table = "data/dealertopc.dbf";
  const std::vector<std::string> pair = {table, "data/dealertopc.dbt"};
  RunWhole();
  const Reading before = Read(table);
  ASSERT_EQ(before.cat_status, 0) << before.cat.substr(0, 300);
  const std::vector<std::string> old_bytes = {ReadFile(pair[0]), ReadFile(pair[1])};
  NewServerContent();
  const double run_seconds = RunWhole();
  const Reading after = Read(table);
  ASSERT_FALSE(before == after);
  for (size_t i = 0; i < pair.size(); ++i) WriteFile(pair[i], old_bytes[i]);

  KillAtRandom(table, pair, run_seconds, before, after);
  PrintFigures("export", run_seconds);

  RunWhole();
  EXPECT_TRUE(Read(table) == after);
  EXPECT_EQ(FilesIn("data"), (std::set<std::string>{"dealertopc.dbf", "dealertopc.dbt"}));
}

TEST_F(UpdaterFaultTest, KilledHandOversLeaveTarvolsOldOrNewFile) {
  TIniFile("zembu.ini").WriteString("TForm1", "EditDoTarvol_Text", "ANO");
  TIniFile("zembu.ini").WriteString("TForm1", "TarvolCesta", "../nowhere");
  // tarvol's own file in the program folder, with a few old records.
  TDsDatabase folder;
  folder.SetDatabaseName("./");
  TDsDbfTable own;
  own.SetDatabase(&folder);
  own.SetTableName("dealertopc");
  own.FieldDefs().Add("DEALER", ftString, 10);
  own.FieldDefs().Add("CISLO", ftInteger, 0);
  own.CreateTable();
  own.Open();
  for (const char* dealer : {"OLD1", "OLD2"}) {
    own.Append();
    own.FieldByName("DEALER").SetAsString(dealer);
    own.Post();
  }
  own.Close();
  const std::string table = "dealertopc.dbf";
  const Reading before = Read(table);
  const std::string old_bytes = ReadFile(table);
  const double run_seconds = RunWhole();
  const Reading after = Read(table);
  ASSERT_FALSE(before == after);
  WriteFile(table, old_bytes);

  KillAtRandom(table, {table}, run_seconds, before, after);
  PrintFigures("hand-over", run_seconds);

  RunWhole();
  EXPECT_TRUE(Read(table) == after);
  EXPECT_EQ(FilesIn("."), (std::set<std::string>{"dealertopc.dbf", "zembu", "zembu.ini"}));
}

TEST_F(UpdaterFaultTest, KilledRunsLeaveZembuIniWhole) {
  // A run of adresar writes its change stamp into zembu.ini; a section of
  // someone else's, in Windows-1250 with CR LF, must keep its bytes.
  const std::string original =
      "[TForm1]\r\nEditCoDelat_Text=0\r\n\r\n[Ciz\xed]\r\nPozn\xe1mka=\x9elu\x9dou\xe8k\xfd\r\n";
  WriteFile("zembu.ini", original);
  const double run_seconds = RunWhole();
  const std::string after = ReadFile("zembu.ini");
  ASSERT_NE(after, original);
  EXPECT_EQ(after.substr(0, original.size()), original);
  std::uniform_real_distribution<double> moment(0.0, run_seconds);
  int stamped = 0;
  for (int kill = 0; kill < kills_; ++kill) {
    WriteFile("zembu.ini", original);
    KillAfter(moment(random_));
    const std::string now = ReadFile("zembu.ini");
    ASSERT_TRUE(now == original || now == after) << now;
    stamped += now == after;
  }
  std::printf("zembu.ini: %d kills, %d after the stamp was written\n", kills_, stamped);
  // A kill during the stamp's write can leave its temporary file; the next
  // run's write takes it up.
  RunWhole();
  EXPECT_EQ(FilesIn("."), (std::set<std::string>{"data", "zembu", "zembu.ini"}));
}

TEST_F(UpdaterFaultTest, TwoUpdatersAtOnceOneCopiesTheOtherIsBusy) {
  RunWhole();
  const Reading before = Read("data/dealertopc.dbf");
  NewServerContent();
  Start();
  // Once the running one has begun its copy, this process tries the same.
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!fs::exists("data/~dealertopc.dbf") && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(fs::exists("data/~dealertopc.dbf"));
  UpdateAction second(db_);
  second.folder.SetDatabaseName("data\\");
  std::vector<std::string> messages;
  second.report = [&](const std::string& text, MessageIcon) { messages.push_back(text); };
  exportTable(second, "dealertopc", false, false);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0], busyMessage("dealertopc"));
  EXPECT_TRUE(Finish());
  const Reading after = Read("data/dealertopc.dbf");
  EXPECT_FALSE(after == before);
  EXPECT_EQ(FilesIn("data"), (std::set<std::string>{"dealertopc.dbf", "dealertopc.dbt"}));
}

}  // namespace
}  // namespace zarn
