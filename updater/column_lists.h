// What the updater selects from a server table: the column lists of the two
// modes " Jak " offers, the hand-over's lists, and the statements around them.
#pragma once

#include <string>
#include <vector>

namespace zarn {

class ServerConnection;

// The fixed list of the mode "výběr" for adresar, cenik and odruda; empty for
// every other table.
std::string fixedSelection(const std::string& table_name);

// The columns that "SHOW FIELDS FROM <tabulka>" reports, in the reported
// order, without those named in `skip` (compared without regard to case),
// joined by "," without blanks. A table whose only columns are left out gives
// an empty list, which makes the query built from it fail at the server.
std::string tableColumns(ServerConnection& server, const std::string& table_name,
                         const std::vector<std::string>& skip);

// The export's list: the fixed "výběr" list where the table has one, else
// every column except id. (Tables without a fixed selection would otherwise
// reuse whatever list the previous export left behind.)
std::string exportColumns(ServerConnection& server, const std::string& table_name, bool selection_only);

// The hand-over's list: every column except id, for adresar also without
// lic_vnitro, which the seed-trading program's file does not keep.
std::string handOverColumns(ServerConnection& server, const std::string& table_name);

// "select <sloupce> from <tabulka>", for ku with a second line "order by nazev".
std::string tableQuery(const std::string& table_name, const std::string& column_list);

// Rebuilds the derived table prace on the server from the price list: the
// lots worked on (non-empty prace) under the column name PARTIE.
void rebuildWorkTable(ServerConnection& server);
// The query that reads it, ordered by lot.
inline constexpr char kWorkTableQuery[] = "select * from prace order by partie";

}  // namespace zarn
