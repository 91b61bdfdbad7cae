#include "updater/hand_over.h"

#include <filesystem>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/memtable/mem_table.h"
#include "platform/format_settings.h"
#include "services/kopiruj_zaznam.h"
#include "services/query.h"
#include "services/routines.h"
#include "updater/column_lists.h"
#include "updater/kamenicky.h"
#include "updater/update_action.h"

namespace zarn {

namespace {

// Text fields of every row in tarvol's code page; memos and other fields as
// they are.
void convertTextsToKamenicky(TDsMemTable& radky) {
  for (radky.First(); !radky.Eof(); radky.Next()) {
    radky.Edit();
    for (int i = 0; i < radky.FieldCount(); ++i) {
      TField& pole = radky.Fields()[i];
      if (pole.DataType() == ftString && !pole.IsNull()) pole.SetAsString(toKamenicky(pole.AsString()));
    }
    radky.Post();
  }
}

}  // namespace

void handOver(UpdateAction& a, const std::string& tabulka) {
  TServerQuery dotaz(a.connection);
  dotaz.SetText(tableQuery(tabulka, handOverColumns(a.connection, tabulka)));
  dotaz.Open();
  FormatSettings().ShortDateFormat = kDbfDateFormat;
  TDsMemTable radky;
  radky.CopyFromDataSet(dotaz, 0, cmReplace);
  if (!radky.Active()) radky.Open();
  convertTextsToKamenicky(radky);

  TDsDbfTable soubor;
  soubor.SetDatabase(&a.folder);
  soubor.SetTableName(tabulka + ".dbf");
  soubor.SetExclusive(true);
  soubor.SetCodePage(ascii_ANSI);
  soubor.Open();
  soubor.EmptyTable();
  const int celkem = radky.RecordCount();
  int hotovo = 0;
  for (radky.First(); !radky.Eof(); radky.Next()) {
    soubor.Append();
    KopirujZaznam(radky, soubor, /*by_name=*/true);
    soubor.Post();
    if (a.progress) a.progress(++hotovo, celkem);
  }
  radky.Close();
  soubor.Close();
  dotaz.Close();
  if (a.interactive && a.report) a.report(doneMessage(tabulka), MessageIcon::Information);
}

void startTarvol(const std::string& slozka) {
  std::error_code chyba;
  const std::filesystem::path vlastni = std::filesystem::current_path(chyba);
  std::filesystem::current_path(slozka, chyba);
  if (chyba) return;
  RunProgram(std::string("\"") + kTarvolProgram + "\" \"index\"", /*hidden=*/false, /*wait=*/true);
  std::filesystem::current_path(vlastni, chyba);
}

}  // namespace zarn
