#include "platform/widgets/qt_translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace zarn {
namespace {

constexpr char kQtCatalogue[] = "qtbase_cs.qm";

// Loads exactly `path`. QTranslator::load otherwise also tries the name with
// ".qm" added and, failing both, shorter names cut at '_' and '.' ("qtbase",
// "qtbase.qm"), so that another file of the folder could stand in for it.
bool LoadExactly(QTranslator& translator, const QString& path) {
  return translator.load(path, QString(), QStringLiteral(""), QStringLiteral(""));
}

}  // namespace

QStringList QtTranslationFolders() {
  return {QDir(QCoreApplication::applicationDirPath()).filePath("translations"),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QString InstallQtCzechTranslation(QCoreApplication& app) {
  for (const QString& folder : QtTranslationFolders()) {
    auto* translator = new QTranslator(&app);
    if (LoadExactly(*translator, QDir(folder).filePath(kQtCatalogue)) && QCoreApplication::installTranslator(translator))
      return translator->filePath();
    delete translator;
  }
  return {};
}

}  // namespace zarn
