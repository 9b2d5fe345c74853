// The transported states of the cells as the setup writes them, on the grid mesh (cells 0-1 and
// 6-7 in region "west", the others in "east"), with water 1 m deep in the west and 0.5 m in the
// east: amounts are the depth times the configured value, 0 outside the listed regions; and the
// start of every module the command file lacks is 1e12, so that it never starts.
#include "BoundaryTestSupport.h"

#include "model/ModelContracts.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

using namespace boundarytest;

// Ends in a slash so that the tests can append the name of a block directly.
const std::string plane = "/SETUP/KORVHPC/KORVPLANE_2D/";

// Replaces the whole initial state of the grid command, so the two depths come from these regions
// alone. They differ so that an amount stored without the factor of depth, or with the depth of
// the wrong region, shows up in the east.
nlohmann::json withWater() {
  nlohmann::json command = gridCommand();
  at(command, plane + "HYDRAULICS/INITIAL") = nlohmann::json::parse(R"({"type": "region_defined", "regions": [
      {"region_name": "west", "h": 1.0, "u": 0, "v": 0}, {"region_name": "east", "h": 0.5, "u": 0, "v": 0}]})");
  return command;
}

// The state's first value is a water level, not a depth, so the bed elevation has to be
// subtracted.
double depthOf(const ProcessedGraph& graph, std::uint32_t cell) {
  return graph.content(model::InitialHydraulicState)->getReal(cell, 0) -
         graph.content(model::BottomElevation)->getReal(cell);
}

// Tells the region from the processed depth instead of from cell numbers. The threshold lies
// midway between the 1 m and 0.5 m of withWater, so it holds only for commands built on those
// depths.
bool isWest(const ProcessedGraph& graph, std::uint32_t cell) { return depthOf(graph, cell) > 0.75; }

// Runs the setup's processing once per form of INITIAL and compares all 15 stored values of each
// cell, so that values in unused slots are caught too.
TEST(TransportStates, TracerAmountsAreDepthTimesConcentration) {
  struct Case {
    const char* initial;
    std::array<double, 2> west, east;  // concentrations of tracers 1 and 2
  };
  // The short lists check the fill: with two tracers and only [0.2] given, the second is 0. In the
  // last case the region is listed twice and the later entry replaces the earlier one entirely, so
  // the second tracer ends at 0 and not at 0.6.
  const Case cases[] = {
      {R"({"type": "zero"})", {0, 0}, {0, 0}},
      {R"({"type": "uniform", "tracers": [0.2, 0.4]})", {0.2, 0.4}, {0.2, 0.4}},
      {R"({"type": "uniform", "tracers": [0.2]})", {0.2, 0}, {0.2, 0}},
      {R"({"type": "region_defined", "regions": [{"region_name": "east", "tracers": [0.3, 0.6]}]})",
       {0, 0}, {0.3, 0.6}},
      {R"({"type": "region_defined", "regions": [{"region_name": "east", "tracers": [0.3, 0.6]},
                                                 {"region_name": "east", "tracers": [0.1]}]})",
       {0, 0}, {0.1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.initial);
    nlohmann::json command = withWater();
    at(command, plane + "TRACERS") = {{"PARAMETER", {{"tracers_start", 10}, {"num_tracers", 2}}},
                                      {"INITIAL", nlohmann::json::parse(c.initial)}};
    const ProcessedGraph graph = processGraph(command);
    ASSERT_TRUE(graph.valid);
    api::IContent* state = graph.content(model::TracerState);
    ASSERT_EQ(state->getLength(), 12u);
    for (std::uint32_t cell = 0; cell < 12; ++cell) {
      const std::array<double, 2>& concentration = isWest(graph, cell) ? c.west : c.east;
      for (std::uint32_t k = 0; k < 15; ++k) {
        // Each tracer takes three values, the first of which is its amount. With two tracers only
        // k = 0 and k = 3 are filled: in the fourth case an eastern cell holds 0.5 * 0.3 = 0.15
        // and 0.5 * 0.6 = 0.3. The test k < 6 comes before the lookup and keeps k / 3 inside the
        // array of two concentrations.
        const double expected = k % 3 == 0 && k < 6 ? depthOf(graph, cell) * concentration[k / 3] : 0.0;
        EXPECT_DOUBLE_EQ(state->getReal(cell, k), expected) << "cell " << cell << ", value " << k;
      }
    }
  }
}

