// Histories of cell quantities: the value list with its accumulators, the files and their
// exact text (width 16, " \t", CR LF), the table of accumulated values, and the cell quantities.
#include "PlaneTestSupport.h"

#include "FailureReport.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/output/KPOutputSingleElements.h"
#include "KORVplane/output/KPOutputSingleNodes.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using namespace KorvPlane;

std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file.good()) << path;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string w16(const std::string& text) { return planetest::historyColumn(text); }

class PlaneHistory : public ::testing::Test {
protected:
  void SetUp() override { Output2::releaseFileNames(); }
  void TearDown() override { Output2::releaseFileNames(); }

  std::unique_ptr<OutputSingleElements> history(const std::vector<std::string>& values, bool combined = false,
                                                std::vector<int> cells = {2, 1}) {
    return std::make_unique<OutputSingleElements>(
        grid.get(), nullptr, 0.0, 10.0, prefix, combined, 0,
        std::make_unique<ElementString>("time_history_string", *grid, cells), values, false);
  }

  void setCell(int number, double h, double u, double v) {
    ConsVar& state = grid->getElementByExternIdx(number).consVar_;
    state.h_ = h;
    state.u_ = u;
    state.v_ = v;
    state.speed_ = std::hypot(u, v);
  }

  std::unique_ptr<Grid> grid = planetest::readMesh("square.2dm", planetest::unitSquareTriangles);
  std::string prefix = korv::testing::testFolder() + "/P";
};

TEST_F(PlaneHistory, ValueListsAreParsedOrRefusedWithTheEntryAsWritten) {
  struct Case {
    std::vector<std::string> values;
    const char* failure;  // empty: accepted
  };
  const Case cases[] = {
      {{"depth", "max[wse]", "integrate[depth]", "[wse]", "min[velocity]"}, ""},
      {{"depth", "depht"}, "Value type 'depht' is invalid!"},
      {{"wse[max]"}, "Value type 'wse\\[max\\]' is invalid!"},
      {{"max[wse"}, "Value 'max\\[wse' lacks its closing '\\]'"},
      {{"mean[wse]"}, "invalid key 'mean' for value 'mean\\[wse\\]'"},
      {{"max[concentration]"}, "The element value 'concentration' is not available in this build"},
      {{"source_bed"}, "Value type 'source_bed' is invalid!"},  // only with the balance terms
  };
  for (const Case& c : cases) {
    if (*c.failure == '\0')
      EXPECT_NO_THROW(history(c.values));
    else
      EXPECT_TRUE(korv::testing::failsWith([&] { history(c.values); }, c.failure)) << c.failure;
  }
}

TEST_F(PlaneHistory, OneFilePerCellWithItsHeaderAndARowPerOutputTime) {
  setCell(1, 1.25, 0.5, -0.25);
  setCell(2, 0.125, 3.0, 4.0);
  auto output = history({"depth", "velocity", "max[depth]"});
  output->initialize({0.0, 0.0, 100.0, 0.0});
  for (const double t : {0.0, 4.0, 10.0}) output->writeIfDue({t, 1.0, 100.0, 0.0});
  output->finalize({10.0, 1.0, 100.0, 0.0});

  const std::string header = "#  Time[s]  \t" + w16("depth") + " \t" + w16("velocity_x") + " \t" +
                             w16("velocity_y") + " \t\r\n";
  const std::string row2 = " \t" + w16("0.125") + " \t" + w16("3") + " \t" + w16("4") + "\r\n";
  const std::string row1 = " \t" + w16("1.25") + " \t" + w16("0.5") + " \t" + w16("-0.25") + "\r\n";
  EXPECT_EQ(fileText(prefix + "_el_2_th.dat"), header + "0" + row2 + "10" + row2);
  EXPECT_EQ(fileText(prefix + "_el_1_th.dat"), header + "0" + row1 + "10" + row1);
  EXPECT_EQ(fileText(prefix + "_min_max_int_values.dat"),
            w16("Item\t") + w16("max") + "[depth] \t\r\n" + w16("el_2") + " \t0.125\t\r\n" + w16("el_1") +
                " \t1.25\t\r\n");
}

TEST_F(PlaneHistory, CombinedFileLabelsEveryColumnWithItsCellAndRepeatedNamesGetACounter) {
  setCell(1, 2.0 / 3.0, 0.0, 0.0);
  auto first = history({"wse"}, true);
  auto second = history({"wse"}, true);
  for (auto* output : {first.get(), second.get()}) {
    output->initialize({5.0, 0.0, 100.0, 0.0});
    output->writeIfDue({5.0, 1.0, 100.0, 0.0});
    output->finalize({});
  }
  const std::string expected = "#  Time[s]  \t" + w16("el_2[wse]") + " \t" + w16("el_1[wse]") + " \t\r\n" +
                               "5 \t" + w16("0") + " \t" + w16("0.66666667") + "\r\n";
  EXPECT_EQ(fileText(prefix + "_el_combined_th.dat"), expected);
  EXPECT_EQ(fileText(prefix + "_el_combined_th.dat.1"), expected);
  std::ifstream table(prefix + "_min_max_int_values.dat");
  EXPECT_FALSE(table.good()) << "no table without accumulated values";
}

