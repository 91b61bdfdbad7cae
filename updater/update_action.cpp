#include "updater/update_action.h"

#include <exception>
#include <optional>

#include "dbf/table_replacement.h"
#include "platform/format_settings.h"
#include "platform/ini_file.h"
#include "platform/win1250.h"
#include "services/server_query.h"
#include "updater/change_check.h"
#include "updater/column_lists.h"
#include "updater/hand_over.h"
#include "updater/tables.h"

namespace zarn {

namespace {

// Keeps the short date format of the process and puts it back at the end of
// the scope, however the action ends.
class SavedDateFormat {
 public:
  SavedDateFormat() : saved_(FormatSettings().ShortDateFormat) {}
  ~SavedDateFormat() { FormatSettings().ShortDateFormat = saved_; }
  SavedDateFormat(const SavedDateFormat&) = delete;
  SavedDateFormat& operator=(const SavedDateFormat&) = delete;

 private:
  std::string saved_;
};

void Show(const UpdateAction& a, const std::string& text, MessageIcon icon_kind) {
  if (a.report) a.report(text, icon_kind);
}

std::string exportStatement(UpdateAction& a, const std::string& table_name, bool selection_only) {
  if (table_name == "prace") {
    rebuildWorkTable(a.connection);
    return kWorkTableQuery;
  }
  return tableQuery(table_name, exportColumns(a.connection, table_name, selection_only));
}

// The copy into "<tabulka>.dbf" with the DBF date format; a failure is shown
// with the stop icon. Returns whether the new file took the old one's place.
bool copyShowingFailure(UpdateAction& a, TDataSet& source, const std::string& table_name) {
  SavedDateFormat format;
  FormatSettings().ShortDateFormat = kDbfDateFormat;
  try {
    copyToNewDbf(source, a.folder, table_name, a.progress);
    return true;
  } catch (const ETableNotWritten& error) {
    Show(a, notUpdatedMessage(table_name, error.what()), MessageIcon::Stop);
  } catch (const std::exception&) {
    Show(a, busyMessage(table_name), MessageIcon::Stop);
  }
  return false;
}

}  // namespace

std::string busyMessage(const std::string& table_name) {
  return Utf8ToWin1250("Číselník " + upperCase(table_name) + " nelze aktualizovat. Je obsazen.");
}

std::string notUpdatedMessage(const std::string& table_name, const std::string& reason) {
  return Utf8ToWin1250("Číselník " + upperCase(table_name) + " nelze aktualizovat. ") + reason;
}

std::string iniNotWrittenMessage(const std::string& ini_file) {
  return Utf8ToWin1250("Soubor ") + ini_file +
         Utf8ToWin1250(" nelze zapsat; čas poslední změny číselníku zůstal nezapsán.");
}

std::string doneMessage(const std::string& table_name) {
  return Utf8ToWin1250("Aktualizace souboru " + upperCase(table_name) + " dokončena.");
}

void exportTable(UpdateAction& a, const std::string& table_name, bool selection_only, bool hand_over) {
  SavedDateFormat format;
  if (hand_over) {
    handOver(a, table_name);
    return;
  }
  // The server's stamp is read before the query, so that a change made
  // while the rows are copied shows as a change at the next run.
  const bool checked = hasChangeCheck(table_name);
  std::optional<TDateTime> server_stamp;
  if (checked) {
    server_stamp = tableChangeTime(a.connection, table_name);
    // A local file that is gone or does not open is copied whatever the
    // stamp says; otherwise it would never come back while the server
    // table stays unchanged.
    if (a.onlyChanged && stampUnchanged(TIniFile(a.iniFile), table_name, server_stamp) &&
        tableFileOpens(a.folder, table_name))
      return;
  }
  ServerQuery source(a.connection);
  source.SetText(exportStatement(a, table_name, selection_only));
  // The rows are written while the server sends the next ones, and only a
  // batch of them is held however long the table.
  source.SetUniDirectional(true);
  source.Open();
  const bool replaced = copyShowingFailure(a, source, table_name);
  source.Close();
  // The stamp stands for the local file: stored only once the new file is in
  // place, so that a failed copy is tried again by the next only-new run;
  // and in the workstation's date format, which the copy's has given way to.
  if (checked && replaced) {
    TIniFile updater_ini(a.iniFile);
    if (!storeStamp(updater_ini, table_name, server_stamp))
      Show(a, iniNotWrittenMessage(a.iniFile), MessageIcon::Warning);
  }
  if (a.interactive) Show(a, doneMessage(table_name), MessageIcon::Information);
}

}  // namespace zarn
