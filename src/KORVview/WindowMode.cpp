#include "WindowMode.h"

#include "GuiCommon.h"
#include "InputMainGeo1D.h"

#include "KORVcore/Settings.h"
#include "KORVcore/StandardRedirector.h"

#include <QApplication>

namespace Korvella {

int runWindowMode(int argc, char** argv) {
  getSettings().continueOnError = true;
  QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QApplication application(argc, argv);
  registerGuiResources();
  KORVtools::getConsoleRedirectors().setConsoleEcho(false);
  KorvQTGridEdit& window = KorvQTGridEdit::getInstance();
  showMainWindow(window);
  window.raise();
  return application.exec();
}

}  // namespace Korvella
