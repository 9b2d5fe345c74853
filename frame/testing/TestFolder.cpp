/*
 * Gives the running GoogleTest case a folder of its own and deletes it once the case has passed.
 * testFolder empties the folder at the case's first call and registers it with removeWhenPassed,
 * whose listener acts when the case ends. Both need a running case, as current_test_info() is null
 * outside one.
 */
#include "TestFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace korv::testing {

namespace {

// The suite writes hundreds of runs: their files would fill the disk of a test machine.
class PassedFolderRemover : public ::testing::EmptyTestEventListener {
public:
  PassedFolderRemover(const ::testing::TestInfo* test, std::string folder)
      : test_(test), folder_(std::move(folder)) {}

  void OnTestEnd(const ::testing::TestInfo& info) override {
    // The listener stays in the list for later cases, so it has to react to its own alone.
    if (&info != test_ || !info.result()->Passed()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

private:
  const ::testing::TestInfo* test_;
  std::string folder_;
};

}  // namespace

void removeWhenPassed(const std::string& folder) {
  ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
  // The listener list owns what is appended.
  tests.listeners().Append(new PassedFolderRemover(tests.current_test_info(), folder));
}

std::string testFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info->name();
  for (char& c : test)
    if (c == '/') c = '_';  // parameterised cases
  const std::filesystem::path folder = std::filesystem::path(KORV_TEST_TMP) / info->test_suite_name() /
                                       (test + "_" + std::to_string(getpid()));
  // Remembers the case last served, so that its further calls keep the files already written and
  // add no second listener.
  static const ::testing::TestInfo* emptiedFor = nullptr;
  if (emptiedFor != info) {
    std::filesystem::remove_all(folder);
    removeWhenPassed(folder.string());
    emptiedFor = info;
  }
  std::filesystem::create_directories(folder);
  return folder.string();
}

}  // namespace korv::testing
