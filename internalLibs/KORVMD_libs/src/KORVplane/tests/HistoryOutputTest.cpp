// Histories of cell quantities: the value list with its accumulators, the files and their
// exact text (width 16, " \t", CR LF), the table of accumulated values, and the cell quantities.
#include "BedloadTestSupport.h"

#include "FailureReport.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/output/KPOutputAllBaseFile.h"
#include "KORVplane/output/KPOutputSingleElements.h"
#include "KORVplane/output/KPOutputSingleNodes.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <tuple>
#include <sstream>

namespace {

using namespace KorvPlane;

// Opens the file in binary so that the CR LF line ends reach the comparison unchanged on every
// platform. A file that cannot be opened is reported with its path but does not stop the test: the
// text returned is then empty.
std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file.good()) << path;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Short name for the support's column formatting, so that the expected lines below can be put
// together column by column.
std::string w16(const std::string& text) { return planetest::historyColumn(text); }

// Each test gets its own grid, so states set on the cells do not carry over. The outputs take the
// grid as a raw pointer, and history() reads prefix at the moment it is called: changing prefix
// sends only outputs built afterwards to other files.
class PlaneHistory : public ::testing::Test {
protected:
  // The names in use are held by Output2 itself and not by one output, and a name taken again gets
  // a counter such as ".1". Clearing them before and after each test keeps the exact paths
  // expected below independent of the tests run earlier.
  void SetUp() override { Output2::releaseFileNames(); }
  void TearDown() override { Output2::releaseFileNames(); }

  // Builds a cell history that starts at 0 s with a row every 10 s. The default cells are given as
  // 2, 1 rather than in ascending order, so the tests also see that columns and table rows keep
  // the order of the request. The closing false leaves out the balance terms, which is why
  // "source_bed" is refused here.
  std::unique_ptr<OutputSingleElements> history(const std::vector<std::string>& values, bool combined = false,
                                                std::vector<int> cells = {2, 1}) {
    return std::make_unique<OutputSingleElements>(
        grid.get(), nullptr, 0.0, 10.0, prefix, combined, 0,
        std::make_unique<ElementString>("time_history_string", *grid, cells), values, false);
  }

  // Puts the velocity into both the current and the start state, so a quantity gives the same
  // result whichever of the two it reads. Only the current depth is set: the start state's depth
  // stays as it was.
  void setCell(int number, double h, double u, double v) {
    ConsVar& state = grid->getElementByExternIdx(number).consVar_;
    state.h_ = h;
    state.u_ = u;
    state.v_ = v;
    StartState& start = grid->getElementByExternIdx(number).startState();
    start.uOld_ = u;
    start.vOld_ = v;
  }

  std::unique_ptr<Grid> grid = planetest::readMesh("square.2dm", planetest::unitSquareTriangles);
  std::string prefix = korv::testing::testFolder() + "/P";
};

// The list is checked while the output is constructed, before initialize, so a wrong entry fails
// without any time step. The expected failures escape their square brackets because the message is
// matched as a pattern.
TEST_F(PlaneHistory, ValueListsAreParsedOrRefusedWithTheEntryAsWritten) {
  struct Case {
    std::vector<std::string> values;
    const char* failure;  // empty: accepted
  };
  // "wse[max]" and "mean[wse]" fix the order of the checks: the name inside the brackets is looked
  // up first, so the swapped entry is reported as an invalid value type and not as an invalid key
  // "wse". Only with a valid name inside is the key itself judged.
  const Case cases[] = {
      {{"depth", "max[wse]", "integrate[depth]", "[wse]", "min[velocity]"}, ""},
      {{"depth", "depht"}, "Value type 'depht' is invalid!"},
      {{"wse[max]"}, "Value type 'wse\\[max\\]' is invalid!"},
      {{"max[wse"}, "Value 'max\\[wse' lacks its closing '\\]'"},
      {{"mean[wse]"}, "invalid key 'mean' for value 'mean\\[wse\\]'"},
      {{"max[concentration]"}, "The element value 'concentration' needs the suspended load of a SUSPENDED_LOAD block"},
      {{"source_bed"}, "Value type 'source_bed' is invalid!"},  // only with the balance terms
  };
  for (const Case& c : cases) {
    // An empty failure text marks a list that must be accepted.
    if (*c.failure == '\0')
      EXPECT_NO_THROW(history(c.values));
    else
      EXPECT_TRUE(korv::testing::failsWith([&] { history(c.values); }, c.failure)) << c.failure;
  }
}

