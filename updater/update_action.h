// The action of the updater's button "aktualizuj": one server table copied
// into its local DBF file, or, with "do Tarvolu", handed over into the
// seed-trading program's file. The window calls it; tests call it without one.
#pragma once

#include <functional>
#include <string>

#include "dbf/dbf_table/ds_database.h"
#include "platform/widgets/message_box.h"
#include "updater/dbf_export.h"

namespace zarn {

class ServerConnection;

// The program state that the action works with. The window holds one.
struct UpdateAction {
  explicit UpdateAction(ServerConnection& server) : connection(server) {}

  ServerConnection& connection;
  TDsDatabase folder;        // the DBF folder
  bool onlyChanged = false;  // "/JENNOVY": copy adresar and cenik only when changed
  bool interactive = true;   // false in an automatic run: no completion message
  std::string iniFile = "zembu.ini";
  // The message dialog: text (Windows-1250) and icon.
  std::function<void(const std::string&, MessageIcon)> report;
  CopyProgress progress;  // rows written; may be empty
};

// The DBF work runs with this short date format; the action restores the
// one in force before.
inline constexpr char kDbfDateFormat[] = "dd.mm.yyyy";

// "Číselník <NAME> nelze aktualizovat. Je obsazen." and
// "Aktualizace souboru <NAME> dokončena.", Windows-1250.
std::string busyMessage(const std::string& table_name);
std::string doneMessage(const std::string& table_name);
// "Číselník <NAME> nelze aktualizovat. " followed by `reason`, Windows-1250.
std::string notUpdatedMessage(const std::string& table_name, const std::string& reason);
// "Soubor <file> nelze zapsat; čas poslední změny číselníku zůstal
// nezapsán.", Windows-1250.
std::string iniNotWrittenMessage(const std::string& ini_file);

// The action for `table_name` (one of kTables). With `hand_over` it is the
// hand-over (handOver). Otherwise: for adresar and cenik the change check
// (in the only-new mode a table whose server stamp equals the stored one and
// whose local file opens ends the action without a word; an unknown server
// stamp is a change); for prace the table is first rebuilt on the server;
// then the query, and the copy into "<tabulka>.dbf". A failed copy shows,
// with the stop icon and always, notUpdatedMessage naming the file when
// writing the new file failed, busyMessage otherwise, and leaves the stored
// stamp as it was. Once the new file is in place the server's stamp (read
// before the query) is stored; a stamp the INI file does not take is
// reported with the warning icon. doneMessage follows in interactive runs.
// Server errors are raised to the caller. The short date format is the same
// afterwards.
void exportTable(UpdateAction& a, const std::string& table_name, bool selection_only, bool hand_over);

}  // namespace zarn
