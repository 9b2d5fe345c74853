// A file written through the layer changes on the disk only at a flush, whole or not at all: a
// writer killed at any one of its writes (strace stops it there), or one that runs out of disk
// (a file-size limit), leaves the file as its last flush or the one it was in left it, never
// between; a new file takes its name only with its first flush, and one given up before it
// never; a journal that belongs to a file since replaced is refused naming both.
#include "StagedFile.h"
#include "TestFiles.h"

#include "ProcessRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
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
    if (!sealed && flushed >= 0) {
      EXPECT_EQ(korv::testing::runProcess("/usr/bin/h5dump", {"-H", path}, folderOf(path)).exitCode, 0)
          << "killed at write " << write << ", before the layer opened the file";
    }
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

using korv::testing::TracedCall;
using korv::testing::TracedFlush;
using korv::testing::flushesOf;

// A file's bytes, to see that a refused opening left it as it was.
std::string bytesOf(const std::string& path) { return korv::testing::readTextFile(path); }

// The staged writer's whole run traced: its writes, syncs, truncations, renames and unlinks.
std::vector<TracedCall> tracedStages(const std::string& path) {
  prepareEarlier(path);
  return korv::testing::traceCalls("pwrite64,fdatasync,fsync,ftruncate,rename,link,unlink", KORV_STAGED_WRITER,
                                   {path}, folderOf(path));
}

// A flush on the disk in order, as a power loss at any moment needs it: the objects the new state
// refers to before the journal that installs it, the sealed journal and its folder entry before
// the file is written, the file before the journal goes, a new file's content before it takes
// its name and the folder's entry after.
TEST(H5ioCommits, AFlushReachesTheDiskInOrder) {
  ASSERT_TRUE(korv::testing::straceInstalled()) << "strace is needed (scripts/install-deps.sh)";
  const std::string path = fs::weakly_canonical(h5io::test::freshPath("staged.h5")).string();
  const std::string journal = path + ".journal", folder = folderOf(path);
  const std::vector<TracedCall> calls = tracedStages(path);
  ASSERT_FALSE(calls.empty());
  const auto is = [&](std::size_t c, const char* name, const std::string& on) {
    return calls[c].name == name && calls[c].path == on;
  };
  // The first such call in [from, to), or to.
  const auto first = [&](std::size_t from, std::size_t to, const char* name, const std::string& on) {
    while (from < to && !is(from, name, on)) ++from;
    return from;
  };
  // The last change of the file (a write or truncation) before `before`.
  const auto lastChange = [&](std::size_t before, const std::string& on) {
    while (before-- > 0)
      if (is(before, "pwrite64", on) || is(before, "ftruncate", on)) return before;
    return calls.size();
  };
  const std::vector<TracedFlush> flushes = flushesOf(calls, path);
  EXPECT_GE(flushes.size(), 5u) << "every flush after the first writes into the flushed bytes";
  for (std::size_t f = 0; f < flushes.size(); ++f) {
    const std::string what = "flush " + std::to_string(f);
    const auto [begin, end, writes] = flushes[f];
    const std::size_t appended = lastChange(begin, path);
    ASSERT_LT(appended, begin) << what;
    EXPECT_LT(first(appended, begin, "fdatasync", path), begin) << what << ": the appended objects before the journal";
    const std::size_t sealed = lastChange(end, journal);
    const std::size_t applied = first(sealed, end, "pwrite64", path);
    ASSERT_LT(applied, end) << what << ": the flush writes the file";
    EXPECT_LT(first(sealed, applied, "fdatasync", journal), applied) << what << ": the journal before the file";
    EXPECT_LT(first(sealed, applied, "fsync", folder), applied) << what << ": the journal's folder entry before the file";
    EXPECT_LT(first(lastChange(end, path), end, "fdatasync", path), end) << what << ": the file before the journal goes";
  }
  int renames = 0;
  for (std::size_t c = 0; c < calls.size(); ++c) {
    if (calls[c].name != "rename" || calls[c].target != path) continue;
    const std::string& temporary = calls[c].path;
    EXPECT_LT(first(lastChange(c, temporary), c, "fdatasync", temporary), c) << "the new file before its name";
    const std::size_t next = first(c, calls.size(), "pwrite64", path);
    EXPECT_LT(first(c, next, "fsync", folder), next) << "the folder's entry after the rename";
    ++renames;
  }
  EXPECT_EQ(renames, 1);
}

