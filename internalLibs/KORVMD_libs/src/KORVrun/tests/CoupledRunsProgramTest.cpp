// Coupled river chains, 2D planes and subsurface regions run end to end as users run them: KRC
// text through KRv4_converter, KRv4_setup, KRv4_simulation and KRv4_results, on generated KRG
// geometry and .2dm meshes, judged by their balances and closed forms:
//   - a river chain feeding a closed basin through a one-way sequential coupling: the water the
//     chain and the basin gain equals the inflow within 1e-6 of it, and the same model on 1 and
//     15 threads writes the same datasets into the results file;
//   - every coupled kind of a plane's outer boundary (hydrograph, zero gradient, weir, water
//     level, h-Q, gate) in one run, their partners river reaches and a second plane: 1 and 15
//     threads write the same datasets of both planes and the same result files of the reaches;
//   - two-way, the basin drained by an h-Q outlet: at steady state the discharges at the chain's
//     end and at the basin's outlet agree within 1 %, both that of the inflow;
//   - a lake at rest over a soil column drained by a seepage face (an external coupling with a
//     subsurface region, iter_exchange 5): the total head becomes linear from d + L at the bed to
//     0 at the bottom (within 1 % of d + L) and Darcy's flux q = K (d + L) / L holds within 2 %
//     in the centre of a wide column; in a narrow column the water the soil gains equals what
//     its top layer takes in less what its bottom layer passes on, integrated over the outputs,
//     within 1 %; the lake stays at rest (1e-9 m);
//   - a chain into two planes in a row: KRv4_results writes one XDMF document with a temporal
//     collection per plane, which ParaView's XDMF reader (pvbatch) opens with each plane's cells,
//     output times and depths equal to the results file's (1e-6), also from a copy of the run's
//     folder opened elsewhere;
//   - the results stage ends with exit 1 and its message for the results file of a 2D
//     high-performance run, a results file without "/Domain" and a document it cannot write.
#include "CouplingProgramSupport.h"
#include "KORVcore/KorvTools.h"
#include "KORVsub/KSRestart.h"
#include "PlaneProgramSupport.h"
#include "PlaneTestSupport.h"
#include "ReporterTestSupport.h"
#include "SubsurfaceSupport.h"

#include "ToolChainRun.h"
#include "h5io/PlaneResultsLayout.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

namespace Korvella {
namespace {

using KorvChain::test::RiverSpec;
using korv::testing::ProcessResult;
using test::json;
namespace fs = std::filesystem;
namespace layout = h5io::plane;

const double inflow = 5.0;  // [m3/s]

// The river: 30 cells of 10 m, 10 m wide, 1 per mille, Strickler 30, dry at the start, fed with
// the inflow; its end offers its discharge to a coupling.
RiverSpec river(const std::string& folder, double runTime) {
  RiverSpec river;
  river.cells = 30;
  river.dx = 10.0;
  river.width = 10.0;
  river.solver = "roe";
  river.friction = 30.0;
  river.runTime = runTime;
  river.bed = [](double x) { return 1.0 - 0.001 * x; };
  std::ofstream(folder + "/inflow.txt") << "0 " << inflow << "\n1e6 " << inflow << "\n";
  river.upstream = {{"name", "inflow"}, {"type", "hydrograph"}, {"string", "upstream"},
                    {"file", folder + "/inflow.txt"}, {"slope", 1.0}};
  river.downstream = {{"name", "river_out"}, {"type", "coupling_zero_gradient"}, {"string", "downstream"}};
  return river;
}

// A plane of nx by ny square quadrilaterals (or each split into two triangles) of the size on the
// bed z(x, y) from the mesh file,
// its rims "west" and "east" named, at rest at the depth, writing its results every outputStep;
// the cells of column i along x of the material index materials[i] (1 without them).
json plane(const std::string& folder, const std::string& name, int nx, int ny, double size,
           const std::function<double(double, double)>& z, const json& boundaries, double depth,
           double runTime, double outputStep, const std::vector<int>& materials = {},
           bool quadrilaterals = true) {
  const std::string mesh = folder + "/" + name + ".2dm";
  const auto material = [&materials](int i, int) { return materials.empty() ? 1 : materials.at(i); };
  std::ofstream(mesh) << planetest::mixedRectangleMesh(nx, ny, size, size,
                                                      [quadrilaterals](int, int) { return quadrilaterals; }, z,
                                                      material) +
                             planetest::rimNodestrings(nx, ny);
  std::vector<int> indices = materials.empty() ? std::vector<int>{1} : materials;
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  json strings = json::array();
  for (const char* rim : {"west", "east"}) strings.push_back({{"name", rim}, {"upstream_direction", "left"}});
  return {{"region_name", name},
          {"GEOMETRY", {{"type", "2dm"}, {"file", mesh}, {"STRINGDEF", strings}}},
          {"HYDRAULICS",
           {{"PARAMETER", {{"minimum_water_depth", 0.01}, {"riemann_solver", "hllc"}}},
            {"FRICTION", {{"type", "strickler"}, {"default_friction", 30.0}, {"wall_friction", "off"}}},
            {"BOUNDARY", boundaries},
            {"INITIAL",
             {{"type", "index_table"}, {"index", indices}, {"h", std::vector<double>(indices.size(), depth)},
              {"u", std::vector<double>(indices.size(), 0.0)}, {"v", std::vector<double>(indices.size(), 0.0)}}}}},
          {"TIMESTEP", {{"total_run_time", runTime}, {"maximum_time_step", 5.0}}},
          {"OUTPUT", {{"console_time_step", runTime}, {"restart_time_step", outputStep}}}};
}

json coupledInflow(const std::string& name) {
  return {{"name", name}, {"type", "coupling_hydrograph"}, {"string_name", "west"}, {"slope", 1.0}};
}

json sequential(const std::string& up, const std::string& upInterface, const std::string& down,
                const std::string& downInterface, bool twoWay) {
  return {{"type", "sequential"}, {"two_way_coupling", twoWay ? "yes" : "no"},
          {"upstream_subdomain", up}, {"downstream_subdomain", down},
          {"HYDRAULICS", {{"upstream_interface", upInterface}, {"downstream_interface", downInterface}}}};
}

class CoupledRuns : public test::CoupledProgram {
protected:
  // The volume the chain holds at its last output: its wetted areas times element lengths.
  double chainVolume(const std::string& region) const {
    const std::vector<double> areas = lastElementBlock("total_wetted_area_[m2]", region);
    const std::vector<double> lengths = firstElementBlock("element_length_[m]", region);
    double volume = 0.0;
    for (std::size_t i = 0; i < areas.size(); ++i) volume += areas[i] * lengths.at(i);
    return volume;
  }

