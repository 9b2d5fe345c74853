// What a continued run keeps of a text file of records (ContinuedFile.h), from a file whose
// records run past the restart's time: the header and the records up to that time (and how many),
// CR LF or LF; the lines of a record that spans lines (Tecplot zones, blocks whose time stands
// alone on their first line); nothing of a record written half, of what closes the file or of a
// file of another header or none; a header that counts its records, judged by its writer; and,
// before a first record of the restart's time, the kept record of that time.
#include "KORVcore/ContinuedFile.h"

#include "ProcessRun.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace Korvella {
namespace {

TEST(ContinuedFile, KeepsTheHeaderAndTheRecordsUpToTheRestartsTime) {
  const std::string folder = korv::testing::testFolder();
  const std::string header = "# time[s] \tvolume\n";
  const struct Case {
    const char* what;
    std::string text;  // the file the earlier run left
    RecordTime recordTime;
    bool spanning;
    std::optional<std::string> kept;  // none: written anew
    std::size_t records = 0;          // those kept
  } cases[] = {
      {"rows", header + "0 \t1\n10 \t2\n20 \t3\n30 \t4\n", leadingTime, false, header + "0 \t1\n10 \t2\n20 \t3\n", 3},
      {"CR LF rows", "# time[s] \tvolume\r\n0 \t1\r\n20 \t3\r\n30 \t4\r\n", leadingTime, false,
       "# time[s] \tvolume\r\n0 \t1\r\n20 \t3\r\n", 2},
      {"a row of the time written with 8 digits", header + "0 \t1\n20.000001 \t3\n30 \t4\n", leadingTime, false,
       header + "0 \t1\n20.000001 \t3\n", 2},
      {"the run time closing the file", header + "0 \t1\n20 \t3\n\n# Run Time of the simulation= 2 sec\n", leadingTime,
       false, header + "0 \t1\n20 \t3\n", 2},
      {"a row written half", header + "0 \t1\n10 \t2\n20 \t", leadingTime, false, header + "0 \t1\n10 \t2\n", 2},
      {"blocks of lines", "Start State:\nA 1\n\ntime_[s]:\t10\nA 2\n\ntime_[s]:\t20\nA 3\n\ntime_[s]:\t30\nA 4\n\n",
       labelledTime("time_[s]:"), true, "Start State:\nA 1\n\ntime_[s]:\t10\nA 2\n\ntime_[s]:\t20\nA 3\n\n", 2},
      {"Tecplot zones, their titles quoted or padded",
       "TITLE = \"t\"\nZONE T=\"0\", I=1\n1\n\nZONE T=\"        20 \", I= 1\n2\n\nZONE T=\"30\" , N = 1\n3\n",
       labelledTime("ZONE T=\""), true, "TITLE = \"t\"\nZONE T=\"0\", I=1\n1\n\nZONE T=\"        20 \", I= 1\n2\n\n", 2},
      {"blocks whose time stands alone, their lines led by names that are numbers",
       "// diagram\n10\n20\t1\t2\n\n20\n30\t1\t2\n\n30\n10\t1\t2\n\n", loneTime, true,
       "// diagram\n10\n20\t1\t2\n\n20\n30\t1\t2\n\n", 2},
      {"another header", "# time[s] \tdepth\n0 \t1\n", leadingTime, false, std::nullopt},
      {"no header", "0 \t1\n10 \t2\n", leadingTime, false, std::nullopt},
      {"an empty file", "", leadingTime, false, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string path = folder + "/records.dat";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    const std::optional<ContinuedFile> continued =
        ContinuedFile::keep(path, 20.0, c.spanning ? std::string() : header, c.recordTime, c.spanning);
    EXPECT_EQ(continued.has_value(), c.kept.has_value()) << c.what;
    EXPECT_EQ(korv::testing::readTextFile(path), c.kept ? *c.kept : c.text) << c.what << ": a file written anew is left to its writer";
    if (continued) {
      EXPECT_EQ(continued->records(), c.records) << c.what;
    }
  }
}

// A header whose first line counts the records (and which differs so from run to run) is judged
// by the writer's rule: the file of this writer's other lines is kept, another written anew.
TEST(ContinuedFile, AHeaderThatCountsItsRecordsIsJudgedByItsWriter) {
  const std::string path = korv::testing::testFolder() + "/movie.inp";
  const auto afterCount = [](const std::string& held) { return held.substr(held.find('\n') + 1) == "mesh\n"; };
  const struct {
    std::string text;
    bool continued;
    std::string left;
  } cases[] = {{"7 \nmesh\nt= 10\nt= 20\nt= 30\n", true, "7 \nmesh\nt= 10\nt= 20\n"},
               {"3 \nmesh\nt= 10\n", true, "3 \nmesh\nt= 10\n"},
               {"7 \nother mesh\nt= 10\n", false, "7 \nother mesh\nt= 10\n"}};
  for (const auto& c : cases) {
    std::ofstream(path, std::ios::trunc) << c.text;
    EXPECT_EQ(ContinuedFile::keep(path, 20.0, afterCount, labelledTime("t="), true).has_value(), c.continued) << c.text;
    EXPECT_EQ(korv::testing::readTextFile(path), c.left) << c.text;
  }
}

TEST(ContinuedFile, AWriterStartingAnewAtTheRestartsTimeReplacesItsRecord) {
  const std::string folder = korv::testing::testFolder();
  const std::string path = folder + "/records.dat";
  for (const double first : {20.0, 30.0}) {
    std::ofstream(path, std::ios::trunc) << "# t\n0 \t1\n10 \t2\n20 \t3\n30 \t4\n";
    std::optional<ContinuedFile> continued = ContinuedFile::keep(path, 20.0, "# t\n", leadingTime);
    ASSERT_TRUE(continued);
    std::ofstream appended(path, std::ios::app);
    continued->beforeRecord(first);
    EXPECT_EQ(continued->records(), first == 20.0 ? 2u : 3u) << first;
    continued->beforeRecord(0.0);  // once only
    appended << first << " \t9\n";
    appended.close();
    EXPECT_EQ(korv::testing::readTextFile(path),
              first == 20.0 ? "# t\n0 \t1\n10 \t2\n20 \t9\n" : "# t\n0 \t1\n10 \t2\n20 \t3\n30 \t9\n")
        << first;
  }
}

}  // namespace
}  // namespace Korvella