// A writer killed in the moment of a flush (its journal sealed, the file written with none or a
// part of it), its folder then copied as users copy it: cp -a, cp -r, tar. Each copy, like the
// folder itself, reads with the flush completed, and the journal is gone.
TEST(H5ioCommits, AFolderCopiedAfterAKillInAFlushReadsWithTheFlush) {
  ASSERT_TRUE(korv::testing::straceInstalled()) << "strace is needed (scripts/install-deps.sh)";
  const std::string path = h5io::test::freshPath("killed/staged.h5");
  fs::create_directories(folderOf(path));
  // Killed at a flush's first write into the file, and at its last where it writes more than once.
  std::vector<int> kills;
  for (const TracedFlush& flush : flushesOf(tracedStages(path), path)) {
    kills.push_back(flush.writesIntoFile.front());
    if (flush.writesIntoFile.size() > 1) kills.push_back(flush.writesIntoFile.back());
  }
  ASSERT_GE(kills.size(), 5u);
  for (const int write : kills) {
    prepareEarlier(path);
    const korv::testing::ProcessResult killed = korv::testing::killAtWrite(write, KORV_STAGED_WRITER, {path}, folderOf(path));
    ASSERT_EQ(killed.exitCode, 128 + 9) << "write " << write << ": " << killed.err;
    ASSERT_TRUE(fs::exists(path + ".journal")) << "write " << write;
    const int stage = lastFlushed(killed.out) + 1;
    for (const std::string& copy : korv::testing::copiesAsUsersMakeThem(folderOf(path))) {
      const std::string what = copy + ", killed at write " + std::to_string(write);
      EXPECT_EQ(h5io::test::readState(copy + "/staged.h5"), stageState(stage)) << what;
      EXPECT_FALSE(fs::exists(copy + "/staged.h5.journal")) << what;
    }
  }
}

// The file at path as a writer killed at the first write of its third flush into the flushed
// bytes leaves it (a sealed journal beside it); the stage the journal completes.
int killedInAFlush(const std::string& path) {
  const std::vector<TracedFlush> flushes = flushesOf(tracedStages(path), path);
  EXPECT_GE(flushes.size(), 3u);
  if (flushes.size() < 3) return -1;
  prepareEarlier(path);
  const korv::testing::ProcessResult killed =
      korv::testing::killAtWrite(flushes[2].writesIntoFile.front(), KORV_STAGED_WRITER, {path}, folderOf(path));
  EXPECT_EQ(killed.exitCode, 128 + 9) << killed.err;
  EXPECT_TRUE(fs::exists(path + ".journal"));
  return lastFlushed(killed.out) + 1;
}

// Another program's hold on the file, as HDF5 takes it: shared by readers, whole by a writer.
class HeldFile {
public:
  HeldFile(const std::string& path, int lock) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_EQ(::flock(fd_, lock | LOCK_NB), 0) << path;
  }
  ~HeldFile() { ::close(fd_); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

private:
  int fd_;
};

// The message of the refusal to open the file at path for reading; empty when it opened.
std::string refusalOf(const std::string& path) {
  try {
    h5io::openFile(path, h5io::ReadOnly);
  } catch (const h5io::FileRefused& refused) {
    return refused.what();
  }
  return "";
}

// A journal that the opening cannot complete now is said, naming the file and the journal, and
// both stay as they are: while another program reads the file (it holds HDF5's shared lock), or
// where the file cannot be written. Once that has passed, the opening completes the flush.
TEST(H5ioCommits, AnOpeningThatCannotCompleteAJournalSaysWhyAndLeavesBoth) {
  ASSERT_TRUE(korv::testing::straceInstalled()) << "strace is needed (scripts/install-deps.sh)";
  const std::string path = h5io::test::freshPath("staged.h5");
  const int stage = killedInAFlush(path);
  const std::string file = bytesOf(path), journal = bytesOf(path + ".journal");
  const std::string pending = "The HDF5 file '" + path + "' lacks its last flush, which the journal '" + path +
                              ".journal' beside it holds (the program that wrote the file was killed in that moment), "
                              "and it cannot be completed now: ";
  {
    const HeldFile reader(path, LOCK_SH);
    EXPECT_EQ(refusalOf(path), pending + "another program has the file open (h5py, h5dump, ParaView, ...). Close it "
                                         "there and open the file again.");
  }
  EXPECT_EQ(bytesOf(path), file);
  EXPECT_EQ(bytesOf(path + ".journal"), journal);
  {
    // Not to be written: read-only for its owner, and (for the system's administrator, whom that
    // does not stop) immutable where the file system can make it so.
    fs::permissions(path, fs::perms::owner_read);
    const bool immutable = ::access(path.c_str(), W_OK) == 0 &&
                           korv::testing::runProcess("/usr/bin/chattr", {"+i", path}, folderOf(path)).exitCode == 0;
    const std::string refusal = ::access(path.c_str(), W_OK) == 0 ? "" : refusalOf(path);
    if (immutable) korv::testing::runProcess("/usr/bin/chattr", {"-i", path}, folderOf(path));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    if (refusal.empty()) GTEST_SKIP() << "the file stays writable here";
    EXPECT_EQ(refusal, pending + "the file cannot be written here (" + (immutable ? "Operation not permitted" : "Permission denied") +
                           "). Copy the file and its journal together into a folder where you may write, and open the copy.");
  }
  EXPECT_EQ(bytesOf(path), file);
  EXPECT_EQ(bytesOf(path + ".journal"), journal);
  EXPECT_EQ(h5io::test::readState(path), stageState(stage));
  EXPECT_FALSE(fs::exists(path + ".journal"));
}

