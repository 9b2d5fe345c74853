// A file written through the layer changes on the disk only at a flush, whole or not at all: a
// writer killed at any one of its writes (strace stops it there), or one that runs out of disk
// (a file-size limit), leaves the file as its last flush or the one it was in left it, never
// between; a new file takes its name only with its first flush; a journal that belongs to a file
// since replaced is refused naming both.
#include "StagedFile.h"
#include "TestFiles.h"

#include "ProcessRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using h5io::test::stageState;

// The last stage the writer reported flushed (-1: none).
int lastFlushed(const std::string& out) {
  std::istringstream lines(out);
  int stage = -1;
  for (std::string word; lines >> word;)
    if (word == "flushed") lines >> stage;
  return stage;
}

std::string folderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// The earlier file at path, for the writer to write over.
void prepareEarlier(const std::string& path) {
  fs::remove(path);
  h5io::test::writeEarlier(path);
}

// The files beside the one at path that begin with its name, but for the temporary of a new file
// that a killed writer left (which the next run removes).
std::vector<std::string> leftBeside(const std::string& path) {
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(fs::path(path).filename().string() + ".", 0) == 0 && entry.path().extension() != ".tmp")
      left.push_back(name);
  }
  return left;
}

TEST(H5ioCommits, AWriterKilledAtAnyWriteLeavesAWholeStage) {
  ASSERT_TRUE(korv::testing::straceInstalled()) << "strace is needed (scripts/install-deps.sh)";
  const std::string path = h5io::test::freshPath("staged.h5");
  prepareEarlier(path);
  const int writes = korv::testing::countWrites(KORV_STAGED_WRITER, {path}, folderOf(path));
  ASSERT_EQ(h5io::test::readState(path), stageState(h5io::test::stages - 1));
  ASSERT_GT(writes, 30);

  int journalsReplayed = 0;
  const std::string sealedJournal = path + "-sealed";
  for (int write = 1; write <= writes; ++write) {
    prepareEarlier(path);
    const korv::testing::ProcessResult killed = korv::testing::killAtWrite(write, KORV_STAGED_WRITER, {path}, folderOf(path));
    ASSERT_EQ(killed.exitCode, 128 + 9) << "write " << write << ": " << killed.err;
    const int flushed = lastFlushed(killed.out);
    // Killed in the moment of a flush, the writer left a sealed journal; at any other write the
    // library alone reads the file as it is.
    const bool sealed = fs::exists(path + ".journal") && fs::file_size(path + ".journal") > 0;
    journalsReplayed += sealed;
    if (sealed) fs::copy_file(path + ".journal", sealedJournal, fs::copy_options::overwrite_existing);
    if (!sealed && flushed >= 0)
      EXPECT_EQ(korv::testing::runProcess("/usr/bin/h5dump", {"-H", path}, folderOf(path)).exitCode, 0)
          << "killed at write " << write << ", before the layer opened the file";
    const h5io::test::State held = h5io::test::readState(path);
    EXPECT_TRUE(held == stageState(flushed) || held == stageState(flushed + 1))
        << "killed at write " << write << " of " << writes << " after stage " << flushed << ": " << held.size()
        << " datasets";
    // The opening above completed what the writer had sealed; the library alone reads the file.
    EXPECT_EQ(leftBeside(path), std::vector<std::string>{}) << "killed at write " << write;
    EXPECT_EQ(korv::testing::runProcess("/usr/bin/h5dump", {"-H", path}, folderOf(path)).exitCode, 0)
        << "killed at write " << write;
  }
  EXPECT_GT(journalsReplayed, 0) << "no kill fell into a flush";

  // A sealed journal beside another file of the name (the file replaced, or a journal put
  // beside the wrong file) fits it neither way: the opening refuses, naming both, and leaves
  // both as they are; without the journal the file reads as it stands.
  h5io::test::writeEarlier(path);
  fs::copy_file(sealedJournal, path + ".journal", fs::copy_options::overwrite_existing);
  const auto journalBytes = fs::file_size(path + ".journal");
  try {
    h5io::openFile(path, h5io::ReadOnly);
    ADD_FAILURE() << "a journal of another file was taken up";
  } catch (const h5io::FileRefused& refused) {
    EXPECT_EQ(std::string(refused.what()),
              "The journal '" + path + ".journal' beside the HDF5 file '" + path +
                  "' holds a flush that does not fit the file: the file was replaced or changed after the journal "
                  "was written, or the journal belongs to another file. Put back the file it belongs to, or "
                  "remove the journal to read the file as it stands.");
  }
  EXPECT_EQ(fs::file_size(path + ".journal"), journalBytes);
  fs::remove(path + ".journal");
  EXPECT_EQ(h5io::test::readState(path), stageState(-1));
}

TEST(H5ioCommits, AWriterOutOfDiskLeavesItsLastFlushAndSaysSo) {
  const std::string path = h5io::test::freshPath("staged.h5");
  for (const int kilobytes : {4, 30, 60, 90, 120, 150, 180, 240}) {
    prepareEarlier(path);
    const korv::testing::ProcessResult full = korv::testing::runProcess(
        "/bin/bash",
        {"-c", "trap '' XFSZ; ulimit -f " + std::to_string(kilobytes) + "; exec \"$0\" \"$@\"", KORV_STAGED_WRITER, path},
        folderOf(path));
    const int flushed = lastFlushed(full.out);
    if (flushed == h5io::test::stages - 1) {
      EXPECT_EQ(full.exitCode, 0) << kilobytes << " KiB: " << full.err;
    } else {
      EXPECT_EQ(full.exitCode, 1) << kilobytes << " KiB";
      EXPECT_NE(full.err.find("failed"), std::string::npos) << kilobytes << " KiB: " << full.err;
    }
    EXPECT_EQ(h5io::test::readState(path), stageState(flushed)) << kilobytes << " KiB, after stage " << flushed;
    EXPECT_EQ(leftBeside(path), std::vector<std::string>{}) << kilobytes << " KiB";
  }
}

TEST(H5ioCommits, ANewFileTakesItsNameWithItsFirstFlush) {
  const std::string path = h5io::test::freshPath("new.h5");
  h5io::test::writeEarlier(path);
  const h5io::File file = h5io::openFile(path, h5io::Truncate);
  const std::vector<double> mesh = h5io::test::meshValues();
  h5io::write(file, "/Mesh", mesh.data(), {h5io::test::stageRows, 3});
  h5io::writeString(file, "/kind", "later", h5io::Flush::later);
  EXPECT_EQ(h5io::test::readState(path), stageState(-1)) << "the earlier file until the flush";
  h5io::flush(file);
  EXPECT_EQ(h5io::test::readState(path), stageState(0));
  EXPECT_EQ(h5io::readString(file, "/kind"), "later");
  EXPECT_EQ(leftBeside(path), std::vector<std::string>{});
}

}  // namespace