TEST(TransportStates, TemperatureAmountsAreDepthTimesTemperature) {
  // Twelve values for the twelve cells, after a comment line and split over two rows, so the
  // reader has to skip the first and carry on across the line break.
  writeText(testFolder() / "temperatures.txt", "# cell order\n1 2 3 4 5 6\n7 8 9 10 11 12\n");
  struct Case {
    const char* initial;
    std::function<double(std::uint32_t cell, bool west)> temperature;
  };
  // The expected temperature is a function of cell and region, since the file case differs in each
  // cell: cell 6 in the west holds 7 * 1 = 7, cell 2 in the east 3 * 0.5 = 1.5.
  const Case cases[] = {
      {R"({"type": "zero"})", [](std::uint32_t, bool) { return 0.0; }},
      {R"({"type": "region_defined", "regions": [{"region_name": "west", "value": 12.5}]})",
       [](std::uint32_t, bool west) { return west ? 12.5 : 0.0; }},
      {R"({"type": "assigned_from_file", "file": "TEMPERATURES"})",
       [](std::uint32_t cell, bool) { return cell + 1.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.initial);
    std::string initial = c.initial;
    const std::size_t file = initial.find("TEMPERATURES");
    // The folder is known only at run time, so the case carries the word TEMPERATURES, 12
    // characters long, and the real path takes its place before the text is parsed. The other
    // cases lack the word and pass unchanged.
    if (file != std::string::npos) initial.replace(file, 12, (testFolder() / "temperatures.txt").string());
    nlohmann::json command = withWater();
    at(command, plane + "TEMPERATURE") = {{"INITIAL", nlohmann::json::parse(initial)}};
    const ProcessedGraph graph = processGraph(command);
    ASSERT_TRUE(graph.valid);
    api::IContent* state = graph.content(model::TemperatureState);
    ASSERT_EQ(state->getLength(), 12u);
    for (std::uint32_t cell = 0; cell < 12; ++cell) {
      EXPECT_DOUBLE_EQ(state->getReal(cell), depthOf(graph, cell) * c.temperature(cell, isWest(graph, cell)))
          << "cell " << cell;
    }
  }
}

// k and epsilon as h k and h eps with zero gradient variables, the Reynolds terms 0, and the ten
// TurbulParameters slots of each closure: the command file's constants or their defaults,
// turb_visc_max in slot 9, the automatic mixing length as -1.
TEST(TransportStates, TurbulenceStatesAndConstantsOfEveryClosure) {
  struct Case {
    const char* stress;
    std::array<double, 10> slots;
  };
  // The first case sets c_eps2 and turb_visc_max and leaves the other constants at their defaults.
  // The later cases leave out turb_visc_max, so slot 9 shows its default of 0.05, whichever
  // closure is chosen. The third case replaces the automatic length of -1 with 0.3.
  const Case cases[] = {
      {R"({"closure_model": "k_epsilon", "constants": {"c_eps2": 1.9, "turb_visc_max": 0.02}})",
       {0.09, 1.44, 1.9, 3.6, 1.0, 1.0, 1.31, 10.0, 0.0, 0.02}},
      {R"({"closure_model": "mix_length"})", {0.41, -1.0, 0, 0, 0, 0, 0, 0, 0, 0.05}},
      {R"({"closure_model": "mix_length", "constants": {"karman_const": 0.4, "len_scale": 0.3}})",
       {0.4, 0.3, 0, 0, 0, 0, 0, 0, 0, 0.05}},
      {R"({"closure_model": "constant", "constants": {"turb_visc": 0.01}})", {0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0.05}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stress);
    nlohmann::json command = withWater();
    at(command, plane + "HYDRAULICS/TURBULENCE") = {
        {"PARAMETER", {{"turbulence_start", 0}}},
        {"REYNOLDS_STRESS", nlohmann::json::parse(c.stress)},
        {"INITIAL", nlohmann::json::parse(R"({"type": "region_defined",
                                              "regions": [{"region_name": "west", "k_eps": [0.02, 0.003]}]})")}};
    const ProcessedGraph graph = processGraph(command);
    ASSERT_TRUE(graph.valid);
    api::IContent* parameters = graph.content(model::TurbulenceParameters);
    for (std::uint32_t slot = 0; slot < 10; ++slot) EXPECT_DOUBLE_EQ(parameters->getReal(0, slot), c.slots[slot]);
    api::IContent* state = graph.content(model::TurbulenceState);
    api::IContent* reynolds = graph.content(model::ReynoldsState);
    ASSERT_EQ(state->getLength(), 12u);
    for (std::uint32_t cell = 0; cell < 12; ++cell) {
      // Only the west has initial values, so a factor of 0 stands for the east and one formula
      // serves both regions. A western cell 1 m deep expects 0.02 in slot 0 and 0.003 in slot 3.
      const double h = isWest(graph, cell) ? depthOf(graph, cell) : 0.0;
      const std::array<double, 6> expected{h * 0.02, 0, 0, h * 0.003, 0, 0};
      for (std::uint32_t k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(state->getReal(cell, k), expected[k]) << cell;
      // The Reynolds terms have to be exactly 0 after the setup, also in the west where k and
      // epsilon are not.
      for (std::uint32_t k = 0; k < 8; ++k) EXPECT_EQ(reynolds->getReal(cell, k), 0.0);
    }
  }
}

// The suspended load on one sand of 0.2 mm: S = h c / rho_s from the concentration in kg/m3 (the
// exchange values 0), the roughness of the shear partition, and the closures and constants of
// SusloadClosures, SusloadSediParams, SusloadSetVParams, SusloadSuspParams and SusloadDepoParams,
// with each closure's defaults.
TEST(TransportStates, SuspendedLoadStateRoughnessAndClosures) {
  struct Case {
    const char* blocks;
    std::array<double, 4> closures;
    double shape;
    std::array<double, 5> erosion, deposition;
  };
  // A given constant replaces just its own slot: param_a = 0.02 takes the place of 0.015 in
  // erosion slot 1, critical_shields = 0.05 that of 0.047 in slot 0, and param_m = 0.5 fills
  // deposition slot 4. With no blocks at all the four closures are 0, yet the constants still hold
  // defaults.
  const Case cases[] = {
      {R"({"SETTLING_VELOCITY": {"closure_model": "wu_wang", "constants": {"shape_factor": 0.8}},
           "EROSION_RATE": {"closure_model": "zyserman_fredsoe"},
           "DEPOSITION_RATE": {"closure_model": "lin", "constants": {"param_n": 2}}})",
       {2, 2, 3, 1}, 0.8, {0.047, 0.331, 0.72, 1.75, 1.75}, {0.047, 2, 1, 1, 0}},
      {R"({"SETTLING_VELOCITY": {"closure_model": "zhang"},
           "EROSION_RATE": {"closure_model": "van_rijn", "constants": {"param_a": 0.02, "critical_shields": 0.05}},
           "DEPOSITION_RATE": {"closure_model": "xu", "constants": {"param_m": 0.5}}})",
       {3, 1, 3, 2}, 0.7, {0.05, 0.02, 0.05, 1.5, 0.3}, {0.047, 1, 1, 1, 0.5}},
      {R"({})", {0, 0, 0, 0}, 0.7, {0.047, 0.015, 0.05, 1.5, 0.3}, {0.047, 1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocks);
    nlohmann::json command = withWater();
    nlohmann::json susload = nlohmann::json::parse(c.blocks);
    // These keys are the same in every case and are added to the parsed blocks, so a case spells
    // out only its closures.
    susload["PARAMETER"] = {{"suspended_beta_factor", 0.9}};
    susload["INITIAL"] = nlohmann::json::parse(
        R"({"type": "region_defined", "regions": [{"region_name": "west", "concentration": [26.5]}]})");
    // The west is not listed and so keeps the default of 0.02, while the east gets 0.04.
    susload["SHEAR_PARTITION"] = nlohmann::json::parse(
        R"({"default_friction_susp": 0.02, "regions": [{"region_name": "east", "friction_susp": 0.04}]})");
    at(command, plane + "MORPHOLOGY") = nlohmann::json::parse(R"({
      "PARAMETER": {"morphodynamic_start": 0, "sediment_porosity": 0.4, "sediment_density": 2650,
                    "morphodynamic_solver": "Upwind"},
      "INITIAL": {"type": "mesh"},
      "BEDLOAD": {"FORMULA": {"type": "MPM"}},
      "BEDMATERIAL": {
        "GRAIN_CLASS": {"diameters": [0.0002, 0.002]},
        "MIXTURE": [{"name": "sand", "volume_fraction": [50, 50]}],
        "SOILDEF": [{"name": "alluvium", "LAYER": [{"z_rel": -999, "mixture_name": "sand"}]}],
        "SOIL_ASSIGNMENT": {"default_soil": "alluvium"}
      }
    })");
    // Has to follow the assignment of MORPHOLOGY, which replaces the whole block and would discard
    // a SUSLOAD set before it.
    at(command, plane + "MORPHOLOGY/SUSLOAD") = susload;
    const ProcessedGraph graph = processGraph(command);
    ASSERT_TRUE(graph.valid);
    api::IContent* state = graph.content(model::SuspendedState);
    api::IContent* friction = graph.content(model::SuspendedFriction);
    ASSERT_EQ(state->getLength(), 12u);
    for (std::uint32_t cell = 0; cell < 12; ++cell) {
      const bool west = isWest(graph, cell);
      // 26.5 kg/m3 over a density of 2650 kg/m3 is a volume concentration of 0.01, multiplied by
      // the depth of 1 m in the west. The east is not listed in INITIAL and stays at 0.
      EXPECT_DOUBLE_EQ(state->getReal(cell, 0), west ? depthOf(graph, cell) * 0.01 : 0.0) << cell;
      for (std::uint32_t k = 1; k < 7; ++k) EXPECT_EQ(state->getReal(cell, k), 0.0);
      EXPECT_EQ(friction->getReal(cell), west ? 0.02 : 0.04);
    }
    for (std::uint32_t k = 0; k < 4; ++k)
      EXPECT_EQ(graph.content(model::SuspendedClosures)->getInteger(0, k), c.closures[k]) << k;
    EXPECT_EQ(graph.content(model::SuspendedSediment)->getReal(0, 0), 0.9);
    // Of the two grain diameters the first, 0.0002 m, is the one expected here.
    EXPECT_EQ(graph.content(model::SuspendedSediment)->getReal(0, 1), 0.0002);
    EXPECT_EQ(graph.content(model::SuspendedSettling)->getReal(0, 0), c.shape);
    for (std::uint32_t k = 0; k < 5; ++k) {
      EXPECT_EQ(graph.content(model::SuspendedEntrainment)->getReal(0, k), c.erosion[k]) << k;
      EXPECT_EQ(graph.content(model::SuspendedDeposition)->getReal(0, k), c.deposition[k]) << k;
    }
  }
}

// A tracer model also carries the start times of the suspended load and the turbulence, which
// the shared scalar kernels read: without SUSLOAD and TURBULENCE blocks they are 1e12.
TEST(TransportStates, ModulesTheCommandFileLacksNeverStart) {
  nlohmann::json command = withWater();
  // Only the tracers get a block, so 10 is the one start time of the three that comes from the
  // command file. Checking it beside the others shows that a configured start is kept and not
  // overwritten by 1e12.
  at(command, plane + "TRACERS") = {{"PARAMETER", {{"tracers_start", 10}, {"num_tracers", 1}}},
                                    {"INITIAL", {{"type", "zero"}}}};
  const ProcessedGraph graph = processGraph(command);
  ASSERT_TRUE(graph.valid);
  EXPECT_EQ(graph.content(model::TracerStart)->getReal(), 10.0);
  EXPECT_EQ(graph.content(model::SuspendedLoadStart)->getReal(), 1e12);
  EXPECT_EQ(graph.content(model::TurbulenceStart)->getReal(), 1e12);
}

}  // namespace
