// Qt's own texts in Czech: the print preview and its toolbar, the print and
// page set-up dialogs, the file dialogs and the standard buttons that Qt draws
// come from Qt's catalogue qtbase_cs.qm. The programs speak Czech in every
// locale, so Qt's texts follow them in every locale too, the C locale
// included.
#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace zarn {

// The folders searched for qtbase_cs.qm, in order: "translations" beside the
// program (where the Windows installation puts it, since Qt's own folder of the
// build machine does not exist there), then Qt's translations folder
// (QLibraryInfo::TranslationsPath; on Debian the package qt6-translations-l10n).
QStringList QtTranslationFolders();

// Loads qtbase_cs.qm from the first folder of QtTranslationFolders() that has
// it and installs it in `app`, which owns it from then on. Returns the path
// loaded, or an empty string when no folder has a readable catalogue (Qt's
// texts then stay English; the programs work as before).
QString InstallQtCzechTranslation(QCoreApplication& app);

}  // namespace zarn