// An accumulated value gets no column in the history: "max[depth]" is missing from the header and
// appears only in the table of accumulated values.
TEST_F(PlaneHistory, OneFilePerCellWithItsHeaderAndARowPerOutputTime) {
  // The numbers are sums of powers of two, so their decimal text is exact and does not depend on
  // rounding.
  setCell(1, 1.25, 0.5, -0.25);
  setCell(2, 0.125, 3.0, 4.0);
  auto output = history({"depth", "velocity", "max[depth]"});
  output->initialize({0.0, 0.0, 100.0, 0.0});
  // With an interval of 10 s the call at 4 s is not due and must leave no row; 0 and 10 s do.
  for (const double t : {0.0, 4.0, 10.0}) output->writeIfDue({t, 1.0, 100.0, 0.0});
  output->finalize({10.0, 1.0, 100.0, 0.0});

  // The header ends with a separator before its line end, the rows below do not.
  const std::string header = "#  Time[s]  \t" + w16("depth") + " \t" + w16("velocity_x") + " \t" +
                             w16("velocity_y") + " \t\r\n";
  // The row strings start with the separator because the time in front of them is written without
  // padding; the same string can then follow "0" and "10".
  const std::string row2 = " \t" + w16("0.125") + " \t" + w16("3") + " \t" + w16("4") + "\r\n";
  const std::string row1 = " \t" + w16("1.25") + " \t" + w16("0.5") + " \t" + w16("-0.25") + "\r\n";
  EXPECT_EQ(fileText(prefix + "_el_2_th.dat"), header + "0" + row2 + "10" + row2);
  EXPECT_EQ(fileText(prefix + "_el_1_th.dat"), header + "0" + row1 + "10" + row1);
  // In the table the tab after "Item" counts towards the padded width, while the accumulated
  // values themselves are written unpadded. Cell 2 comes first, as in the cell list.
  EXPECT_EQ(fileText(prefix + "_min_max_int_values.dat"),
            w16("Item\t") + w16("max") + "[depth] \t\r\n" + w16("el_2") + " \t0.125\t\r\n" + w16("el_1") +
                " \t1.25\t\r\n");
}

TEST_F(PlaneHistory, CombinedFileLabelsEveryColumnWithItsCellAndRepeatedNamesGetACounter) {
  // 2/3 shows the rounding to eight significant digits, 0.66666667. Cell 2 is left untouched and
  // gives 0.
  setCell(1, 2.0 / 3.0, 0.0, 0.0);
  // Both outputs exist at the same time with the same prefix, so the second one must move to the
  // name with ".1" instead of writing over the first one's file.
  auto first = history({"wse"}, true);
  auto second = history({"wse"}, true);
  for (auto* output : {first.get(), second.get()}) {
    // The run starts at 5 s, which is no multiple of the 10 s interval; the first row is still
    // written at the start, hence the "5" in the expected text.
    output->initialize({5.0, 0.0, 100.0, 0.0});
    output->writeIfDue({5.0, 1.0, 100.0, 0.0});
    output->finalize({});
  }
  const std::string expected = "#  Time[s]  \t" + w16("el_2[wse]") + " \t" + w16("el_1[wse]") + " \t\r\n" +
                               "5 \t" + w16("0") + " \t" + w16("0.66666667") + "\r\n";
  EXPECT_EQ(fileText(prefix + "_el_combined_th.dat"), expected);
  EXPECT_EQ(fileText(prefix + "_el_combined_th.dat.1"), expected);
  // The check needs a folder in which no other test has written a table under the same prefix.
  std::ifstream table(prefix + "_min_max_int_values.dat");
  EXPECT_FALSE(table.good()) << "no table without accumulated values";
}

TEST_F(PlaneHistory, AccumulatorsSeeEveryStepAndCoverTheWholeRun) {
  // depth 3, 5, 4.0000002 at 0, 10, 20 s: max 5, min 3, integral 10 * 4 + 10 * 4.5000001 = 85.000001,
  // written with the digits that close a balance.
  auto output = history({"max[depth]", "min[depth]", "integrate[depth]"}, false, {1});
  output->initialize({0.0, 0.0, 100.0, 0.0});
  // The smallest depth, 3, occurs only at 0 s, so the minimum also proves that the first record is
  // taken. The last depth is slightly above 4 so that the integral differs from 85 only in its
  // eighth digit: a table with six digits would show a plain 85.
  for (const auto& [t, h] : std::vector<std::pair<double, double>>{{0, 3}, {10, 5}, {20, 4.0000002}}) {
    setCell(1, h, 0.0, 0.0);
    output->writeIfDue({t, 10.0, 100.0, 0.0});
  }
  output->finalize({});
  EXPECT_EQ(fileText(prefix + "_min_max_int_values.dat"),
            w16("Item\t") + w16("max") + "[depth] \t" + w16("min") + "[depth] \t" + w16("integrate") +
                "[depth] \t\r\n" + w16("el_1") + " \t5\t3\t85.000001\t\r\n");
}

