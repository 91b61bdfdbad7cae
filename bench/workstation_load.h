// The load of many workstations at once, each with its own session and
// record store, doing what the register does: new records, edits of random
// records (delete and insert in one transaction), deletes, and a code-list
// refresh every 100 operations. The saves are the register's own
// (RecordStore), and an edit or delete whose delete finds no row is rolled
// back as the form's are. Afterwards Check() tells whether every record a
// committed script wrote exists exactly once, no deleted record remains, no
// tmpepri is left and every record's PRIH_* sums equal a fresh computation.
//
// A save whose session broke off at its COMMIT, or at a statement outside a
// transaction, may or may not have been applied; the register then tells the
// user to look in the list. Such records are noted as uncertain: they may be
// there once or not at all, never twice.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/server_bench_support.h"
#include "platform/datetime.h"
#include "register/code_list_refresh.h"
#include "register/fee_record.h"
#include "register/record_store.h"
#include "services/server_query.h"
#include "services/testing_schema.h"

namespace zarn::bench {

using Clock = std::chrono::steady_clock;

constexpr int kSeedRecords = 2000;
constexpr int kApplicants = 40;
constexpr int kNomenclatures = 25;

inline std::string Applicant(int n) { return "Z" + std::to_string(n % kApplicants); }
inline std::string Nomenclature(int n) { return "N" + std::to_string(n % kNomenclatures); }
inline std::string Year(int n) { return std::to_string(2020 + n % 4); }

// What the workstations agree on: the marker (poznamka) of every record a
// committed script wrote, and whether it should still be there. Another
// workstation may delete a record between its writer's commit and the
// writer's note of it, so a note of the write never revives a removal.
struct Ledger {
  enum State { kLive, kRemoved, kUncertain };
  std::mutex lock;
  std::map<std::string, State> records;
  void Wrote(const std::string& marker) {
    std::lock_guard<std::mutex> hold(lock);
    records.emplace(marker, kLive);
  }
  void Removed(const std::string& marker) {
    std::lock_guard<std::mutex> hold(lock);
    records[marker] = kRemoved;
  }
  void Uncertain(const std::string& marker) {
    std::lock_guard<std::mutex> hold(lock);
    auto [entry, added] = records.emplace(marker, kUncertain);
    if (!added && entry->second == kLive) entry->second = kUncertain;
  }
};

struct Figures {
  int saves = 0;
  int conflicts = 0;  // edits and deletes of a record another workstation had replaced
  int uncertain = 0;  // saves and deletes whose outcome the broken link hid
  int refreshes = 0;
  int failed_refreshes = 0;  // the register shows the server's message and goes on
  std::string refresh_failure;
  int failures = 0;
  double slowest_save = 0;
  std::string first_failure;
  int retries = 0;                 // scripts run again (deadlock, certification, lost node)
  unsigned long node_changes = 0;  // sessions opened on another node than the last one

  void Add(const Figures& other) {
    saves += other.saves;
    conflicts += other.conflicts;
    uncertain += other.uncertain;
    refreshes += other.refreshes;
    failed_refreshes += other.failed_refreshes;
    if (refresh_failure.empty()) refresh_failure = other.refresh_failure;
    failures += other.failures;
    slowest_save = std::max(slowest_save, other.slowest_save);
    if (first_failure.empty()) first_failure = other.first_failure;
    retries += other.retries;
    node_changes += other.node_changes;
  }
};

class Workstation {
 public:
  Workstation(int number, const ConnectionSettings& settings, Ledger& ledger, std::atomic<int>& done)
      : workstation_code_((number < 10 ? "0" : "") + std::to_string(number)),
        store_(connection_, workstation_code_),
        work_(connection_),
        ledger_(ledger),
        done_(done),
        random_(number * 7919 + 1) {
    connection_.Settings() = settings;
  }

