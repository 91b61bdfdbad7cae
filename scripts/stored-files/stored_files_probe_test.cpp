// Stored-files probe: drives the register's windows and SQL builders the same
// way in either naming of the code (before and after the rename of issue 17,
// and before and after the record store of issue 26 took the place of the
// script runner) and leaves every file they wrote in $PROBE_OUT. scripts/compare-stored-files
// copies this file into register/ of both trees as a test program, runs both
// and compares the folders byte by byte.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTableView>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "dbf/memtable/mem_table.h"
#include "platform/format_settings.h"
#include "platform/widgets/test_application.h"
#if __has_include("services/script_runner.h")
#include "services/script_runner.h"
#endif
#if __has_include("services/server_connection.h")
#include "services/server_connection.h"
#else  // before the services lost their T prefix
#include "services/connection.h"
namespace zarn {
using ServerConnection = TServerConnection;
using ScriptRunner = TScriptRunner;
}  // namespace zarn
#endif

#if __has_include("register/zarhla.h")  // before the rename
#include "platform/widgets/message_box.h"
#include "register/aktualizace_ciselniku.h"
#include "register/doklad_sql.h"
#include "register/fdoxls.h"
#include "register/fmozno.h"
#include "register/rozvrzeni_seznamu.h"
#include "register/sestava.h"
#include "register/seznam.h"
#include "register/zarhla.h"
#include "register/zarn_err.h"
namespace zarn {
using ScriptedBoxes = TScriptedDotaz;
using Main = TForm1;
using Settings = TFmozno;
using Export = TFdoXLS;
using Column = TSloupecSeznamu;
using Layout = TRozvrzeniSeznamu;
inline auto InsertSql = [](auto&&... a) { PridejZapisZarnZada(a...); };
inline auto DeleteSql = [](auto&&... a) { PridejSmazani(a...); };
inline auto ListSql = [](auto&&... a) { return PrikazSeznamu(a...); };
inline auto SumSql = [] { return PrikazyPrihlasek(); };
inline auto SaveLayout = [](auto&&... a) { return UlozRozvrzeni(a...); };
inline auto SavePrinter = [](auto&&... a) { return UlozNastaveniTisku(a...); };
inline auto ScriptError = [](auto&&... a) { ZSQLProcessor1Error(a...); };
inline void SetCentre(Main& w, const char* code) { w.Label1->setText(QString::fromLatin1(code)); }
#define PROBE_SCRIPT_RUNNER
}  // namespace zarn
#else
#include "platform/widgets/message_box.h"
#include "register/code_list_refresh.h"
#include "register/error_log.h"
#include "register/export_window.h"
#include "register/list_layout.h"
#include "register/main_window.h"
#include "register/print_report.h"
#include "register/record_list.h"
#include "register/record_sql.h"
#include "register/settings_window.h"
#if __has_include("register/record_store.h")
#include "register/fee_record.h"
#else
#define PROBE_SCRIPT_RUNNER
#endif
namespace zarn {
using ScriptedBoxes = ScriptedMessageBox;
using Main = MainWindow;
using Settings = SettingsWindow;
using Export = ExportWindow;
using Column = ListColumn;
using Layout = ListLayout;
#ifdef PROBE_SCRIPT_RUNNER
inline auto InsertSql = [](auto&&... a) { addInsertStatement(a...); };
inline auto DeleteSql = [](auto&&... a) { addDeleteStatement(a...); };
inline auto ScriptError = [](auto&&... a) { onScriptError(a...); };
#endif
inline auto ListSql = [](auto&&... a) { return listStatement(a...); };
inline auto SumSql = [] { return applicationSumStatements(); };
inline auto SaveLayout = [](auto&&... a) { return saveListLayoutFile(a...); };
inline auto SavePrinter = [](auto&&... a) { return savePrinterSettings(a...); };
inline void SetCentre(Main& w, const char* code) {
  w.findChild<QLabel*>(QStringLiteral("centreCodeLabel"))->setText(QString::fromLatin1(code));
}
}  // namespace zarn
#endif

