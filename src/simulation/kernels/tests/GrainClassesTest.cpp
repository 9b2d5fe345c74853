// The grain-class routines: gathering and scattering through the fraction groups for every class
// count, the d90, the hiding factor and the unit vector.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "MorphologyTestSupport.h"
#include "kernels/morphology/GrainClasses.h"

namespace kernels::test {
namespace {

// Which group and slot class i (from 0) of a count lives in, by the fixed table of the groups.
struct Place {
  // Groups count from 1, as in the arguments of group(count, g), while slots count from 0 within
  // their group.
  int group, slot;
};
// Indexed by class count and then by class. Classes fill the groups in ascending order: for count
// 6 the sizes are {0, 2, 0, 4}, so classes 0 and 1 are slots 0 and 1 of group 2, and classes 2 to
// 5 are slots 0 to 3 of group 4. Row 0 stays empty.
const std::array<std::array<Place, 10>, 11> places = [] {
  std::array<std::array<Place, 10>, 11> table{};
  const std::array<std::array<int, 4>, 11> sizes = {{{0, 0, 0, 0},
                                                     {1, 0, 0, 0},
                                                     {0, 2, 0, 0},
                                                     {0, 0, 3, 0},
                                                     {0, 0, 0, 4},
                                                     {1, 0, 0, 4},
                                                     {0, 2, 0, 4},
                                                     {0, 0, 3, 4},
                                                     {1, 0, 3, 4},
                                                     {0, 2, 3, 4},
                                                     {1, 2, 3, 4}}};
  for (int count = 1; count <= 10; ++count) {
    int i = 0;
    for (int g = 0; g < 4; ++g)
      for (int s = 0; s < sizes[count][g]; ++s) table[count][i++] = {g + 1, s};
  }
  return table;
}();

// Group g holds g classes, so the used group numbers must sum to the count: 7 uses groups 3 and 4,
// and 10 uses all four.
TEST(GrainClasses, GroupsOfEveryCountAddUpToIt) {
  for (int count = 1; count <= 10; ++count) {
    int sum = 0;
    for (int g = 1; g <= 4; ++g) sum += model::morphology::usesFractionGroup(count, g) ? g : 0;
    EXPECT_EQ(sum, count);
  }
  // Counts just outside the range and a negative one must select no group at all.
  for (int count : {0, 11, -1}) EXPECT_EQ(model::morphology::fractionGroupMask(count), 0);
}

// Every count: each class lands in its group and slot of the table, the unused groups are not
// touched, and the gather gives back what the scatter wrote; per-class vectors likewise.
TEST(GrainClasses, ScatterAndGatherRoundTripForOneToTenClasses) {
  for (int count = 1; count <= 10; ++count) {
    SCOPED_TRACE(count);
    GroupStorage<double> groups;
    GroupStorage<double, 2> vectorGroups;
    // The marker -7 equals none of the fractions written below, so a stray write to an unused
    // group shows up.
    for (auto* g : {groups.g1.data(), groups.g2.data(), groups.g3.data(), groups.g4.data()}) std::fill(g, g + 4, -7.0);
    double in[10], vectors[20];
    // Each value is unique, and the two components of a vector differ in sign, so a shift by one
    // class or a swap of components fails the comparison.
    for (int i = 0; i < 10; ++i) in[i] = 0.1 * (i + 1), vectors[2 * i] = i + 1, vectors[2 * i + 1] = -(i + 1);
    scatterGrainFractions(count, in, groups.group(count, 1), groups.group(count, 2), groups.group(count, 3),
                          groups.group(count, 4));
    scatterGrainVectors(count, vectors, vectorGroups.group(count, 1), vectorGroups.group(count, 2),
                        vectorGroups.group(count, 3), vectorGroups.group(count, 4));
    for (int i = 0; i < count; ++i) {
      const Place p = places[count][i];
      EXPECT_EQ(groups.group(count, p.group)[p.slot], in[i]) << "class " << i + 1;
      // Vectors are stored as pairs, so slot s has its second component at 2 s + 1.
      EXPECT_EQ(vectorGroups.group(count, p.group)[2 * p.slot + 1], -(i + 1)) << "class " << i + 1;
    }
    for (int g = 1; g <= 4; ++g) {
      if (model::morphology::usesFractionGroup(count, g)) continue;
      // The arrays are addressed directly here, because the question is what lies in the storage
      // of a group this count does not use.
      double* untouched[4] = {groups.g1.data(), groups.g2.data(), groups.g3.data(), groups.g4.data()};
      EXPECT_EQ(untouched[g - 1][0], -7.0) << "group " << g;
    }

    double out[10], outVectors[20];
    // The marker 99 shows that the gather stops after the last class and leaves the rest of the
    // output as it was.
    std::fill(out, out + 10, 99.0);
    std::fill(outVectors, outVectors + 20, 99.0);
    gatherGrainFractions<double>(count, groups.group(count, 1), groups.group(count, 2), groups.group(count, 3),
                                 groups.group(count, 4), out);
    gatherGrainVectors<double>(count, vectorGroups.group(count, 1), vectorGroups.group(count, 2),
                               vectorGroups.group(count, 3), vectorGroups.group(count, 4), outVectors);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], i < count ? in[i] : 99.0) << i;
    for (int k = 0; k < 20; ++k) EXPECT_EQ(outVectors[k], k < 2 * count ? vectors[k] : 99.0) << k;

