#include "updater/change_check.h"

#include <cmath>

#include "platform/ini_file.h"
#include "services/query.h"
#include "updater/stored_names.h"

namespace zarn {

namespace {
constexpr double kSecondInDays = 1.0 / 86400.0;
}  // namespace

bool hasChangeCheck(const std::string& tabulka) { return tabulka == "adresar" || tabulka == "cenik"; }

TDateTime tableChangeTime(TServerConnection& spojeni, const std::string& tabulka) {
  TServerQuery dotaz(spojeni);
  dotaz.SetText("SHOW TABLE STATUS LIKE '" + tabulka + "'");
  dotaz.Open();
  if (dotaz.IsEmpty()) return 0;
  const TField& cas = dotaz.FieldByName("Update_time");
  return cas.IsNull() ? 0 : cas.AsDateTime();
}

bool tableUnchanged(TServerConnection& spojeni, const std::string& tabulka, TIniFile& zembu) {
  const TDateTime na_serveru = tableChangeTime(spojeni, tabulka);
  const std::string zapsano = zembu.ReadString(stored::kChangeStampSection, tabulka, "");
  const TDateTime minule = TryStrToDateTime(zapsano).value_or(Date() - 999);
  zembu.WriteString(stored::kChangeStampSection, tabulka, DateTimeToStr(na_serveru));
  // The stamp went through text with whole seconds; the server's time has no
  // finer part either, so half a second tells equal from different.
  return std::fabs(na_serveru - minule) < kSecondInDays / 2;
}

}  // namespace zarn
