// The reporter's wrap rule, levels, thread prefix, error exit and the two assertion forms.
#include "KORVcore/Assertions.h"
#include "KORVcore/MessageReporter.h"
#include "ReporterTestSupport.h"

#include <omp.h>

#include <regex>
#include <vector>

namespace {

using Korvella::getMessageReporter;
using Korvella::getSettings;
using Korvella::MessageReporter;
using Korvella::test::anyWrap;
using Korvella::test::consoleOf;

class Reporter : public Korvella::test::SettingsGuard {};

TEST(ReporterWrap, LinesBreakAfterTheLastBlankWithThreeBlanksIndent) {
  const std::string longWord(80, 'a');
  const std::string first40 = std::string(40, 'b');
  const std::string rest79 = std::string(79, 'c');
  const std::string withBlankAt40 = first40 + " " + rest79;  // 120 characters
  const std::string twoCuts =
      std::string(50, 'x') + " " + std::string(50, 'y') + " " + std::string(50, 'z');
  struct Case {
    std::string text;
    std::string wrapped;
  };
  const Case cases[] = {
      {"", ""},
      {"short text", "short text"},
      {longWord, longWord},
      {withBlankAt40, first40 + " \n   " + rest79},
      {"ends in a line feed\n", "ends in a line feed\n   "},
      {"one\ntwo\nthree", "one\n   two\n   three"},
      {"\nleading", "\n   leading"},
      {twoCuts,
       std::string(50, 'x') + " \n   " + std::string(50, 'y') + " \n   " + std::string(50, 'z')},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageReporter::wrapText(c.text), c.wrapped) << c.text;
}

TEST_F(Reporter, LevelsAgainstVerbosityThree) {
  getSettings().verbosity = 3;
  struct Case {
    int level;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {-1, "", "\nWARNING -> text\n"},
      {0, "", "\nWARNING -> text\n"},
      {2, "", "\nWARNING -> text\n"},
      {3, "-> text\n", ""},
      {4, "", ""},
      {5, "", ""},
  };
  for (const Case& c : cases) {
    const auto console = consoleOf([&] { getMessageReporter().report(c.level, "text"); });
    EXPECT_EQ(console.out, c.out) << c.level;
    EXPECT_EQ(console.err, c.err) << c.level;
  }
  getSettings().verbosity = 4;
  EXPECT_EQ(consoleOf([] { getMessageReporter().report(4, "detail"); }).out, "-> detail\n");
  getSettings().verbosity = 1;
  EXPECT_EQ(consoleOf([] { getMessageReporter().report(2, "quiet"); }).err, "");
}

TEST_F(Reporter, InformationOfAWorkerThreadCarriesItsNumber) {
  const auto console = consoleOf([] {
    getMessageReporter().report(3, "outside");
    omp_set_dynamic(0);
#pragma omp parallel num_threads(4)
    {
      if (omp_get_thread_num() == 2) getMessageReporter().report(3, "from two");
#pragma omp barrier
      if (omp_get_thread_num() == 0) getMessageReporter().report(3, "from master");
    }
  });
  EXPECT_EQ(console.out, "-> outside\n[T2]: -> from two\n-> from master\n");
}

// Outside the death-test macro: a pragma inside a macro argument would span the whole macro.
void reportErrorOnTheLastOfFourThreads() {
  omp_set_dynamic(0);
#pragma omp parallel num_threads(4)
  if (omp_get_thread_num() == omp_get_num_threads() - 1)
    getMessageReporter().report(1, "raised in a parallel region");
}

TEST_F(Reporter, ErrorEndsTheProcessWithExitCodeOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(getMessageReporter().report(1, "the mesh has no nodes"), ::testing::ExitedWithCode(1),
              "\nERROR -> the mesh has no nodes\n");
  EXPECT_EXIT(reportErrorOnTheLastOfFourThreads(), ::testing::ExitedWithCode(1),
              "ERROR -> raised in a parallel region");
}

TEST_F(Reporter, ErrorStopLineGoesToTheOutputStream) {
  getSettings().continueOnError = true;
  const auto console = consoleOf([] { getMessageReporter().report(1, ""); });
  EXPECT_EQ(console.err, "\nERROR -> \n");
  EXPECT_EQ(console.out, "Simulation stopped due to error(s).\n");
}

TEST_F(Reporter, ListenersHearErrorsThatDoNotEndTheRun) {
  // A reporter of its own: listeners are never removed from the process-wide one.
  MessageReporter reporter;
  std::vector<std::pair<int, std::string>> heard;
  reporter.addListener([&](int code, const std::string& text) { heard.emplace_back(code, text); });
  getSettings().continueOnError = true;
  getSettings().runName = "run7";
  consoleOf([&] {
    reporter.report(1, "outside a region");
    reporter.report(2, "a warning is not heard");
    omp_set_dynamic(0);
#pragma omp parallel num_threads(2)
    {
#pragma omp master
      reporter.report(1, "inside a region");
    }
    reporter.fatal("broken");
  });
  const decltype(heard) expected = {{0, "outside a region"},
                                    {-1, "inside a region"},
                                    {-1, "For detailed information see 'run7.err' file."}};
  EXPECT_EQ(heard, expected);
}

TEST_F(Reporter, FatalWithoutListenersWritesTwoConsoleLines) {
  const auto console = consoleOf([] { getMessageReporter().fatal("x > 0"); });
  EXPECT_EQ(console.out, "A fatal error occured!\n");
  EXPECT_EQ(console.err, "\nEXCEPTION -> x > 0\n");
}

TEST(Assertions, TextNamesConditionSourceLineVersionAndBuild) {
  const std::string text = Korvella::assertionText("timeStep > 0.0", "", "Domain.cpp", 42);
  EXPECT_TRUE(std::regex_match(
      text, std::regex(R"(timeStep > 0\.0, in file: Domain\.cpp on line 42, Version: v4\.2\.0, )"
                       R"(compiled at: [A-Z][a-z]{2} [ 0-9]\d \d{4}, \d\d:\d\d:\d\d)")))
      << text;
  EXPECT_EQ(Korvella::assertionText("a", "own message", "f", 1)
                .rfind("own message, in file: f on line 1", 0),
            0u);
}

TEST(Assertions, InternalAssertionAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(KORVMD_ASSERT(1 + 1 == 3, ""),
               anyWrap("EXCEPTION -> 1 \\+ 1 == 3, in file: .*MessageReporterTest\\.cpp on line "
                       "[0-9]+, Version: v4\\.2\\.0, compiled at: "));
}

TEST_F(Reporter, InputCheckIsALevelOneError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT((void)KORVMD_INPUT_CHECK(false, "bad file"), ::testing::ExitedWithCode(1),
              anyWrap("ERROR -> bad file, in file: .*MessageReporterTest\\.cpp on line [0-9]+, "
                      "Version: v4\\.2\\.0"));
  getSettings().continueOnError = true;
  bool held = true;
  const auto console = consoleOf([&] { held = KORVMD_INPUT_CHECK(2 < 1, ""); });
  EXPECT_FALSE(held);
  EXPECT_EQ(console.err.rfind("\nERROR -> 2 < 1, in file: ", 0), 0u) << console.err;
  EXPECT_TRUE(KORVMD_INPUT_CHECK(1 < 2, "not built"));
}

}  // namespace
