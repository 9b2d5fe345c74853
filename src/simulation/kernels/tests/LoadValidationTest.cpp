// Load-time checks of series lengths, record positions and node-string sizes: each bad datum
// is refused with a message naming the datum, the element and what was expected.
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
  try {
    check();
  } catch (const KorvException& failure) {
    return korv::reportLines(failure);
  }
  return "";
}

TEST(LoadValidationTest, RefusesWhatWouldLeadOutsideTheArrays) {
  const std::string prefix = " -> Inconsistent model-definition data ";
  struct Case { std::function<void()> check; std::string message; const char* what; };
  const std::vector<int> series{2, 12000, 13, 0};
  const std::vector<int> edgeInterp{0, 16, 1, 17};
  const std::vector<int> cellInterp{0, 11, 0, -1};
  const std::vector<int> edgeRules{1, 16, 0, 0, 0, 0, 0,     24, 0, 16, 0, 0, 0, 0,
                                   13, 7, 0, 0, 0, 0, 0,     13, 8, 0, 0, 0, 0, 0};
  const std::vector<int> edgeSwitch{8, 0, 1, 2, 3, 4, 17};
  const std::vector<int> tracers{20, 14, 0, 0, 0, 0, 0,     99, -5, 40, 0, 0, 0, 0};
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
  for (const Case& c : cases) EXPECT_EQ(refusal(c.check), c.message) << c.what;
}

}  // namespace
}  // namespace kernels::test
