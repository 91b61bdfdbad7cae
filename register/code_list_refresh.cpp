#include "register/code_list_refresh.h"

#include "platform/process.h"
#include "services/script_runner.h"
#include "services/server_query.h"

namespace zarn {

std::string updaterCommand() { return ProgramFileName("zembu"); }

// tmpepri is a temporary table of the session: every workstation refreshing
// at the same moment sums into its own, so that none drops or refills the
// table another is reading. A drop finds the session's temporary table first;
// a session without one drops an ordinary table of that name instead, as an
// older register left it.
//
// The update locks every record it reads until it ends, while saves lock a
// record by its id (an edit's delete) and then add a row. Reached through the
// (rok, zadatel, nomenkla) index, the update would lock index entries and the
// gaps between them group by group and then the rows, the reverse of a save's
// order, and a save that holds one record and inserts into a group already
// passed closes a circle that the server breaks by rolling one of them back.
// So the update walks zarnzada by its primary key (FORCE INDEX, and
// STRAIGHT_JOIN keeps zarnzada first): its locks go in ascending id order, it
// takes none in the secondary indexes that inserts need, and a save only ever
// waits for it or makes it wait. tmpepri gets an index on the group so that
// each record finds its sums by a lookup.
const std::vector<std::string>& applicationSumStatements() {
  static const std::vector<std::string> statements = {
      "DROP TABLE IF EXISTS tmpepri",
      "create temporary table tmpepri (key tmpepri_group (rok,podnik,nomenkla))\n"
      " select rok,podnik,nomenkla,sum(vymera) as vymera,sum(mnozstvi) as mnozstvi,sum(plan) as plan\n"
      " from epri group by rok,podnik,nomenkla order by rok,podnik,nomenkla",
      "UPDATE zarnzada FORCE INDEX (PRIMARY) STRAIGHT_JOIN tmpepri\n"
      " SET zarnzada.PRIH_PLOCH=tmpepri.vymera,zarnzada.PRIH_VAHA=tmpepri.mnozstvi,zarnzada.PRIH_PLAN=tmpepri.plan\n"
      " WHERE zarnzada.ROK=tmpepri.rok and zarnzada.ZADATEL=tmpepri.podnik and zarnzada.nomenkla=tmpepri.nomenkla",
      "DROP TABLE IF EXISTS tmpepri",
  };
  return statements;
}

// Each statement stands alone (the session commits it at once), so each
// goes through the script runner by itself: one that the server rolled back
// as a deadlock victim, or that a cluster rolled back for another node's
// conflicting commit (the update of every record meets the saves of other
// centres' nodes), runs again as a save's script does.
void sumApplications(ServerQuery& work) {
  work.Close();
  work.Clear();
  ScriptRunner runner(work.Connection());
  for (const std::string& statement_text : applicationSumStatements()) {
    runner.Lines() = {statement_text};
    runner.Execute();
  }
}

// The updater is looked for in the working folder, which is the program
// folder, before the PATH. It runs before the server is asked for anything,
// so the local code lists are renewed even while the server is down.
void refreshCodeLists(ServerQuery& work) {
  RunProgram(updaterCommand(), false, true);
  EnsureConnected(work.Connection());
  sumApplications(work);
}

}  // namespace zarn
