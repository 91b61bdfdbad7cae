#include "platform/widgets/qt_translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace zarn {
namespace {

constexpr char kQtCatalogue[] = "qtbase_cs";

}  // namespace

QStringList QtTranslationFolders() {
  return {QDir(QCoreApplication::applicationDirPath()).filePath("translations"),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QString InstallQtCzechTranslation(QCoreApplication& app) {
  for (const QString& folder : QtTranslationFolders()) {
    auto* translator = new QTranslator(&app);
    if (translator->load(kQtCatalogue, folder) && QCoreApplication::installTranslator(translator))
      return translator->filePath();
    delete translator;
  }
  return {};
}

}  // namespace zarn