// The run of the test above stopped after its record at 10 s, its state kept, and continued by a
// new output that takes it up: its file holds the record at 20 s alone (the first one at 10 s
// was written by the run it continues), its table the whole run's 5, 3 and 85. What the
// continued output meets at 10 s before its first step (here 1, as a boundary's discharge that
// only a step computes) is not taken: 10 s was taken by the run it continues. A state of another
// value list does not fit: that output starts anew, its first record at the start.
TEST_F(PlaneHistory, AContinuedHistoryGoesOnWithItsScheduleAndAccumulators) {
  // The list mixes a plain value with accumulated ones, so the continued run is checked both for
  // its rows and for its table.
  const std::vector<std::string> values = {"depth", "max[depth]", "min[depth]", "integrate[depth]"};
  auto first = history(values, false, {1});
  first->initialize({0.0, 0.0, 100.0, 0.0});
  for (const auto& [t, h] : std::vector<std::pair<double, double>>{{0, 3}, {10, 5}}) {
    setCell(1, h, 0.0, 0.0);
    first->writeIfDue({t, 10.0, 100.0, 0.0});
  }
  // The state is taken before finalize, as it stands after the record at 10 s: maximum 5, minimum
  // 3 and an integral of 10 * (3 + 5) / 2 = 40.
  const std::vector<double> kept = first->keptState();
  first->finalize({});

  // The first output's files stay as they are; the continued one writes under a prefix of its own,
  // so its rows can be read alone.
  prefix = korv::testing::testFolder() + "/Q";
  auto continued = history(values, false, {1});
  continued->initialize({10.0, 0.0, 100.0, 0.0});
  // The state is taken up after initialize and before the first writeIfDue. Any later, the record
  // at 10 s would already have been written and counted.
  ASSERT_TRUE(continued->takeUpState(kept));
  // Were this depth taken, the minimum would fall to 1 and the integral would become 40 + 10 * (1
  // + 4) / 2 = 65. With the kept depth of 5 at 10 s it is 40 + 10 * (5 + 4) / 2 = 85.
  setCell(1, 1.0, 0.0, 0.0);
  continued->writeIfDue({10.0, 10.0, 100.0, 0.0});
  setCell(1, 4.0, 0.0, 0.0);
  continued->writeIfDue({20.0, 10.0, 100.0, 0.0});
  continued->finalize({});
  EXPECT_EQ(fileText(prefix + "_el_1_th.dat"), "#  Time[s]  \t" + w16("depth") + " \t\r\n20 \t" + w16("4") + "\r\n");
  EXPECT_EQ(fileText(prefix + "_min_max_int_values.dat"),
            w16("Item\t") + w16("max") + "[depth] \t" + w16("min") + "[depth] \t" + w16("integrate") +
                "[depth] \t\r\n" + w16("el_1") + " \t5\t3\t85\t\r\n");

  prefix = korv::testing::testFolder() + "/R";
  // Two entries against the four of the kept state: takeUpState answers false instead of throwing,
  // and the output stays usable. The cell still has the depth 4 set above, which is the value in
  // the row at 10 s.
  auto other = history({"depth", "max[depth]"}, false, {1});
  other->initialize({10.0, 0.0, 100.0, 0.0});
  EXPECT_FALSE(other->takeUpState(kept));
  other->writeIfDue({10.0, 10.0, 100.0, 0.0});
  other->finalize({});
  EXPECT_EQ(fileText(prefix + "_el_1_th.dat"), "#  Time[s]  \t" + w16("depth") + " \t\r\n10 \t" + w16("4") + "\r\n");
}

// Asks for the quantities directly, without an output and its files, so a wrong formula shows here
// apart from any formatting.
TEST_F(PlaneHistory, CellQuantitiesOfTheHydraulicState) {
  Element& cell = grid->getElementByExternIdx(1);
  cell.setCenterElevation(2.0);
  cell.setFrictionCoefficient(20.0);
  // The velocity (3, 4) has the magnitude 5, which keeps the products below simple.
  setCell(1, 0.5, 3.0, 4.0);
  const OutputElementData data(grid.get(), false);
  struct Case {
    std::size_t value, component;
    double expected;
    const char* label;
  };
  // The water level is depth plus centre elevation, 0.5 + 2 = 2.5. The bed shear stress is density
  // times speed squared over the squared friction coefficient, 1000 * 25 / 400 = 62.5. The
  // specific discharge is 0.5 * 5 = 2.5, and the x momentum 0.5 * 3 = 1.5. Labels of vectors end
  // in _x or _y, those of scalars are the bare name.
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
  // The shear stress divides by the squared coefficient, so zero must raise an error rather than
  // yield an infinite value.
  cell.setFrictionCoefficient(0.0);
  EXPECT_TRUE(korv::testing::failsWith([&] { data.getValue(cell, OutputElementData::tau, 0); },
                                       "Friction factor cf is zero"));
}

