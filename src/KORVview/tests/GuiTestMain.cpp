// The main of the window tests: one QApplication for all of them, on the display of the
// virtual X server that CTest starts around the program.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