  void Run(int operations) {
    for (int op = 0; op < operations; ++op, ++done_) {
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
    figures.retries = store_.retries();
    figures.node_changes = connection_.NodeChanges();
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

  // A random record of the table with its marker, or nothing when it is
  // empty. Ids have gaps (deletes, and a cluster's nodes step them by the
  // number of nodes), so the pick is the first id from a random point.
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

  // True for a save or delete that went through. A conflict is counted; a
  // link that broke on the way leaves the outcome unknown, so `markers` are
  // noted as uncertain; any other failure is counted with its message.
  bool WentThrough(const StoreResult& result, const std::vector<std::string>& markers) {
    switch (result.outcome) {
      case StoreOutcome::Saved:
        return true;
      case StoreOutcome::ChangedElsewhere:
        ++figures.conflicts;
        return false;
      case StoreOutcome::Interrupted:
        for (const std::string& marker : markers) ledger_.Uncertain(marker);
        ++figures.uncertain;
        return false;
      default:
        if (figures.failures++ == 0) figures.first_failure = result.message;
        return false;
    }
  }

  void ChangeRandomRecord(int op, bool edit) {
    const auto record = RandomRecord();
    if (!record) return;
    if (edit) {
      Save(op, record);
      return;
    }
    if (WentThrough(store_.remove(record->first), {record->second})) ledger_.Removed(record->second);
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
    std::vector<std::string> markers{marker};
    if (replaced) {
      record.id = replaced->first;
      markers.push_back(replaced->second);
    }
    const Clock::time_point start = Clock::now();
    if (!WentThrough(replaced ? store_.replace(record) : store_.insert(record), markers)) return;
    figures.slowest_save = std::max(figures.slowest_save, std::chrono::duration<double>(Clock::now() - start).count());
    ++figures.saves;
    ledger_.Wrote(marker);
    if (replaced) ledger_.Removed(replaced->second);
  }

  std::string workstation_code_;
  ServerConnection connection_;
  RecordStore store_;
  ServerQuery work_;
  Ledger& ledger_;
  std::atomic<int>& done_;
  std::mt19937 random_;
};

// The two tables of the load, filled afresh in the session's database.
inline void Seed(ServerConnection& db) {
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

inline int64_t Count(ServerConnection& db, const std::string& sql) { return db.Query(sql).Value(0, 0).ToInt64(); }

// Prints one invariant; returns 1 when it is broken.
inline int Report(bool ok, const std::string& what) {
  std::printf("  %-66s %s\n", what.c_str(), ok ? "ok" : "BROKEN");
  return ok ? 0 : 1;
}

// The invariants after the run; returns the number of broken ones.
inline int Check(ServerConnection& db, Ledger& ledger) {
  int broken = 0;
  std::map<std::string, int64_t> present;
  const QueryResult rows = db.Query("select poznamka, count(*) from zarnzada group by poznamka");
  for (size_t r = 0; r < rows.RowCount(); ++r) present[std::string(rows.Text(r, 0))] = rows.Value(r, 1).ToInt64();
  int64_t missing = 0, doubled = 0, resurrected = 0;
  for (const auto& [marker, state] : ledger.records) {
    const int64_t count = present.count(marker) ? present[marker] : 0;
    if (state == Ledger::kLive && count == 0) ++missing;
    if (count > 1) ++doubled;
    if (state == Ledger::kRemoved && count != 0) ++resurrected;
  }
  int64_t unknown = 0;
  for (const auto& [marker, count] : present)
    if (marker.rfind("seed-", 0) != 0 && !ledger.records.count(marker)) unknown += count;
  broken += Report(missing == 0 && doubled == 0 && unknown == 0,
                   "every committed record exists exactly once (missing " + std::to_string(missing) + ", doubled " +
                       std::to_string(doubled) + ", unknown " + std::to_string(unknown) + ")");
  broken += Report(resurrected == 0, "no deleted or replaced record remains (" + std::to_string(resurrected) + ")");
  broken += Report(Count(db, "select count(*) from information_schema.tables where table_schema = database() and "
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
  ServerQuery work(db);
  sumApplications(work);
  const int64_t after_refresh = Count(db, std::string("select count(*) from zarnzada z join ") + fresh +
                                              " on z.rok = f.rok and z.zadatel = f.podnik and z.nomenkla = f.nomenkla "
                                              "where abs(z.PRIH_PLOCH - f.v) > 1e-9 or abs(z.PRIH_VAHA - f.m) > 1e-9 "
                                              "or abs(z.PRIH_PLAN - f.p) > 1e-9");
  broken += Report(wrong == 0 && after_refresh == 0, "PRIH_* sums equal a fresh computation (" +
                                                         std::to_string(wrong) + " wrong, " +
                                                         std::to_string(after_refresh) + " after a last refresh)");
  return broken;
}

struct LoadRun {
  double seconds = 0;
  Figures total;
};

// One workstation per entry of `settings`, each doing `operations`
// operations on its own thread; `during` runs beside them on one more thread
// (it may watch `done`, the operations finished so far) and is waited for.
inline LoadRun RunWorkstations(const std::vector<ConnectionSettings>& settings, int operations, Ledger& ledger,
                               const std::function<void(const std::atomic<int>& done)>& during = {}) {
  std::atomic<int> done{0};
  std::vector<std::unique_ptr<Workstation>> stations;
  for (size_t i = 0; i < settings.size(); ++i)
    stations.push_back(std::make_unique<Workstation>(static_cast<int>(i) + 1, settings[i], ledger, done));
  const Clock::time_point start = Clock::now();
  std::vector<std::thread> threads;
  for (auto& station : stations) threads.emplace_back([&station, operations] { station->Run(operations); });
  std::thread beside;
  if (during) beside = std::thread([&] { during(done); });
  for (std::thread& thread : threads) thread.join();
  LoadRun run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (beside.joinable()) beside.join();
  for (const auto& station : stations) run.total.Add(station->figures);
  return run;
}

inline void PrintRun(const char* title, const LoadRun& run, int workstations, int operations) {
  const Figures& total = run.total;
  std::printf("%s: %d workstations x %d operations in %.2f s: %.1f operations/s\n", title, workstations, operations,
              run.seconds, workstations * operations / run.seconds);
  std::printf("  saves %d, edits/deletes of a record changed elsewhere %d (rolled back), failed saves or deletes %d\n",
              total.saves, total.conflicts, total.failures);
  std::printf("  refreshes %d, refused by the server %d%s%s\n", total.refreshes, total.failed_refreshes,
              total.refresh_failure.empty() ? "" : ": ", total.refresh_failure.c_str());
  if (!total.first_failure.empty()) std::printf("  first failure: %s\n", total.first_failure.c_str());
  std::printf("  slowest save %.1f ms\n", total.slowest_save * 1000);
}

// The load on the local server (ZARN_DB_*) in a scratch database `database`
// that it creates and drops at the end; prints the figures and the
// invariants and adds the broken ones to `broken`.
inline LoadRun RunOnLocalServer(int workstations, int operations, const std::string& database, int& broken) {
  ConnectionSettings settings = ServerSettings("");
  ServerConnection admin;  // also initialises the client library before the threads
  admin.Settings() = settings;
  admin.Connect();
  admin.Execute("CREATE DATABASE " + database + " DEFAULT CHARACTER SET cp1250");
  settings.Database = database;
  ServerConnection db;
  db.Settings() = settings;
  EnsureConnected(db);
  Seed(db);
  Ledger ledger;
  const LoadRun run = RunWorkstations(std::vector<ConnectionSettings>(workstations, settings), operations, ledger);
  PrintRun("local server", run, workstations, operations);
  std::printf("invariants:\n");
  broken += Check(db, ledger);
  admin.Execute("DROP DATABASE " + database);
  return run;
}

}  // namespace zarn::bench