    // Two rows of ten values: row 1 starts at index 10 whatever the count is, hence the offset in
    // the check.
    double table[20] = {};
    fillKernelArgumentRow<double>(count, groups.group(count, 1), groups.group(count, 2), groups.group(count, 3),
                                  groups.group(count, 4), 1, table);
    for (int i = 0; i < count; ++i) EXPECT_EQ(table[10 + i], in[i]);
  }
}

TEST(GrainClasses, CountOutsideOneToTenMovesNothing) {
  // Had either call moved data, out[0] would have become 1 or group[0] would have become 0.
  double group[4] = {1, 2, 3, 4};
  double out[10] = {};
  gatherGrainFractions<double>(11, group, group, group, group, out);
  scatterGrainFractions<double>(0, out, group, group, group, group);
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(group[0], 1.0);
}

// Half the material lies in 1 to 2 mm and half in 2 to 4 mm. For 0.9 the first class supplies 0.5,
// and the remaining 0.4 is 0.8 of the second, giving 0.002 + 0.8 * 0.002 = 0.0036. For 0.25 the
// point is halfway through the first class, 0.0015.
TEST(GrainClasses, GrainSizeAtFractionInterpolatesWithinTheClass) {
  MorphologyParameters<double> parameters;
  parameters.setClasses({0.0015, 0.003});
  using model::ParameterID;
  parameters.setSlot(ParameterID::LeftGrainSize, 0, 0.001);
  parameters.setSlot(ParameterID::RightGrainSize, 0, 0.002);
  parameters.setSlot(ParameterID::LeftGrainSize, 1, 0.002);
  parameters.setSlot(ParameterID::RightGrainSize, 1, 0.004);
  const double fractions[10] = {0.5, 0.5};
  EXPECT_DOUBLE_EQ(grainSizeAtFraction(fractions, 0.9), 0.0036);
  EXPECT_DOUBLE_EQ(grainSizeAtFraction(fractions, 0.25), 0.0015);
  // A fraction of 1 or a negative one falls in no class, and the result is then 0 instead of a
  // grain size.
  EXPECT_EQ(grainSizeAtFraction(fractions, 1.0), 0.0);
  EXPECT_EQ(grainSizeAtFraction(fractions, -0.1), 0.0);
}

TEST(GrainClasses, HidingFactorAndUnitVector) {
  EXPECT_DOUBLE_EQ(hidingFactor(0.002, 0.002), 1.0);
  EXPECT_DOUBLE_EQ(hidingFactor(0.0004, 0.001), 0.843 / 0.4);  // the fine branch includes r = 0.4
  // The ratio is 4, and 76 is 19 * 4.
  EXPECT_DOUBLE_EQ(hidingFactor(0.004, 0.001), std::pow(std::log10(19.0) / std::log10(76.0), 2));
  // A zero vector has no direction and must stay zero, since dividing by its length would give
  // NaN. The other vector has length 5.
  double zero[2] = {0, 0}, v[2] = {3, 4};
  normalizeVector(zero);
  normalizeVector(v);
  EXPECT_EQ(zero[0], 0.0);
  EXPECT_EQ(zero[1], 0.0);
  EXPECT_DOUBLE_EQ(v[0], 0.6);
  EXPECT_DOUBLE_EQ(v[1], 0.8);
}

}  // namespace
}  // namespace kernels::test
