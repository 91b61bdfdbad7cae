// The [LogON] keys that decide how both programs reach the server beyond its
// address: the further nodes of a cluster (DalsiIP) and the certificate
// authority that asks for an encrypted link (SQLssl). Read as stored texts,
// so that reading never fails; applying them checks the node list.
#pragma once

#include <string>

#include "platform/ini_file.h"
#include "services/server_connection.h"

namespace zarn {

struct LinkKeys {
  std::string FurtherNodes;  // "host:port,host:port", Windows-1250
  std::string SslCaFile;     // a PEM file; empty for the link as today
};

// The two keys of [LogON] in `tarvol_ini`; missing keys are empty.
LinkKeys ReadLinkKeys(const TIniFile& tarvol_ini);

// Sets the further nodes and the certificate authority of `settings`.
// Raises EConvertError for a further node that is not "host:port".
void ApplyLinkKeys(const LinkKeys& keys, ConnectionSettings& settings);

}  // namespace zarn
