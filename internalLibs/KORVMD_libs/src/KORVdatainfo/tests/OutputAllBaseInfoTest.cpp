// The output lists: their lengths, their order and names and codes of equal length.
#include "KORVdatainfo/OutputAllBaseInfo.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace info = Korvella::OutputAllBaseInfo;

// The whole-domain sizes are the element sizes plus the six node quantities: 27 + 6 = 33 and 33 +
// 6 = 39.
TEST(OutputAllBaseInfo, ElementAndWholeDomainLists) {
  struct Case {
    bool balance;
    std::size_t elements;
    const char* lastElement;
    std::size_t all;
  };
  for (const Case& c :
       {Case{false, 27, "carrying_cap", 33}, Case{true, 33, "balance_momentum_fluxes", 39}}) {
    const auto names = info::elementValueNames(c.balance);
    ASSERT_EQ(names.size(), c.elements);
    EXPECT_EQ(names.front(), "depth");
    EXPECT_EQ(names.back(), c.lastElement);
    EXPECT_EQ(info::elementValueKinds(c.balance).size(), c.elements);
    const auto all = info::allValueNames(c.balance);
    // Stops the test on a wrong length, since the lines below index into the list.
    ASSERT_EQ(all.size(), c.all);
    // The node part starts right behind the last element quantity, so its first index equals the
    // number of elements.
    EXPECT_EQ(all[c.elements], "grain_size");
    EXPECT_EQ(all.back(), "sediment_sum");
    // A set drops duplicates, so the sizes agree only if no name occurs twice.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
    const auto kinds = info::allValueKinds(c.balance);
    ASSERT_EQ(kinds.size(), c.all);
    // The code of grain_size at the same index shows that the codes move along with the names when
    // the balance terms are added.
    EXPECT_EQ(kinds[c.elements], 3);
  }
  // Fixed positions in the middle of the list catch a reordering that leaves both ends and the
  // length unchanged.
  EXPECT_EQ(info::elementValueNames(false)[11], "theta_critical");
  EXPECT_EQ(info::elementValueKinds(false)[11], 1);
  EXPECT_EQ(info::elementValueKinds(false)[4], 2);
}

TEST(OutputAllBaseInfo, EveryPlaceHasOneCodePerNameInZeroToThree) {
  struct Place {
    std::vector<std::string> names;
    std::vector<int> kinds;
    std::vector<std::string> expected;
  };
  const Place places[] = {
      {info::nodeValueNames(),
       info::nodeValueKinds(),
       {"grain_size", "grain_bedload", "z_node", "deltaz", "bedload_vec", "sediment_sum"}},
      {info::stringdefValueNames(),
       info::stringdefValueKinds(),
       {"Q", "Qsed", "conc", "u", "wse", "zbed", "energy_head"}},
      {info::edgeValueNames(),
       info::edgeValueKinds(),
       {"u2h", "v2h", "gh2", "depth", "u_norm", "v_tang", "susp_upper_C", "susp_fluxAAx"}},
      {info::boundaryValueNames(), info::boundaryValueKinds(), {"Q", "Qsed"}},
      {info::balanceValueNames(),
       info::balanceValueKinds(),
       {"sediment", "timestep", "water_volume"}},
      {info::elementValueNames(true), info::elementValueKinds(true), info::elementValueNames(true)},
  };
  // The element row, last in the table, takes its expected names from a second call, so what it
  // adds is the check of lengths and codes.
  for (const Place& p : places) {
    EXPECT_EQ(p.names, p.expected);
    ASSERT_EQ(p.kinds.size(), p.names.size()) << p.names.front();
    for (int kind : p.kinds) EXPECT_TRUE(kind >= 0 && kind <= 3) << p.names.front();
  }
  EXPECT_EQ(info::stringdefValueKinds(), (std::vector<int>{0, 1, 2, 0, 0, 0, 0}));
  EXPECT_EQ(info::balanceValueKinds(), (std::vector<int>{3, 0, 0}));
}

}  // namespace
