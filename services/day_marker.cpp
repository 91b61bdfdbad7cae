#include "services/day_marker.h"

#include "platform/datetime.h"
#include "platform/ini_file.h"

namespace zarn {
namespace {

// Reads the stored date, writes today in its place, and says whether the
// stored date was today. A date that cannot be written leaves the file as
// it was and puts the Czech message naming it into *failure.
bool CheckAndSetMarker(const std::string& ini_path, const std::string& section, std::string* failure) {
  TIniFile ini(ini_path);
  const TDateTime today = Date();
  const TDateTime stored = TryStrToDate(ini.ReadString(section, "Datum", "")).value_or(today - 999);
  if (!ini.WriteString(section, "Datum", DateToStr(today)) && failure != nullptr)
    *failure = CannotWriteFileMessage(ini_path);
  return stored == today;
}

}  // namespace

bool AlreadyStartedToday(const std::string& name, std::string* failure) {
  return CheckAndSetMarker("./" + name + ".ini", "Dnes", failure);
}

bool FamilyAlreadyStartedToday(std::string* failure) {
  return CheckAndSetMarker("../Tarvol05.ini", "Tarvol-Dnes", failure);
}

}  // namespace zarn
