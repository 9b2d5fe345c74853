// What a continued run keeps of a text file of records (ContinuedFile.h), from a file whose
// records run past the restart's time: the header and the records up to that time (and how many),
// CR LF or LF; the lines of a record that spans lines (Tecplot zones, blocks whose time stands
// alone on their first line); nothing of a record written half (its last line without its end,
// a block of fewer lines than the writer's), of what closes the file or of a file that is empty;
// a file of another header kept aside; a header that counts its records, judged by its writer;
// before a first record of the restart's time, the kept record of that time; and the refusal of
// a file that would lack records before the restart's time.
//
// The earlier file stays as it was until the file that goes on with it holds what it held: a
// continued run killed in between leaves it whole.
#include "KORVcore/ContinuedFile.h"
#include "KORVcore/OutputTextFile.h"
#include "KORVcore/OutputsOnHold.h"

#include "FailureReport.h"
#include "ReporterTestSupport.h"
#include "ProcessRun.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace Korvella {
namespace {

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The files of the folder but its hidden ones (the lock of the output claims).
std::size_t filesIn(const std::string& folder) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    count += entry.path().filename().string().front() == '.' ? 0 : 1;
  return count;
}

// What the file that goes on with `kept` holds, closed at once.
std::string continuedText(const std::string& path, ContinuedFile& kept) {
  OutputTextFile file;
  EXPECT_TRUE(file.open(path, kept));
  file.close();
  return korv::testing::readTextFile(path);
}