// A file a writer holds (a running simulation holds HDF5's whole lock) is refused saying so and
// how to read it meanwhile; with HDF5's file locking off it reads as the writer's last flush left
// it, and in the moment of a flush (a sealed journal beside it) as that flush leaves it, the
// journal left to the writer.
TEST(H5ioCommits, AFileAWriterHoldsIsRefusedSayingHowToReadItMeanwhile) {
  ASSERT_TRUE(korv::testing::straceInstalled()) << "strace is needed (scripts/install-deps.sh)";
  const std::string path = h5io::test::freshPath("staged.h5");
  const int stage = killedInAFlush(path);
  const std::string journal = bytesOf(path + ".journal");
  const HeldFile writer(path, LOCK_EX);
  EXPECT_EQ(refusalOf(path), "The HDF5 file '" + path + "' is open in a program that writes it, a running simulation: "
                             "read it when the run has ended, or meanwhile with the environment variable "
                             "HDF5_USE_FILE_LOCKING=FALSE (it then reads the outputs the run has flushed so far).");
  // (The library reads the setting when it starts.)
  korv::testing::ProcessOptions unlocked;
  unlocked.extraEnvironment = {"HDF5_USE_FILE_LOCKING=FALSE"};
  const korv::testing::ProcessResult read =
      korv::testing::runProcess(KORV_STAGED_WRITER, {"read", path}, folderOf(path), unlocked);
  EXPECT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(read.out, "stage " + std::to_string(stage) + "\n");
  EXPECT_EQ(bytesOf(path + ".journal"), journal);
}

// Beside a file a live writer holds, the journal is that writer's, in the middle of its flush: an
// opening leaves it as it is, also while it is not sealed yet (the writer still writing it) and
// where it does not fit the file as it stands, and is refused as by the writer's lock. Once the
// writer is gone, a journal that is not sealed goes, and the file reads as its last flush left it.
TEST(H5ioCommits, AnOpeningLeavesTheJournalOfALiveWriterAlone) {
  ASSERT_TRUE(korv::testing::straceInstalled()) << "strace is needed (scripts/install-deps.sh)";
  const std::string path = h5io::test::freshPath("staged.h5");
  const int stage = killedInAFlush(path);
  const std::string sealed = bytesOf(path + ".journal"), file = bytesOf(path);
  const std::string heldByWriter = "The HDF5 file '" + path + "' is open in a program that writes it, a running "
                                   "simulation: read it when the run has ended, or meanwhile with the environment "
                                   "variable HDF5_USE_FILE_LOCKING=FALSE (it then reads the outputs the run has "
                                   "flushed so far).";
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a journal being written",
       [&] { std::ofstream(path + ".journal", std::ios::binary) << sealed.substr(0, sealed.size() - 1); }},
      {"a journal that does not fit the file", [&] {
         h5io::test::writeEarlier(path);
         std::ofstream(path + ".journal", std::ios::binary) << sealed;
       }},
  };
  for (const auto& c : cases) {
    c.make();
    const std::string journal = bytesOf(path + ".journal");
    {
      const HeldFile writer(path, LOCK_EX);
      EXPECT_EQ(refusalOf(path), heldByWriter) << c.what;
    }
    EXPECT_TRUE(bytesOf(path + ".journal") == journal) << c.what << ": the journal changed or went";
  }
  std::ofstream(path, std::ios::binary) << file;
  std::ofstream(path + ".journal", std::ios::binary) << sealed.substr(0, sealed.size() - 1);
  EXPECT_EQ(h5io::test::readState(path), stageState(stage - 1));
  EXPECT_FALSE(fs::exists(path + ".journal"));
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

// A file given up (its run did not begin) writes nothing more to its name, also at its close: a
// new one never flushed leaves the earlier file and no temporary, one flushed before its flush.
TEST(H5ioCommits, AFileGivenUpLeavesItsNameAsItWas) {
  const std::string path = h5io::test::freshPath("given_up.h5");
  const std::vector<double> mesh = h5io::test::meshValues();
  for (const bool flushedOnce : {false, true}) {
    h5io::test::writeEarlier(path);
    h5io::File file = h5io::openFile(path, h5io::Truncate);
    h5io::write(file, "/Mesh", mesh.data(), {h5io::test::stageRows, 3});
    if (flushedOnce) h5io::flush(file);
    h5io::writeString(file, "/kind", "given up", h5io::Flush::later);
    h5io::abandon(std::move(file));
    EXPECT_EQ(h5io::test::readState(path), stageState(flushedOnce ? 0 : -1)) << flushedOnce;
    for (const auto& entry : fs::directory_iterator(folderOf(path)))
      EXPECT_NE(entry.path().extension(), ".tmp") << flushedOnce << ": " << entry.path();
    EXPECT_EQ(leftBeside(path), std::vector<std::string>{}) << flushedOnce;
  }
}

}  // namespace
