// Conversions, text helpers (also the UTF-8 check and the names that become file names),
// interval tests, the row sort, sleeping, the exchange of a file with its twin and the
// temporaries killed runs left, and the OpenMP set-up.
#include "FailureReport.h"
#include "KORVcore/KorvTools.h"
#include "OutputClaims.h"
#include "ProcessRun.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include <omp.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace KORVtools;

TEST(KorvTools, NumbersToTextAndBack) {
  // Six significant digits are kept, so 1234567 loses its last digit and a number does not always
  // survive the way to text and back.
  EXPECT_EQ(toString(9.81), "9.81");
  EXPECT_EQ(toString(1e-6), "1e-06");
  EXPECT_EQ(toString(1234567.0), "1.23457e+06");
  EXPECT_EQ(toString(-42), "-42");
  // The number of decimals arrives as a double and is cut, not rounded: 2.9 means two decimals,
  // where three would give 3.142.
  EXPECT_EQ(toStringFixed(3.14159, 2.9), "3.14");
  EXPECT_EQ(toStringFixed(2.0, 0.0), "2");

  struct Case {
    const char* text;
    int integer;
    double real;
  };
  const Case cases[] = {
      {"", 0, 0.0},       {"abc", 0, 0.0},      {"  17", 17, 17.0}, {"12ab", 12, 12.0},
      {"3.9", 3, 3.9},    {"3.5e2x", 3, 350.0}, {".5", 0, 0.5},     {"5.", 5, 5.0},
      {"-7 8", -7, -7.0}, {"\t+2", 2, 2.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toInt(c.text), c.integer) << c.text;
    EXPECT_DOUBLE_EQ(toDouble(c.text), c.real) << c.text;
  }
}

