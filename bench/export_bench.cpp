// The updater's export of a server table into a DBF file, side by side with
// a plain C client loop over the same SELECT. The table is the price list
// `cenik` of ZARN_EXPORT_BENCH_ROWS rows (default 1,000,000) in the database
// "zarn_exportbench" of the local server, made from the demo price list the
// first time (or when the row count differs).
//
//   BM_CClientLoop   mysql_use_result over the SELECT, every field touched
//   BM_UpdaterExport the query opened as the updater opens it, then the
//                    updater's export into a new cenik.dbf (memory table,
//                    type mapping, temporary file, swap)
//
// Both run in a child process on a compressed connection in cp1250, as the
// updater connects, so that each run's peak resident memory is its own: the
// counter peak_to_file sets the export's peak against the file it wrote.
// bench/write_targets.sh prints the ratios against the targets.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/server_bench_support.h"
#include "dbf/dbf_table/ds_database.h"
#include "services/server_query.h"
#include "updater/dbf_export.h"

namespace zarn {
namespace {

// The updater's query of the whole table: every column but `id`.
const char kSelect[] =
    "select NOMENKLA,NAZEVOSIVA,MJ,NC,PC,DAN,KOEF,DRUH,ODRUDA,STUPEN,NAZ_DRU,NAZ_ODRU,DALSIROZDE,VAHAO,prace "
    "from cenik";

long Rows() { return std::atol(bench::Env("ZARN_EXPORT_BENCH_ROWS", "1000000")); }

// "zarn_exportbench", with the row count appended for other counts than the
// default, so that a smaller table for profiling leaves the large one alone.
const std::string kDatabase = Rows() == 1000000 ? "zarn_exportbench" : "zarn_exportbench_" + std::to_string(Rows());

ConnectionSettings UpdaterSettings(const std::string& database) {
  ConnectionSettings settings = bench::ServerSettings(database);
  settings.Compress = true;
  return settings;
}

// Fills zarn_exportbench.cenik with Rows() rows cycled from the demo price
// list, each with its own code and prices.
void PrepareTable() {
  ServerConnection db;
  db.Settings() = UpdaterSettings("");
  db.Connect();
  db.RunConnectionSetup();
  db.Execute("CREATE DATABASE IF NOT EXISTS " + kDatabase + " CHARACTER SET cp1250");
  db.Execute("CREATE TABLE IF NOT EXISTS " + kDatabase + ".cenik LIKE tarvol.cenik");
  const QueryResult count = db.Query("select count(*) from " + kDatabase + ".cenik");
  if (count.Integer(0, 0) == Rows()) return;
  const QueryResult demo = db.Query("select count(*), min(id) from tarvol.cenik");
  const std::string demo_rows = std::to_string(demo.Integer(0, 0));
  const std::string first_id = std::to_string(demo.Integer(0, 1));
  std::fprintf(stderr, "export_bench: filling %s.cenik with %ld rows\n", kDatabase.c_str(), Rows());
  db.Execute("TRUNCATE " + kDatabase + ".cenik");
  db.Execute("INSERT INTO " + kDatabase +
             ".cenik (NOMENKLA,NAZEVOSIVA,MJ,NC,PC,DAN,KOEF,DRUH,ODRUDA,STUPEN,NAZ_DRU,NAZ_ODRU,DALSIROZDE,VAHAO,"
             "prace) SELECT CONCAT(LEFT(c.NOMENKLA,4),LPAD(s.seq,9,'0')),c.NAZEVOSIVA,c.MJ,"
             "c.NC+(s.seq%1000)/100,c.PC+(s.seq%777)/100,c.DAN,c.KOEF,c.DRUH+s.seq%3,c.ODRUDA,c.STUPEN,c.NAZ_DRU,"
             "c.NAZ_ODRU,c.DALSIROZDE,c.VAHAO+s.seq%50,c.prace FROM " + kDatabase + ".seq_1_to_" +
             std::to_string(Rows()) + " s JOIN tarvol.cenik c ON c.id = " + first_id + " + s.seq % " + demo_rows);
}

std::string Folder() {
  static const std::string folder = [] {
    std::string pattern = "/dev/shm/exportbenchXXXXXX";
    return std::string(mkdtemp(pattern.data()));
  }();
  return folder;
}

// What a child process used: its peak resident memory in bytes and its
// processor time in seconds; peak -1 when it failed.
struct ChildUsage {
  double peak = -1;
  double cpu_seconds = 0;
};

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

template <class Work>
ChildUsage RunInChild(Work work) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) _exit(work());
  int status = 0;
  struct rusage usage {};
  wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return {static_cast<double>(usage.ru_maxrss) * 1024, Seconds(usage.ru_utime) + Seconds(usage.ru_stime)};
}

