#include "services/link_keys.h"

#include "services/logon_names.h"

namespace zarn {

TLinkKeys ReadLinkKeys(const TIniFile& tarvol_ini) {
  TLinkKeys keys;
  keys.FurtherNodes = tarvol_ini.ReadString(stored::kLogOnSection, stored::kLogOnFurtherNodesKey, "");
  keys.SslCaFile = tarvol_ini.ReadString(stored::kLogOnSection, stored::kLogOnSslCaKey, "");
  return keys;
}

void ApplyLinkKeys(const TLinkKeys& keys, TConnectionSettings& settings) {
  settings.FurtherNodes = ServerAddressesFromText(keys.FurtherNodes);
  settings.SslCaFile = keys.SslCaFile;
}

}  // namespace zarn
