// Settings defaults and the resolution of file names against the working directory.
#include "KORVcore/Settings.h"
#include "ReporterTestSupport.h"

#include <cmath>

namespace {

using Korvella::getSettings;
using Korvella::resolvePath;

// The tests write to the one object behind getSettings(), so they run on a fixture derived from
// SettingsGuard and not as plain TESTs.
class EngineSettings : public Korvella::test::SettingsGuard {};

TEST_F(EngineSettings, DefaultsAreThePhysicalConstantsOfWater) {
  // A new object, since the shared one may hold values that other code has set.
  const Korvella::Settings fresh;
  EXPECT_EQ(fresh.gravity, 9.81);
  // The root of the 9.81 above, so the two defaults have to change together.
  EXPECT_DOUBLE_EQ(fresh.sqrtGravity, 3.132091952673165);
  EXPECT_EQ(fresh.viscosity, 1e-6);
  EXPECT_EQ(fresh.density, 1000.0);
  EXPECT_EQ(fresh.verbosity, 3);
  EXPECT_FALSE(fresh.continueOnError);
  EXPECT_FALSE(fresh.nonInteractive);
  EXPECT_FALSE(fresh.resultsFile.has_value());
  EXPECT_EQ(fresh.workingDirectory, "");
  // Both calls must give the same object: resolvePath sees the working directory set in the next
  // test only through it.
  EXPECT_EQ(&getSettings(), &getSettings());
}

TEST_F(EngineSettings, ResolvePathKeepsAbsoluteNamesAndJoinsRelativeOnes) {
  getSettings().workingDirectory = "./";
  struct Case {
    const char* name;
    const char* directory;
    const char* path;
  };
  // The directory argument replaces the working directory, which counts only when the argument is
  // empty: "a.txt" gives "model/a.txt", not "./model/a.txt". A slash is added only where the
  // directory lacks one. A letter and a colon make a name absolute even without a slash
  // ("d:q.txt"), a digit and a colon do not, and two empty strings stay empty.
  const Case cases[] = {
      {"a.txt", "", "./a.txt"},
      {"series/q.txt", "", "./series/q.txt"},
      {"a.txt", "model", "model/a.txt"},
      {"a.txt", "model/", "model/a.txt"},
      {"/data/q.txt", "model", "/data/q.txt"},
      {"C:\\data\\q.txt", "model", "C:\\data\\q.txt"},
      {"d:q.txt", "", "d:q.txt"},
      {"1:q.txt", "model", "model/1:q.txt"},
      {"", "model", "model/"},
      {"", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resolvePath(c.name, c.directory), c.path) << c.name << " in " << c.directory;

  // With no directory at all no slash may be put in front, or the name would point to the root:
  // "/a.txt".
  getSettings().workingDirectory = "";
  EXPECT_EQ(resolvePath("a.txt", ""), "a.txt");
  getSettings().workingDirectory = "/runs/r1";
  EXPECT_EQ(resolvePath("a.txt", ""), "/runs/r1/a.txt");
}

}  // namespace
