// Load-time checks of series lengths, record positions, node-string sizes, codes and grain
// classes: each bad datum is refused with a message naming the datum, the element or parameter
// and what was expected.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KorvException.h"
#include "kernels/LoadValidation.h"

namespace kernels::test {
namespace {

// The report of the refusal, or "" when the check passes.
std::string refusal(const std::function<void()>& check) {
  // Only KorvException counts as a refusal. Any other exception leaves this function and fails the
  // test, so a check that breaks in a different way cannot pass for one that refused.
  try {
    check();
  } catch (const KorvException& failure) {
    return korv::reportLines(failure);
  }
  return "";
}

// Most checks run twice on the same table, once with a count that ends before the bad row and once
// with a count that includes it. This shows both that valid rows pass and that the message names
// the right element.
TEST(LoadValidationTest, RefusesWhatWouldLeadOutsideTheArrays) {
  const std::string prefix = " -> Inconsistent model-definition data ";
  struct Case { std::function<void()> check; std::string message; const char* what; };
  // Passing data() + 3 starts the table at the last entry, so the message calls it element 0:
  // elements are numbered from the pointer handed in.
  const std::vector<int> series{2, 12000, 13, 0};
  // Rows of two, the written position second. An edge record has 17 values, so position 16 is the
  // last valid one and 17 the first beyond it.
  const std::vector<int> edgeInterp{0, 16, 1, 17};
  const std::vector<int> cellInterp{0, 11, 0, -1};
  // Rows of seven: the rule code, then its arguments. Rule 13 writes ten values from its first
  // argument, so 7 reaches 16 and just fits, while 8 reaches 17 and is refused.
  const std::vector<int> edgeRules{1, 16, 0, 0, 0, 0, 0,     24, 0, 16, 0, 0, 0, 0,
                                   13, 7, 0, 0, 0, 0, 0,     13, 8, 0, 0, 0, 0, 0};
  // Rule 8 reads the position in its last column, so the check has to look beyond the first few
  // arguments.
  const std::vector<int> edgeSwitch{8, 0, 1, 2, 3, 4, 17};
  // The length of rule 20's range is the tracer count passed as the last argument: from 14, three
  // tracers end at 16 and four at 17. The second row has an unknown code, and its positions -5 and
  // 40 are therefore not examined.
  const std::vector<int> tracers{20, 14, 0, 0, 0, 0, 0,     99, -5, 40, 0, 0, 0, 0};
  // Cell records have 12 values. Rule 6 writes position 11, the last one, while rule 23 reads five
  // values from 8 and so reaches 12.
  const std::vector<int> cellRules{6, 11, 0, 0, 0, 0, 0,     23, 0, 8, 0, 0, 0, 0};
  const std::vector<int> nodeStrings{0, 200, 201};
  const Case cases[] = {
      {[&] { validateSeriesTable(series.data(), 2); }, "", "lengths 2 and 12000"},
      {[&] { validateSeriesTable(series.data(), 3); },
       prefix + "'InSeries/ListSize', element 2: the series holds 13 values, expected an even number from 2 to 12000.\n",
       "odd length"},
      {[&] { validateSeriesTable(series.data() + 3, 1); },
       prefix + "'InSeries/ListSize', element 0: the series holds 0 values, expected an even number from 2 to 12000.\n",
       "empty series"},
      {[&] { validateEdgeInterpolations(edgeInterp.data(), 1); }, "", "position 16"},
      {[&] { validateEdgeInterpolations(edgeInterp.data(), 2); },
       prefix + "'EdInterp/KeyPostn', element 1: the interpolation writes position 17, outside the 17 values of a boundary data record.\n",
       "edge position 17"},
      {[&] { validateCellInterpolations(cellInterp.data(), 2); },
       prefix + "'ClInterp/KeyPostn', element 1: the interpolation writes position -1, outside the 12 values of a source data record.\n",
       "negative cell position"},
      {[&] { validateEdgeModifications(edgeRules.data(), 3, 0); }, "", "w 16, r1 16, ten values from 7"},
      {[&] { validateEdgeModifications(edgeRules.data(), 4, 0); },
       prefix + "'EdModDat/ModfInfo', element 3: rule 13 writes positions 8 to 17, outside the 17 values of a boundary data record.\n",
       "ten values from 8"},
      {[&] { validateEdgeModifications(edgeSwitch.data(), 1, 0); },
       prefix + "'EdModDat/ModfInfo', element 0: rule 8 reads position 17, outside the 17 values of a boundary data record.\n",
       "switch reset level"},
      {[&] { validateEdgeModifications(tracers.data(), 2, 3); }, "", "three tracers from 14; unknown rule"},
      {[&] { validateEdgeModifications(tracers.data(), 1, 4); },
       prefix + "'EdModDat/ModfInfo', element 0: rule 20 writes positions 14 to 17, outside the 17 values of a boundary data record.\n",
       "four tracers from 14"},
      {[&] { validateCellModifications(cellRules.data(), 1, 0); }, "", "w 11"},
      {[&] { validateCellModifications(cellRules.data(), 2, 0); },
       prefix + "'ClModDat/ModfInfo', element 1: rule 23 reads positions 8 to 12, outside the 12 values of a source data record.\n",
       "five values from 8"},
      {[&] { validateNodeStrings(nodeStrings.data(), 2); }, "", "0 and 200 edges"},
      {[&] { validateNodeStrings(nodeStrings.data(), 3); },
       prefix + "'NodeStrg/ListSize', element 2: the node string has 201 edges, expected 0 to 200.\n",
       "201 edges"},
  };
  // The whole text is compared, so a change of wording, numbering or line ending in a message has
  // to be made here too.
  for (const Case& c : cases) EXPECT_EQ(refusal(c.check), c.message) << c.what;
}

// A tracer count near the int range must not wrap the last position back inside the record.
TEST(LoadValidationTest, RecordRangesDoNotWrap) {
  const std::vector<int> tracers{20, 14, 0, 0, 0, 0, 0};
  // The last position would be 14 + 2147483645 - 1 = 2147483658, which is 11 above the largest
  // int. Computed in int it could turn negative and pass a test against 17.
  EXPECT_NE(refusal([&] { validateEdgeModifications(tracers.data(), 1, 2147483645); }), "");
  // The largest int as a single read position: even adding 1 to it to form an end of range would
  // overflow.
  const std::vector<int> farRead{1, 0, 2147483647, 0, 0, 0, 0};
  EXPECT_NE(refusal([&] { validateEdgeModifications(farRead.data(), 1, 0); }), "");
}

TEST(LoadValidationTest, RefusesSignsAndTypeCodesOutsideTheirSets) {
  const std::string prefix = " -> Inconsistent model-definition data ";
  struct Case { std::function<void()> check; std::string message; const char* what; };
  // Three signs per cell, so the bad value at index 4 is value 1 of element 1.
  const std::vector<int> cellSigns{1, -1, 1, -1, 2147483647, 1};
  const std::vector<int> stringSigns = [] {
    // Every string owns a block of maxNodeStringEdges signs, whatever its real size, so string 1
    // starts at that offset.
    std::vector<int> signs(2 * maxNodeStringEdges, 0);
    signs[0] = 1, signs[1] = -1;               // string 0: two edges, the tail is not read
    signs[maxNodeStringEdges] = 0;             // string 1: one edge of orientation 0
    return signs;
  }();
  // The sizes decide how many signs of each block are examined. The zeros after the second sign of
  // string 0 are padding and must not be refused.
  const std::vector<int> sizes{2, 1};
  // Three values per edge: the type code, the direction and a third one. The offset of 9 used
  // below selects the fourth row, whose code 114 is valid, so that only its direction 3 can be the
  // cause of the refusal.
  const std::vector<int> boundaries{110, 1, 0, 335, -1, 2, 999, 1, 0, 114, 3, 0};
  // The six valid codes come first; 13 and -10 follow and are reached by offset, one at a time.
  // The -10 makes sure that the sign of a code is not ignored.
  const std::vector<int> sinks{10, 11, 12, 20, 21, 22, 13, -10};
  const std::vector<int> sublayers{0, 1, 2, 1000000};
  const Case cases[] = {
      {[&] { validateCellEdgeSigns(cellSigns.data(), 1); }, "", "signs 1 and -1"},
      {[&] { validateCellEdgeSigns(cellSigns.data(), 2); },
       prefix + "'CellsAll/EdgeSign', element 1: value 1 is 2147483647, expected 1 or -1.\n", "largest int"},
      {[&] { validateNodeStringSigns(stringSigns.data(), sizes.data(), 1); }, "", "tail of zeros"},
      {[&] { validateNodeStringSigns(stringSigns.data(), sizes.data(), 2); },
       prefix + "'NodeStrg/EdgeSign', element 1: the orientation of edge 0 is 0, expected 1 or -1.\n", "zero"},
      {[&] { validateHydBoundaryTypes(boundaries.data(), 2); }, "", "known codes"},
      {[&] { validateHydBoundaryTypes(boundaries.data(), 3); },
       prefix + "'EdgHydBC/HydBType', element 2: value 0 is 999, expected 100 to 116 or 218 to 224 in steps of 2, "
                "or 326 to 335.\n",
       "code 999"},
      {[&] { validateHydBoundaryTypes(boundaries.data() + 9, 1); },
       prefix + "'EdgHydBC/HydBType', element 0: value 1 is 3, expected 1 or -1.\n", "direction 3"},
      {[&] { validateSinkTypes(sinks.data(), 6); }, "", "the six sink codes"},
      {[&] { validateSinkTypes(sinks.data() + 6, 1); },
       prefix + "'ClHydSrc/SinkType', element 0: value 0 is 13, expected 10, 11, 12, 20, 21 or 22.\n", "13"},
      {[&] { validateSinkTypes(sinks.data() + 7, 1); },
       prefix + "'ClHydSrc/SinkType', element 0: value 0 is -10, expected 10, 11, 12, 20, 21 or 22.\n", "-10"},
      {[&] { validateSublayerIds(sublayers.data(), 2); }, "", "both sublayers"},
      {[&] { validateSublayerIds(sublayers.data(), 3); },
       prefix + "'CellsAll/SubLayId', element 2: value 0 is 2, expected 0 or 1.\n", "sublayer 2"},
      {[&] { validateSublayerIds(sublayers.data() + 3, 1); },
       prefix + "'CellsAll/SubLayId', element 0: value 0 is 1000000, expected 0 or 1.\n", "sublayer 1e6"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.check), c.message) << c.what;
}

TEST(LoadValidationTest, RefusesGrainClassesTheMorphologyLoopsCannotIndex) {
  // The context is the caller's own opening of the message, and the report puts the arrow in front
  // of it, which is why the two strings differ only there.
  const std::string prefix = " -> Initializing the simulation failed: ";
  const char* context = "Initializing the simulation failed: ";
  struct Case { std::function<void()> check; std::string message; const char* what; };
  // Entry g - 1 tells whether group g is used: two classes need group 2 alone, five need groups 1
  // and 4. The wrong set uses groups 1 and 2, which add up to three classes.
  const int groupsOf2[4] = {0, 1, 0, 0}, groupsOf5[4] = {1, 0, 0, 1}, wrongFor2[4] = {1, 1, 0, 0};
  // Only the first five diameters are positive. The cases with two and five classes pass, so
  // diameters beyond the class count must not be checked.
  const double diameters[10] = {0.001, 0.002, 0.004, 0.008, 0.016};
  // Grain classes are numbered from 1 in the message, unlike the elements of the tables above, so
  // index 1 is reported as class 2.
  const double zeroSecond[2] = {0.001, 0.0};
  const Case cases[] = {
      {[&] { validateGrainClasses(2, groupsOf2, diameters, context); }, "", "two classes"},
      {[&] { validateGrainClasses(5, groupsOf5, diameters, context); }, "", "five classes"},
      {[&] { validateGrainClasses(0, groupsOf2, diameters, context); },
       prefix + "the model has 0 grain classes (parameter NGrains), expected 1 to 10.\n", "no class"},
      {[&] { validateGrainClasses(11, groupsOf2, diameters, context); },
       prefix + "the model has 11 grain classes (parameter NGrains), expected 1 to 10.\n", "eleven classes"},
      {[&] { validateGrainClasses(2, wrongFor2, diameters, context); },
       prefix + "the fraction groups of the grain classes (parameter ActiveFractions) are (1, 1, 0, 0), expected "
                "(0, 1, 0, 0) for 2 grain classes.\n",
       "groups of three classes"},
      {[&] { validateGrainClasses(2, groupsOf2, zeroSecond, context); },
       prefix + "the diameter of grain class 2 (parameter MeanGrainSize) is 0 m, expected a positive diameter.\n",
       "zero diameter"},
      {[&] { validateBedloadSolver(model::morphology::HllBedloadSolver, 1, context); }, "", "HLL, one class"},
      {[&] { validateBedloadSolver(model::morphology::UpwindBedloadSolver, 10, context); }, "", "upwind, ten"},
      {[&] { validateBedloadSolver(model::morphology::HllBedloadSolver, 2, context); },
       prefix + "the bed-load fluxes of the model use the approximate HLL solver (parameter BedloadFluxType 1, "
                "\"HLLC\"), which carries one grain class, but the model has 2 (NGrains); choose the solver "
                "\"Upwind\".\n",
       "HLL, two classes"},
  };
  // The counts 0 and 11 come with groups that do not fit them, yet the count is what gets
  // reported: it has to be checked first, also because the diameter table has only ten entries.
  for (const Case& c : cases) EXPECT_EQ(refusal(c.check), c.message) << c.what;
}

}  // namespace
}  // namespace kernels::test
