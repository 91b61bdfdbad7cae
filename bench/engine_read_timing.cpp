// The engine's read of every field of the price list, timed by the program
// itself, so that the Linux build and the Windows build under Wine measure
// the same work on the same file (Google Benchmark is not in the Windows
// tool chain):
//
//   engine_read_timing FILE [RECORDS]
//
// Writes the price list of RECORDS records (default 1,000,000) to FILE when
// it does not exist, reads it once to warm the cache, then five times, and
// prints the records and the best and median times in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/price_list.h"
#include "platform/file_system.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: engine_read_timing FILE [RECORDS]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int records = argc == 3 ? std::atoi(argv[2]) : 1000000;
  if (!std::filesystem::exists(zarn::FileSystemPath(path))) zarn::WriteWithEngine(path, records);

  zarn::ReadTally read = zarn::ReadEveryField(path);
  std::vector<double> times;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    read = zarn::ReadEveryField(path);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  std::printf("records %lld  values %lld  best %.1f ms  median %.1f ms\n", static_cast<long long>(read.records),
              static_cast<long long>(read.values), times.front(), times[2]);
  return read.records > 0 ? 0 : 1;
}
