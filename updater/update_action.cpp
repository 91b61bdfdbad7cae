#include "updater/update_action.h"

#include <exception>

#include "platform/format_settings.h"
#include "platform/ini_file.h"
#include "platform/win1250.h"
#include "services/query.h"
#include "updater/change_check.h"
#include "updater/column_lists.h"
#include "updater/hand_over.h"
#include "updater/tables.h"

namespace zarn {

namespace {

// Keeps the short date format of the process and puts it back at the end of
// the scope, however the action ends.
class TUlozenyFormatData {
 public:
  TUlozenyFormatData() : ulozeny_(FormatSettings().ShortDateFormat) {}
  ~TUlozenyFormatData() { FormatSettings().ShortDateFormat = ulozeny_; }
  TUlozenyFormatData(const TUlozenyFormatData&) = delete;
  TUlozenyFormatData& operator=(const TUlozenyFormatData&) = delete;

 private:
  std::string ulozeny_;
};

void Show(const UpdateAction& a, const std::string& text, MessageIcon ikona) {
  if (a.report) a.report(text, ikona);
}

std::string DotazExportu(UpdateAction& a, const std::string& tabulka, bool vyber) {
  if (tabulka == "prace") {
    rebuildWorkTable(a.connection);
    return kWorkTableQuery;
  }
  return tableQuery(tabulka, exportColumns(a.connection, tabulka, vyber));
}

}  // namespace

std::string busyMessage(const std::string& tabulka) {
  return Utf8ToWin1250("Číselník " + upperCase(tabulka) + " nelze aktualizovat. Je obsazen.");
}

std::string doneMessage(const std::string& tabulka) {
  return Utf8ToWin1250("Aktualizace souboru " + upperCase(tabulka) + " dokončena.");
}

void exportTable(UpdateAction& a, const std::string& tabulka, bool vyber, bool do_tarvolu) {
  TUlozenyFormatData format;
  if (do_tarvolu) {
    handOver(a, tabulka);
    return;
  }
  if (hasChangeCheck(tabulka)) {
    TIniFile zembu(a.iniFile);
    if (tableUnchanged(a.connection, tabulka, zembu) && a.onlyChanged) return;
  }
  TServerQuery dotaz(a.connection);
  dotaz.SetText(DotazExportu(a, tabulka, vyber));
  dotaz.Open();
  try {
    FormatSettings().ShortDateFormat = kDbfDateFormat;
    copyToNewDbf(dotaz, a.folder, tabulka, a.progress);
  } catch (const std::exception&) {
    Show(a, busyMessage(tabulka), MessageIcon::Stop);
  }
  dotaz.Close();
  if (a.interactive) Show(a, doneMessage(tabulka), MessageIcon::Information);
}

}  // namespace zarn
