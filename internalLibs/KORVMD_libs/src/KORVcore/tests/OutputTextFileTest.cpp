// An output text file that flushes and checks every record: a file that does not take it
// (/dev/full opens and takes nothing, as a full disk) is the error naming it, at the end of the
// record and at the close; one that could not be opened checks nothing (its opener says what is
// lost) and says why; a moved one keeps its name. It replaces the earlier file of its name only
// once it may: a file of records at once or with the release of a hold, a file written in one go
// when it closes, never one whose writing failed or whose run did not start.
#include "FailureReport.h"
#include "KORVcore/OutputTextFile.h"
#include "KORVcore/OutputsOnHold.h"
#include "ProcessRun.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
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
              " -> The file '/dev/full' could not be written completely (is the disk full, or the file larger "
              "than the system allows?). Program cannot continue.\n")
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
  EXPECT_EQ(lost.failure(), "No such file or directory");
  lost << "0 1.5\n";
  lost.written();
  lost.close();
}

// The names of the folder's files but its hidden ones (the lock of the output claims).
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().front() != '.') names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What the earlier file of the name holds at each moment of a new file's life, and what stays;
// the same where the name is a symbolic link to a file on another disk (a folder here), which
// stays the user's link, the file it names written through it.
TEST(OutputTextFile, ANewFileTakesThePlaceOfTheEarlierOneOnlyWhenItMay) {
  namespace fs = std::filesystem;
  const std::string folder = korv::testing::testFolder();
  const std::string path = folder + "/out.dat";
  const std::string disk = folder + "/disk";
  const std::string earlier = "earlier\n";
  const struct Case {
    const char* what;
    OutputTextFile::Kind kind;
    bool held;       // while the outputs are on hold
    bool released;   // the hold released before the file closes
    const char* open;    // what the name holds while the file is open
    const char* closed;  // once the file is closed (and the hold gone)
  } cases[] = {
      {"records", OutputTextFile::Kind::records, false, false, "1\n", "1\n2\n"},
      {"records, held and released", OutputTextFile::Kind::records, true, true, "earlier\n", "1\n2\n"},
      {"records, held and dropped", OutputTextFile::Kind::records, true, false, "earlier\n", "earlier\n"},
      {"a file in one go", OutputTextFile::Kind::whole, false, false, "earlier\n", "1\n2\n"},
      {"a file in one go, held and dropped", OutputTextFile::Kind::whole, true, false, "earlier\n", "earlier\n"},
  };
  for (const bool linked : {false, true})
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (linked ? ", the name a link" : "");
      fs::remove_all(disk);
      fs::remove(path);
      if (linked) {
        fs::create_directories(disk);
        fs::create_symlink(disk + "/out.dat", path);
      }
      std::ofstream(path, std::ios::trunc) << earlier;
      {
        std::optional<Korvella::OutputsOnHold> hold;
        if (c.held) hold.emplace();
        OutputTextFile file;
        ASSERT_TRUE(file.open(path, c.kind)) << what;
        file << "1\n";
        file.written();
        if (c.released) {
          EXPECT_EQ(korv::testing::readTextFile(path), c.open) << what;
          hold->release();
          EXPECT_EQ(korv::testing::readTextFile(path), "1\n") << what << ": released";
        } else {
          EXPECT_EQ(korv::testing::readTextFile(path), c.open) << what;
        }
        file << "2\n";
        file.close();
      }
      EXPECT_EQ(korv::testing::readTextFile(path), c.closed) << what;
      EXPECT_EQ(fs::is_symlink(path), linked) << what;
      const std::vector<std::string> left = linked ? std::vector<std::string>{"disk", "out.dat"} : std::vector<std::string>{"out.dat"};
      EXPECT_EQ(filesIn(folder), left) << what << ": nothing left beside it";
      if (linked) {
        EXPECT_EQ(filesIn(disk), std::vector<std::string>{"out.dat"}) << what;
      }
    }
}

// A file whose writing failed (a file-size limit, as a full disk) leaves the earlier one as it was.
TEST(OutputTextFile, AFileThatCouldNotBeWrittenLeavesTheEarlierOne) {
  const std::string folder = korv::testing::testFolder();
  const std::string path = folder + "/table.dat";
  std::ofstream(path, std::ios::trunc) << "earlier\n";
  {
    const korv::testing::FileSizeLimit limit(4096);
    OutputTextFile file;
    ASSERT_TRUE(file.open(path, OutputTextFile::Kind::whole));
    file << std::string(5000, 'x') << '\n';
    EXPECT_FALSE(file.closeQuietly());
  }
  EXPECT_EQ(korv::testing::readTextFile(path), "earlier\n");
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"table.dat"});
}

// A CR LF file counts, cuts and reads back the bytes of the file, line ends as two.
TEST(OutputTextFile, ACrLfFileEditsItsBytes) {
  const std::string path = korv::testing::testFolder() + "/data.sol";
  Korvella::CrLfFile file;
  ASSERT_TRUE(file.open(path));
  file << "count    \nTS 0\t1\n1.5\nENDDS\n";
  EXPECT_EQ(file.size(), 31u);
  EXPECT_EQ(file.lastBytes(7), "ENDDS\r\n");
  ASSERT_TRUE(file.dropLastBytes(7));
  file << "TS 0\t2\n2.5\nENDDS\n";
  ASSERT_TRUE(file.overwriteAt(0, "2"));
  file.close();
  EXPECT_EQ(korv::testing::readTextFile(path), "2ount    \r\nTS 0\t1\r\n1.5\r\nTS 0\t2\r\n2.5\r\nENDDS\r\n");
}

}  // namespace