// The suspended load, bed load, subsurface and the step's records of a cell, set by hand: the
// values, their labels and counts, and the errors where a model lacks the state.
TEST_F(PlaneHistory, CellQuantitiesOfTheSuspendedLoadBedLoadSubsurfaceAndRecords) {
  // Created before any state is attached. The same object is asked again further down, so the
  // counts must follow the grid's present state and not the one at construction. Without suspended
  // load the count per class is 1, not 0.
  const OutputElementData data(grid.get(), true);
  EXPECT_EQ(data.getNumComponents(OutputElementData::susp_grain_conc), 1u) << "no suspended load";
  // require checks one value against one cell; here the first cell, which still has none of the
  // optional states.
  const auto refused = [&](std::size_t value, const char* message) {
    return korv::testing::failsWith([&] { OutputElementData::require(value, grid->getElement(0)); }, message);
  };
  EXPECT_TRUE(refused(OutputElementData::suspended_ld, "'susp_load' needs the suspended load of a SUSPENDED_LOAD block"));
  EXPECT_TRUE(refused(OutputElementData::theta_critical, "'theta_critical' needs the bed load of a MORPHOLOGY block"));
  EXPECT_TRUE(refused(OutputElementData::pore_pressure, "'pore_pressure' needs the subsurface below the region"));
  EXPECT_TRUE(refused(OutputElementData::external_source_discharge, "needs the discharge record of its cells"));
  EXPECT_TRUE(refused(OutputElementData::source_friction, "'source_friction' needs the balance record of its cells"));

  // All cells get three classes, not only the one examined: getNumComponents takes no cell, so its
  // answer must not hinge on which cell it looks at.
  for (std::size_t c = 0; c < grid->getNumElements(); ++c) {
    Element& cell = grid->getElement(c);
    cell.setSuspendedState(std::make_unique<ConsVarSusp>(3));
    cell.setSuspensionValues(std::make_unique<TmpVarElemSusp>(3));
  }
  Element& cell = grid->getElementByExternIdx(1);  // area 0.5
  // This volume turns the concentration into the suspended load: 0.02 * 0.25 = 0.005.
  cell.setLastWaterVolume(0.25);
  ConsVarSusp& suspended = *cell.getSuspendedState();
  suspended.concentrationOld_ = 0.02;
  // The three classes add up to the total concentration, 0.01 + 0.006 + 0.004 = 0.02.
  suspended.grainConcentrationsOld_ = {0.01, 0.006, 0.004};
  TmpVarElemSusp& rates = *cell.getSuspensionValues();
  // Equals pickup less deposition, 3e-4 - 1e-4. The output reverses the sign and multiplies by the
  // cell's area, so erosion appears as a negative net deposition: -2e-4 * 0.5 = -1e-4.
  rates.totalSks_ = 2e-4;  // the bed erodes
  rates.totalPickup_ = 3e-4;
  rates.totalDeposition_ = 1e-4;
  rates.pickup_grain_ = {1e-4, 2e-4, 0.0};
  rates.depo_grain_ = {5e-5, 5e-5, 0.0};
  CellSedimentArrays sedimentArrays(cell.getNumNodes(), 1, 1);  // the region's arrays, here of this cell alone
  cell.setSediment(std::make_unique<CellSediment>(cell, sedimentArrays));
  cell.getSediment()->criticalShields_[0] = 0.047;
  cell.setSubSurface(std::make_unique<TmpVarElemSubsurface>());
  cell.getSubSurface().theta_ = 0.4;
  cell.getSubSurface().porePressure_ = -2000.0;
  cell.attachExternalDischargeRecord();
  cell.getExternalDischargeRecord()->discharge = -0.3;
  MonitoringElement& record = *cell.getMonitoring();
  record.dischargeFluxes = 0.125;
  record.momentumFluxes = {1.0, -1.0};
  record.bedSource = {0.5, 0.25};
  record.frictionSource = {-0.1, -0.2};
  record.wallFrictionSource = {-0.01, -0.02};
  record.internalFrictionSource = {0.003, 0.004};

  struct Case {
    std::size_t value, component;
    double expected;
    const char* label;
  };
  // Of the values per suspended class only the concentration carries the class number in its
  // label; pickup and deposition have the same label for each class. The vector cases mostly
  // differ between x and y, so a mixed-up component would show.
  const Case cases[] = {
      {OutputElementData::concentration, 0, 0.02, "concentration"},
      {OutputElementData::suspended_ld, 0, 0.02 * 0.25, "susp_load"},
      {OutputElementData::susp_depo_rate, 0, -2e-4 * 0.5, "susp_net_deposition_rate"},
      {OutputElementData::susp_grain_conc, 2, 0.004, "susp_grain_conc_2"},
      {OutputElementData::theta_critical, 0, 0.047, "theta_critical"},
      {OutputElementData::susp_total_pickup, 0, 3e-4, "susp_total_pickup"},
      {OutputElementData::susp_total_deposition, 0, 1e-4, "susp_total_deposition"},
      {OutputElementData::susp_grain_pickup, 1, 2e-4, "susp_grain_pickup"},
      {OutputElementData::susp_grain_deposition, 0, 5e-5, "susp_grain_deposition"},
      {OutputElementData::saturation, 0, 0.4, "saturation"},
      {OutputElementData::pore_pressure, 0, -2000.0, "pore_pressure"},
      {OutputElementData::external_source_discharge, 0, -0.3, "external_source_discharge"},
      {OutputElementData::source_bed, 1, 0.25, "source_bed_y"},
      {OutputElementData::source_friction, 0, -0.1, "source_friction_x"},
      {OutputElementData::source_wall_friction, 1, -0.02, "source_wall_friction_y"},
      {OutputElementData::source_internal_friction, 0, 0.003, "source_internal_friction_x"},
      {OutputElementData::balance_discharge_fluxes, 0, 0.125, "balance_discharge_fluxes"},
      {OutputElementData::balance_momentum_fluxes, 1, -1.0, "balance_momentum_fluxes_y"},
  };
  for (const Case& c : cases) {
    // The same kinds of value were refused at the start of the test; with the states attached,
    // require must let them pass.
    EXPECT_NO_THROW(OutputElementData::require(c.value, cell)) << c.label;
    EXPECT_DOUBLE_EQ(data.getValue(cell, c.value, c.component), c.expected) << c.label;
    EXPECT_EQ(data.getValueLabel(c.value, c.component), c.label);
  }
  for (const std::size_t value : {OutputElementData::susp_grain_conc, OutputElementData::susp_grain_pickup,
                                  OutputElementData::susp_grain_deposition})
    EXPECT_EQ(data.getNumComponents(value), 3u) << value;
  EXPECT_EQ(data.getNumComponents(OutputElementData::balance_momentum_fluxes), 2u);
  EXPECT_EQ(data.getNumComponents(OutputElementData::balance_discharge_fluxes), 1u);
  // The classes count from 0 to 2, so 3 is the first index out of range.
  EXPECT_TRUE(korv::testing::failsWith([&] { data.getValue(cell, OutputElementData::susp_grain_conc, 3); },
                                       "Index too high."));

  // The history writes a column per suspended class.
  auto output = history({"susp_grain_conc", "susp_grain_pickup"}, false, {1});
  output->initialize({0.0, 0.0, 100.0, 0.0});
  output->writeIfDue({0.0, 0.0, 100.0, 0.0});
  output->finalize({});
  // The columns run class by class within a value before the next value begins. A class without
  // pickup keeps its column and shows 0.
  EXPECT_EQ(fileText(prefix + "_el_1_th.dat"),
            "#  Time[s]  \t" + w16("susp_grain_conc_0") + " \t" + w16("susp_grain_conc_1") + " \t" +
                w16("susp_grain_conc_2") + " \t" + w16("susp_grain_pickup") + " \t" + w16("susp_grain_pickup") +
                " \t" + w16("susp_grain_pickup") + " \t\r\n0 \t" + w16("0.01") + " \t" + w16("0.006") + " \t" +
                w16("0.004") + " \t" + w16("0.0001") + " \t" + w16("0.0002") + " \t" + w16("0") + "\r\n");
}

