// Qt's own texts in Czech: what the application object loads at start, the
// folder beside the program before Qt's, and the standard texts it changes.
#include "platform/widgets/qt_translation.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QPushButton>

#include "platform/widgets/test_application.h"

namespace zarn {
namespace {

QString QtCatalogue(const QString& folder) { return QDir(folder).filePath("qtbase_cs.qm"); }

// The test programs run without a locale (the C locale), where the programs
// choose Czech.
TEST(QtTranslationTest, StandardButtonsAndThePreviewTitleAreCzech) {
  TestApplication();
  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove('&'), QString::fromUtf8("Zrušit"));
  EXPECT_EQ(buttons.button(QDialogButtonBox::Close)->text().remove('&'), QString::fromUtf8("Zavřít"));
  EXPECT_EQ(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"), QString::fromUtf8("Náhled tisku"));
}

TEST(QtTranslationTest, TheCatalogueBesideTheProgramComesBeforeQtsOwn) {
  QApplication& app = TestApplication();
  const QString qt_folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  ASSERT_TRUE(QFile::exists(QtCatalogue(qt_folder))) << "qt6-translations-l10n is not installed";
  EXPECT_EQ(InstallQtCzechTranslation(app), QtCatalogue(qt_folder));

  // Only the catalogue's own name counts: a file beside the program under a
  // name that Qt's loader would also try is passed over.
  const QString beside = QtTranslationFolders().front();
  ASSERT_EQ(beside, QCoreApplication::applicationDirPath() + "/translations");
  QDir(beside).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(beside));
  for (const char* stand_in : {"qtbase.qm", "qtbase_cs", "qtbase_cs.qm.qm"})
    ASSERT_TRUE(QFile::copy(QtCatalogue(qt_folder), QDir(beside).filePath(stand_in)));
  EXPECT_EQ(InstallQtCzechTranslation(app), QtCatalogue(qt_folder));
  ASSERT_TRUE(QFile::copy(QtCatalogue(qt_folder), QtCatalogue(beside)));
  EXPECT_EQ(InstallQtCzechTranslation(app), QtCatalogue(beside));
  QDir(beside).removeRecursively();
}

}  // namespace
}  // namespace zarn
