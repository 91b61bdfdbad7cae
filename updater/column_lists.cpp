#include "updater/column_lists.h"

#include <strings.h>

#include "services/server_query.h"

namespace zarn {

std::string fixedSelection(const std::string& table_name) {
  if (table_name == "adresar") return "ICO, NAZEVPODNI, SIDLO, ULICECISLO, PSC, POSTA, KODPAR, KOD_PLATCE";
  if (table_name == "cenik")
    return "NOMENKLA, NAZEVOSIVA, MJ, NC, PC, DAN, KOEF, DRUH, ODRUDA, STUPEN, NAZ_DRU, NAZ_ODRU, DALSIROZDE, VAHAO";
  if (table_name == "odruda") return "KOD, NAZEV, DRUH";
  return "";
}

std::string tableColumns(ServerConnection& server, const std::string& table_name,
                         const std::vector<std::string>& skip) {
  ServerQuery source(server);
  source.SetText("SHOW FIELDS FROM " + table_name);
  source.Open();
  std::string column_list;
  TField& field_column = source.FieldByName("field");
  for (source.First(); !source.Eof(); source.Next()) {
    const std::string column = field_column.AsString();
    bool skipped = false;
    for (const std::string& skipped_column : skip)
      skipped = skipped || strcasecmp(column.c_str(), skipped_column.c_str()) == 0;
    if (skipped) continue;
    if (!column_list.empty()) column_list += ",";
    column_list += column;
  }
  return column_list;
}

std::string exportColumns(ServerConnection& server, const std::string& table_name, bool selection_only) {
  if (selection_only) {
    std::string fixed = fixedSelection(table_name);
    if (!fixed.empty()) return fixed;
  }
  return tableColumns(server, table_name, {"id"});
}

std::string handOverColumns(ServerConnection& server, const std::string& table_name) {
  if (table_name == "adresar") return tableColumns(server, table_name, {"lic_vnitro", "id"});
  return tableColumns(server, table_name, {"id"});
}

std::string tableQuery(const std::string& table_name, const std::string& column_list) {
  std::string source = "select " + column_list + " from " + table_name;
  if (table_name == "ku") source += "\norder by nazev";
  return source;
}

void rebuildWorkTable(ServerConnection& server) {
  server.Execute("DROP TABLE IF EXISTS prace");
  // One statement over four lines; "" is an empty text, since the session's
  // sql_mode is empty. The price list's id becomes the primary key: a
  // replicating cluster needs one in every table to apply the same rows on
  // each node, and the copied column keeps its type either way.
  server.Execute(
      "CREATE TABLE IF NOT EXISTS prace (PRIMARY KEY (id))\n"
      "select id, prace as PARTIE, NOMENKLA, NAZEVOSIVA, MJ, DAN, NC, PC, DRUH, ODRUDA, STUPEN, NAZ_DRU, NAZ_ODRU\n"
      " from cenik\n"
      " where prace != \"\"");
}

}  // namespace zarn
