// Twenty workstations at once against the local server (ZARN_DB_* from
// var/local-server.env), each with its own session and record store, doing
// what the register does (bench/workstation_load.h). Afterwards it checks
// that every record a committed script wrote exists exactly once, that no
// deleted record remains, that no tmpepri is left and that every record's
// PRIH_* sums equal a fresh computation, and prints the operations per
// second and the slowest save.
//
//   build/bench/zarn_workstations_bench [workstations] [operations]
//
// Works in a scratch database zarn_load_<pid> that it drops at the end.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bench/workstation_load.h"
#include "platform/format_settings.h"

int main(int argc, char** argv) {
  using namespace zarn;
  using namespace zarn::bench;
  const int workstations = argc > 1 ? std::atoi(argv[1]) : 20;
  const int operations = argc > 2 ? std::atoi(argv[2]) : 500;
  FormatSettings() = CzechFormatSettings();
  int broken = 0;
  const LoadRun run = RunOnLocalServer(workstations, operations, "zarn_load_" + std::to_string(getpid()), broken);
  return broken == 0 && run.total.failures == 0 ? 0 : 1;
}