// The counters of both benchmarks: the child's processor time stands beside
// the wall time, since the server shares the cores.
void Report(benchmark::State& state, const ChildUsage& usage) {
  state.counters["rows"] = static_cast<double>(Rows());
  state.counters["peak_MB"] = usage.peak / 1e6;
  state.counters["child_cpu_ms"] = usage.cpu_seconds * 1e3;
}

int CClientLoop() {
  const ConnectionSettings s = UpdaterSettings(kDatabase);
  MYSQL* handle = mysql_init(nullptr);
  mysql_optionsv(handle, MYSQL_SET_CHARSET_NAME, "cp1250");
  mysql_optionsv(handle, MYSQL_OPT_COMPRESS, nullptr);
  if (!mysql_real_connect(handle, s.HostName.c_str(), s.User.c_str(), s.Password.c_str(), s.Database.c_str(),
                          static_cast<unsigned>(s.Port), nullptr, 0) ||
      mysql_query(handle, kSelect) != 0)
    return 1;
  MYSQL_RES* result = mysql_use_result(handle);
  const unsigned columns = mysql_num_fields(result);
  unsigned long touched = 0;
  long rows = 0;
  while (MYSQL_ROW row = mysql_fetch_row(result)) {
    const unsigned long* lengths = mysql_fetch_lengths(result);
    for (unsigned i = 0; i < columns; ++i) touched += lengths[i] + (row[i] ? static_cast<unsigned char>(row[i][0]) : 0);
    ++rows;
  }
  benchmark::DoNotOptimize(touched);
  mysql_free_result(result);
  mysql_close(handle);
  return rows == Rows() ? 0 : 1;
}

int UpdaterExport() {
  ServerConnection db;
  db.Settings() = UpdaterSettings(kDatabase);
  db.Connect();
  db.RunConnectionSetup();
  ServerQuery query(db);
  query.SetText(kSelect);
  query.SetUniDirectional(true);
  query.Open();
  TDsDatabase folder;
  folder.SetDatabaseName(Folder());
  copyToNewDbf(query, folder, "cenik", nullptr);
  query.Close();
  return 0;
}

void BM_CClientLoop(benchmark::State& state) {
  ChildUsage usage;
  for (auto _ : state) usage = RunInChild(CClientLoop);
  if (usage.peak < 0) state.SkipWithError("the C client loop failed");
  Report(state, usage);
}

void BM_UpdaterExport(benchmark::State& state) {
  ChildUsage usage;
  for (auto _ : state) usage = RunInChild(UpdaterExport);
  if (usage.peak < 0) {
    state.SkipWithError("the export failed");
    return;
  }
  const double file = static_cast<double>(std::filesystem::file_size(Folder() + "/cenik.dbf"));
  Report(state, usage);
  state.counters["file_MB"] = file / 1e6;
  state.counters["peak_to_file"] = usage.peak / file;
}

BENCHMARK(BM_CClientLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UpdaterExport)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zarn

int main(int argc, char** argv) {
  if (std::getenv("ZARN_DB_PORT") == nullptr) {
    std::fprintf(stderr, "export_bench: ZARN_DB_PORT is not set; source var/local-server.env first\n");
    return 2;
  }
  zarn::PrepareTable();
  std::fprintf(stderr, "export_bench: writing into %s\n", zarn::Folder().c_str());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (std::getenv("ZARN_EXPORT_BENCH_KEEP") == nullptr) std::filesystem::remove_all(zarn::Folder());
  return 0;
}
