// Reading and writing a price list of 1,000,000 records (13 fields: C, N and
// D) through the engine, side by side with Debian's shapelib doing the same
// and with plain read() calls of 64 KiB over the file; the same records
// appended through the DBF dataset (Append, field writes, Post) and copied
// from a memory table into a new file (CopyToDataSet), the file copied into a
// memory table (CopyFromDataSet), and dbftool cat writing it as CSV.
// DBF_BENCH_RECORDS changes the record count; DBFTOOL names the dbftool
// program (default: the one built beside this benchmark). bench/dbf_compare.sh
// and bench/write_targets.sh print the ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/dbf_table/ds_database.h"
#include "dbf/field_codec.h"
#include "dbf/memtable/mem_table.h"
#include "dbf/table_api.h"
#include "bench/price_list.h"
#ifdef ZARN_HAVE_SHAPELIB
#include <shapefil.h>
#endif

namespace zarn {
namespace {

int RecordCount() {
  const char* text = std::getenv("DBF_BENCH_RECORDS");
  return text != nullptr ? std::atoi(text) : 1000000;
}

}  // namespace

// The folder of the benchmark's files, made at the first call; main removes it.
std::string BenchFolder() {
  static std::string folder = [] {
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/dbfbenchXXXXXX";
    return std::string(mkdtemp(pattern.data()));
  }();
  return folder;
}

namespace {

const std::string& PriceList() {
  static std::string path = [] {
    std::string p = BenchFolder() + "/cenik.dbf";
    WriteWithEngine(p, RecordCount());
    return p;
  }();
  return path;
}

void BM_EngineRead(benchmark::State& state) {
  const std::string& path = PriceList();
  for (auto _ : state) {
    const ReadTally tally = ReadEveryField(path);
    state.counters["records"] = static_cast<double>(tally.records);
    state.counters["values"] = static_cast<double>(tally.values);
  }
}
BENCHMARK(BM_EngineRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainRead64K(benchmark::State& state) {
  const std::string& path = PriceList();
  std::vector<char> block(64 * 1024);
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    ssize_t n;
    uint64_t sum = 0;
    while ((n = ::read(fd, block.data(), block.size())) > 0) sum += static_cast<unsigned char>(block[0]);
    ::close(fd);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainRead64K)->Unit(benchmark::kMillisecond)->Iterations(3);

// read() of the price list in 64 KiB blocks, every byte of each block taken
// into the sum that SumBlock makes.
template <uint64_t (*SumBlock)(const unsigned char*, size_t)>
void ReadSummingEveryByte(benchmark::State& state) {
  const std::string& path = PriceList();
  std::vector<unsigned char> block(64 * 1024);
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    ssize_t n;
    uint64_t sum = 0;
    while ((n = ::read(fd, block.data(), block.size())) > 0) sum += SumBlock(block.data(), static_cast<size_t>(n));
    ::close(fd);
    benchmark::DoNotOptimize(sum);
  }
}

// The anchor of the engine's read: a plain read() loop that touches every
// byte, one byte a step, as a reader that looks at each byte does. The
// compiler is kept from turning the loop into vector sums, which take 32
// bytes a step and measure little beyond the copy out of the page cache.
#if defined(__clang__)
uint64_t SumByteByByte(const unsigned char* bytes, size_t n) {
  uint64_t sum = 0;
#pragma clang loop vectorize(disable) interleave(disable)
  for (size_t i = 0; i < n; ++i) sum += bytes[i];
  return sum;
}
#else
[[gnu::optimize("no-tree-vectorize")]] uint64_t SumByteByByte(const unsigned char* bytes, size_t n) {
  uint64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += bytes[i];
  return sum;
}
#endif
void BM_PlainReadByteByByte(benchmark::State& state) { ReadSummingEveryByte<SumByteByByte>(state); }
BENCHMARK(BM_PlainReadByteByByte)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same sum as the compiler vectorises it: the least any reader of every
// byte can take, printed beside the anchor.
uint64_t SumByVectors(const unsigned char* bytes, size_t n) {
  uint64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += bytes[i];
  return sum;
}
void BM_PlainReadVectorSum(benchmark::State& state) { ReadSummingEveryByte<SumByVectors>(state); }
BENCHMARK(BM_PlainReadVectorSum)->Unit(benchmark::kMillisecond)->Iterations(3);

// The field decoders alone over read() blocks of whole records, without the
// handle's record steps or the fields' calls: what the engine's read would
// cost if nothing stood between the file and the decoders.
void BM_DecodersOverReadBlocks(benchmark::State& state) {
  const std::string& path = PriceList();
  // The layout, decoders and read table are the file's own, taken once.
  struct Decoded {
    FieldDecoder decode;
    int offset, length;
  };
  DbfOpenOptions options;
  TDbfHandle h(path, true, false, &options);
  std::vector<Decoded> fields;
  for (const auto& f : h.Header()->Fields())
    fields.push_back({DecoderOfRule(f->Rule(), f->Offset()), f->Offset(), f->GetLength()});
  const int record_length = h.Header()->GetRecordLength();
  const off_t header_length = h.Header()->GetHeaderLength();
  const uint8_t* read_table = h.ReadTable();
  alignas(8) char value[256];
  std::vector<char> block(static_cast<size_t>(record_length) * 512);
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    ::lseek(fd, header_length, SEEK_SET);
    int64_t records = 0;
    ssize_t n;
    while ((n = ::read(fd, block.data(), block.size())) >= record_length) {
      for (ssize_t r = 0; r + record_length <= n; r += record_length, ++records) {
        const char* image = block.data() + r;
        for (const Decoded& f : fields) {
          benchmark::DoNotOptimize(f.decode({image + f.offset, f.length}, read_table, value));
          benchmark::DoNotOptimize(value);
        }
      }
    }
    ::close(fd);
    state.counters["records"] = static_cast<double>(records);
  }
}
BENCHMARK(BM_DecodersOverReadBlocks)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EngineWrite(benchmark::State& state) {
  const std::string path = BenchFolder() + "/engine_write.dbf";
  for (auto _ : state) WriteWithEngine(path, RecordCount());
  std::filesystem::remove(path);
}
BENCHMARK(BM_EngineWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

// The price list's folder as a data folder, and a table of it.
TDsDatabase& BenchDatabase() {
  static TDsDatabase* database = [] {
    auto* made = new TDsDatabase;
    made->SetDatabaseName(BenchFolder());
    return made;
  }();
  return *database;
}

std::unique_ptr<TDsDbfTable> BenchTable(const std::string& name) {
  auto table = std::make_unique<TDsDbfTable>();
  table->SetDatabase(&BenchDatabase());
  table->SetTableName(name);
  return table;
}

// A new table of the price list's fields, opened exclusively as the updater
// opens the file it writes.
std::unique_ptr<TDsDbfTable> NewPriceTable(const std::string& name) {
  auto table = BenchTable(name);
  for (const Column& c : kColumns) {
    TFieldDef& def = table->FieldDefs().Add(c.name, TypeOf(c), c.letter == 'N' ? c.decimals : c.length);
    if (c.letter == 'N') def.SetPrecision(c.length);
  }
  table->CreateTable();
  table->SetExclusive(true);
  table->Open();
  return table;
}

void BM_DatasetAppend(benchmark::State& state) {
  const int records = RecordCount();
  for (auto _ : state) {
    auto table = NewPriceTable("dataset_append.dbf");
    std::vector<TField*> fields;
    for (int c = 0; c < kColumnCount; ++c) fields.push_back(&table->Fields()[c]);
    for (int n = 0; n < records; ++n) {
      const Row& r = Rows()[static_cast<size_t>(n % kDistinctRows)];
      table->Append();
      for (int c = 0; c < 5; ++c) fields[static_cast<size_t>(c)]->SetAsString(r.text[c]);
      for (int c = 0; c < 5; ++c) fields[static_cast<size_t>(5 + c)]->SetAsFloat(r.number[c]);
      for (int c = 0; c < 3; ++c) fields[static_cast<size_t>(10 + c)]->SetAsDateTime(DayNumberToDateTime(r.day_number[c]));
      table->Post();
    }
    table->Close();
  }
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_DatasetAppend)->Unit(benchmark::kMillisecond)->Iterations(3);

// The price list in a memory table, loaded once.
TDsMemTable& LoadedPriceList() {
  static TDsMemTable* table = [] {
    auto* loaded = new TDsMemTable;
    PriceList();
    loaded->CopyFromDataSet(*BenchTable("cenik.dbf"), 0, cmReplace);
    return loaded;
  }();
  return *table;
}

void BM_CopyToDataSet(benchmark::State& state) {
  TDsMemTable& source = LoadedPriceList();
  int32_t copied = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto table = NewPriceTable("copy_to.dbf");
    state.ResumeTiming();
    copied = source.CopyToDataSet(*table, 0);
    table->Close();
  }
  state.SetItemsProcessed(state.iterations() * copied);
}
BENCHMARK(BM_CopyToDataSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyFromDataSet(benchmark::State& state) {
  int32_t copied = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto source = BenchTable(PriceList().substr(BenchFolder().size() + 1));
    auto table = std::make_unique<TDsMemTable>();
    state.ResumeTiming();
    copied = table->CopyFromDataSet(*source, 0, cmReplace);
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * copied);
}
BENCHMARK(BM_CopyFromDataSet)->Unit(benchmark::kMillisecond)->Iterations(3);

std::string DbftoolPath() {
  if (const char* path = std::getenv("DBFTOOL")) return path;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../tools/dbftool").string();
}

// dbftool cat of the price list, its CSV going to /dev/null.
void BM_DbftoolCat(benchmark::State& state) {
  const std::string tool = DbftoolPath();
  const std::string& path = PriceList();
  double best_cpu = 0;
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {tool.c_str(), "cat", path.c_str(), nullptr};
    pid_t child = 0;
    int status = -1;
    struct rusage usage {};
    if (posix_spawn(&child, tool.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) == 0)
      wait4(child, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0) state.SkipWithError(("dbftool cat failed: " + tool).c_str());
    const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    if (best_cpu == 0 || cpu < best_cpu) best_cpu = cpu;
  }
  // The benchmark's own processor time is the wait; the program's is this.
  state.counters["child_cpu_ms"] = best_cpu;
}
BENCHMARK(BM_DbftoolCat)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