// The integrals of a whole-domain output's track table at the location `number`: per location
// its number, then each accumulated value and its time.
std::vector<double> trackedIntegrals(const std::string& path, double number) {
  std::vector<double> integrals;
  std::istringstream lines(fileText(path));
  // A line whose first field is no number leaves the list empty and is passed over, which disposes
  // of text headers. Reading stops at the first field that is no number, and a CR at the line's
  // end counts as white space.
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<double> numbers;
    for (double value; fields >> value;) numbers.push_back(value);
    // The exact comparison is sound because location numbers are small whole numbers, which a
    // double holds exactly.
    if (numbers.empty() || numbers.front() != number) continue;
    // Steps over the times: from "5 6 1.5 3 1.5" at location 5 it takes 6 and 3.
    for (std::size_t k = 1; k < numbers.size(); k += 2) integrals.push_back(numbers[k]);
  }
  return integrals;
}

// The rates a step moves its water, sediment, momentum or bed by over its whole length are
// booked as a boundary's discharge is: integrate[...] of each is each step's value times the
// step's length (1 s of 3, then 0.5 s of 6: 6 times the value of the rate 1, where the trapezoid
// over the steps' ends gives 6.75), in the history of a cell or a node and in a whole-domain
// output alike; a state, a cell's depth or a node's elevation (0.8, 1.0 and 0.8 m), takes the
// trapezoid: 1.35 m s. The node's rates are its flux record, the rate out of its control volume
// through one edge and the corner vectors of its cells.
TEST_F(PlaneHistory, IntegratedStepRatesBookTheStepsWhereTheDepthTakesTheTrapezoid) {
  planetest::BedloadModel model(planetest::rectangleMesh(2, 2, 1.0, 1.0, true),
                                planetest::regionWithMorphology(planetest::singleGrainMorphology()));
  model.start();
  Grid& cells = *model.grid;
  // The whole-domain output visits every cell, so each one needs the states that the requested
  // values read, not only the cell compared at the end.
  for (std::size_t c = 0; c < cells.getNumElements(); ++c) {
    Element& each = cells.getElement(c);
    each.setSuspendedState(std::make_unique<ConsVarSusp>(1));
    each.setSuspensionValues(std::make_unique<TmpVarElemSusp>(1));
    each.attachMonitoring();
    each.attachExternalDischargeRecord();
  }
  Element& cell = cells.getElementByExternIdx(1);  // area 0.5
  Korvella::Node& node = *cells.findNode(5);       // the middle one
  ElementV& volume = *node.getSedimentElement();
  EdgeV* outward = nullptr;
  // Looks for an edge with the volume on its left, so that a positive edge rate leaves the volume.
  // From an edge with the volume on its right the same rate would count as inflow.
  for (std::size_t k = 0; k < volume.getNumEdges() && outward == nullptr; ++k)
    if (volume.getEdge(k).elemLft_ == &volume) outward = &volume.getEdge(k);
  ASSERT_NE(outward, nullptr);
  // One requested value and how to give it a chosen strength. Each setter must be linear in its
  // argument, since the expected integral is scaled up from the value at strength 1.
  struct Rate {
    const char* name;
    std::function<void(double)> set;
    bool atNodes = false;
  };
  MonitoringElement& record = *cell.getMonitoring();
  TmpVarElemSusp& suspension = *cell.getSuspensionValues();
  // Sets all the places from which the two node values may be read. The corner vectors get
  // different, non-zero x and y parts, so both components are really tested.
  const auto bedLoad = [&](double v) {
    *volume.tmpVar_.fluxRecord_ = {v, v};
    outward->tmpVar_.bedloadQ_ = v;
    outward->tmpVar_.classQ_ = {v};
    for (Element* around : volume.cells_) {
      CellSediment& sediment = *around->getSediment();
      sediment.totalVectors_[sediment.localIndex(volume, "")] = {v, 0.5 * v};
    }
  };
  // The net deposition rate is reported as minus the source times the area; setting -v / area
  // cancels both, so that the value read is v like the others.
  const Rate rates[] = {
      {"external_source_discharge", [&](double v) { cell.getExternalDischargeRecord()->discharge = v; }},
      {"balance_discharge_fluxes", [&](double v) { record.dischargeFluxes = v; }},
      {"balance_momentum_fluxes", [&](double v) { record.momentumFluxes = {v, 0.0}; }},
      {"source_bed", [&](double v) { record.bedSource = {v, 0.0}; }},
      {"source_friction", [&](double v) { record.frictionSource = {v, 0.0}; }},
      {"source_wall_friction", [&](double v) { record.wallFrictionSource = {v, 0.0}; }},
      {"source_internal_friction", [&](double v) { record.internalFrictionSource = {v, 0.0}; }},
      {"susp_net_deposition_rate", [&](double v) { suspension.totalSks_ = -v / cell.getArea(); }},
      {"susp_total_pickup", [&](double v) { suspension.totalPickup_ = v; }},
      {"susp_total_deposition", [&](double v) { suspension.totalDeposition_ = v; }},
      {"susp_grain_pickup", [&](double v) { suspension.pickup_grain_[0] = v; }},
      {"susp_grain_deposition", [&](double v) { suspension.depo_grain_[0] = v; }},
      {"grain_bedload", bedLoad, true},
      {"bedload_vec", bedLoad, true},
  };
  const std::vector<std::string> elementNames = OutputElementData(&cells, true).getValueNames();
  // A value's position in these name lists is the number by which isStepRate, getNumSubValues and
  // getValue know it.
  const std::vector<std::string> nodeNames = OutputNodeData::getValueNames();
  // Per kind of location the requested values and, per column (a vector's x, then its y), the
  // integral expected.
  std::vector<std::string> values[2];
  // Index 0 stands for the cell and 1 for the node; the flag atNodes is used directly as the
  // index.
  std::vector<double> expected[2];
  OutputNodeData nodeData(model.gridV.get(), model.parameters.get());
  nodeData.prepareValue(node, OutputNodeData::grain_bedload);
  for (const Rate& rate : rates) {
    const std::vector<std::string>& names = rate.atNodes ? nodeNames : elementNames;
    const auto at = static_cast<std::size_t>(std::find(names.begin(), names.end(), rate.name) - names.begin());
    ASSERT_TRUE(rate.atNodes ? OutputNodeData::isStepRate(at) : OutputElementData::isStepRate(at)) << rate.name;
    values[rate.atNodes].push_back(std::string("integrate[") + rate.name + "]");
    // Must come before the node's value is read below, which serves as the result at strength 1.
    rate.set(1.0);
    const std::size_t components =
        rate.atNodes ? nodeData.getNumSubValues(at) : (OutputElementData::isVectorValue(at) ? 2 : 1);
    for (std::size_t k = 0; k < components; ++k) {
      // The cell setters put the strength into x and leave y at 0, so the expected values are
      // known outright. The node's values depend on its geometry and are read from the model.
      const double one = rate.atNodes ? nodeData.getValue(node, at, k) : (k == 0 ? 1.0 : 0.0);
      if (rate.atNodes) {
        // An expected 0 would be met by an output that books nothing at all.
        EXPECT_NE(one, 0.0) << rate.name << " " << k;
      }
      // The first record has step length 0 and adds nothing; then 1 * 3 + 0.5 * 6 = 6.
      expected[rate.atNodes].push_back(6.0 * one);
    }
  }
  // Added last to both the requests and the expectations, as the two are compared by position. The
  // trapezoid gives 1 * (0.8 + 1.0) / 2 + 0.5 * (1.0 + 0.8) / 2 = 0.9 + 0.45 = 1.35.
  values[0].push_back("integrate[depth]");
  values[1].push_back("integrate[z_node]");
  expected[0].push_back(1.35);
  expected[1].push_back(1.35);

  // Cell and node histories name their tables alike, so they need different prefixes to keep them
  // apart.
  const std::string nodePrefix = korv::testing::testFolder() + "/N";
  // The closing true admits the balance terms, which the fixture's history() leaves out.
  OutputSingleElements cellHistory(&cells, nullptr, 0.0, 10.0, prefix, false, 0,
                                   std::make_unique<ElementString>("time_history_string", cells, std::vector<int>{1}),
                                   values[0], true);
  OutputSingleNodes nodeHistory(&cells, model.gridV.get(), model.parameters.get(), 0.0, 10.0, nodePrefix, false, 0,
                                std::make_unique<NodeString>("node_history", cells, std::vector<int>{5}), values[1]);
  std::unique_ptr<OutputAllBaseFile> whole[2];
  for (const bool atNodes : {false, true}) {
    OutputAllSetup setup;
    setup.grid = &cells;
    setup.bedloadGrid = model.gridV.get();
    setup.sedimentParameters = model.parameters.get();
    setup.interval = 10.0;
    setup.prefix = atNodes ? nodePrefix : prefix;
    setup.nodeCentered = atNodes;
    setup.values = values[atNodes];
    OutputAllFormat ascii;
    ascii.name = "ascii";
    // Puts the location's number in the first column, by which trackedIntegrals finds its line.
    ascii.idsInsteadCoords = true;
    whole[atNodes] = OutputAllBaseFile::create(ascii, setup);
  }
  Output2* const outputs[] = {&cellHistory, &nodeHistory, whole[0].get(), whole[1].get()};
  for (Output2* output : outputs) output->initialize({0.0, 0.0, 10.0, 0.0});
  // Time, length of the step that ends there, rate during that step, and level at its end. None of
  // the times after 0 reaches the 10 s interval, so the integrals come out right only if steps
  // without a row are booked too.
  for (const auto& [t, step, rate, level] : {std::tuple{0.0, 0.0, 1.0, 0.8}, std::tuple{1.0, 1.0, 3.0, 1.0},
                                             std::tuple{1.5, 0.5, 6.0, 0.8}}) {
    for (const Rate& each : rates) each.set(rate);
    cell.consVar_.h_ = level;
    node.z = level;
    for (Output2* output : outputs) output->writeIfDue({t, step, 10.0, 0.0});
  }
  for (Output2* output : outputs) output->finalize({});
  // Alternates cell and node, so that b % 2 below picks the matching expectation; the first two
  // come from the histories, the last two from the whole-domain outputs.
  const std::vector<double> booked[] = {
      planetest::accumulatedValues(prefix + "_min_max_int_values.dat")["el_1"],
      planetest::accumulatedValues(nodePrefix + "_min_max_int_values.dat")["nd_5"],
      trackedIntegrals(prefix + "_els_track.dat", 1.0), trackedIntegrals(nodePrefix + "_nds_track.dat", 5.0)};
  for (std::size_t b = 0; b < 4; ++b) {
    const std::vector<double>& want = expected[b % 2];
    // A missing column must end the test here, since the loop below indexes both lists by the same
    // k.
    ASSERT_EQ(booked[b].size(), want.size()) << "output " << b;
    // The histories' tables hold 15 digits, the whole-domain outputs' 8.
    const double digits = b < 2 ? 1e-12 : 1e-7;
    for (std::size_t k = 0; k < want.size(); ++k)
      EXPECT_NEAR(booked[b][k], want[k], digits * std::fabs(want[k])) << "output " << b << ", column " << k;
  }
}

