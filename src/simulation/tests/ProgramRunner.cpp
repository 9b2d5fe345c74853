/*
 * Gives a test its own folder and starts built programs inside it, so relative file names in their
 * arguments resolve there.
 */
#include "ProgramRunner.h"

#include "ProcessRun.h"
#include "TestFolder.h"

#include <filesystem>

namespace simulation::testing {

std::string freshFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(KORV_TEST_TMP) / "simulation" / name;
  // A failed test leaves its folder behind, so old results must go first; reusing a name wipes the
  // earlier folder.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  korv::testing::removeWhenPassed(folder.string());
  return folder.string();
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder, const std::function<void(int)>& whileRunning) {
  korv::testing::ProcessOptions options;
  options.workingFolder = folder;
  options.whileRunning = whileRunning;
  // The folder is passed twice: as working directory and for the captured output, where tests poll
  // stdout.txt during the run.
  return korv::testing::runProcess(std::string(KORV_BIN_DIR) + "/" + program, arguments, folder,
                                   options);
}

}  // namespace simulation::testing
