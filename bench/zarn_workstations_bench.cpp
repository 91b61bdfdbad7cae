// Twenty workstations at once against the local server (ZARN_DB_* from
// var/local-server.env), each with its own session and record store, doing
// what the register does: new records, edits of random records (delete and
// insert in one transaction), deletes, and a code-list refresh every 100
// operations. The saves are the register's own (RecordStore), and an edit
// or delete whose delete finds no row is rolled back as the form's are.
// Afterwards it checks that every record a committed script wrote exists
// exactly once, that no deleted record remains, that no tmpepri is left and
// that every record's PRIH_* sums equal a fresh computation, and prints the
// operations per second and the slowest save.
//
//   build/bench/zarn_workstations_bench [workstations] [operations]
//
// Works in a scratch database zarn_load_<pid> that it drops at the end.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/server_bench_support.h"
#include "platform/datetime.h"
#include "platform/format_settings.h"
#include "register/code_list_refresh.h"
#include "register/fee_record.h"
#include "register/record_store.h"
#include "services/server_query.h"
#include "services/testing_schema.h"

namespace zarn {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSeedRecords = 2000;
constexpr int kApplicants = 40;
constexpr int kNomenclatures = 25;

std::string Applicant(int n) { return "Z" + std::to_string(n % kApplicants); }
std::string Nomenclature(int n) { return "N" + std::to_string(n % kNomenclatures); }
std::string Year(int n) { return std::to_string(2020 + n % 4); }

// What the workstations agree on: the marker (poznamka) of every record a
// committed script wrote, and whether it should still be there. Another
// workstation may delete a record between its writer's commit and the
// writer's note of it, so a note of the write never revives a removal.
struct Ledger {
  std::mutex lock;
  std::map<std::string, bool> live;
  void Wrote(const std::string& marker) {
    std::lock_guard<std::mutex> hold(lock);
    live.emplace(marker, true);
  }
  void Removed(const std::string& marker) {
    std::lock_guard<std::mutex> hold(lock);
    live[marker] = false;
  }
};

struct Figures {
  int saves = 0;
  int conflicts = 0;  // edits and deletes of a record another workstation had replaced
  int refreshes = 0;
  int failed_refreshes = 0;  // the register shows the server's message and goes on
  std::string refresh_failure;
  int failures = 0;
  double slowest_save = 0;
  std::string first_failure;
};

class Workstation {
 public:
  Workstation(int number, const TConnectionSettings& settings, Ledger& ledger)
      : number_(number),
        workstation_code_((number < 10 ? "0" : "") + std::to_string(number)),
        store_(connection_, workstation_code_),
        work_(connection_),
        ledger_(ledger),
        random_(number * 7919 + 1) {
    connection_.Settings() = settings;
  }

  void Run(int operations) {
    for (int op = 0; op < operations; ++op) {
      try {
        if (op % 100 == 99) {
          Refresh();
          continue;
        }
        const int kind = std::uniform_int_distribution<int>(0, 9)(random_);
        if (kind < 5)
          Save(op, std::nullopt);
        else
          ChangeRandomRecord(op, kind < 8);
      } catch (const std::exception& error) {
        if (figures.failures++ == 0) figures.first_failure = error.what();
      }
    }
  }

  Figures figures;

 private:
  void Refresh() {
    try {
      refreshCodeLists(work_);
      ++figures.refreshes;
    } catch (const EServerError& error) {
      if (figures.failed_refreshes++ == 0) figures.refresh_failure = error.what();
    }
  }

  // A random record of the table with its marker, or nothing when it is empty.
  std::optional<std::pair<std::string, std::string>> RandomRecord() {
    EnsureConnected(connection_);
    const QueryResult max_id = connection_.Query("select max(id) from zarnzada");
    const int64_t top = max_id.Value(0, 0).IsClear() ? 0 : max_id.Value(0, 0).ToInt64();
    if (top == 0) return std::nullopt;
    const int64_t pick = std::uniform_int_distribution<int64_t>(1, top)(random_);
    const QueryResult row =
        connection_.Query("select id, poznamka from zarnzada where id >= " + std::to_string(pick) + " limit 1");
    if (row.RowCount() == 0) return std::nullopt;
    return std::make_pair(row.Value(0, 0).ToString(), std::string(row.Text(0, 1)));
  }

  void ChangeRandomRecord(int op, bool edit) {
    const auto record = RandomRecord();
    if (!record) return;
    if (edit) {
      Save(op, record);
      return;
    }
    if (WentThrough(store_.remove(record->first))) ledger_.Removed(record->second);
  }

