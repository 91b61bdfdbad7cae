// zembu: copies the code lists from the central server into local DBF files.
#include <QDir>
#include <QScreen>
#include <string>
#include <vector>

#include "platform/format_settings.h"
#include "platform/widgets/application.h"
#include "platform/widgets/skin.h"
#include "updater/updater_window.h"

int main(int argc, char** argv) {
  zarn::Application app(argc, argv);
  // Files are opened by names relative to the program folder (zembu.ini,
  // ../Tarvol05.ini, data/), so that folder is the working folder however we
  // were started.
  QDir::setCurrent(QCoreApplication::applicationDirPath());
  zarn::InitFormatSettingsFromLocale();
  zarn::ApplySilverSkin(app);
  zarn::UpdaterWindow form(std::vector<std::string>(argv, argv + argc));
  form.move(form.screen()->availableGeometry().center() - form.rect().center());
  // The program ends with its window, at once. Left to Qt, the quit after
  // the last window is a posted event, and under Wine the automatic run
  // sometimes sat in the event loop for ever after its window had closed.
  QObject::connect(&form, &zarn::UpdaterWindow::closed, &app, &QCoreApplication::quit);
  form.show();
  return app.exec();
}
