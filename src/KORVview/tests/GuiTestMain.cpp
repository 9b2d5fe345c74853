// The main of the window tests: one QApplication for all of them, on the display of the
// virtual X server that CTest starts around the program. As in the program's window mode, an
// error report does not end the process.
#include "GuiCommon.h"

#include "KORVcore/Settings.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  Korvella::getSettings().continueOnError = true;
  QApplication application(argc, argv);
  Korvella::registerGuiResources();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
