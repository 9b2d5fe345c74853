// An output text file that flushes and checks every record: a file that does not take it
// (/dev/full opens and takes nothing, as a full disk) is the error naming it, at the end of the
// record and at the close; one that could not be opened checks nothing (its opener says what is
// lost); a moved one keeps its name.
#include "FailureReport.h"
#include "KORVcore/OutputTextFile.h"
#include "ProcessRun.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

using Korvella::OutputTextFile;

const std::string fullDisk = "/dev/full";

TEST(OutputTextFile, ARecordTheFileDoesNotTakeIsTheErrorNamingIt) {
  const struct {
    const char* what;
    std::function<void()> write;
  } cases[] = {
      {"the end of a record",
       [] {
         OutputTextFile file;
         ASSERT_TRUE(file.open(fullDisk));
         file << "0 1.5\n";
         file.written();
       }},
      {"the close",
       [] {
         OutputTextFile file;
         ASSERT_TRUE(file.open(fullDisk));
         file << "0 1.5\n";
         file.close();
       }},
      {"another stream",
       [] {
         std::ofstream file(fullDisk);
         file << "0 1.5\n";
         Korvella::requireWritten(file, fullDisk);
       }},
  };
  for (const auto& c : cases)
    EXPECT_EQ(korv::testing::failureReport(c.write),
              " -> The file '/dev/full' could not be written completely: the disk may be full, or the file larger "
              "than the system allows. Program cannot continue.\n")
        << c.what;
}

TEST(OutputTextFile, AFileThatTakesItsRecordsOrWasNeverOpenedGoesOn) {
  const std::string folder = korv::testing::testFolder();
  OutputTextFile file;
  ASSERT_TRUE(file.open(folder + "/rows.dat"));
  file << "0 1.5\n";
  file.written();
  EXPECT_EQ(korv::testing::readTextFile(folder + "/rows.dat"), "0 1.5\n") << "flushed";
  OutputTextFile moved(std::move(file));
  EXPECT_EQ(moved.path(), folder + "/rows.dat");
  moved << "1 2.5\n";
  moved.close();
  moved.close();
  EXPECT_EQ(korv::testing::readTextFile(folder + "/rows.dat"), "0 1.5\n1 2.5\n");

  OutputTextFile lost;
  EXPECT_FALSE(lost.open(folder + "/no/such/folder.dat"));
  lost << "0 1.5\n";
  lost.written();
  lost.close();
}

}  // namespace
