// The active grain-fraction groups of every number of fractions: group sizes 1, 2, 3 and 4 that
// add up to the number, none outside 1 to 10; and where each class lies in the groups.
#include "Content.h"
#include "ContentCatalogue.h"
#include "model/ModelContracts.h"

#include <gtest/gtest.h>

#include <array>

namespace {

std::array<std::int32_t, 4> activeGroups(std::int32_t fractions) {
  setup::Content grains(270, model::EntityProps{"NGrains", 1, KR_INTEGER}, "grain classes", -1);
  setup::Content active(274, model::EntityProps{"ActiveFractions", 4, KR_INTEGER}, "active groups", -1);
  grains.allocate(1);
  grains.setInteger(fractions);
  active.setParents({{270, &grains}});
  bool valid = true;
  setup::registeredContents().processFunctions.at(274)(&active, nullptr, valid, true);
  EXPECT_TRUE(valid);
  return {active.getInteger(0, 0), active.getInteger(0, 1), active.getInteger(0, 2), active.getInteger(0, 3)};
}

TEST(ActiveFractions, GroupSizesAddUpToTheNumberOfFractions) {
  for (std::int32_t n = 1; n <= 10; ++n) {
    const auto groups = activeGroups(n);
    std::int32_t sum = 0;
    for (std::int32_t g = 0; g < 4; ++g) sum += groups[static_cast<std::size_t>(g)] * (g + 1);
    EXPECT_EQ(sum, n);
  }
  EXPECT_EQ(activeGroups(8), (std::array<std::int32_t, 4>{1, 0, 1, 1}));
  EXPECT_EQ(activeGroups(0), (std::array<std::int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(activeGroups(11), (std::array<std::int32_t, 4>{0, 0, 0, 0}));
}

// The first class of every group by class count: the groups fill in ascending order, a used
// group always full, so the groups of 5 classes are 1 and 4 (not 2 and 3).
TEST(ActiveFractions, ClassesFillTheUsedGroupsInAscendingOrder) {
  const std::array<std::array<std::int32_t, 4>, 11> first = {{
      {-1, -1, -1, -1}, {0, -1, -1, -1}, {-1, 0, -1, -1}, {-1, -1, 0, -1}, {-1, -1, -1, 0}, {0, -1, -1, 1},
      {-1, 0, -1, 2},   {-1, -1, 0, 3},  {0, -1, 1, 4},   {-1, 0, 2, 5},   {0, 1, 3, 6},
  }};
  for (std::int32_t n = 0; n <= 10; ++n)
    for (std::int32_t g = 1; g <= 4; ++g)
      EXPECT_EQ(model::morphology::firstClassOfGroup(n, g), first[n][g - 1]) << n << " classes, group " << g;
  EXPECT_EQ(model::morphology::firstClassOfGroup(11, 4), -1);
}

}  // namespace
