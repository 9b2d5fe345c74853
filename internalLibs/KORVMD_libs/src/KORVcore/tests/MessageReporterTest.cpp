// The reporter's wrap rule, levels, thread prefix, the error's exception, the assertion and the
// input check.
#include "FailureReport.h"
#include "KORVcore/Assertions.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/RegionFailure.h"
#include "KorvException.h"
#include "ReporterTestSupport.h"

#include <omp.h>

#include <memory>
#include <regex>
#include <thread>
#include <vector>

namespace {

using Korvella::getMessageReporter;
using Korvella::getSettings;
using Korvella::MessageReporter;
using Korvella::test::anyWrap;
using Korvella::test::consoleOf;

// Tests on this fixture may set verbosity or continueOnError freely: SettingsGuard copies the
// process-wide settings as the fixture is built and puts them back in TearDown. Tests that change
// no setting use plain TEST instead.
class Reporter : public Korvella::test::SettingsGuard {};

TEST(ReporterWrap, LinesBreakAfterTheLastBlankWithThreeBlanksIndent) {
  const std::string longWord(80, 'a');
  const std::string first40 = std::string(40, 'b');
  const std::string rest79 = std::string(79, 'c');
  // 40 + 1 + 79 characters with a single blank: the cut falls after it, so the blank stays at the
  // end of the first line and the 79 characters follow whole behind the indent.
  const std::string withBlankAt40 = first40 + " " + rest79;  // 120 characters
  // 152 characters that need two cuts: after the first one, the remaining 101 characters are still
  // too long, so the rule has to be applied again to the rest.
  const std::string twoCuts =
      std::string(50, 'x') + " " + std::string(50, 'y') + " " + std::string(50, 'z');
  struct Case {
    std::string text;
    std::string wrapped;
  };
  // Line feeds already in the text get the indent too, even where nothing follows: a final line
  // feed ends up with three blanks behind it. A word of 80 characters without a blank has no place
  // to break and stays whole.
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
  // Level 1 is missing here because it is the error, which can raise instead of printing. Levels
  // below 1 come out as warnings just as level 2 does, and only the level equal to the verbosity
  // goes to the output stream.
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
  // Warnings obey the verbosity as well: level 2 is above 1, so nothing is shown.
  getSettings().verbosity = 1;
  EXPECT_EQ(consoleOf([] { getMessageReporter().report(2, "quiet"); }).err, "");
}

TEST_F(Reporter, InformationOfAWorkerThreadCarriesItsNumber) {
  const auto console = consoleOf([] {
    getMessageReporter().report(3, "outside");
    // Without this the runtime may grant fewer than four threads, and there might be no thread 2
    // to write its line.
    omp_set_dynamic(0);
#pragma omp parallel num_threads(4)
    {
      // The barrier after this line makes thread 2 finish its message before the master writes, so
      // the expected text has one fixed order. The master's line carries no prefix, just as
      // outside a region.
      if (omp_get_thread_num() == 2) getMessageReporter().report(3, "from two");
#pragma omp barrier
      if (omp_get_thread_num() == 0) getMessageReporter().report(3, "from master");
    }
  });
  EXPECT_EQ(console.out, "-> outside\n[T2]: -> from two\n-> from master\n");
}

TEST_F(Reporter, AnErrorTravelsAsTheFramesException) {
  EXPECT_EQ(
      korv::testing::failureReport([] { getMessageReporter().report(1, "the mesh has no nodes"); }),
      " -> the mesh has no nodes\n");
  // Raised on the last of four threads, carried out of the region.
  const std::string report = korv::testing::failureReport([] {
    // An exception must not leave an OpenMP region, or the program terminates. The guard therefore
    // keeps it on the thread that threw, and rethrow hands it to the caller once the loop has
    // joined.
    Korvella::RegionFailure failure;
    omp_set_dynamic(0);
#pragma omp parallel for num_threads(4) schedule(static)
    // The static schedule deals four iterations to four threads one each, in order, so i == 3
    // belongs to the last thread.
    for (int i = 0; i < 4; ++i)
      failure.guard([i] {
        if (i == 3) getMessageReporter().report(1, "raised in a parallel region");
      });
    failure.rethrow();
  });
  EXPECT_EQ(report, " -> raised in a parallel region\n");
}

// Within the work of a run an error raises also where errors are shown and the run goes on: on
// the thread of the scope, and in a parallel region while a scope lives; on another thread
// outside regions (the window's own work) it is shown and returns.
TEST_F(Reporter, AnErrorWithinARunScopeRaisesAlsoWhereErrorsContinue) {
  // With this setting an error is normally shown and the call returns, so an exception below can
  // only come from the living scope.
  getSettings().continueOnError = true;
  const auto raised = [](const char* text) {
    return korv::testing::failureReport([text] { getMessageReporter().report(1, text); });
  };
  {
    // The scope lives on the test's thread until the closing brace; the two threads started below
    // do not own it.
    const MessageReporter::RunScope scope;
    EXPECT_EQ(raised("on the thread"), " -> on the thread\n");
    std::string elsewhere;
    // The region is opened by a thread without a scope of its own: a scope living elsewhere in the
    // process is enough for its workers to raise.
    std::thread other([&] {
      elsewhere = korv::testing::failureReport([] {
        Korvella::RegionFailure failure;
        omp_set_dynamic(0);
#pragma omp parallel for num_threads(4) schedule(static)
        for (int i = 0; i < 4; ++i)
          failure.guard([i] {
            if (i == 3) getMessageReporter().report(1, "in a region of another thread");
          });
        failure.rethrow();
      });
    });
    // The join has to come before the check, as the thread writes the string captured by
    // reference.
    other.join();
    EXPECT_EQ(elsewhere, " -> in a region of another thread\n");
    Korvella::test::Console shown;
    // Here the error must return: an exception leaving a thread's function would terminate the
    // whole test program.
    std::thread host([&] { shown = consoleOf([] { getMessageReporter().report(1, "the host's"); }); });
    host.join();
    EXPECT_EQ(shown.err, "\nERROR -> the host's\n");
  }
  EXPECT_EQ(consoleOf([] { getMessageReporter().report(1, "after the scope"); }).err,
            "\nERROR -> after the scope\n");
}

TEST_F(Reporter, ErrorStopLineGoesToTheOutputStream) {
  getSettings().continueOnError = true;
  // An empty message still gets its prefix and line feed, and the closing line goes to the other
  // stream.
  const auto console = consoleOf([] { getMessageReporter().report(1, ""); });
  EXPECT_EQ(console.err, "\nERROR -> \n");
  EXPECT_EQ(console.out, "Simulation stopped due to error(s).\n");

  // A program that runs no simulation closes its errors without that line.
  MessageReporter converter;
  converter.setErrorClosingLine("");
  const auto quiet = consoleOf([&] { converter.report(1, "bad tag"); });
  EXPECT_EQ(quiet.err, "\nERROR -> bad tag\n");
  EXPECT_EQ(quiet.out, "");
  // With false as second argument the closing line is left out even by the shared reporter, which
  // wrote it above.
  EXPECT_EQ(consoleOf([] { getMessageReporter().showError("summary", false); }).out, "");
}

TEST_F(Reporter, ListenersHearErrorsThatDoNotEndTheRunUntilRemoved) {
  // A reporter of its own keeps these listeners, which capture locals by reference, off the
  // process-wide one.
  MessageReporter reporter;
  std::vector<std::pair<int, std::string>> heard;
  const int listener =
      reporter.addListener([&](int code, const std::string& text) { heard.emplace_back(code, text); });
  int otherCalls = 0;
  const int other = reporter.addListener([&](int, const std::string&) { ++otherCalls; });
  getSettings().continueOnError = true;
  consoleOf([&] {
    reporter.report(1, "outside a region");
    reporter.report(2, "a warning is not heard");
    omp_set_dynamic(0);
#pragma omp parallel num_threads(2)
    {
#pragma omp master
      reporter.report(1, "inside a region");
    }
  });
  // The code tells where the error arose: 0 outside a parallel region, -1 inside one. Only the
  // master reports in the region, so there is one entry for it, whatever the number of threads.
  const decltype(heard) expected = {{0, "outside a region"}, {-1, "inside a region"}};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(otherCalls, 2);

  reporter.removeListener(listener);
  reporter.removeListener(listener + other + 100);  // unknown: ignored
  consoleOf([&] { reporter.report(1, "after the removal"); });
  EXPECT_EQ(heard, expected);
  // Two errors before the removal and one after it: removing one listener, or an unknown number,
  // leaves the other registered.
  EXPECT_EQ(otherCalls, 3);
}

// Within a time loop a warning of one kind (its text but for the numbers) is shown ten times,
// then counted: a console interval reports the repeats since the last one, the end of the loop
// every counted kind with its total. Another kind, and warnings outside a loop, show as before.
TEST_F(Reporter, ARepeatedWarningIsShownTenTimesThenCounted) {
  // Each call of a series carries another number, 200, 201 and so on, so the texts differ while
  // their kind stays the same.
  const auto warn = [](int times, const std::string& what) {
    for (int i = 0; i < times; ++i)
      getMessageReporter().report(2, what + " exceeded " + std::to_string(200 + i) + " m/s");
  };
  const auto occurrences = [](const std::string& console, const std::string& text) {
    // The wrap could split the searched text over two lines, so it is undone before counting.
    const std::string plain = Korvella::test::unwrapped(console);
    std::size_t count = 0;
    for (std::size_t at = plain.find(text); at != std::string::npos; at = plain.find(text, at + 1)) ++count;
    return count;
  };
  const std::string outflow = "The outflow velocity";
  // Held by pointer so that its end can be brought about inside a captured action: the closing
  // totals are written when it is destroyed.
  auto limit = std::make_unique<MessageReporter::RepeatLimit>();
  const auto loop = consoleOf([&] {
    omp_set_dynamic(0);
#pragma omp parallel for num_threads(4) schedule(static)
    // Four threads with 1000 warnings each make 4000 of one kind; ten are shown across all threads
    // together, which leaves 3990 to be counted.
    for (int i = 0; i < 4; ++i) warn(1000, outflow);
    warn(3, "The inflow velocity");
  });
  const auto intervals = consoleOf([&] {
    // The first call reports the 3990, the second has nothing new and stays silent, and the third
    // reports the 5 that came in between, 4005 in all. That makes two lines.
    getMessageReporter().reportRepeatedWarnings();
    getMessageReporter().reportRepeatedWarnings();  // nothing came since
    warn(5, outflow);
    getMessageReporter().reportRepeatedWarnings();
  });
  const auto end = consoleOf([&] { limit.reset(); });
  const auto after = consoleOf([&] { warn(12, outflow); });

  EXPECT_EQ(occurrences(loop.err, "WARNING -> The outflow velocity exceeded "), 10u);
  EXPECT_EQ(occurrences(loop.err, "WARNING -> The inflow velocity exceeded "), 3u);
  EXPECT_EQ(occurrences(loop.err, "WARNING -> The warning above came 10 times. Its further repeats are "
                                  "not shown: their number follows at the console output and at the "
                                  "end of the run."),
            1u);
  EXPECT_EQ(occurrences(intervals.err, "WARNING -> "), 2u) << intervals.err;
  // The searched text stops after the first digit, so any number from 200 to 299 in the quoted
  // warning matches.
  EXPECT_EQ(occurrences(intervals.err, "WARNING -> Repeated 3990 times since the last report (4000 times "
                                       "in all), not shown: The outflow velocity exceeded 2"),
            1u);
  EXPECT_EQ(occurrences(intervals.err, "WARNING -> Repeated 5 times since the last report (4005 times in "
                                       "all), not shown: The outflow velocity exceeded 2"),
            1u);
  // One line only: 4005 - 10 = 3995 were not shown. The inflow kind came three times, all of them
  // shown, and so gets no total.
  EXPECT_EQ(occurrences(end.err, "WARNING -> "), 1u) << end.err;
  EXPECT_EQ(occurrences(end.err, "WARNING -> Came 4005 times in all, 3995 of them not shown: The outflow "
                                 "velocity exceeded 2"),
            1u);
  // Twelve is more than the ten a loop would let through, which shows that the limit ended with
  // its object.
  EXPECT_EQ(occurrences(after.err, "WARNING -> The outflow velocity exceeded "), 12u);
}

TEST(Assertions, AFailedAssertionIsTheFramesException) {
  // Searching backwards from position 0 can only match at the start, so this compares the
  // beginning of the report and leaves the line number open.
  EXPECT_EQ(korv::testing::failureReport([] {
              KORV_ASSERT(1 + 1 == 3, "KORVcore/Test", "");
            }).rfind(" -> 1 + 1 == 3, in file: KORVcore/Test on line ", 0),
            0u);
}

TEST_F(Reporter, InputCheckIsALevelOneError) {
  // A message names the input; the program's source is no business of the user's.
  EXPECT_EQ(korv::testing::failureReport([] { (void)KORVMD_INPUT_CHECK(false, "bad file"); }), " -> bad file\n");
  getSettings().continueOnError = true;
  // Starts as true, so that the false checked below must come from the check itself, which returns
  // here because errors continue.
  bool held = true;
  const auto console = consoleOf([&] { held = KORVMD_INPUT_CHECK(2 < 1, ""); });
  EXPECT_FALSE(held);
  // A bare condition is a developer's text: it keeps where it stands.
  EXPECT_EQ(console.err.rfind("\nERROR -> 2 < 1, in file: ", 0), 0u) << console.err;
  EXPECT_TRUE(KORVMD_INPUT_CHECK(1 < 2, "not built"));
}

}  // namespace