TEST(KorvTools, ReadWholeTakesOnlyCompleteNumbers) {
  struct Case {
    const char* text;
    std::errc result;
    double value;  // 99 when unchanged
  };
  const Case reals[] = {
      {"2.5", std::errc(), 2.5},
      {"+1e3", std::errc(), 1000.0},
      {"-0.5", std::errc(), -0.5},
      {"1.", std::errc(), 1.0},
      {"1e+", std::errc::invalid_argument, 99},
      {"-", std::errc::invalid_argument, 99},
      {"+-1", std::errc::invalid_argument, 99},
      {"2.5 ", std::errc::invalid_argument, 99},
      {"inf", std::errc::invalid_argument, 99},
      {"nan", std::errc::invalid_argument, 99},
      {"1e999", std::errc::result_out_of_range, 99},
      {"", std::errc::invalid_argument, 99},
  };
  for (const Case& c : reals) {
    double value = 99;
    EXPECT_EQ(readWhole(c.text, value), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  // Integers do not take the leading plus that reals do. 2147483648 is 2^31, one more than a
  // 32-bit int holds, and is reported as out of range rather than as malformed.
  const Case integers[] = {
      {"-12", std::errc(), -12},
      {"+3", std::errc::invalid_argument, 99},
      {"3.0", std::errc::invalid_argument, 99},
      {"2147483648", std::errc::result_out_of_range, 99},
  };
  for (const Case& c : integers) {
    int value = 99;
    EXPECT_EQ(readWhole(c.text, value), c.result) << c.text;
    EXPECT_EQ(value, static_cast<int>(c.value)) << c.text;
  }
}

TEST(KorvTools, ParseBoolAcceptsExactlyFourWords) {
  for (const char* yes : {"true", "1", "on", "yes"}) EXPECT_TRUE(parseBool(yes)) << yes;
  // Anything else is silently false, including other capitals and surrounding blanks, so a
  // mistyped "yes" switches an option off without an error.
  for (const char* no : {"", "True", "YES", "Yes", " true", "yes ", "2", "off", "false"})
    EXPECT_FALSE(parseBool(no)) << no;
}

TEST(KorvTools, SplitTrimAndCase) {
  using Pieces = std::vector<std::string>;
  // Each character of the first argument is a separator by itself, and runs of them produce no
  // empty pieces. Text without content therefore gives an empty list, not a list with one empty
  // string.
  EXPECT_EQ(splitString(" ,", ",, one ,,  two ,"), (Pieces{"one", "two"}));
  EXPECT_EQ(splitString(" ", ""), Pieces{});
  EXPECT_EQ(splitString(" ", "   "), Pieces{});
  EXPECT_EQ(splitString(";", "a"), (Pieces{"a"}));

  struct Case {
    const char* text;
    const char* trimmed;
  };
  // Only blanks and tabs are trimmed; line breaks stay, and so do blanks inside the text.
  const Case cases[] = {
      {" ", ""}, {"", ""}, {"\t \t", ""}, {" \ta b\t ", "a b"}, {"\na\n", "\na\n"}, {"x", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(trim(c.text), c.trimmed) << '"' << c.text << '"';

  // Only ASCII letters change case. The bytes of the umlaut have to pass through untouched, or the
  // UTF-8 text would break.
  EXPECT_EQ(toUpperCase("Weir_1 ä"), "WEIR_1 ä");
  EXPECT_EQ(toLowerCase("UPSTREAM-Z9"), "upstream-z9");
}

TEST(KorvTools, FirstNonUtf8ByteFindsWhatIsNotWellFormed) {
  struct Case {
    std::string text;
    std::size_t expected;
    const char* what;
  };
  const std::size_t none = std::string::npos;
  // The result is the index where the faulty sequence starts, not of the byte that breaks it: in
  // the last row the third byte is wrong but the answer is 0. npos means well formed.
  const Case cases[] = {
      {"", none, "empty"},
      {"plain river_01.dat", none, "ASCII"},
      {"Fl\xc3\xbc\x73s \xe2\x82\xac \xf0\x9f\x8c\x8a", none, "two, three and four bytes"},
      {"r\x80.dat", 1, "a lone continuation byte"},
      {"ab\xc3", 2, "a sequence cut at the end"},
      {"\xc0\xaf", 0, "an overlong '/'"},
      {"\xe0\x80\xaf", 0, "an overlong three-byte form"},
      {"x\xed\xa0\x80", 1, "a surrogate"},
      {"\xf4\x90\x80\x80", 0, "beyond U+10FFFF"},
      {"\xf5\x80\x80\x80", 0, "a lead byte that is never used"},
      {"\xe2\x82x", 0, "a sequence broken by ASCII"},
  };
  for (const Case& c : cases) EXPECT_EQ(firstNonUtf8Byte(c.text), c.expected) << c.what;
}

TEST(KorvTools, PlainFileNamePartsStayInTheirFolder) {
  // Dots inside a name and non-ASCII letters are fine. Refused are the empty name, "..", both
  // kinds of slash and control characters, as these could lead out of the folder or spoil the
  // name.
  for (const char* plain : {"CS1", "QP84.600", "km_12-3", "Fl\xc3\xbc\x73s"})
    EXPECT_TRUE(isPlainFileNamePart(plain)) << plain;
  for (const char* escaping : {"", "../x", "..", "a/b", "/tmp/x", "a\\b", "a\tb", "a\x7f"})
    EXPECT_FALSE(isPlainFileNamePart(escaping)) << escaping;
}

TEST(KorvTools, RealIntervalsMustShareMoreThanAnEndPoint) {
  struct Case {
    double a1, a2, b1, b2;
    bool real;
  };
  // Intervals that only touch, [0,1] and [1,2], do not overlap as reals, but one of zero length
  // strictly inside another, [1,1] in [0,2], does.
  const Case cases[] = {
      {0, 1, 1, 2, false}, {1, 2, 0, 1, false}, {0, 2, 1, 3, true}, {0, 3, 1, 2, true},
      {0, 1, 2, 3, false}, {0, 2, 1, 1, true},  {0, 2, 0, 2, true}, {1, 2, 0, 3, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(intervalsOverlap(c.a1, c.a2, c.b1, c.b2), c.real)
        << c.a1 << " " << c.a2 << " " << c.b1 << " " << c.b2;
  // Integer arguments select another overload in which the ends belong to the interval, so 0..1
  // and 1..2 share the 1. The type of the arguments thus decides the result.
  EXPECT_TRUE(intervalsOverlap(0, 1, 1, 2));
  EXPECT_FALSE(intervalsOverlap(0, 1, 2, 3));
  EXPECT_TRUE(intervalsOverlap(2, 3, 0, 5));
}

TEST(KorvTools, ReversedIntervalIsAnInternalError) {
  // Both overloads demand ordered ends. The failure text quotes the violated condition, which
  // tells which of the two intervals was reversed.
  EXPECT_TRUE(korv::testing::failsWith([&] { intervalsOverlap(2.0, 1.0, 0.0, 1.0); },
                                       "a1 <= a2, in file: "));
  EXPECT_TRUE(
      korv::testing::failsWith([&] { intervalsOverlap(0, 1, 3, 2); }, "b1 <= b2, in file: "));
}

using Row = std::array<int, 5>;

// The pointer array is local, so the callers see a result only because the sort moves the row
// contents and not just the pointers. No row length is passed, so the five columns of Row must
// agree with what sortRowsByColumn() moves.
void sortRows(std::vector<Row>& rows, int key) {
  std::vector<int*> pointers;
  for (Row& row : rows) pointers.push_back(row.data());
  sortRowsByColumn(rows.size(), pointers.data(), key);
}

TEST(KorvTools, RowSortOrdersByTheKeyAndMovesWholeRows) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(7);
  for (std::size_t n : {0, 1, 2, 7, 8, 9, 50, 1000, 20000}) {
    std::vector<Row> rows(n);
    int id = 0;
    // Columns 1 to 3 are all derived from one running id, so a row torn apart by the sort no
    // longer matches an original one. The key takes only the values 0 to 4, which gives many ties
    // in the larger sets.
    for (Row& row : rows) row = {int(random() % 97), id++, id * 2, id * 3, int(random() % 5)};
    std::vector<Row> expected = rows;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Row& a, const Row& b) { return a[4] < b[4]; });
    sortRows(rows, 4);
    ASSERT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      return a[4] < b[4];
    })) << n;
    // The order among equal keys is not required here, so both sides are brought into one full
    // order before they are compared.
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected) << n;  // the same rows, none torn apart
  }
}