  // A new record, or the edit of `replaced` (its id and marker).
  void Save(int op, const std::optional<std::pair<std::string, std::string>>& replaced) {
    const std::string marker = "ws" + workstation_code_ + "-" + std::to_string(op);
    const int n = std::uniform_int_distribution<int>(0, 100000)(random_);
    FeeRecord record;
    record.applicant = Applicant(n);
    record.year = Year(n / 7);
    record.nomenclature = Nomenclature(n / 3);
    record.note = marker;
    record.quantity = n % 1000 / 4.0;
    record.fee = 12.5;
    record.sum = n % 1000 / 4.0 * 12.5;
    record.entryDate = Date();
    const Clock::time_point start = Clock::now();
    if (replaced) record.id = replaced->first;
    if (!WentThrough(replaced ? store_.replace(record) : store_.insert(record))) return;
    figures.slowest_save = std::max(figures.slowest_save, std::chrono::duration<double>(Clock::now() - start).count());
    ++figures.saves;
    ledger_.Wrote(marker);
    if (replaced) ledger_.Removed(replaced->second);
  }

  // True for a save or delete that went through; counts a conflict, and a
  // failure with its message.
  bool WentThrough(const StoreResult& result) {
    switch (result.outcome) {
      case StoreOutcome::Saved:
        return true;
      case StoreOutcome::ChangedElsewhere:
        ++figures.conflicts;
        return false;
      default:
        if (figures.failures++ == 0) figures.first_failure = result.message;
        return false;
    }
  }

  int number_;
  std::string workstation_code_;
  TServerConnection connection_;
  RecordStore store_;
  TServerQuery work_;
  Ledger& ledger_;
  std::mt19937 random_;
};

void Seed(TServerConnection& db) {
  db.Execute("DROP TABLE IF EXISTS zarnzada");
  db.Execute("DROP TABLE IF EXISTS epri");
  db.Execute(testing::SchemaTable("zarnzada"));
  db.Execute(testing::SchemaTable("epri"));
  std::string rows;
  for (int i = 0; i < kSeedRecords; ++i) {
    rows += std::string(rows.empty() ? "" : ",") + "('" + Applicant(i) + "','" + Year(i / 7) + "','" +
            Nomenclature(i / 3) + "','seed-" + std::to_string(i) + "',1,1,1)";
  }
  db.Execute("insert into zarnzada (zadatel,rok,nomenkla,poznamka,mnozstvi,poplatek,suma) values " + rows);
  rows.clear();
  for (int i = 0; i < 3000; ++i) {
    rows += std::string(rows.empty() ? "" : ",") + "('" + Year(i / 11) + "','" + Applicant(i / 2) + "','" +
            Nomenclature(i / 5) + "'," + std::to_string(i % 17 / 2.0) + "," + std::to_string(i % 29) + "," +
            std::to_string(i % 3) + ")";
  }
  db.Execute("insert into epri (rok,podnik,nomenkla,vymera,mnozstvi,plan) values " + rows);
}

int64_t Count(TServerConnection& db, const std::string& sql) { return db.Query(sql).Value(0, 0).ToInt64(); }

// The invariants after the run; returns the number of broken ones.
int Check(TServerConnection& db, Ledger& ledger) {
  int broken = 0;
  const auto report = [&](bool ok, const std::string& what) {
    std::printf("  %-62s %s\n", what.c_str(), ok ? "ok" : "BROKEN");
    if (!ok) ++broken;
  };
  std::map<std::string, int64_t> present;
  const QueryResult rows = db.Query("select poznamka, count(*) from zarnzada group by poznamka");
  for (size_t r = 0; r < rows.RowCount(); ++r) present[std::string(rows.Text(r, 0))] = rows.Value(r, 1).ToInt64();
  int64_t missing = 0, doubled = 0, resurrected = 0;
  for (const auto& [marker, live] : ledger.live) {
    const int64_t count = present.count(marker) ? present[marker] : 0;
    if (live && count == 0) ++missing;
    if (count > 1) ++doubled;
    if (!live && count != 0) ++resurrected;
  }
  int64_t unknown = 0;
  for (const auto& [marker, count] : present)
    if (marker.rfind("seed-", 0) != 0 && !ledger.live.count(marker)) unknown += count;
  report(missing == 0 && doubled == 0 && unknown == 0,
         "every committed record exists exactly once (missing " + std::to_string(missing) + ", doubled " +
             std::to_string(doubled) + ", unknown " + std::to_string(unknown) + ")");
  report(resurrected == 0, "no deleted or replaced record remains (" + std::to_string(resurrected) + ")");
  report(Count(db, "select count(*) from information_schema.tables where table_schema = database() and "
                   "table_name = 'tmpepri'") == 0,
         "no tmpepri is left");
  // A record carries the sums of its group as of the last refresh that saw
  // it, or the defaults when no refresh ran after it was written; anything
  // else is a refresh that read another one's half-built table.
  const char* fresh =
      "(select rok, podnik, nomenkla, sum(vymera) v, sum(mnozstvi) m, sum(plan) p from epri "
      "group by rok, podnik, nomenkla) f";
  const int64_t wrong = Count(db, std::string("select count(*) from zarnzada z left join ") + fresh +
                                      " on z.rok = f.rok and z.zadatel = f.podnik and z.nomenkla = f.nomenkla "
                                      "where not ((z.PRIH_PLOCH = 0 and z.PRIH_VAHA = 0 and z.PRIH_PLAN = 0) or "
                                      "(abs(z.PRIH_PLOCH - f.v) < 1e-9 and abs(z.PRIH_VAHA - f.m) < 1e-9 and "
                                      "abs(z.PRIH_PLAN - f.p) < 1e-9))");
  TServerQuery work(db);
  sumApplications(work);
  const int64_t after_refresh = Count(db, std::string("select count(*) from zarnzada z join ") + fresh +
                                              " on z.rok = f.rok and z.zadatel = f.podnik and z.nomenkla = f.nomenkla "
                                              "where abs(z.PRIH_PLOCH - f.v) > 1e-9 or abs(z.PRIH_VAHA - f.m) > 1e-9 "
                                              "or abs(z.PRIH_PLAN - f.p) > 1e-9");
  report(wrong == 0 && after_refresh == 0, "PRIH_* sums equal a fresh computation (" + std::to_string(wrong) +
                                               " wrong, " + std::to_string(after_refresh) + " after a last refresh)");
  return broken;
}

}  // namespace
}  // namespace zarn