TEST(ContinuedFile, KeepsTheHeaderAndTheRecordsUpToTheRestartsTime) {
  const std::string folder = korv::testing::testFolder();
  const std::string header = "# time[s] \tvolume\n";
  const auto block = [](std::size_t, std::size_t lines) { return lines == 3; };
  const struct Case {
    const char* what;
    std::string text;  // the file the earlier run left
    RecordRules rules;
    std::optional<std::string> kept;  // none: written anew
    std::size_t records = 0;          // those kept
  } cases[] = {
      {"rows", header + "0 \t1\n10 \t2\n20 \t3\n30 \t4\n", {leadingTime}, header + "0 \t1\n10 \t2\n20 \t3\n", 3},
      {"CR LF rows", "# time[s] \tvolume\r\n0 \t1\r\n20 \t3\r\n30 \t4\r\n", {leadingTime},
       "# time[s] \tvolume\r\n0 \t1\r\n20 \t3\r\n", 2},
      {"a row of the time written with 8 digits", header + "0 \t1\n20.000001 \t3\n30 \t4\n", {leadingTime},
       header + "0 \t1\n20.000001 \t3\n", 2},
      {"the run time closing the file", header + "0 \t1\n20 \t3\n\n# Run Time of the simulation= 2 sec\n",
       {leadingTime}, header + "0 \t1\n20 \t3\n", 2},
      {"a row after the time written half", header + "0 \t1\n10 \t2\n20 \t3\n30 \t", {leadingTime},
       header + "0 \t1\n10 \t2\n20 \t3\n", 3},
      {"blocks of lines", "Start State:\nA 1\n\ntime_[s]:\t10\nA 2\n\ntime_[s]:\t20\nA 3\n\ntime_[s]:\t30\nA 4\n\n",
       {labelledTime("time_[s]:"), true}, "Start State:\nA 1\n\ntime_[s]:\t10\nA 2\n\ntime_[s]:\t20\nA 3\n\n", 2},
      {"a block after the time of fewer lines than the writer's",
       "Start State:\nA 1\n\ntime_[s]:\t10\nA 2\n\ntime_[s]:\t20\nA 3\n\ntime_[s]:\t30\nA 4\n",
       {labelledTime("time_[s]:"), true, 0.0, block}, "Start State:\nA 1\n\ntime_[s]:\t10\nA 2\n\ntime_[s]:\t20\nA 3\n\n",
       2},
      {"Tecplot zones, their titles quoted or padded",
       "TITLE = \"t\"\nZONE T=\"0\", I=1\n1\n\nZONE T=\"        20 \", I= 1\n2\n\nZONE T=\"30\" , N = 1\n3\n",
       {labelledTime("ZONE T=\""), true}, "TITLE = \"t\"\nZONE T=\"0\", I=1\n1\n\nZONE T=\"        20 \", I= 1\n2\n\n", 2},
      {"blocks whose time stands alone, their lines led by names that are numbers",
       "// diagram\n10\n20\t1\t2\n\n20\n30\t1\t2\n\n30\n10\t1\t2\n\n", {loneTime, true},
       "// diagram\n10\n20\t1\t2\n\n20\n30\t1\t2\n\n", 2},
      {"an empty file", "", {leadingTime}, std::nullopt},
      {"a header written half", "# time[s] \tvol", {leadingTime}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string path = folder + "/records.dat";
    writeFile(path, c.text);
    std::optional<ContinuedFile> continued = ContinuedFile::keep(path, 20.0, c.rules.spanLines ? "" : header, c.rules);
    EXPECT_EQ(continued.has_value(), c.kept.has_value()) << c.what;
    EXPECT_EQ(korv::testing::readTextFile(path), c.text) << c.what << ": kept, the file is left as it is";
    if (!continued) continue;
    EXPECT_EQ(continued->records(), c.records) << c.what;
    EXPECT_EQ(continuedText(path, *continued), *c.kept) << c.what;
    EXPECT_FALSE(std::filesystem::exists(path + ".old")) << c.what;
  }
}

// A file of other columns, or of none, is kept under a new name, with a warning naming both, and
// written anew; a second continue keeps it aside once.
TEST(ContinuedFile, AFileOfAnotherLayoutIsKeptAside) {
  const std::string folder = korv::testing::testFolder();
  const std::string path = folder + "/balance.dat";
  for (const std::string& text : {std::string("# time[s] \twater_vol[m3]\n0 \t1\n300 \t2\n"), std::string("0 \t1\n10 \t2\n")}) {
    std::filesystem::remove(path + ".old");
    writeFile(path, text);
    for (int twice = 0; twice < 2; ++twice) {
      ::testing::internal::CaptureStderr();
      EXPECT_FALSE(ContinuedFile::keep(path, 300.0, "# time[s] \twater_vol[m3] \twater_made_by_repair[m3]\n",
                                       {leadingTime}));
      const std::string warning = Korvella::test::unwrapped(::testing::internal::GetCapturedStderr());
      EXPECT_NE(warning.find("'" + path + "'"), std::string::npos) << warning;
      EXPECT_NE(warning.find("it is kept as '" + path + ".old'"), std::string::npos) << warning;
    }
    EXPECT_EQ(korv::testing::readTextFile(path + ".old"), text);
    EXPECT_FALSE(std::filesystem::exists(path + ".old.1")) << "kept aside once";
    OutputTextFile anew;
    ASSERT_TRUE(anew.open(path));
    anew << "# new\n";
    anew.close();
    EXPECT_EQ(korv::testing::readTextFile(path + ".old"), text) << "the kept file is not the new one";
  }
  // Another file of that layout later: beside the first.
  writeFile(path, "0 \t7\n");
  ::testing::internal::CaptureStderr();
  ContinuedFile::keep(path, 300.0, "# t\n", {leadingTime});
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(korv::testing::readTextFile(path + ".old.1"), "0 \t7\n");
}

// A header whose first line counts the records (and which differs so from run to run) is judged
// by the writer's rule: the file of this writer's other lines is kept, another written anew.
TEST(ContinuedFile, AHeaderThatCountsItsRecordsIsJudgedByItsWriter) {
  const std::string path = korv::testing::testFolder() + "/movie.inp";
  const auto afterCount = [](const std::string& held) { return held.substr(held.find('\n') + 1) == "mesh\n"; };
  const struct {
    std::string text;
    std::optional<std::string> kept;
  } cases[] = {{"7 \nmesh\nt= 10\nt= 20\nt= 30\n", "7 \nmesh\nt= 10\nt= 20\n"},
               {"3 \nmesh\nt= 10\n", "3 \nmesh\nt= 10\n"},
               {"7 \nother mesh\nt= 10\n", std::nullopt}};
  for (const auto& c : cases) {
    writeFile(path, c.text);
    ::testing::internal::CaptureStderr();
    std::optional<ContinuedFile> continued = ContinuedFile::keep(path, 20.0, afterCount, {labelledTime("t="), true});
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(continued.has_value(), c.kept.has_value()) << c.text;
    if (continued) {
      EXPECT_EQ(continuedText(path, *continued), *c.kept) << c.text;
    }
  }
}

TEST(ContinuedFile, AWriterStartingAnewAtTheRestartsTimeReplacesItsRecord) {
  const std::string folder = korv::testing::testFolder();
  const std::string path = folder + "/records.dat";
  for (const double first : {20.0, 30.0}) {
    writeFile(path, "# t\n0 \t1\n10 \t2\n20 \t3\n30 \t4\n");
    std::optional<ContinuedFile> continued = ContinuedFile::keep(path, 20.0, "# t\n", {leadingTime});
    ASSERT_TRUE(continued);
    OutputTextFile file;
    ASSERT_TRUE(file.open(path, *continued));
    continued->beforeRecord(first);
    EXPECT_EQ(continued->records(), first == 20.0 ? 2u : 3u) << first;
    continued->beforeRecord(0.0);  // once only
    file << first << " \t9\n";
    file.close();
    EXPECT_EQ(korv::testing::readTextFile(path),
              first == 20.0 ? "# t\n0 \t1\n10 \t2\n20 \t9\n" : "# t\n0 \t1\n10 \t2\n20 \t3\n30 \t9\n")
        << first;
  }
}

// The file that goes on with the kept records is written beside the earlier one, which keeps its
// name until the new file holds as many bytes as its whole records (its closing part and a
// record written half count not): a continued run killed before leaves the earlier file whole.
TEST(ContinuedFile, TheEarlierFileStaysUntilTheContinuedOneHoldsWhatItHeld) {
  const std::string folder = korv::testing::testFolder();
  const std::string path = folder + "/volume.dat";
  const std::string earlier = "# t\n0 \t1\n10 \t2\n20 \t3\n30 \t4\n\n# Run Time of the simulation= 2 sec\n";
  writeFile(path, earlier);
  std::optional<ContinuedFile> continued = ContinuedFile::keep(path, 10.0, "# t\n", {leadingTime, false, 10.0});
  ASSERT_TRUE(continued);
  OutputTextFile file;
  ASSERT_TRUE(file.open(path, *continued));
  for (const char* row : {"20 \t3\n", "30 \t"}) {
    file << row;
    file.written();
    EXPECT_EQ(korv::testing::readTextFile(path), earlier) << "after " << row;
  }
  file << "4\n";
  file.written();
  EXPECT_EQ(korv::testing::readTextFile(path), "# t\n0 \t1\n10 \t2\n20 \t3\n30 \t4\n");
  file << "40 \t5\n";
  file.written();
  EXPECT_EQ(korv::testing::readTextFile(path), "# t\n0 \t1\n10 \t2\n20 \t3\n30 \t4\n40 \t5\n") << "written on";
  file.close();
  EXPECT_EQ(filesIn(folder), 1u) << "no file beside it";

  // A continued run that ends before: its file takes the name when it closes.
  writeFile(path, earlier);
  continued = ContinuedFile::keep(path, 10.0, "# t\n", {leadingTime});
  OutputTextFile shorter;
  ASSERT_TRUE(shorter.open(path, *continued));
  shorter << "20 \t3\n";
  shorter.written();
  EXPECT_EQ(korv::testing::readTextFile(path), earlier);
  shorter.close();
  EXPECT_EQ(korv::testing::readTextFile(path), "# t\n0 \t1\n10 \t2\n20 \t3\n");
}

// A file whose records would leave a gap before the restart's time is refused naming it: a row of
// its schedule missing before that time, or the record of that time written half (a first run
// killed while it wrote it); while outputs are on hold all such files are named at the release,
// and nothing of the folder is changed.
TEST(ContinuedFile, AFileThatWouldLackRecordsBeforeTheRestartsTimeIsRefused) {
  const std::string folder = korv::testing::testFolder();
  const std::string path = folder + "/volume.dat", torn = folder + "/river_out.dat";
  const std::string rows = "# t\n0 \t1\n10 \t2\n20 \t3\n", blocks = "time_[s]:\t10\nA 2\nB 2\ntime_[s]:\t20\nA 3\n";
  const RecordRules everyTen{leadingTime, false, 10.0};
  const RecordRules twoSections{labelledTime("time_[s]:"), true, 0.0, [](std::size_t, std::size_t lines) { return lines == 3; }};
  writeFile(path, rows);
  writeFile(torn, blocks);
  EXPECT_TRUE(ContinuedFile::keep(path, 30.0, "# t\n", {leadingTime, false, 30.0})) << "no record due before 30 s";
  EXPECT_TRUE(ContinuedFile::keep(path, 30.0, "# t\n", everyTen)) << "the record of 30 s follows";
  EXPECT_NE(korv::testing::failureReport([&] { ContinuedFile::keep(path, 40.0, "# t\n", everyTen); })
                .find("'" + path + "' (its records end at 20 s, before 40 s)"),
            std::string::npos);
  EXPECT_NE(korv::testing::failureReport([&] { ContinuedFile::keep(torn, 20.0, "", twoSections); })
                .find("'" + torn + "' (its record of 20 s was written only in part)"),
            std::string::npos);
  EXPECT_TRUE(ContinuedFile::keep(torn, 10.0, "", twoSections)) << "the block written half lies after 10 s";

  const std::string report = korv::testing::failureReport([&] {
    OutputsOnHold hold;
    std::optional<ContinuedFile> first = ContinuedFile::keep(path, 40.0, "# t\n", everyTen);
    std::optional<ContinuedFile> second = ContinuedFile::keep(torn, 20.0, "", twoSections);
    OutputTextFile a, b;
    ASSERT_TRUE(a.open(path, *first));
    ASSERT_TRUE(b.open(torn, *second));
    a << "40 \t5\n";
    a.close();
    hold.release();
  });
  EXPECT_NE(report.find("cannot go on with these output files, '" + path + "' (its records end at 20 s, before "
                        "40 s) and '" + torn + "' (its record of 20 s was written only in part): each would be left "
                        "without records"),
            std::string::npos)
      << report;
  EXPECT_EQ(korv::testing::readTextFile(path), rows);
  EXPECT_EQ(korv::testing::readTextFile(torn), blocks);
  EXPECT_EQ(filesIn(folder), 2u) << "nothing left beside them";
}

// A writer that counts its records (times of 4 digits, alike around the restart's time) keeps as
// many as its restart counted; a file that holds fewer whole ones is refused naming it.
TEST(ContinuedFile, AWriterThatCountsItsRecordsKeepsThatMany) {
  const std::string folder = korv::testing::testFolder();
  const std::string path = folder + "/CS01Sink.txt";
  const std::string header = "            Time [s]            Q [m3/s]\n";
  const std::string rows = header + "  2.16e+04  1\n  2.16e+04  2\n  2.16e+04  3\n";
  const struct {
    const char* what;
    std::string text;
    std::size_t count;
    std::string kept;     // empty: refused
    std::string refusal;  // what the refusal says of the file
  } cases[] = {
      {"two of three", rows, 2, header + "  2.16e+04  1\n  2.16e+04  2\n", ""},
      {"none", rows, 0, header, ""},
      {"more than it holds", rows, 4, "", "(it holds 3 of the 4 records its run had written by 21600 s)"},
      {"the last written half", rows + "  2.16e+04  ", 4, "", "(its record of 21600 s was written only in part)"},
  };
  for (const auto& c : cases) {
    writeFile(path, c.text);
    if (c.kept.empty()) {
      EXPECT_NE(korv::testing::failureReport([&] { ContinuedFile::keepFirst(path, c.count, 21600.0, header, {leadingTime}); })
                    .find("'" + path + "' " + c.refusal),
                std::string::npos)
          << c.what;
      EXPECT_EQ(korv::testing::readTextFile(path), c.text) << c.what;
      continue;
    }
    std::optional<ContinuedFile> continued = ContinuedFile::keepFirst(path, c.count, 21600.0, header, {leadingTime});
    ASSERT_TRUE(continued) << c.what;
    EXPECT_EQ(continued->records(), c.count) << c.what;
    EXPECT_EQ(continuedText(path, *continued), c.kept) << c.what;
  }
}

}  // namespace
}  // namespace Korvella
