// How a temporary takes its output's name (Temporaries.h), for names as users make them: a
// plain file, a link to a file on "another disk" (a folder beside the run's), a link to no file
// yet, a link to a link, a name in a folder reached through a link. The file the name leads to
// holds the new bytes, the name stays what it was, the temporary lay beside that file and is
// gone; a second name of the file keeps its bytes when the file is replaced next.
#include "Temporaries.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fills the temporary of the name and lets it take the name; whether it did.
bool replace(const std::string& name, const std::string& bytes) {
  std::ofstream(korv::temporaryPath(name), std::ios::binary | std::ios::trunc) << bytes;
  return korv::takeName(korv::temporaryPath(name), name);
}

bool holdsTemporaries(const std::string& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".tmp") return true;
  return false;
}

TEST(Temporaries, ATemporaryReplacesTheFileItsNameLeadsToAndTheNameStays) {
  struct Case {
    const char* what;
    const char* name;    // in the run's folder
    const char* target;  // the file it leads to, in the disk folder beside it
    bool earlier;        // the target exists before
  };
  const Case cases[] = {
      {"a plain file", "plain.dat", nullptr, true},
      {"a link to a file", "linked.dat", "linked.dat", true},
      {"a link to no file yet", "dangling.h5", "dangling.h5", false},
      {"a link to a link", "twice.sim", "twice.sim", true},
      {"a name in a folder through a link", "folder/in_folder.krg", "in_folder.krg", true},
  };
  const std::string root = korv::testing::testFolder();
  const std::string run = root + "/run", disk = root + "/disk";
  for (const Case& c : cases) {
    fs::remove_all(run);
    fs::remove_all(disk);
    fs::create_directories(run);
    fs::create_directories(disk);
    const std::string name = run + "/" + c.name;
    const std::string target = c.target != nullptr ? disk + "/" + c.target : name;
    if (std::string(c.name) == "twice.sim") {
      fs::create_symlink("../disk/twice.sim", disk + "/hop.sim");
      fs::create_symlink("../disk/hop.sim", name);
    } else if (std::string(c.name).rfind("folder/", 0) == 0) {
      fs::create_directory_symlink("../disk", run + "/folder");
    } else if (c.target != nullptr) {
      fs::create_symlink("../disk/" + std::string(c.target), name);
    }
    if (c.earlier) std::ofstream(target) << "earlier";
    const bool link = fs::is_symlink(name);

    EXPECT_EQ(fs::path(korv::temporaryPath(name)).parent_path(), fs::path(korv::namedFile(name)).parent_path())
        << c.what;
    ASSERT_TRUE(replace(name, "first")) << c.what;
    EXPECT_EQ(bytesOf(target), "first") << c.what;
    EXPECT_EQ(bytesOf(name), "first") << c.what;
    EXPECT_EQ(fs::is_symlink(name), link) << c.what << ": the name stays what it was";

    // A second name of the file keeps its bytes when the file is replaced.
    ASSERT_TRUE(korv::giveSecondName(name, run + "/kept.dat")) << c.what;
    ASSERT_TRUE(replace(name, "second")) << c.what;
    EXPECT_EQ(bytesOf(name), "second") << c.what;
    EXPECT_EQ(bytesOf(run + "/kept.dat"), "first") << c.what;
    EXPECT_FALSE(fs::is_symlink(run + "/kept.dat")) << c.what;
    EXPECT_FALSE(holdsTemporaries(run)) << c.what;
    EXPECT_FALSE(holdsTemporaries(disk)) << c.what;
  }
}

// A name of no plain file (a device) is written in place: what it stands for takes the bytes.
TEST(Temporaries, ANameOfADeviceIsWrittenThrough) {
  const std::string folder = korv::testing::testFolder();
  const std::string name = folder + "/discarded.dat";
  fs::create_symlink("/dev/null", name);
  EXPECT_TRUE(korv::writtenThrough(name));
  EXPECT_EQ(korv::namedFile(name), name);
  ASSERT_TRUE(replace(name, "gone"));
  EXPECT_TRUE(fs::is_symlink(name));
  EXPECT_FALSE(holdsTemporaries(folder));
  std::ofstream(korv::temporaryPath(folder + "/full.dat")) << "lost";
  fs::create_symlink("/dev/full", folder + "/full.dat");
  EXPECT_FALSE(korv::takeName(korv::temporaryPath(folder + "/full.dat"), folder + "/full.dat"));
}

}  // namespace
