/*
 * Sets up the Qt application and hands control to its event loop, whose exit code becomes the
 * return value. The main windows are shared instances obtained through getInstance().
 */
#include "WindowMode.h"

#include "GuiCommon.h"
#include "InputMainGeo1D.h"
#include "KorvQTView.h"

#include "KORVcore/Settings.h"
#include "KORVcore/StandardRedirector.h"

#include <QApplication>

namespace Korvella {

int runWindowMode(int argc, char** argv, const std::string& commandFile) {
  getSettings().continueOnError = true;
  // Qt honours this attribute only when it is set before the application object is constructed.
  QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QApplication application(argc, argv);
  registerGuiResources();
  KORVtools::getConsoleRedirectors().setConsoleEcho(false);
  if (commandFile.empty()) {
    KorvQTGridEdit& window = KorvQTGridEdit::getInstance();
    showMainWindow(window);
    window.raise();
  } else {
    KorvQTView& window = KorvQTView::getInstance();
    // The window gets its command file before it is shown and before the editor is opened on it.
    window.setCommandFile(commandFile);
    showMainWindow(window);
    window.showCommandFileEditor();
    window.raise();
  }
  return application.exec();
}

}  // namespace Korvella