// What the explicit step keeps in the balance record: on a lake at rest over a slope the flux
// sums per area balance the bed source, and once the lake has run dry no source is left; in a flow the friction source is the new momentum times
// the friction coefficient speed / (c_f^2 h) of the step's start, all bed friction.
TEST(PlaneHistoryValues, TheStepFillsTheBalanceRecordOfEveryCell) {
  const double hMin = 0.01;
  planetest::Flow lake(planetest::readMesh("slope.2dm", planetest::rectangleMesh(4, 2, 1.0, 1.0, true,
                                                                                [](double x, double) { return 0.1 * x; })),
                       planetest::Solver::HLLC, hMin, 30.0);
  lake.start(1.0);
  // The records are attached before the run, as the step can fill only a record that is there.
  for (std::size_t c = 0; c < lake.grid->getNumElements(); ++c) lake.grid->getElement(c).attachMonitoring();
  lake.run(10.0, 1, 1);
  for (std::size_t c = 0; c < lake.grid->getNumElements(); ++c) {
    const Element& cell = lake.grid->getElement(c);
    const MonitoringElement& record = *cell.getMonitoring();
    // The bed rises by 0.1 per unit of x, up to 0.4. With the level at 1 the depth is at least 0.6
    // and the source at least about 9.81 * 0.6 * 0.1 = 0.59, so 0.5 is a true lower bound.
    EXPECT_GT(record.bedSource.x, 0.5) << "g h dz/dx, cell " << c;
    // The record holds the fluxes summed over the cell but the source per area, hence the inverse
    // area.
    EXPECT_NEAR(record.momentumFluxes.x * cell.getInverseArea(), record.bedSource.x, 1e-10) << c;
    EXPECT_NEAR(record.momentumFluxes.y * cell.getInverseArea(), record.bedSource.y, 1e-10) << c;
    EXPECT_NEAR(record.dischargeFluxes, 0.0, 1e-12) << c;
    EXPECT_EQ(record.frictionSource.x, 0.0) << c;
  }
  // The lake run dry: a cell dry at the step's start takes no source, none of its last wet step
  // stays in the record.
  lake.hydraulics.setState([](double, double, double, double& h, double& u, double& v) { h = u = v = 0.0; });
  lake.run(10.0, 1, 1);
  for (std::size_t c = 0; c < lake.grid->getNumElements(); ++c) {
    const MonitoringElement& record = *lake.grid->getElement(c).getMonitoring();
    EXPECT_EQ(record.bedSource.x, 0.0) << c;
    EXPECT_EQ(record.bedSource.y, 0.0) << c;
    EXPECT_EQ(record.momentumFluxes.x, 0.0) << c;
  }

  planetest::Flow flow(planetest::readMesh("flat.2dm", planetest::rectangleMesh(4, 2, 1.0, 1.0, true)),
                       planetest::Solver::HLLC, hMin, 30.0);
  flow.hydraulics.setState([](double, double, double, double& h, double& u, double& v) {
    h = 1.0;
    u = 0.5;
    v = 0.1;
  });
  std::vector<double> coefficient;
  for (std::size_t c = 0; c < flow.grid->getNumElements(); ++c) {
    Element& cell = flow.grid->getElement(c);
    cell.attachMonitoring();
    const double cf = cell.getFrictionCoefficient();
    // Computed before the run because it belongs to the step's start; afterwards the cell holds
    // the new state.
    coefficient.push_back(cell.startState().speed() / (cf * cf * cell.startState().hOld_));
  }
  flow.run(10.0, 1, 1);
  for (std::size_t c = 0; c < flow.grid->getNumElements(); ++c) {
    const Element& cell = flow.grid->getElement(c);
    const MonitoringElement& record = *cell.getMonitoring();
    ASSERT_TRUE(cell.isFullyWet());
    // Depth and velocity after the step: the friction source is formed with the new momentum,
    // while its coefficient is that of the start.
    const double hu = cell.consVar_.h_ * cell.consVar_.u_, hv = cell.consVar_.h_ * cell.consVar_.v_;
    EXPECT_NEAR(record.frictionSource.x, hu * coefficient[c], 1e-12 * std::fabs(hu * coefficient[c])) << c;
    EXPECT_NEAR(record.frictionSource.y, hv * coefficient[c], 1e-12 * std::fabs(hv * coefficient[c])) << c;
    EXPECT_EQ(record.wallFrictionSource.x, 0.0) << c;
  }
}

