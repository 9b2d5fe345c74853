/*
 * Tests two string helpers: one cuts a file name after its first ".h5" or refuses it, the other
 * gives a name's index in a list or -1.
 */
#include "FailureReport.h"
#include "KorvException.h"
#include "Utilities.h"

#include <gtest/gtest.h>

namespace {

// The cut falls at the first match even inside a longer extension: a.h5b.h5 becomes a.h5. Letter
// case and the dot both count, so results.H5 and h5 are refused.
TEST(Utilities, EnsureHdf5ExtensionKeepsTheNameUpToTheFirstExtension) {
  const std::pair<const char*, const char*> accepted[] = {
      {"results.h5", "results.h5"}, {"run.h5.old", "run.h5"}, {"a.h5b.h5", "a.h5"}, {".h5", ".h5"}};
  for (const auto& [name, expected] : accepted) EXPECT_EQ(setup::ensureHdf5Extension(name), expected) << name;
  for (const char* name : {"results", "results.H5", "h5"}) {
    EXPECT_EQ(korv::testing::failureReport([&] { setup::ensureHdf5Extension(name); }), " -> please provide a file with '.h5' extension.\n");
  }
}

TEST(Utilities, ElementInVectorFindsTheFirstExactMatch) {
  const std::vector<std::string> names{"inflow", "Outflow", "inflow"};
  EXPECT_EQ(setup::elementInVector({}, "inflow"), -1);
  EXPECT_EQ(setup::elementInVector(names, "inflow"), 0);
  EXPECT_EQ(setup::elementInVector(names, "outflow"), -1);
  EXPECT_EQ(setup::elementInVector(names, "in"), -1);
  EXPECT_EQ(setup::elementInVector(names, "Outflow"), 1);
}

}  // namespace