#ifdef ZARN_HAVE_SHAPELIB
void BM_ShapelibRead(benchmark::State& state) {
  const std::string& path = PriceList();
  for (auto _ : state) {
    DBFHandle dbf = DBFOpen(path.c_str(), "rb");
    const int records = DBFGetRecordCount(dbf);
    for (int n = 0; n < records; ++n) {
      for (int c = 0; c < kColumnCount; ++c) {
        if (kColumns[c].letter == 'N') {
          benchmark::DoNotOptimize(DBFReadDoubleAttribute(dbf, n, c));
        } else {
          benchmark::DoNotOptimize(DBFReadStringAttribute(dbf, n, c));
        }
      }
    }
    DBFClose(dbf);
  }
}
BENCHMARK(BM_ShapelibRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ShapelibWrite(benchmark::State& state) {
  const std::string path = BenchFolder() + "/shapelib_write.dbf";
  const int records = RecordCount();
  for (auto _ : state) {
    DBFHandle dbf = DBFCreate(path.c_str());
    for (const Column& c : kColumns)
      DBFAddNativeFieldType(dbf, c.name, c.letter, c.length, c.decimals);
    for (int n = 0; n < records; ++n) {
      const Row& r = Rows()[static_cast<size_t>(n % kDistinctRows)];
      for (int c = 0; c < 5; ++c) DBFWriteStringAttribute(dbf, n, c, r.text[c].c_str());
      for (int c = 0; c < 5; ++c) DBFWriteDoubleAttribute(dbf, n, 5 + c, r.number[c]);
      for (int c = 0; c < 3; ++c) DBFWriteStringAttribute(dbf, n, 10 + c, r.date_text[c].c_str());
    }
    DBFClose(dbf);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_ShapelibWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace
}  // namespace zarn

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(zarn::BenchFolder());
  return 0;
}