TEST(KorvTools, RowSortKeepsEqualKeysInOrderInSmallRanges) {
  std::vector<Row> rows = {{3, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {3, 2, 0, 0, 0}, {1, 3, 0, 0, 0},
                           {2, 4, 0, 0, 0}, {1, 5, 0, 0, 0}, {3, 6, 0, 0, 0}};
  sortRows(rows, 0);
  std::vector<int> order;
  for (const Row& row : rows) order.push_back(row[1]);
  // Key 1 holds ids 1, 3, 5, key 2 holds 4 and key 3 holds 0, 2, 6, each group in its original
  // order.
  EXPECT_EQ(order, (std::vector<int>{1, 3, 5, 4, 0, 2, 6}));
}

TEST(KorvTools, SleepingLastsAtLeastOneMillisecond) {
  using Clock = std::chrono::steady_clock;
  auto lasts = [](auto action) {
    const auto start = Clock::now();
    action();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  // Even a request of zero gives up the processor for a millisecond, so a polling loop cannot
  // spin.
  EXPECT_GE(lasts([] { sleepMicroseconds(0); }), 0.001);
  EXPECT_GE(lasts([] { sleepMicroseconds(999); }), 0.001);
  // The bound is 2 ms and not 2.5 ms: only the whole milliseconds of the request are demanded.
  EXPECT_GE(lasts([] { sleepMicroseconds(2500); }), 0.002);
  EXPECT_GE(lasts([] { sleepSeconds(0.003); }), 0.003);
  const double before = getClockSeconds();
  sleepMicroseconds(5000);
  EXPECT_GE(getClockSeconds() - before, 0.004);
}

TEST(KorvTools, AnExchangeGivesEachFileTheOthersNameAndLeavesNoThirdOne) {
  const std::string folder = korv::testing::testFolder();
  // The twin lies in the same folder as the file, which the count of two entries below relies on.
  const std::string file = folder + "/r.cgns", twin = temporaryName(file);
  std::ofstream(file) << "old";
  std::ofstream(twin) << "new";
  ASSERT_TRUE(exchangeFiles(file, twin));
  EXPECT_EQ(korv::testing::readTextFile(file), "new");
  EXPECT_EQ(korv::testing::readTextFile(twin), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
  std::filesystem::remove(twin);
  // Without a twin the exchange reports false, keeps the file with its content and creates
  // nothing.
  EXPECT_FALSE(exchangeFiles(file, twin)) << "no twin";
  EXPECT_EQ(korv::testing::readTextFile(file), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

// The names of the files in the folder, but for the lock file of the writers' claims
// (OutputClaims.h).
std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != korv::outputClaimsFile) names.insert(entry.path().filename().string());
  return names;
}

// Each replacement keeps the file it replaces as the previous one; the temporary takes the name
// at once when nothing is there yet; a temporary that is missing changes neither.
TEST(KorvTools, AReplacementKeepsWhatItReplacesAsThePreviousFile) {
  const std::string folder = korv::testing::testFolder();
  const std::string file = folder + "/r_sedrestart.dat", previous = folder + "/r_sedrestart_previous.dat";
  const auto replaceBy = [&](const std::string& text) {
    // The stream is an unnamed object, closed at the end of this statement, so the text is
    // complete on disk before the replacement renames the file.
    std::ofstream(temporaryName(file)) << text;
    return replaceKeepingPrevious(file, previous);
  };
  ASSERT_EQ(replaceBy("0 s"), Replacement::written);
  EXPECT_EQ(namesIn(folder), std::set<std::string>{"r_sedrestart.dat"});
  // Only one generation is kept: after 0 s, 100 s and 200 s the previous file holds 100 s, and 0 s
  // is gone.
  for (const char* text : {"100 s", "200 s"}) ASSERT_EQ(replaceBy(text), Replacement::written);
  EXPECT_EQ(korv::testing::readTextFile(file), "200 s");
  EXPECT_EQ(korv::testing::readTextFile(previous), "100 s");
  EXPECT_EQ(namesIn(folder), (std::set<std::string>{"r_sedrestart.dat", "r_sedrestart_previous.dat"}));
  EXPECT_EQ(replaceKeepingPrevious(file, previous), Replacement::notWritten) << "no temporary";
  EXPECT_EQ(korv::testing::readTextFile(file), "200 s");
  EXPECT_EQ(korv::testing::readTextFile(previous), "100 s");
}

// Only the temporaries of processes that ended go: not this process's, not those of another
// that still runs (its parent), not another file's, not a name that merely looks alike.
TEST(KorvTools, TheTemporariesOfKilledRunsGoAndNothingElse) {
  const std::string folder = korv::testing::testFolder();
  const std::string file = folder + "/r.cgns";
  const std::string own = std::to_string(::getpid());
  const std::string running = std::to_string(::getppid());
  const pid_t child = ::fork();
  // _exit() ends the child at once, without the exit handlers and buffered output it inherited
  // from the test program.
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  // Waiting also reaps the child. Until then it would remain as a zombie whose process id still
  // exists, and its temporaries could pass for those of a running process.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string ended = std::to_string(child);
  // The number before ".tmp" must be a complete process id: "12a" and an empty one do not count.
  // Names with another stem, or with text after ".tmp", are not touched either, whatever their
  // number.
  const std::set<std::string> kept = {"r.cgns", "r.cgns." + own + ".tmp", "r.cgns.previous." + own + ".tmp",
                                      "r.cgns." + running + ".tmp", "r.cgns.bak", "r.cgns.12a.tmp", "r.cgns..tmp",
                                      "s.cgns.12.tmp", "xr.cgns.12.tmp", "r.cgns.12.tmp.bak"};
  const std::set<std::string> gone = {"r.cgns." + ended + ".tmp", "r.cgns.previous." + ended + ".tmp"};
  for (const auto& names : {kept, gone})
    for (const std::string& name : names) std::ofstream(folder + "/" + name) << name;
  removeLeftTemporaries(file);
  EXPECT_EQ(namesIn(folder), kept);

  // A family of files, a chain's restarts of every time: those of ended runs go, whatever time.
  const std::set<std::string> family = {"c_restart_0.dat." + ended + ".tmp", "c_restart_3600.dat." + ended + ".tmp",
                                        "c_restart_900.dat.previous." + ended + ".tmp"};
  // Next to the family stand a finished restart, a temporary of this process, one with another
  // extension and one with another prefix; these must survive.
  const std::set<std::string> beside = {"c_restart_900.dat", "c_restart_900.dat." + own + ".tmp",
                                        "c_restart_900.txt." + ended + ".tmp", "d_restart_900.dat." + ended + ".tmp"};
  for (const auto& names : {family, beside})
    for (const std::string& name : names) std::ofstream(folder + "/" + name) << name;
  removeLeftTemporaries(folder + "/c_restart_", ".dat");
  // The second call must also leave alone what the first one kept, so the expectation is the union
  // of both sets.
  std::set<std::string> expected = kept;
  expected.insert(beside.begin(), beside.end());
  EXPECT_EQ(namesIn(folder), expected);
}

class OpenMPSetup : public Korvella::test::SettingsGuard {};

TEST_F(OpenMPSetup, ReportsTheThreadCount) {
  using Korvella::test::consoleOf;
  EXPECT_EQ(consoleOf([] { setupOpenMP(1); }).out,
            "-> OpenMP: Computation is executed sequentially\n");
  // The setting is checked in the OpenMP runtime as well as in the message, since the text alone
  // would not show that it took effect.
  EXPECT_EQ(omp_get_max_threads(), 1);
  EXPECT_EQ(consoleOf([] { setupOpenMP(3); }).out,
            "-> OpenMP: Computation is executed in parallel using 3 threads\n");
  EXPECT_EQ(omp_get_max_threads(), 3);
  // A request of 0 means as many threads as there are processors. The expected text depends on the
  // machine, and with a single processor it is the sequential message.
  const int processors = omp_get_num_procs();
  const std::string text = processors > 1
                               ? "in parallel using " + std::to_string(processors) + " threads"
                               : std::string("sequentially");
  EXPECT_EQ(consoleOf([] { setupOpenMP(0); }).out,
            "-> OpenMP: Computation is executed " + text + "\n");
}

}  // namespace
