// KRv4_desktop in its window mode as a child process on the display of the tests: its main
// window appears, nothing reaches the console once the windows are up, and closing the window
// ends the program with exit code 0.
#include "DesktopTestSupport.h"
#include "X11Windows.h"

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <thread>

namespace Korvella {
namespace {

using korv::testing::ProcessResult;

class WindowMode : public ::testing::Test, public test::DesktopFolder {
protected:
  // Runs KRv4_desktop, waits for a window whose title ends in `window`, notes the titles of
  // its windows and closes that one; a program that does not end within 20 s is killed.
  ProcessResult runAndClose(const std::vector<std::string>& arguments, const std::string& window) {
    return desktop(arguments, [&](int pid) {
      appeared = test::waitForWindow(pid, window, 30.0);
      titles = test::windowTitles(pid);
      if (appeared) test::closeWindow(pid, window);
      for (int i = 0; i < 400 && !test::windowTitles(pid).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (!test::windowTitles(pid).empty() || !appeared) ::kill(pid, SIGKILL);
    });
  }

  bool appeared = false;
  std::vector<std::string> titles;
};

TEST_F(WindowMode, WithoutArgumentsTheGridEditorOpensAndClosesWithExitCodeZero) {
  const ProcessResult result = runAndClose({}, "KORVELLA 1-D Grid File Editor");
  EXPECT_TRUE(appeared);
  EXPECT_EQ(titles, std::vector<std::string>{"KORVELLA 1-D Grid File Editor"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");  // the banner goes to no console in a window
}

}  // namespace
}  // namespace Korvella
