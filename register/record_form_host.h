// What the record form needs of the main window that holds it: the server
// connection and the work query, the record list's current row, the data
// folder, the two code-list copies and the panels that show them, the
// workstation number, the window's two states, the list reload, the search
// dialog of the list and the end of the program. The window that holds the
// form also makes Enter move on as Tab does (EnterAsTab).
#pragma once

#include <optional>
#include <string>

namespace zarn {

class TDataSet;
class TDsDatabase;
class TDsMemTable;
class TField;
class TServerConnection;
class TServerQuery;
class SidePanel;

class RecordFormHost {
 public:
  virtual ~RecordFormHost() = default;

  virtual TServerConnection& connection() = 0;
  // The work query for single records.
  virtual TServerQuery& workQuery() = 0;
  // The `id` of the record list's current row as text; nullopt while the
  // list has no rows.
  virtual std::optional<std::string> selectedId() = 0;
  // The data folder, where the edit buffer zarnzada.dbf lives.
  virtual TDsDatabase& dataFolderDatabase() = 0;
  // The copies of adresar.dbf and cenik.dbf.
  virtual TDsMemTable& partnerList() = 0;
  virtual TDsMemTable& priceList() = 0;
  // "Adresář partnerů" on the right, the price list on the left; the form
  // puts its pickers into their content areas.
  virtual SidePanel& partnerPanel() = 0;
  virtual SidePanel& priceListPanel() = 0;
  virtual std::string workstationNumber() = 0;

  // The record state (the form shows under the list; "Nový doklad" and
  // "Opravit" disabled) and the list state (form hidden, both enabled).
  virtual void showRecordState() = 0;
  virtual void showListState() = 0;
  // Reloads the record list with the current filter and sort, and its totals.
  virtual void reloadList() = 0;
  // The list's search dialog ("Hledat") over `dataset`, starting at `column`.
  virtual void openSearch(TDataSet& dataset, TField& column) = 0;
  // Asks the application to end (after a failed save or delete script).
  virtual void endProgram() = 0;
};

}  // namespace zarn