TEST_F(PlaneHistory, AccumulatorsSeeEveryStepAndCoverTheWholeRun) {
  // depth 3, 5, 4 at 0, 10, 20 s: max 5, min 3, integral 10 * 4 + 10 * 4.5 = 85.
  auto output = history({"max[depth]", "min[depth]", "integrate[depth]"}, false, {1});
  output->initialize({0.0, 0.0, 100.0, 0.0});
  for (const auto& [t, h] : std::vector<std::pair<double, double>>{{0, 3}, {10, 5}, {20, 4}}) {
    setCell(1, h, 0.0, 0.0);
    output->writeIfDue({t, 10.0, 100.0, 0.0});
  }
  output->finalize({});
  EXPECT_EQ(fileText(prefix + "_min_max_int_values.dat"),
            w16("Item\t") + w16("max") + "[depth] \t" + w16("min") + "[depth] \t" + w16("integrate") +
                "[depth] \t\r\n" + w16("el_1") + " \t5\t3\t85\t\r\n");
}

TEST_F(PlaneHistory, CellQuantitiesOfTheHydraulicState) {
  Element& cell = grid->getElementByExternIdx(1);
  cell.getCenter().z = 2.0;
  cell.frictionCoefficient_ = 20.0;
  setCell(1, 0.5, 3.0, 4.0);
  const OutputElementData data(false);
  struct Case {
    std::size_t value, component;
    double expected;
    const char* label;
  };
  const Case cases[] = {
      {OutputElementData::depth, 0, 0.5, "depth"},
      {OutputElementData::velocity, 1, 4.0, "velocity_y"},
      {OutputElementData::wse, 0, 2.5, "wse"},
      {OutputElementData::z_element, 0, 2.0, "z_element"},
      {OutputElementData::tau, 0, 1000.0 * 25.0 / 400.0, "tau"},
      {OutputElementData::abs_velocity, 0, 5.0, "abs_velocity"},
      {OutputElementData::specific_discharge, 0, 2.5, "specific_discharge"},
      {OutputElementData::abs_momentum, 0, 2.5, "abs_momentum"},
      {OutputElementData::momentum, 0, 1.5, "momentum_x"},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(data.getValue(cell, c.value, c.component), c.expected) << c.label;
    EXPECT_EQ(data.getValueLabel(c.value, c.component), c.label);
  }
  EXPECT_EQ(data.getNumComponents(OutputElementData::momentum), 2u);
  cell.frictionCoefficient_ = 0.0;
  EXPECT_TRUE(korv::testing::failsWith([&] { data.getValue(cell, OutputElementData::tau, 0); },
                                       "Friction factor cf is zero"));
}

TEST(PlaneHistoryValues, SourceTermOutputIsAskedForByNameInsideOrOutsideAnAccumulator) {
  EXPECT_TRUE(hasSourceTermOutput({"depth", "source_bed"}));
  EXPECT_TRUE(hasSourceTermOutput({"max[balance_momentum_fluxes]"}));
  EXPECT_FALSE(hasSourceTermOutput({"source_bed[max]", "depth"}));
  EXPECT_FALSE(hasSourceTermOutput({}));
  EXPECT_TRUE(korv::testing::failsWith([] { hasSourceTermOutput({"max[source_bed"}); }, "lacks its closing"));
}

TEST_F(PlaneHistory, NodeHistoryOfElevationsLabelledByNodeNumbers) {
  grid->getNode(2).z = 0.75;  // node 3
  const auto nodes = [&](std::vector<int> numbers) {
    return std::make_unique<NodeString>("node_history", *grid, numbers);
  };
  OutputSingleNodes output(grid.get(), nullptr, 0.0, 1.0, prefix, true, 0, nodes({3, 1}), {"z_node"});
  output.initialize({0.0, 0.0, 1.0, 0.0});
  output.writeIfDue({0.0, 0.0, 1.0, 0.0});
  output.finalize({});
  EXPECT_EQ(fileText(prefix + "_nd_3_to_nd_1_combined_th.dat"),
            "#  Time[s]  \t" + w16("nd_3[z_node]") + " \t" + w16("nd_1[z_node]") + " \t\r\n0 \t" + w16("0.75") +
                " \t" + w16("0") + "\r\n");

  struct Case {
    std::vector<int> numbers;
    std::vector<std::string> values;
    const char* failure;
  };
  const Case cases[] = {
      {{}, {"z_node"}, "A node_history needs at least one node"},
      {{1}, {"deltaz"}, "'deltaz' needs the bed-load grid"},
      {{1}, {"max[grain_size]"}, "The node value 'grain_size' is not available in this build."},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(korv::testing::failsWith(
        [&] { OutputSingleNodes(grid.get(), nullptr, 0.0, 1.0, prefix, false, 0, nodes(c.numbers), c.values); },
        c.failure));
}

}  // namespace