// Only the name itself counts, bare or inside the brackets. In "source_bed[max]" the name inside
// is "max", so the answer is no, whereas a missing closing bracket is an error and not a no.
TEST(PlaneHistoryValues, SourceTermOutputIsAskedForByNameInsideOrOutsideAnAccumulator) {
  EXPECT_TRUE(hasSourceTermOutput({"depth", "source_bed"}));
  EXPECT_TRUE(hasSourceTermOutput({"max[balance_momentum_fluxes]"}));
  EXPECT_FALSE(hasSourceTermOutput({"source_bed[max]", "depth"}));
  EXPECT_FALSE(hasSourceTermOutput({}));
  EXPECT_TRUE(korv::testing::failsWith([] { hasSourceTermOutput({"max[source_bed"}); }, "lacks its closing"));
}

TEST_F(PlaneHistory, NodeHistoryOfElevationsLabelledByNodeNumbers) {
  // getNode counts from 0, whereas the history's labels use the node numbers of the mesh, which
  // start at 1.
  grid->getNode(2).z = 0.75;  // node 3
  const auto nodes = [&](std::vector<int> numbers) {
    return std::make_unique<NodeString>("node_history", *grid, numbers);
  };
  // The two null pointers stand where the bed-load grid and the sediment parameters go; an
  // elevation needs neither. The combined file's name is formed from the first and the last node
  // as listed, 3 and 1, and its columns keep that order.
  OutputSingleNodes output(grid.get(), nullptr, nullptr, 0.0, 1.0, prefix, true, 0, nodes({3, 1}), {"z_node"});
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
  // The last case shows that wrapping a value in an accumulator does not get round the check for
  // the bed-load grid.
  const Case cases[] = {
      {{}, {"z_node"}, "A node_history needs at least one node"},
      {{1}, {"deltaz"}, "'deltaz' needs the bed-load grid"},
      {{1}, {"max[grain_size]"}, "The node value 'grain_size' needs the bed-load grid"},
  };
  // The node list is built inside the callable as well, so an error is caught whether the list or
  // the output raises it.
  for (const Case& c : cases)
    EXPECT_TRUE(korv::testing::failsWith(
        [&] { OutputSingleNodes(grid.get(), nullptr, nullptr, 0.0, 1.0, prefix, false, 0, nodes(c.numbers), c.values); },
        c.failure));
}

}  // namespace
