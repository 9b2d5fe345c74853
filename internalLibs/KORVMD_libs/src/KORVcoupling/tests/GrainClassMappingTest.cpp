// The grain-class mapping of the sediment couplings: the load keeps its total and is spread
// over the receiving classes by the overlap of the diameter bands.
#include "CouplingTestSupport.h"

#include "KORVcoupling/GrainClassMapping.h"

#include <gtest/gtest.h>

namespace Korvella {
namespace {

using test::classesOf;

TEST(GrainClassMapping, SpreadsTheLoadByTheOverlapOfTheBands) {
  struct Case {
    const char* what;
    double total;
    std::vector<GrainClass> source;
    std::vector<double> fractions;
    std::vector<GrainClass> target;
    std::vector<double> expected;
  };
  const std::vector<GrainClass> three = classesOf({0.001, 0.002, 0.004});
  // One source class for every row that maps it: its band is the mapping's own, so a later
  // mapping is not decided by the targets of an earlier one.
  const std::vector<GrainClass> single = {GrainClass(0.0015)};
  const Case cases[] = {
      {"the same classes", 2.0, three, {0.2, 0.3, 0.5}, three, {0.2, 0.3, 0.5}},
      // 1.5 mm stands for 1 to 2 mm, as wide as the target range allows on both sides.
      {"one class onto two", 1.0, single, {1.0}, classesOf({0.00125, 0.00175}), {0.5, 0.5}},
      // 0 to 3 mm onto 0-2 and 2-4 mm.
      {"the same class onto two others", 1.0, single, {1.0}, classesOf({0.001, 0.003}),
       {2.0 / 3.0, 1.0 / 3.0}},
      // Bands 0.5-1.5, 1.5-2.5, 2.5-3.5 mm onto 0.75-2.25 and 2.25-3.75 mm; the piece below
      // the target range goes to the first class.
      {"three onto two", 4.0, classesOf({0.001, 0.002, 0.003}), {0.2, 0.3, 0.5},
       classesOf({0.0015, 0.003}), {0.425, 0.575}},
      {"a single target takes all", 3.0, three, {0.2, 0.3, 0.5}, {GrainClass(0.01)}, {1.0}},
      {"no load", 0.0, three, {0.2, 0.3, 0.5}, classesOf({0.0015, 0.003}), {0.0, 0.0}},
      {"coarser than every target", 1.0, classesOf({0.01, 0.02}), {0.4, 0.6},
       classesOf({0.001, 0.002}), {0.0, 1.0}},
  };
  for (const Case& c : cases) {
    std::vector<double> target(c.target.size(), -1.0);
    mapGrainFractions(c.total, c.fractions, c.source, target, c.target);
    // The source classes keep their bounds (a single class its unbounded band).
    std::vector<double> diameters;
    for (const GrainClass& grain : c.source) diameters.push_back(grain.getDiameter());
    const std::vector<GrainClass> fresh = classesOf(diameters);
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      EXPECT_EQ(c.source[i].getLowerBound(), fresh[i].getLowerBound()) << c.what << " class " << i;
      EXPECT_EQ(c.source[i].getUpperBound(), fresh[i].getUpperBound()) << c.what << " class " << i;
    }
    ASSERT_EQ(target.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < target.size(); ++i)
      EXPECT_NEAR(target[i], c.expected[i], 1e-12) << c.what << " class " << i;
  }
}

}  // namespace
}  // namespace Korvella