namespace zarn {
// The lines of a new record's save, of an edit's save (the buffer's id is the
// replaced row) and of "Zrušit", appended to `sql`; and zarn.err after the
// edit's insert was refused, in the form's way of the code at hand.
#ifdef PROBE_SCRIPT_RUNNER
inline void SaveSql(const TDataSet& buffer, const std::string& identifier, std::vector<std::string>& sql) {
  InsertSql(buffer, identifier, sql);
  DeleteSql(buffer.FieldByName("id").AsString(), sql);
  InsertSql(buffer, identifier, sql);
  DeleteSql(buffer.FieldByName("id").AsString(), sql);
  sql.push_back("COMMIT;");
}
inline void LogRefused(const std::vector<std::string>& script) {
  ServerConnection connection;
  ScriptRunner runner(connection);
  runner.Lines() = script;
  ScriptError(runner, 2, EServerError(1064, "You have an error"), connection, nullptr, [] {});
}
#else
inline void SaveSql(const TDataSet& buffer, const std::string& identifier, std::vector<std::string>& sql) {
  const FeeRecord record = feeRecordFrom(buffer);
  for (const RecordScript& script :
       {insertScript(record, identifier), replaceScript(record, identifier), removeScript(record.id)}) {
    for (const std::string& line : scriptLines(script)) sql.push_back(line);
  }
}
inline void LogRefused(const std::vector<std::string>& script) {
  appendToErrorLog(errorLogBlock(Now(), 2, "You have an error", script));
}
#endif
}  // namespace zarn

namespace zarn {
namespace {

namespace fs = std::filesystem;

void WriteLines(const char* path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
}

TEST(StoredFilesProbe, WritesTheStoredFiles) {
  const char* out = std::getenv("PROBE_OUT");
  ASSERT_NE(out, nullptr) << "set PROBE_OUT to an empty folder";
  fs::create_directories(out);
  fs::current_path(out);
  TestApplication();
  FormatSettings() = CzechFormatSettings();
  ScriptedBoxes boxes({mrOk, mrOk, mrOk, mrOk, mrOk, mrOk});
  WriteLines("obdobi.dtx", {"2006", "2007", "2008"});

  // The settings window: every edit and check box changed, then closed.
  {
    Settings window;
    window.show();
    int i = 0;
    for (QLineEdit* edit : window.findChildren<QLineEdit*>())
      if (!edit->isReadOnly()) edit->setText(QString::fromUtf8("hodnota-č-%1").arg(++i));
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) box->setChecked(!box->isChecked());
    window.hide();
  }
  // The main window without its start-up: the centre code and the list layout.
  {
    Main window(false);
    window.show();
    SetCentre(window, "123");
    window.hide();
  }
  // The export window: its folder and placement.
  {
    TDsMemTable list;
    list.FieldDefs().Add("zadatel", ftString, 10);
    list.Open();
    QTableView grid;
    ServerConnection none;
    Export window(list, grid, none);
    window.show();
    window.move(40, 50);
    window.hide();
  }
  // The list layout file, the printer settings.
  Layout layout = {Column{"zadatel", "Žadatel", 80, true}, Column{"rok", "Rok", 40, false}};
  SaveLayout("zarn.slo", layout);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  SavePrinter(printer);

  // The SQL of a save, a delete, the list and the refresh.
  TDsMemTable buffer;
  for (const char* name : {"zadatel", "ico", "nazevpodni", "kodpar", "rok", "obdobi", "partie", "nomenkla",
                           "nazevosiva", "druh", "odruda", "stupen", "naz_dru", "naz_odru", "poznamka", "faktura",
                           "smlouva", "mj", "identifik"})
    buffer.FieldDefs().Add(name, ftString, 60);
  for (const char* name : {"porizeno", "zaplacena"}) buffer.FieldDefs().Add(name, ftDate);
  for (const char* name : {"mnozstvi", "poplatek", "suma"}) buffer.FieldDefs().Add(name, ftFloat);
  buffer.FieldDefs().Add("id", ftInteger);
  buffer.Open();
  buffer.Append();
  buffer.FieldByName("zadatel").SetAsString("O'Neil\\");
  buffer.FieldByName("porizeno").SetAsDateTime(EncodeDate(2006, 3, 5));
  buffer.FieldByName("suma").SetAsFloat(12.5);
  buffer.FieldByName("mnozstvi").SetAsFloat(0);
  buffer.FieldByName("poplatek").SetAsString("-3,25");
  buffer.FieldByName("id").SetAsInteger(42);
  std::vector<std::string> sql;
  SaveSql(buffer, "0101060305120000", sql);
  for (const std::string& line : ListSql(" and rok = '2006'", " order by zadatel")) sql.push_back(line);
  for (const std::string& line : SumSql()) sql.push_back(line);
  WriteLines("sql.txt", sql);

  // zarn.err after a refused statement (twice: the second appends), with
  // the script of the edit above.
  const std::vector<std::string> edit(sql.begin() + 31, sql.begin() + 31 + 34);
  for (int i = 0; i < 2; ++i) LogRefused(edit);
}

}  // namespace
}  // namespace zarn
