#include "services/link_keys.h"

#include "services/logon_names.h"

namespace zarn {

LinkKeys ReadLinkKeys(const TIniFile& tarvol_ini) {
  LinkKeys keys;
  keys.FurtherNodes = tarvol_ini.ReadString(stored::kLogOnSection, stored::kLogOnFurtherNodesKey, "");
  keys.SslCaFile = tarvol_ini.ReadString(stored::kLogOnSection, stored::kLogOnSslCaKey, "");
  return keys;
}

void ApplyLinkKeys(const LinkKeys& keys, ConnectionSettings& settings) {
  settings.FurtherNodes = ServerAddressesFromText(keys.FurtherNodes);
  settings.SslCaFile = keys.SslCaFile;
}

}  // namespace zarn
