// One writer per output file (OutputClaims.h), between this process and a child that holds
// claims as another run would: a file the child claimed is refused naming it and the child's
// process; other names and other folders are not; a killed child's claims, and ones it gave up,
// block nobody; a claim clears the temporaries that dead runs left of its file, and only those.
#include "OutputClaims.h"

#include "KorvException.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// A child process that claims the paths, then waits until it is killed or told to give its
// claims up and go on waiting.
class OtherRun {
public:
  explicit OtherRun(const std::vector<std::string>& paths) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      korv::releaseOutputFiles();  // what this process held is not the child's
      char byte = 1;
      try {
        for (const std::string& path : paths) korv::claimOutputFile(path);
      } catch (...) {
        byte = 0;
      }
      if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
      if (::read(release[0], &byte, 1) == 1) korv::releaseOutputFiles();
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char byte = 0;
    claimed_ = ::read(ready[0], &byte, 1) == 1 && byte == 1;
    ::close(ready[0]);
  }
  ~OtherRun() { kill(); }
  OtherRun(const OtherRun&) = delete;
  OtherRun& operator=(const OtherRun&) = delete;

  bool claimed() const { return claimed_; }
  pid_t pid() const { return pid_; }
  void giveUp() {
    const char byte = 1;
    ASSERT_EQ(::write(release_, &byte, 1), 1);
    ::usleep(100000);
  }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ::close(release_);
    pid_ = -1;
  }

private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool claimed_ = false;
};

// The text of the claim's refusal, empty when the claim is taken.
std::string refusal(const std::string& path) {
  try {
    korv::claimOutputFile(path);
    return {};
  } catch (const KorvException& failure) {
    return failure.report();
  }
}

TEST(OutputClaims, AFileAnotherLiveRunWritesIsRefusedNamingItAndThatRun) {
  const std::string folder = korv::testing::testFolder();
  std::filesystem::create_directories(folder + "/other");
  const std::string taken = folder + "/reach_restart.h5";
  OtherRun other({taken, folder + "/reach_balance.dat"});
  ASSERT_TRUE(other.claimed());

  struct Case {
    std::string path;
    bool refused;
  };
  const Case cases[] = {
      {taken, true},
      {folder + "/./reach_balance.dat", true},      // the same file by another path
      {folder + "/reach_restart.h5.bak", false},    // another name
      {folder + "/other/reach_restart.h5", false},  // another folder
  };
  for (const Case& c : cases) {
    const std::string text = refusal(c.path);
    EXPECT_EQ(!text.empty(), c.refused) << c.path << ": " << text;
    if (!c.refused) continue;
    EXPECT_NE(text.find("'" + c.path + "' is being written by another run (process " + std::to_string(other.pid())),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Let that run end first, or start this one in another folder."), std::string::npos) << text;
  }
  EXPECT_TRUE(std::filesystem::exists(folder + "/" + korv::outputClaimsFile));
  EXPECT_FALSE(std::filesystem::exists(taken)) << "a claim creates no output";

  // The child cannot take what this process holds; this one takes its own again.
  EXPECT_EQ(refusal(folder + "/reach_restart.h5.bak"), "");
  OtherRun third({folder + "/reach_restart.h5.bak"});
  EXPECT_FALSE(third.claimed());
  korv::releaseOutputFiles();
  OtherRun fourth({folder + "/reach_restart.h5.bak"});
  EXPECT_TRUE(fourth.claimed()) << "released claims block nobody";
}

TEST(OutputClaims, AKilledRunAndOneThatGaveItsClaimsUpBlockNobody) {
  const std::string folder = korv::testing::testFolder();
  const std::string path = folder + "/results.h5";
  {
    OtherRun killed({path});
    ASSERT_TRUE(killed.claimed());
    EXPECT_NE(refusal(path), "");
    killed.kill();
    EXPECT_EQ(refusal(path), "") << "a killed run's claim is gone with it";
  }
  korv::releaseOutputFiles();
  OtherRun done({path});
  ASSERT_TRUE(done.claimed());
  EXPECT_NE(refusal(path), "");
  done.giveUp();
  EXPECT_EQ(refusal(path), "") << "a run that gave its claims up holds none, also while its process lives";
  korv::releaseOutputFiles();
}

// The temporaries of results.h5 of a dead process and of a live one (the other run's), those of
// other files and the Tecplot scratch files of both: the claim of results.h5 takes the dead
// process's of results.h5 ("<file>.previous"'s, the third name of an exchange, among them) and
// of the folder's scratch away, and leaves the rest; a refused claim changes nothing. The number
// of a dead run that a thread of this run bears now (a run killed in a PID namespace, the next
// one in a namespace of its own) names a dead run's temporary too.
TEST(OutputClaims, AClaimClearsTheTemporariesThatDeadRunsLeftOfItsFile) {
  namespace fs = std::filesystem;
  const std::string folder = korv::testing::testFolder();
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  OtherRun live({folder + "/held.h5"});
  ASSERT_TRUE(live.claimed());
  std::promise<pid_t> threadNumber;
  std::promise<void> claimed;
  std::thread thread([&] {
    threadNumber.set_value(static_cast<pid_t>(::syscall(SYS_gettid)));
    claimed.get_future().wait();
  });
  const std::string d = std::to_string(dead), l = std::to_string(live.pid());
  const std::string t = std::to_string(threadNumber.get_future().get());
  const struct {
    std::string name;
    bool stays;
  } files[] = {{"results.h5." + d + ".tmp", false},  {"results.h5.previous." + d + ".tmp", false},
               {"results.h5." + l + ".tmp", true},   {"results.h5.1." + d + ".tmp", true},
               {"results.h5." + d + "x.tmp", true},  {"other.h5." + d + ".tmp", true},
               {"held.h5." + d + ".tmp", true},      {"tecio_scratch_" + d + "_1.tmp", false},
               {"tecio_scratch_" + l + "_1.tmp", true}, {"results.h5." + t + ".tmp", false}};
  for (const auto& file : files) std::ofstream(folder + "/" + file.name) << "left";
  EXPECT_NE(refusal(folder + "/held.h5"), "");
  EXPECT_EQ(refusal(folder + "/results.h5"), "");
  claimed.set_value();
  thread.join();
  for (const auto& file : files) EXPECT_EQ(fs::exists(folder + "/" + file.name), file.stays) << file.name;
  korv::releaseOutputFiles();
}

}  // namespace