int main(int argc, char** argv) {
  using namespace zarn;
  const int workstations = argc > 1 ? std::atoi(argv[1]) : 20;
  const int operations = argc > 2 ? std::atoi(argv[2]) : 500;
  FormatSettings() = CzechFormatSettings();
  const std::string database = "zarn_load_" + std::to_string(getpid());
  TConnectionSettings settings = bench::ServerSettings("");
  TServerConnection admin;  // also initialises the client library before the threads
  admin.Settings() = settings;
  admin.Connect();
  admin.Execute("CREATE DATABASE " + database + " DEFAULT CHARACTER SET cp1250");
  settings.Database = database;
  TServerConnection db;
  db.Settings() = settings;
  EnsureConnected(db);
  Seed(db);

  Ledger ledger;
  std::vector<std::unique_ptr<Workstation>> stations;
  for (int i = 0; i < workstations; ++i) stations.push_back(std::make_unique<Workstation>(i + 1, settings, ledger));
  const Clock::time_point start = Clock::now();
  std::vector<std::thread> threads;
  for (auto& station : stations) threads.emplace_back([&station, operations] { station->Run(operations); });
  for (std::thread& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  Figures total;
  for (const auto& station : stations) {
    total.saves += station->figures.saves;
    total.conflicts += station->figures.conflicts;
    total.refreshes += station->figures.refreshes;
    total.failed_refreshes += station->figures.failed_refreshes;
    if (total.refresh_failure.empty()) total.refresh_failure = station->figures.refresh_failure;
    total.failures += station->figures.failures;
    total.slowest_save = std::max(total.slowest_save, station->figures.slowest_save);
    if (total.first_failure.empty()) total.first_failure = station->figures.first_failure;
  }
  const int done = workstations * operations;
  std::printf("%d workstations x %d operations in %.2f s: %.1f operations/s\n", workstations, operations, seconds,
              done / seconds);
  std::printf("saves %d, edits/deletes of a record changed elsewhere %d (rolled back), failed saves or deletes %d\n",
              total.saves, total.conflicts, total.failures);
  std::printf("refreshes %d, refused by the server %d%s%s\n", total.refreshes, total.failed_refreshes,
              total.refresh_failure.empty() ? "" : ": ", total.refresh_failure.c_str());
  if (!total.first_failure.empty()) std::printf("first failure: %s\n", total.first_failure.c_str());
  std::printf("slowest save %.1f ms\n", total.slowest_save * 1000);
  std::printf("invariants:\n");
  const int broken = Check(db, ledger);
  admin.Execute("DROP DATABASE " + database);
  return broken == 0 && total.failures == 0 ? 0 : 1;
}
