// The main of the window tests: one QApplication for all of them, on the display of the
// virtual X server that CTest starts around the program. As in the program's window mode, an
// error report does not end the process, the run's log files name the program's version, and
// the engine runs the kinds of KRv4_desktop.
#include "Banner.h"
#include "GuiCommon.h"

#include "EngineKinds.h"
#include "KORVcore/Settings.h"
#include "KORVcore/StandardRedirector.h"
#include "KORVrun/DomainKinds.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  Korvella::getSettings().continueOnError = true;
  KORVtools::getConsoleRedirectors().logVersion = Korvella::desktopVersionText;
  korv::registerEngineKinds(Korvella::registeredKinds());
  QApplication application(argc, argv);
  Korvella::registerGuiResources();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
