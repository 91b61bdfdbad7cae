// The code-list refresh behind "aktualizovat": the updater zembu rewrites the
// local code lists, then the server sums the crop-field applications of
// `epri` per year, applicant and nomenclature, in a temporary table of the
// session, into the three PRIH_ columns of every matching licence-fee record,
// locking the records in the order of their ids as saves do.
#pragma once

#include <string>
#include <vector>

namespace zarn {

class ServerQuery;

// The updater's command line: the program beside the register, no arguments
// ("zembu.exe" on Windows, "zembu" elsewhere).
std::string updaterCommand();

// The four statements of the aggregation, in their order.
const std::vector<std::string>& applicationSumStatements();

// Starts the updater and waits for it to end (when it cannot be started the
// refresh goes on at once), then makes sure the work query's connection is
// live (EnsureConnected) and runs the four statements over it, each on its
// own through the script runner (so a deadlock victim or a cluster's
// certification failure runs again). A refused statement raises the
// server's error and the statements after it are not run.
void refreshCodeLists(ServerQuery& work);

// Only the four statements, as above.
void sumApplications(ServerQuery& work);

}  // namespace zarn