  // The datasets of the region's results in the results file of a run's folder, by path.
  static std::map<std::string, std::vector<double>> resultDatasets(const std::string& runFolder,
                                                                   const std::string& region) {
    const h5io::File file = h5io::openFile(runFolder + "/results.h5", h5io::ReadOnly);
    const std::string group = std::string(layout::SubDomainsPath) + "/" + region + layout::CellResultsPath;
    std::map<std::string, std::vector<double>> datasets;
    for (const std::string& quantity : h5io::listGroups(file, group))
      for (const std::string& index : h5io::listDatasets(file, group + "/" + quantity))
        h5io::openDataset(file, group + "/" + quantity + "/" + index).readInto(datasets[quantity + "/" + index]);
    return datasets;
  }
};

// The river into a closed basin of 200 m x 50 m at rest 0.3 m deep for 20 minutes.
json riverIntoBasin(const std::string& folder) {
  const double runTime = 1200.0;
  const json basin = plane(folder, "basin", 40, 10, 5.0, [](double, double) { return 0.6; },
                           json::array({coupledInflow("basin_in")}), 0.3, runTime, runTime);
  return {{"KORVCHAIN_1D", {river(folder, runTime).region(folder)}},
          {"KORVPLANE_2D", {basin}},
          {"COUPLINGS", {{"COUPLING", {sequential("river", "river_out", "basin", "basin_in", false)}}}}};
}

TEST_F(CoupledRuns, ARiverFillingABasinKeepsItsWaterOnOneAndFifteenThreads) {
  for (int threads : {1, 15}) {
    useFolder("threads" + std::to_string(threads));
    const ProcessResult result = runKrc(riverIntoBasin(folder), threads);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  }
  useFolder("threads1");
  const planetest::ProgramRun basin("threads1");
  const std::vector<planetest::ProgramRun::Cell> cells = basin.cellGeometry("basin");
  const unsigned last = basin.outputs("basin", "Depth") - 1;
  ASSERT_EQ(last, 1u);
  double gained = chainVolume("river");
  for (unsigned index : {0u, last}) {
    const std::vector<double> depth = basin.cells("basin", "Depth", index);
    for (std::size_t c = 0; c < cells.size(); ++c) gained += (index == 0 ? -1.0 : 1.0) * depth.at(c) * cells[c].area;
  }
  const double entered = inflow * basin.timeOf("basin", "Depth", last);
  EXPECT_NEAR(gained, entered, 1e-6 * entered);
  EXPECT_GT(chainVolume("river"), 1000.0);  // the river carries water all along at the end

  const auto one = resultDatasets(base() + "/threads1", "basin");
  const auto fifteen = resultDatasets(base() + "/threads15", "basin");
  EXPECT_EQ(one.size(), 3u * 2u);
  EXPECT_EQ(one, fifteen);
  EXPECT_EQ(text("river_out.dat"), korv::testing::readTextFile(base() + "/threads15/river_out.dat"));
}

// Every coupled kind of a plane's outer boundary in one run for 10 minutes: the river into the
// plane "upper" (40 m x 20 m, one-way), which passes its water on through a zero gradient to the
// plane "lower" and lets it out over a weir and through a water level into river reaches; the
// lower plane lets it out by an h-Q relation by its slope and through a gate into two more.
// Every plane outflow is coupled two-way, its reach taking its water by a coupled hydrograph.
// Both planes start at rest 0.3 m deep and write their results every 5 minutes.
json everyCoupledKind(const std::string& folder) {
  const double runTime = 600.0, every = 300.0;
  std::ofstream(folder + "/crest.txt") << "0 0.8\n1e6 0.8\n";
  std::ofstream(folder + "/gate.txt") << "0 0.75\n300 0.6\n1e6 0.6\n";  // its lower edge, lowered
  const auto outflow = [](const char* name, const char* type, const char* rim) {
    return json{{"name", name}, {"type", type}, {"string_name", rim}};
  };
  json weir = outflow("upper_weir", "coupling_weir", "south");
  weir.update({{"my", 0.6}, {"file", folder + "/crest.txt"}});
  json gate = outflow("lower_gate", "coupling_gate", "north");
  gate.update({{"my", 0.6}, {"file", folder + "/gate.txt"}});
  json hq = outflow("lower_out", "coupling_hqrelation", "east");
  hq["slope"] = 1.0;
  const auto rims = [](json region) {
    for (const char* rim : {"south", "north"})
      region["GEOMETRY"]["STRINGDEF"].push_back({{"name", rim}, {"upstream_direction", "left"}});
    return region;
  };
  const json upper = rims(plane(folder, "upper", 8, 4, 5.0, [](double x, double) { return 0.6 - 0.001 * x; },
                                json::array({coupledInflow("upper_in"), outflow("upper_on", "coupling_zero_gradient", "east"),
                                             weir, outflow("upper_level", "coupling_zhydrograph", "north")}),
                                0.3, runTime, every));
  const json lower = rims(plane(folder, "lower", 8, 4, 5.0, [](double x, double) { return 0.56 - 0.001 * x; },
                                json::array({coupledInflow("lower_in"), hq, gate}), 0.3, runTime, every));
  json chains = {river(folder, runTime).region(folder)};
  json couplings = {sequential("river", "river_out", "upper", "upper_in", false),
                    sequential("upper", "upper_on", "lower", "lower_in", true)};
  for (const auto& [region, interface] : std::vector<std::pair<std::string, std::string>>{
           {"upper", "upper_weir"}, {"upper", "upper_level"}, {"lower", "lower_out"}, {"lower", "lower_gate"}}) {
    RiverSpec reach;
    reach.name = interface + "_reach";
    reach.cells = 10;
    reach.dx = 10.0;
    reach.width = 5.0;
    reach.solver = "roe";
    reach.friction = 30.0;
    reach.runTime = runTime;
    reach.bed = [](double x) { return 0.4 - 0.001 * x; };
    reach.upstream = {{"name", reach.name + "_in"}, {"type", "coupling_hydrograph"}, {"string", "upstream"},
                      {"slope", 1.0}};
    reach.downstream = {{"name", "down"}, {"type", "hqrelation"}, {"string", "downstream"}, {"slope", 1.0}};
    chains.push_back(reach.region(folder));
    couplings.push_back(sequential(region, interface, reach.name, reach.name + "_in", true));
  }
  return {{"KORVCHAIN_1D", chains}, {"KORVPLANE_2D", {upper, lower}}, {"COUPLINGS", {{"COUPLING", couplings}}}};
}

TEST_F(CoupledRuns, EveryCoupledKindOfAPlaneGivesTheSameResultsOnOneAndFifteenThreads) {
  for (int threads : {1, 15}) {
    useFolder("threads" + std::to_string(threads));
    const ProcessResult result = runKrc(everyCoupledKind(folder), threads);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  }
  useFolder("threads1");
  for (const char* plane : {"upper", "lower"}) {
    const auto one = resultDatasets(base() + "/threads1", plane);
    EXPECT_EQ(one.size(), 3u * 3u) << plane;
    EXPECT_EQ(one, resultDatasets(base() + "/threads15", plane)) << plane;
  }
  for (const char* chain : {"river", "upper_weir_reach", "upper_level_reach", "lower_out_reach", "lower_gate_reach"}) {
    const std::string file = std::string(chain) + "_out.dat";
    EXPECT_EQ(text(file), korv::testing::readTextFile(base() + "/threads15/" + file)) << chain;
    if (chain != std::string("river")) {
      EXPECT_GT(chainVolume(chain), 1.0) << chain << " takes water from its plane";
    }
  }
}

// The river into a basin of 200 m x 50 m on 1 per mille that an h-Q outlet by its slope drains,
// starting near the outlet's normal depth, for an hour.
TEST_F(CoupledRuns, AtSteadyStateTheRiverAndTheOutletOfItsBasinCarryTheSameDischarge) {
  useFolder("two-way");
  const double runTime = 3600.0;
  const json outlet = {{"name", "outlet"}, {"type", "hqrelation"}, {"string_name", "east"}, {"slope", 1.0}};
  const json basin = plane(folder, "basin", 40, 10, 5.0, [](double x, double) { return 0.69 - 0.001 * x; },
                           json::array({coupledInflow("basin_in"), outlet}), 0.26, runTime, runTime);
  const json model = {{"KORVCHAIN_1D", {river(folder, runTime).region(folder)}},
                      {"KORVPLANE_2D", {basin}},
                      {"COUPLINGS", {{"COUPLING", {sequential("river", "river_out", "basin", "basin_in", true)}}}}};
  const ProcessResult result = runKrc(model);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const double chainEnd = discharges("river").back();
  const double outflow = planetest::lastConsoleValue(result.out, " Qout[2]");
  EXPECT_NEAR(outflow, chainEnd, 0.01 * chainEnd) << result.out;
  EXPECT_NEAR(chainEnd, inflow, 0.01 * inflow);
  EXPECT_NEAR(outflow, inflow, 0.01 * inflow);
}

// Two planes of 12 m x 4 m (24 triangles each) on 1 per mille, 0.2 m deep at the start: the upper
// fed with 0.1 m3/s, its outlet an h-Q relation coupled two-way with the lower plane's coupled
// inflow, the lower closed otherwise; 20 minutes, the upper plane's steps in its balance file.
// At every output the water the planes gained is what came in but what the coupling holds; at
// the end that is the water of the upper plane's last step or two (0.12 s at 0.054 m3/s), where
// it used to be what its longest step ever took (0.38 s at the start).
TEST_F(CoupledRuns, ATwoWayCouplingOfPlanesHoldsTheWaterOfItsLastStepsOnly) {
  useFolder("transit");
  const double runTime = 1200.0, feed = 0.1, every = 100.0;
  std::ofstream(folder + "/feed.txt") << "0 " << feed << "\n1e6 " << feed << "\n";
  const json inflow = {{"name", "feed"}, {"type", "hydrograph"}, {"string_name", "west"},
                       {"file", folder + "/feed.txt"}, {"slope", 1.0}};
  const json outlet = {{"name", "upper_out"}, {"type", "coupling_hqrelation"}, {"string_name", "east"}, {"slope", 1.0}};
  json upper = plane(folder, "upper", 6, 2, 2.0, [](double x, double) { return 1.0 - 0.001 * x; },
                     json::array({inflow, outlet}), 0.2, runTime, every, {}, false);
  upper["OUTPUT"]["SPECIAL_OUTPUT"] = {{{"type", "balance"}, {"balance_values", {"timestep"}}, {"output_time_step", 0.0}}};
  const json lower = plane(folder, "lower", 6, 2, 2.0, [](double x, double) { return 0.98 - 0.001 * x; },
                           json::array({coupledInflow("lower_in")}), 0.2, runTime, every, {}, false);
  const json model = {{"KORVPLANE_2D", {upper, lower}},
                      {"COUPLINGS", {{"COUPLING", {sequential("upper", "upper_out", "lower", "lower_in", true)}}}}};
  const ProcessResult result = runKrc(model);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const planetest::ProgramRun run("transit");
  const auto volume = [&](const char* plane, unsigned index) {
    const std::vector<planetest::ProgramRun::Cell> cells = run.cellGeometry(plane);
    const std::vector<double> depth = run.cells(plane, "Depth", index);
    double sum = 0.0;
    for (std::size_t c = 0; c < cells.size(); ++c) sum += depth.at(c) * cells[c].area;
    return sum;
  };
  const double start = volume("upper", 0) + volume("lower", 0);
  const unsigned last = run.outputs("upper", "Depth") - 1;
  ASSERT_EQ(last, 12u);
  for (unsigned index = 1; index <= last; ++index)
    EXPECT_GE(start + feed * run.timeOf("upper", "Depth", index) - volume("upper", index) - volume("lower", index),
              -1e-9)
        << "no water comes from nowhere, output " << index;
  const double held = start + feed * runTime - volume("upper", last) - volume("lower", last);
  // What the upper plane passed on in its last output interval, and its longest of its last
  // three steps (the last one ends short on the end time).
  const double discharge = (volume("lower", last) - volume("lower", last - 1)) / every;
  std::vector<double> steps;
  std::istringstream balance(text("upper_balance.dat"));
  for (std::string line; std::getline(balance, line);) {
    std::istringstream row(line);
    double time = 0.0, step = 0.0;
    if (line[0] != '#' && row >> time >> step) steps.push_back(step);
  }
  ASSERT_GT(steps.size(), 3u);
  const double step = *std::max_element(steps.end() - 3, steps.end());
  EXPECT_LE(held, 2.0 * discharge * step * 1.05) << held << " m3 held, " << discharge << " m3/s, steps of " << step << " s";
}

// A lake over a soil column: the lake d deep at rest on a bed at z = L over one cell of 10 m
// with walls all round, its boundary "pores" taking the pore pressures of the soil under it (the
// plane's bed load carries the soil's retention curve and its apparent cohesion, so it has a
// MORPHOLOGY block with APPARENT_COHESION); the soil a
// lattice of n x n columns of h = 0.1 m from (4, 4), its layers from z = -h/2 so that its lowest
// boundary layer and its top soil layer lie half a cell beyond z = 0 and z = L: the soil between
// them is L deep. Its top takes the lake's depth, its bottom is a seepage face; a van Genuchten
// sandy loam of K = 1e-3 m/s, at the relaxation time 1, 90 % saturated at the start; the cut
// plane x-z through its centre row written every outputStep.
struct LakeOverSoil {
  double depth = 0.5, soil = 1.0, h = 0.1, conductivity = 1e-3;
  unsigned columns = 20;
  double runTime = 1000.0, outputStep = 1e9;
  // The lattice's corner in x; the material indices of the lake's cells along x; the coupling
  // boundary's material_index (none: not given); whether the lake has its MORPHOLOGY block.
  double originX = 4.0;
  std::vector<int> materials{1};
  json materialIndex;
  bool morphology = true;

  double timeStep() const { return KORVsub::test::stepForTau(1.0, conductivity, h); }
  // The centre row's position in the cut files, which count from the lattice's corner.
  double centre() const { return (columns / 2) * h; }
  double darcy() const { return conductivity * (depth + soil) / soil; }

  json model(const std::string& folder) const {
    const json pores = json::array({{{"name", "pores"}, {"type", "pore_pressures_coupling"}}});
    json lake = plane(folder, "lake", static_cast<int>(materials.size()), 1, 10.0,
                      [this](double, double) { return soil; }, pores, depth, runTime, runTime / 4.0, materials);
    std::vector<int> indices = materials;
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    const json soils(indices.size(), "bed");
    const std::vector<double> critical(indices.size(), 0.047);
    if (morphology) lake["MORPHOLOGY"] = {
        {"PARAMETER", json::object()},
        {"BEDMATERIAL",
         {{"GRAIN_CLASS", {{"diameters", {1.0}}}},
          {"MIXTURE", {{{"name", "sand"}, {"volume_fraction", {100.0}}}}},
          {"SOIL_DEF", {{{"name", "bed"}, {"LAYER", {{{"mixture", "sand"}, {"bottom_elevation", -1.0}}}}}}},
          {"SOIL_ASSIGNMENT", {{"index", indices}, {"soil", soils}}}}},
        {"INITIAL", {{"type", "initial_mesh"}}},
        {"APPARENT_COHESION", json::object()},
        {"BEDLOAD",
         {{"FORMULA", {{"bedload_formula", "mpm"}, {"theta_critical", critical}, {"theta_critical_index", indices}}},
          {"PARAMETER", json::object()}}}};
    const double width = columns * h;
    const json bottom = {{"type", "seepage"}, {"face", "south"}, {"from_to1", {originX, originX + width}},
                         {"from_to2", {4.0, 4.0 + width}}};
    json depths = {{"name", "depths"}, {"type", "coupling_korvplane"}};
    if (!materialIndex.is_null()) depths["material_index"] = materialIndex;
    const json cutPlane = {{"type", "cut_plane"}, {"values", {"hlb", "theta", "velocity"}},
                           {"format", "ascii"}, {"cut_plane", "xz"}, {"cut_plane_position", 4.0 + centre()},
                           {"output_time_step", outputStep}};
    const json subsurface = {
        {"region_name", "soil"},
        {"GEOMETRY",
         {{"ref_coordinates", {originX, 4.0, -h / 2.0}}, {"base_vector_i", {1.0, 0.0, 0.0}},
          {"base_vector_j", {0.0, 1.0, 0.0}}, {"cell_size", h}, {"no_cells_i", columns},
          {"no_cells_j", columns}, {"no_cells_k", static_cast<int>(std::lround(soil / h)) + 1},
          {"ZONE", {{{"name", "all"}, {"type", "default"}}}}}},
        {"TIMESTEP", {{"time_step", timeStep()}, {"total_run_time", runTime}}},
        {"PARAMETER", json::object()},
        {"INITIAL", {{"type", "theta"}, {"value", 0.9}}},
        {"BOUNDARY", {depths, bottom}},
        {"MATERIAL",
         {{"SOIL_DEF",
           {{{"zone", "all"},
             {"kf", conductivity},
             {"RETENTION_MODEL", {{"type", "van_genuchten"}, {"alpha", 3.6}, {"n", 1.56}, {"hs", -0.01}}}}}}}},
        {"OUTPUT", {{"output_time_step", 1e9}, {"console_time_step", 1e9}, {"SPECIAL_OUTPUT", {cutPlane}}}}};
    const json coupling = {{"type", "external"}, {"korvella_subdomain", "lake"}, {"external_subdomain", "soil"},
                           {"iter_exchange", 5},
                           {"SUBSURFACE", {{"external_interface", "depths"}, {"korvella_interface", "pores"}}}};
    return {{"KORVPLANE_2D", {lake}}, {"KORVSUB", {subsurface}}, {"COUPLINGS", {{"COUPLING", {coupling}}}}};
  }
};

// Of a cut file's rows, the value in the column of the row's layer (z = k h from the corner) at
// the position x of the cut plane, by layer.
std::map<long, double> byLayer(const std::vector<std::vector<double>>& rows, double x, std::size_t column, double h) {
  std::map<long, double> values;
  for (const auto& row : rows)
    if (std::abs(row.at(0) - x) < 1e-9) values[std::lround(row.at(1) / h)] = row.at(column);
  return values;
}

class LakeOverSoilRuns : public CoupledRuns {
protected:
  // The lake's depths and velocities at every output: at rest within 1e-9 m and m/s.
  void expectTheLakeAtRest(const LakeOverSoil& lake) const {
    const planetest::ProgramRun run(fs::path(folder).filename().string());
    const unsigned outputs = run.outputs("lake", "Depth");
    EXPECT_EQ(outputs, 5u);
    for (unsigned index = 0; index < outputs; ++index) {
      EXPECT_NEAR(run.cells("lake", "Depth", index).at(0), lake.depth, 1e-9) << index;
      EXPECT_NEAR(run.cells("lake", "VelocityX", index).at(0), 0.0, 1e-9) << index;
      EXPECT_NEAR(run.cells("lake", "VelocityY", index).at(0), 0.0, 1e-9) << index;
    }
  }
};

// A column of 20 x 20 under the lake, run to steady state.
TEST_F(LakeOverSoilRuns, TheSeepageUnderALakeReachesDarcysSteadyFlow) {
  useFolder("wide");
  const LakeOverSoil lake;
  const ProcessResult result = runKrc(lake.model(folder));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const double h = lake.h;
  const auto heads = byLayer(KORVsub::test::cutFileRows(folder + "/soil_cutplane_hlb_xz.dat"), lake.centre(), 2, h);
  const auto fluxes = byLayer(KORVsub::test::cutFileRows(folder + "/soil_cutplane_velocity_xz.dat"), lake.centre(), 3, h);
  ASSERT_EQ(heads.size(), 10u);
  ASSERT_EQ(fluxes.size(), 10u);
  const double top = lake.depth + lake.soil;
  for (const auto& [k, head] : heads) {
    const double z = k * h - h / 2.0;
    EXPECT_NEAR(head + z, top * z / lake.soil, 0.01 * top) << "layer " << k;
    EXPECT_NEAR(-fluxes.at(k), lake.darcy(), 0.02 * lake.darcy()) << "layer " << k;
  }
  expectTheLakeAtRest(lake);
}

// A column of 3 x 3 (its 2 x 2 soil columns alike, each beside two closed faces) from the start,
// at every step: what the soil between its second and its ninth layer gains (trapezoidal over
// the layers) equals within 1e-4 what enters its ninth layer less what leaves its second,
// integrated over the output times. (The flux written at the top layer, beside the lake's
// pressure, is not the flux through the soil's top: it is off by 2 % while the front enters.)
TEST_F(LakeOverSoilRuns, TheSoilGainsTheWaterThatSeepsIntoIt) {
  useFolder("narrow");
  LakeOverSoil lake;
  lake.columns = 3;
  lake.runTime = 600.0;
  lake.outputStep = lake.timeStep();
  const ProcessResult result = runKrc(lake.model(folder));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const double h = lake.h, x = h;
  const long ninth = 9, second = 2;
  std::map<double, double> stored, net;  // by output time
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    for (const char* prefix : {"soil_cutplane_theta", "soil_cutplane_ velocity"}) {
      if (name.rfind(prefix, 0) != 0 || name == "soil_cutplane_theta_xz.dat") continue;
      const double time = std::stod(name.substr(std::string(prefix).size()));
      const auto rows = KORVsub::test::cutFileRows(entry.path().string());
      if (prefix[14] == 't') {
        const auto theta = byLayer(rows, x, 2, h);
        double water = 0.0;
        for (long k = second; k <= ninth; ++k) water += (k == second || k == ninth ? 0.5 : 1.0) * theta.at(k) * h;
        stored[time] = water;
      } else {
        const auto flux = byLayer(rows, x, 3, h);
        net[time] = flux.at(second) - flux.at(ninth);
      }
    }
  }
  ASSERT_GT(net.size(), 1000u);
  ASSERT_EQ(stored.size(), net.size());
  double infiltrated = 0.0;
  for (auto at = std::next(net.begin()); at != net.end(); ++at) {
    const auto before = std::prev(at);
    infiltrated += 0.5 * (before->second + at->second) * (at->first - before->first);
  }
  const double gained = stored.rbegin()->second - stored.begin()->second;
  EXPECT_GT(gained, 0.05);
  EXPECT_NEAR(gained, infiltrated, 1e-4 * gained);
  expectTheLakeAtRest(lake);
}

// A river filling the lake over a soil column: every region of the run ends on the end time, the
// soil too, which the plane drives and which follows it a global step late (its run a whole
// number of its steps): the river's last results, the lake's last output and the soil's last
// cut plane and restart carry it.
TEST_F(LakeOverSoilRuns, ARiverALakeAndTheSoilUnderItEndOnTheEndTime) {
  useFolder("river_lake_soil");
  LakeOverSoil lake;
  lake.columns = 3;
  lake.runTime = 400.0 * lake.timeStep();
  json model = lake.model(folder);
  model["KORVPLANE_2D"][0]["HYDRAULICS"]["BOUNDARY"].push_back(coupledInflow("lake_in"));
  model["KORVCHAIN_1D"] = {river(folder, lake.runTime).region(folder)};
  model["COUPLINGS"]["COUPLING"][0]["iter_exchange"] = 1;  // a step of the soil per exchange
  model["COUPLINGS"]["COUPLING"].push_back(sequential("river", "river_out", "lake", "lake_in", false));
  const ProcessResult result = runKrc(model);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(result.err.find("no whole number of its steps"), std::string::npos) << result.err;
  const std::string flo = text("river_out.dat");
  const std::size_t last = flo.rfind("time_[s]:");
  ASSERT_NE(last, std::string::npos);
  EXPECT_DOUBLE_EQ(std::stod(flo.substr(last + 9)), lake.runTime) << "the river";
  const planetest::ProgramRun run(fs::path(folder).filename().string());
  EXPECT_DOUBLE_EQ(run.timeOf("lake", "Depth", run.outputs("lake", "Depth") - 1), lake.runTime) << "the lake";
  std::string header;
  std::getline(std::ifstream(folder + "/soil_cutplane_theta_xz.dat") >> std::ws, header);
  ASSERT_NE(header.find("time="), std::string::npos) << header;
  // Six digits in the header; a step more or less would be a quarter per cent.
  EXPECT_NEAR(std::stod(header.substr(header.find("time=") + 5)), lake.runTime, 1e-5 * lake.runTime)
      << "the soil's cut plane";
  std::ifstream restart(folder + "/soil_restart.sim", std::ios::binary);
  char head[32] = {};
  ASSERT_TRUE(restart.read(head, sizeof head));
  double time = 0.0;
  std::memcpy(&time, head + 24, sizeof time);
  EXPECT_DOUBLE_EQ(time, lake.runTime) << "the soil's restart";
}

// A soil continued beside its lake from a restart that keeps no time of the run it belongs to, of
// version 1 or in the plain layout (time, then the nodes), its state that of a time 0.32 s before
// the lake's restart, as such a restart stands in the middle of a run: the pair goes on from the
// lake's restart time with a warning and ends at the end time; from the restart as written, with
// the run's time, without one.
TEST_F(LakeOverSoilRuns, ASoilRestartOfVersionOneOrInThePlainLayoutContinuesBesideItsLake) {
  useFolder("soil_continued");
  LakeOverSoil lake;
  lake.columns = 3;
  lake.runTime = 100.0 * lake.timeStep();
  ASSERT_EQ(runKrc(lake.model(folder)).exitCode, 0);
  fs::copy_file(folder + "/lake_restart.h5", folder + "/warm_lake.h5");
  std::ifstream in(folder + "/soil_restart.sim", std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  double time = 0.0;
  std::memcpy(&time, written.data() + 24, sizeof time);
  ASSERT_DOUBLE_EQ(time, lake.runTime);
  time -= 0.32;
  const std::string earlier(reinterpret_cast<const char*>(&time), sizeof time);
  // The nodes, between the header with its times, digest and clock and the checksum.
  const std::size_t first = KORVsub::restartHeaderBytes + KORVsub::restartStampBytes;
  const std::string nodes = written.substr(first, written.size() - first - KORVsub::checksumBytes);
  std::ofstream(folder + "/warm_soil.sim", std::ios::binary) << written;
  std::ofstream(folder + "/warm_soil_version_1.sim", std::ios::binary)
      << written.substr(0, 8) << std::string("\1\0\0\0", 4) << written.substr(12, 12) << earlier << nodes;
  std::ofstream(folder + "/warm_soil_plain.sim", std::ios::binary) << earlier << nodes;
  const std::string warning = "The KORVSUB region 'soil' continues from a restart that keeps no time of the run it "
                              "belongs to (of an earlier version, or in the plain layout): its state of " +
                              KORVtools::toString(time) + " s goes on at the start of the regions it is coupled with, " +
                              KORVtools::toString(lake.runTime) + " s.";
  for (const char* file : {"warm_soil.sim", "warm_soil_version_1.sim", "warm_soil_plain.sim"}) {
    json model = lake.model(folder);
    json& plane = model["KORVPLANE_2D"][0];
    plane["HYDRAULICS"]["INITIAL"] = {{"type", "continue"}, {"file", folder + "/warm_lake.h5"},
                                      {"restart_solution_time", lake.runTime}};
    plane["TIMESTEP"]["total_run_time"] = 2.0 * lake.runTime;
    json& soil = model["KORVSUB"][0];
    soil["INITIAL"] = {{"type", "continue"}, {"value", 0.9}, {"file", folder + "/" + file}};
    soil["TIMESTEP"]["start_time"] = -1.0;
    soil["TIMESTEP"]["total_run_time"] = 2.0 * lake.runTime;
    const ProcessResult result = runKrc(model);
    ASSERT_EQ(result.exitCode, 0) << file << "\n" << result.out << result.err;
    const bool kept = std::string(file) == "warm_soil.sim";
    EXPECT_EQ(Korvella::test::unwrapped(result.out + result.err).find(warning) == std::string::npos, kept)
        << file << "\n" << result.out << result.err;
    // The folder's results file keeps the first run's outputs before the restart time; the
    // continued run's follow from that time on.
    const planetest::ProgramRun run(fs::path(folder).filename().string());
    std::vector<double> times;
    for (unsigned output = 0; output < run.outputs("lake", "Depth"); ++output) times.push_back(run.timeOf("lake", "Depth", output));
    ASSERT_FALSE(times.empty()) << file;
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << file;
    EXPECT_NE(std::find(times.begin(), times.end(), lake.runTime), times.end()) << file;
    EXPECT_DOUBLE_EQ(times.back(), 2.0 * lake.runTime) << file;
  }
}

// A lattice that no cell of the lake couples ends the run with exit 1 and a message naming both
// regions and where they lie: beside the lake, under no cell of the boundary's material_index;
// a lake without MORPHOLOGY is told which block to add.
TEST_F(LakeOverSoilRuns, ASoilThatTheLakeCannotFeedIsRefusedNamingWhatIsWrong) {
  const std::string boundary = "BOUNDARY 'depths' (type 'coupling_korvplane') of the KORVSUB region 'soil' "
                               "couples no column of its lattice: the lattice covers ";
  struct Case {
    const char* what;
    std::function<void(LakeOverSoil&)> change;
    std::string message;
  };
  const Case cases[] = {
      {"beside", [](LakeOverSoil& lake) { lake.originX = 20.0; },
       boundary + "x 20 to 22 m, y 4 to 6 m, the cells of material_index ( 1 ) of the plane 'lake' cover x 0 "
                  "to 10 m, y 0 to 10 m (its cells have the material indices ( 1 ))."},
      {"material", [](LakeOverSoil& lake) { lake.materialIndex = {7}; },
       boundary + "x 4 to 6 m, y 4 to 6 m, the plane 'lake' has no cell of material_index ( 7 ) (its cells have "
                  "the material indices ( 1 ))."},
      {"morphology", [](LakeOverSoil& lake) { lake.morphology = false; },
       "The plane 'lake' lies over the subsurface region 'soil' but has no MORPHOLOGY block, which a plane over a "
       "subsurface region needs: its sediment parameters take the soil's retention curve. Please add a MORPHOLOGY "
       "block (its PARAMETER, BEDMATERIAL and INITIAL; APPARENT_COHESION as well where the plane moves its bed) to "
       "the KORVPLANE_2D region 'lake'."},
  };
  for (const Case& c : cases) {
    useFolder(c.what);
    LakeOverSoil lake;
    lake.runTime = 10.0;
    c.change(lake);
    const ProcessResult result = runKrc(lake.model(folder));
    EXPECT_EQ(result.exitCode, 1) << c.what << "\n" << result.out << result.err;
    EXPECT_TRUE(std::regex_search(result.out + result.err, std::regex(KORVsub::test::literally(c.message))))
        << c.what << "\n" << result.out << result.err;
  }
}

// A lake of two cells of 10 m, of material 1 and 2, over a lattice across their common side
// (x 9 to 11 m) coupled through material_index ( 2 ): the columns under the cell of material 1
// lie outside the lake (-100 in the cut plane), those under the other take its water.
TEST_F(LakeOverSoilRuns, OnlyTheCellsOfTheMaterialIndexFeedTheSoil) {
  useFolder("materials");
  LakeOverSoil lake;
  lake.materials = {1, 2};
  lake.originX = 9.0;
  lake.materialIndex = {2};
  lake.runTime = 20.0 * lake.timeStep();
  const ProcessResult result = runKrc(lake.model(folder));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  std::size_t outside = 0, fed = 0;
  for (const auto& row : KORVsub::test::cutFileRows(folder + "/soil_cutplane_theta_xz.dat")) {
    if (row.at(0) < 0.95) {
      EXPECT_EQ(row.at(2), -100.0) << row[0] << " " << row[1];
      ++outside;
    } else if (row.at(0) > 1.05) {
      EXPECT_GT(row.at(2), 0.0) << row[0] << " " << row[1];
      ++fed;
    }
  }
  EXPECT_EQ(outside, 9u * 10u);
  EXPECT_EQ(fed, 9u * 10u);
  expectTheLakeAtRest(lake);
}

// What ParaView should read of the results file of a run's folder, as check_md_xdmf.py takes it:
// every plane (in name order) with its cells' VTK types, its points and its depths at every
// output time, all within 1e-6.
json expectedDocument(const std::string& runFolder) {
  const h5io::File file = h5io::openFile(runFolder + "/results.h5", h5io::ReadOnly);
  json expected = {{"times", json::array()}, {"subDomains", json::array()}, {"tolerance", 1e-6}};
  for (const std::string& region : h5io::listGroups(file, layout::SubDomainsPath)) {
    const std::string root = std::string(layout::SubDomainsPath) + "/" + region;
    std::vector<std::vector<double>> points;
    h5io::openDataset(file, root + layout::CoordinatesPath).readInto(points);
    std::vector<std::vector<std::int32_t>> topology;  // one column
    h5io::openDataset(file, root + layout::TopologyPath).readInto(topology);
    json cellTypes = json::array();
    for (std::size_t k = 0; k < topology.size(); k += topology[k][0] == layout::TriangleCode ? 4 : 5)
      cellTypes.push_back(topology[k][0] == layout::TriangleCode ? 5 : 9);  // VTK's triangle and quad
    json sub = {{"name", region}, {"cellTypes", cellTypes}, {"points", points}, {"arrays", json::array()}};
    const std::string depths = root + layout::quantityPath(layout::CellResultsPath, "Depth");
    std::map<int, std::string> byIndex;
    for (const std::string& index : h5io::listDatasets(file, depths)) byIndex[std::stoi(index)] = index;
    json times = json::array();
    for (const auto& [number, index] : byIndex) {
      std::vector<double> values;
      h5io::openDataset(file, depths + "/" + index).readInto(values);
      const double time = h5io::readAttribute(file, depths + "/" + index, layout::TimeAttribute);
      times.push_back(time);
      sub["arrays"].push_back({{"time", time}, {"center", "Cell"}, {"name", "Depth"}, {"values", values}});
    }
    expected["times"] = times;
    expected["subDomains"].push_back(sub);
  }
  return expected;
}

// The river into a plane of 100 m x 30 m that passes its water on to a second one, which an
// h-Q outlet drains, for 15 minutes, both writing their results every 5 minutes.
TEST_F(CoupledRuns, ParaViewOpensTheResultsOfEveryPlaneOfARunAlsoFromACopy) {
  const char* batch = "/usr/bin/pvbatch";
  useFolder("run");
  const double runTime = 900.0, every = 300.0;
  const json handOn = {{"name", "upper_out"}, {"type", "coupling_zero_gradient"}, {"string_name", "east"}};
  const json outlet = {{"name", "outlet"}, {"type", "hqrelation"}, {"string_name", "east"}, {"slope", 1.0}};
  const json upper = plane(folder, "upper", 20, 6, 5.0, [](double x, double) { return 0.69 - 0.001 * x; },
                           json::array({coupledInflow("upper_in"), handOn}), 0.26, runTime, every);
  const json lower = plane(folder, "lower", 10, 6, 5.0, [](double x, double) { return 0.59 - 0.001 * x; },
                           json::array({coupledInflow("lower_in"), outlet}), 0.26, runTime, every);
  const json model = {
      {"KORVCHAIN_1D", {river(folder, runTime).region(folder)}},
      {"KORVPLANE_2D", {upper, lower}},
      {"COUPLINGS",
       {{"COUPLING", {sequential("river", "river_out", "upper", "upper_in", false),
                      sequential("upper", "upper_out", "lower", "lower_in", false)}}}}};
  const ProcessResult result = runKrc(model);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  fs::create_directories(folder + "/xdmf");
  const ProcessResult exported = korv::testing::runResultsFront(folder, "xdmf/results.xdmf");
  ASSERT_EQ(exported.exitCode, 0) << exported.out << exported.err;
  EXPECT_NE(exported.out.find("KORVMD results binary"), std::string::npos) << exported.out;

  const json expected = expectedDocument(folder);
  ASSERT_EQ(expected["subDomains"].size(), 2u);
  EXPECT_EQ(expected["subDomains"][0]["cellTypes"].size(), 60u);   // "lower"
  EXPECT_EQ(expected["subDomains"][1]["cellTypes"].size(), 120u);  // "upper"
  EXPECT_EQ(expected["times"], json::array({0.0, 300.0, 600.0, 900.0}));  // both land on them
  std::ofstream(base() + "/expected.json") << expected.dump();
  if (!fs::exists(batch)) GTEST_SKIP() << "ParaView's pvbatch is not installed";
  const std::string check = std::string(KORV_SOURCE_DIR) + "/src/results/tests/check_md_xdmf.py";
  korv::testing::ProcessOptions fromTheTestsFolder;
  fromTheTestsFolder.workingFolder = base();
  const ProcessResult opened =
      korv::testing::runProcess(batch, {check, "run/xdmf/results.xdmf", "expected.json"}, base(), fromTheTestsFolder);
  EXPECT_EQ(opened.exitCode, 0) << opened.out << opened.err;
  EXPECT_NE(opened.out.find("checked"), std::string::npos) << opened.out << opened.err;
  // The run's folder copied elsewhere, the original gone: the copy opens from another folder.
  fs::create_directories(base() + "/elsewhere");
  fs::copy(folder, base() + "/elsewhere/copy", fs::copy_options::recursive);
  fs::remove_all(folder);
  const ProcessResult copied = korv::testing::runProcess(
      batch, {check, "elsewhere/copy/xdmf/results.xdmf", "expected.json"}, base(), fromTheTestsFolder);
  EXPECT_EQ(copied.exitCode, 0) << copied.out << copied.err;
  EXPECT_NE(copied.out.find("checked"), std::string::npos) << copied.out << copied.err;
}

// A 2D high-performance run's results file (from the 2D setup and simulation of a small basin on
// a mesh of the examples' generator),
// a results file of the multi-domain kind without "/Domain" and a document in a folder that does
// not exist: exit 1 with the results program's message, and no document.
TEST_F(CoupledRuns, TheResultsStageRefusesWhatItCannotDescribe) {
  useFolder("hpc");
  korv::testing::ProcessOptions inHpc;
  inHpc.workingFolder = folder;
  const ProcessResult meshed = korv::testing::runProcess(
      "/usr/bin/python3",
      {std::string(KORV_SOURCE_DIR) + "/examples/tools/make_mesh.py", "--nx", "4", "--ny", "2", "--length", "20",
       "--width", "10", "basin.2dm"},
      folder, inHpc);
  ASSERT_EQ(meshed.exitCode, 0) << meshed.out << meshed.err;
  std::ofstream(folder + "/basin.json") << R"({"SETUP": {"simulation_name": "basin", "KORVHPC": {
      "PHYSICAL_PROPERTIES": {"gravity": 9.81},
      "KORVPLANE_2D": {"GEOMETRY": {"mesh_file": "basin.2dm", "REGIONDEF": [{"name": "all", "index": [1]}]},
        "HYDRAULICS": {"PARAMETER": {"CFL": 0.9, "minimum_water_depth": 0.01, "fluid_density": 1000,
            "max_time_step": 100},
          "INITIAL": {"type": "region_defined", "regions": [{"region_name": "all", "u": 0, "v": 0, "h": 0.3}]}}}}}})";
  std::ofstream(folder + "/simulation.json")
      << R"({"SIMULATION": {"TIME": {"start": 0, "end": 2, "out": 1}, "TIMESTEP": {"init": 0.01, "minimum": 0.0001},
            "OUTPUT": ["water_depth"]}})";
  for (const auto& [program, arguments] :
       std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"KRv4_setup", {"basin.json", "-o", "setup.h5"}},
           {"KRv4_simulation", {"simulation.json", "setup.h5", "-b", "omp", "-n", "1", "-o", "results.h5"}}}) {
    const ProcessResult step = korv::testing::runInFolder(folder, program, arguments);
    ASSERT_EQ(step.exitCode, 0) << program << step.out << step.err;
  }
  {
    const h5io::File file = h5io::openFile(folder + "/empty.h5", h5io::Truncate);
    h5io::writeString(file, layout::DomainKindPath, layout::DomainKind);
  }
  useFolder("md");
  ASSERT_EQ(runKrc(riverIntoBasin(folder)).exitCode, 0);
  std::ofstream(base() + "/results.json") << R"({"RESULTS": {"EXPORT": [{"format": "xdmf"}]}})";
  const struct {
    const char* program;
    std::string results, document, message;
  } cases[] = {
      {"KRv4_KORVMD_results", "hpc/results.h5", "hpc.xdmf", " -> The results file is not from a KORVMD simulation."},
      {"KRv4_results", "hpc/empty.h5", "empty.xdmf", " -> The results file does not contain results."},
      {"KRv4_results", "md/results.h5", "no/such/folder/md.xdmf", " -> Writing the XDMF file failed."},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> arguments =
        std::string(c.program) == "KRv4_results"
            ? std::vector<std::string>{"results.json", c.results, "-o", c.document}
            : std::vector<std::string>{"-f", "results.json", "-r", c.results, "-o", c.document};
    const ProcessResult refused = korv::testing::runInFolder(base(), c.program, arguments);
    EXPECT_EQ(refused.exitCode, 1) << c.results;
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << c.results << "\n" << refused.err;
    EXPECT_FALSE(fs::exists(base() + "/" + c.document)) << c.document;
  }
}

}  // namespace
}  // namespace Korvella
