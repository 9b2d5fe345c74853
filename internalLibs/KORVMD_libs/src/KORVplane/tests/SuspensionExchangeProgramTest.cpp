// Suspended sediment exchanging with the bed through the programs (ERNormal, the user's
// settling velocity w, no transport-type factor), against the analytic solutions of the
// depth-averaged exchange E - alpha w c:
//   - clear water entering the uniform channel over 2 mm sand picks it up on the adaptation
//     length: C = C_eq (1 - exp(-x / L_a)) with C_eq = E / (alpha w), L_a = U h / (alpha w)
//     (6 %); bed, suspension and outflow balance (1e-6); 1 and 15 threads agree (1e-12);
//   - in still water (u* = 0: Z = 10000 w, no pickup) the suspension settles as
//     c0 exp(-alpha w t / h) (2 %) and the bed gains what the water lost, over 1 - p (1e-9);
//   - with bed load besides, the pickup and the bed load together stop on a fixed bed (1e-9 m);
//   - a bed of sand and gravel keeps each class while the sand goes into suspension (1e-3, 1 %).
//   - a graded bed whose suspension reads the last bed-load step continues bitwise.
#include "PlaneTestSupport.h"
#include "SuspensionProgramSupport.h"

#include "physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

using planetest::ProgramRun;
using planetest::Suspension;

// The PARAMETER tags of one suspended class of settling velocity w [mm/s] and pickup factor.
std::string exchangeParameter(double w, double pickup) {
  return "number_susp_fractions = 1\nscheme = upwind\ndiffusion = off\nsediment_exchange = on\n"
         "use_transport_type_factor = no\nexchange_type = concentrations\nconcentration_type = vanrijn\n"
         "sink_velocity_type = user_defined_settling_velocities\nsettling_velocities = ( " +
         std::to_string(w) + " )\npickup_factors = ( " + std::to_string(pickup) +
         " )\nlocal_slope_correction = no_local_slope\ntheta_critical_from_bedload = no\n";
}

const std::string balanceOutput =
    "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( sediment )\n   output_time_step = 100\n}\n";

// w 10 mm/s, pickup factor 0.1 (the bed keeps its level within millimetres), 500 s.
TEST(PlaneSuspensionExchangeProgram, ClearWaterPicksUpTheSandOverTheAdaptationLength) {
  const double w = 0.01, pickup = 0.1, d = 0.002;
  Suspension sediment;
  sediment.parameter = exchangeParameter(10.0, pickup);
  sediment.boundaries = {"type = suspension_discharge\nstring_name = west\nfile = clear.txt\nmixture = sand\n",
                         "type = out_down\nstring_name = east\n"};
  planetest::QuadChannel channel = planetest::quadChannel(100, 5.0, sediment);
  channel.model.diameters = "2";
  channel.model.runTime = 500.0;
  channel.model.restartStep = 500.0;
  channel.model.output = balanceOutput;
  const ProgramRun one("one"), fifteen("fifteen");
  for (const ProgramRun* run : {&one, &fifteen}) run->write("clear.txt", "0 0\n1e6 0\n");
  ASSERT_EQ(channel.run(one, 1).exitCode, 0);
  ASSERT_EQ(channel.run(fifteen, 15).exitCode, 0);

  // The exchange of the mean flow, as the cells compute it.
  const std::vector<ProgramRun::Cell> cells = one.cellGeometry("channel");
  const double n = static_cast<double>(cells.size());
  const double h = planetest::sum(one.cells("channel", "Depth", 1)) / n;
  const double U = planetest::sum(one.cells("channel", "VelocityX", 1)) / n;
  const double uStar = U / physics::stricklerConveyance(30.0, h, std::sqrt(9.81));
  const double submerged = 1650.0 * 9.81;
  const double dStar = d * physics::dimensionlessDiameterFactor(1.65 * 9.81, 1e-6);
  const double tauCritical = physics::vanRijnCriticalShields(dStar) * submerged * d;
  const double stage = (1000.0 * uStar * uStar - tauCritical) / tauCritical;
  const double Ce = physics::vanRijnReferenceConcentration(d, stage, dStar, std::max(0.1 * h, 3.0 * d));
  const double alpha = physics::linAdaptationCoefficient(w / (0.4 * uStar));
  const double Ceq = pickup * Ce / alpha, La = U * h / (alpha * w);

  const std::vector<double> c = planetest::concentrations(one, "channel", 1);
  double sxx = 0.0, sxy = 0.0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const double x = cells[i].x;
    EXPECT_NEAR(c[i], Ceq * (1.0 - std::exp(-x / La)), 0.06 * Ceq) << "x " << x;
    if (c[i] > 0.9 * Ceq) continue;
    const double y = std::log(1.0 - c[i] / Ceq);
    sxx += x * x;
    sxy += x * y;
  }
  EXPECT_NEAR(-sxx / sxy, La, 0.06 * La) << "the adaptation length of the profile";

  const std::vector<double> row = planetest::lastBalanceRow(one, "channel");
  ASSERT_EQ(row.size(), 13u);
  const double eroded = row[1] - row[9];
  EXPECT_GT(eroded, 0.0);
  EXPECT_GT(row[7], 0.0) << "suspension_boundary_outflow[m3]";
  // The file's six digits of the 3150 m3 of the bed; the mass error is computed in full.
  EXPECT_NEAR(eroded, row[10] + row[7], 1e-5 * row[1]) << "bed = suspension + outflow";
  EXPECT_LT(std::fabs(row[11]), 1e-6 * eroded) << "the mass error";

  const std::vector<double> volumes = one.cells("channel", "suspended_volume0", 1);
  const std::vector<double> parallel = fifteen.cells("channel", "suspended_volume0", 1);
  for (std::size_t i = 0; i < volumes.size(); ++i) EXPECT_NEAR(parallel[i], volumes[i], 1e-12 * row[10]) << i;
  const std::vector<double> bed = one.nodes("channel", "z_bed", 1), bedParallel = fifteen.nodes("channel", "z_bed", 1);
  for (std::size_t i = 0; i < bed.size(); ++i) EXPECT_NEAR(bedParallel[i], bed[i], 1e-12) << "node " << i + 1;
}

// A closed flume of still water 1 m deep with c0 = 0.001 and w = 5 mm/s: alpha = 0.55 ln(50) +
// 3.25; steps of at most 0.25 s keep the explicit decay within 0.3 % of the exponential.
TEST(PlaneSuspensionExchangeProgram, InStillWaterTheSuspensionSettlesOntoTheBed) {
  const double w = 0.005, h = 1.0, c0 = 0.001;
  Suspension sediment;
  sediment.parameter = exchangeParameter(5.0, 1.0);
  sediment.initial = "type = index_table\nindex = ( 1 )\nconcentration = ( 0.001 )\nmixture = ( sand )\n";
  planetest::Flume model = planetest::suspendedFlume("pond", sediment);
  model.u = 0.0;
  model.wse = h;
  model.runTime = 60.0;
  model.restartStep = 20.0;
  planetest::PlaneRegion region = model.region();
  region.timestep = "total_run_time = 60\ninitial_time_step = 0.25\nmaximum_time_step = 0.25\n";
  const ProgramRun run;
  run.write("pond.2dm", model.mesh());
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  ASSERT_EQ(run.outputs("pond", "suspended_volume0"), 4u);
  const double alpha = physics::linAdaptationCoefficient(10000.0 * w);
  for (unsigned index = 1; index < 4; ++index) {
    const double t = run.timeOf("pond", "suspended_volume0", index);
    const double expected = c0 * std::exp(-alpha * w * t / h);
    for (double c : planetest::concentrations(run, "pond", index)) EXPECT_NEAR(c, expected, 0.02 * expected) << t;
  }
  const double lost =
      planetest::sum(run.cells("pond", "suspended_volume0", 0)) - planetest::sum(run.cells("pond", "suspended_volume0", 3));
  EXPECT_GT(lost, 0.5 * c0 * h * 40.0 * 4.0);
  EXPECT_NEAR(planetest::bedSolidsGained(run, model), lost, 1e-9 * lost);
}

// The uniform channel's inlet, fed clear water and no bed load, scours down to a fixed bed 5 cm
// below the ground by bed load and pickup together; the erosion limit leaves the bed on it, not
// below it (1e-9 m), with the default pickup factor and with 20.
TEST(PlaneSuspensionExchangeProgram, BedLoadAndPickupTogetherStopOnTheFixedBed) {
  for (double pickup : {1.0, 20.0}) {
    Suspension sediment;
    sediment.parameter = exchangeParameter(10.0, pickup);
    sediment.boundaries = {"type = suspension_discharge\nstring_name = west\nfile = clear.txt\nmixture = sand\n",
                           "type = out_down\nstring_name = east\n"};
    planetest::Flume model = planetest::uniformChannelFlume();
    model.diameters = "2";
    model.bedMaterial = planetest::singleClassBed(-0.05);
    model.morphologyExtra = sediment.block();
    model.output.clear();
    const ProgramRun run(pickup > 1.0 ? "twenty" : "default");
    planetest::writeChannelSeries(run);
    run.write("clear.txt", "0 0\n1e6 0\n");
    const korv::testing::ProcessResult result = planetest::runFlume(run, model);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const unsigned last = run.nodeOutputs(model.name, "z_bed") - 1;
    const std::vector<double> end = run.nodes(model.name, "z_bed", last);
    const std::vector<double> fixed = run.nodes(model.name, "zfix", last);
    int onFixedBed = 0;
    for (std::size_t n = 0; n < end.size(); ++n) {
      EXPECT_GE(end[n], fixed[n] - 1e-9) << "node " << n + 1 << ", pickup factor " << pickup;
      if (end[n] - fixed[n] <= 1e-9) ++onFixedBed;
    }
    EXPECT_GT(onFixedBed, 0) << "the scour reaches the fixed bed";
  }
}

// The solids of each grain class in the bed at an output: the active layers' and the soil
// layers' fractions times their thickness, times (1 - p) A over the nodes, p the default 37 %
// and A the node's share of its cells (a third of a triangle, a quarter of a rectangle).
std::vector<double> bedSolidsPerClass(const ProgramRun& run, const std::string& region, unsigned index,
                                      std::size_t classes) {
  std::vector<double> areas(run.nodes(region, "z_bed", index).size(), 0.0);
  for (const ProgramRun::Cell& cell : run.cellGeometry(region))
    for (std::size_t corner : cell.corners) areas[corner] += cell.area / static_cast<double>(cell.corners.size());
  const std::vector<double> bottom = run.nodes(region, "zdown_cv", index);
  const std::vector<double> thickness = run.nodes(region, "thickness_cv", index);
  const std::vector<double> layers = run.nodes(region, "number_layers", index);
  const double most = *std::max_element(layers.begin(), layers.end());
  std::vector<double> solids(classes, 0.0);
  for (std::size_t g = 0; g < classes; ++g) {
    const std::vector<double> active = run.nodes(region, "beta_cv_grain" + std::to_string(g), index);
    std::vector<double> top = bottom;
    for (std::size_t n = 0; n < areas.size(); ++n) solids[g] += 0.63 * areas[n] * active[n] * thickness[n];
    for (std::size_t l = 0; static_cast<double>(l) < most; ++l) {
      const std::string layer = std::to_string(l);
      const std::vector<double> down = run.nodes(region, "zdown_layer" + layer, index);
      const std::vector<double> f = run.nodes(region, "beta_layer_grain" + std::to_string(g) + "_layer" + layer, index);
      for (std::size_t n = 0; n < areas.size(); ++n) {
        if (static_cast<double>(l) >= layers[n]) continue;
        solids[g] += 0.63 * areas[n] * f[n] * (top[n] - down[n]);
        top[n] = down[n];
      }
    }
  }
  return solids;
}

// The graded channel of the tests below: sand of 0.25 mm (30 %) over gravel of 8 mm (70 %) in an
// active layer of 5 cm, the sand in suspension under the scheme, from clear water at the west end
// out over the east end, bed load (mpm_multi) without bed-load boundaries, the balance output;
// its series go into the run's folder.
planetest::Flume gradedChannel(const std::string& scheme, bool triangles) {
  Suspension sediment;
  sediment.parameter = "number_susp_fractions = 1\nscheme = " + scheme +
                       "\ndiffusion = off\nsediment_exchange = on\nuse_transport_type_factor = no\n"
                       "exchange_type = concentrations\nconcentration_type = vanrijn\nsink_velocity_type = vanrijn\n"
                       "local_slope_correction = no_local_slope\ntheta_critical_from_bedload = no\n";
  sediment.boundaries = {"type = suspension_discharge\nstring_name = west\nfile = clear.txt\nmixture = sand\n",
                         "type = out_down\nstring_name = east\n"};
  planetest::Flume model = planetest::uniformChannelFlume();
  model.triangles = triangles;
  model.diameters = "0.25 8";
  model.formula = "bedload_formula = mpm_multi\ntheta_critical = ( 0.047 )\ntheta_critical_index = ( 1 )\n"
                  "local_slope_correction = no_local_slope\n";
  model.morphologyParameter = "porosity = 37\ncontrol_volume_type = constant\ncontrol_volume_thickness = ( 0.05 )\n"
                              "control_volume_thickness_index = ( 1 )\n";
  model.bedMaterial = "MIXTURE {\n   name = bed\n   volume_fraction = ( 30 70 )\n}\n"
                      "MIXTURE {\n   name = sand\n   volume_fraction = ( 100 0 )\n}\n"
                      "SOIL_DEF {\n   name = alluvium\n   LAYER {\n      mixture = bed\n      bottom_elevation = -1\n"
                      "   }\n}\nSOIL_ASSIGNMENT {\n   index = ( 1 )\n   soil = ( alluvium )\n}\n";
  model.morphologyExtra = sediment.block();
  model.output = balanceOutput;
  return model;
}

korv::testing::ProcessResult runGraded(const ProgramRun& run, const planetest::Flume& model, int threads = 1) {
  planetest::writeChannelSeries(run);
  run.write("clear.txt", "0 0\n1e6 0\n");
  return planetest::runFlume(run, model, threads);
}

// 30 min of the graded channel's flow, the defaults otherwise. Each class is kept: the gravel,
// which cannot leave, stays within 1e-3 of the sand the bed gave (about 27 m3), and the sand in
// the bed, in suspension and gone out holds its start within 1 %, on triangles and rectangles
// and under both schemes, and where the flow is two-dimensional (poolAndTiltChannel: the
// deeper side carries more and the pool takes up sand). The active layer took the pickup as solid volume
// (not over 1 - p) and a corner gave the pickup of its cells' mean sand fraction: on the
// triangles the gravel fell by 12.8 m3 and the sand came to 103.4 % of its start.
TEST(PlaneSuspensionExchangeProgram, EachGrainClassOfAGradedBedIsKept) {
  struct Case {
    bool triangles;
    const char* scheme;
    bool pooled;
  };
  for (const Case& c : {Case{true, "upwind", false}, Case{false, "upwind", false}, Case{true, "mdpm", false},
                        Case{true, "upwind", true}, Case{false, "mdpm", true}}) {
    planetest::Flume model = gradedChannel(c.scheme, c.triangles);
    model.runTime = 1800.0;
    model.restartStep = 1800.0;
    if (c.pooled) planetest::poolAndTiltChannel(model);
    const std::string name =
        std::string(c.triangles ? "triangles_" : "rectangles_") + c.scheme + (c.pooled ? "_pooled" : "");
    const ProgramRun run(name);
    const korv::testing::ProcessResult result = runGraded(run, model);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

    const unsigned last = run.nodeOutputs(model.name, "z_bed") - 1;
    const std::vector<double> start = bedSolidsPerClass(run, model.name, 0, 2);
    const std::vector<double> end = bedSolidsPerClass(run, model.name, last, 2);
    const std::vector<double> row = planetest::lastBalanceRow(run, model.name);
    const double suspended = row[10], out = row[7];
    const double given = start[0] - end[0];
    EXPECT_GT(given, 10.0) << name;
    EXPECT_NEAR(end[1], start[1], 1e-3 * given) << name << ": the gravel";
    EXPECT_NEAR(end[0] + suspended + out, start[0], 0.01 * start[0]) << name << ": the sand";
    EXPECT_LT(std::fabs(row[11]), 1e-6 * given) << name << ": the mass error";
  }
}

// The graded channel 7 km long (4200 triangles around 2804 nodes: several chunks of the plane's
// passes over cells and control volumes) for 10 s under each scheme: 1 and 15 threads leave the same bed, active layers and suspension,
// bit for bit.
TEST(PlaneSuspensionExchangeProgram, AGradedBedOnSeveralChunksIsTheSameOnOneAndFifteenThreads) {
  for (const char* scheme : {"upwind", "mdpm"}) {
    planetest::Flume model = gradedChannel(scheme, true);
    model.nx = 700;
    model.ny = 3;
    model.dy = 10.0 / 3.0;
    model.runTime = 10.0;
    model.restartStep = 10.0;
    std::vector<std::vector<double>> results[2];
    for (int threads : {1, 15}) {
      const ProgramRun run(std::string(scheme) + std::to_string(threads));
      const korv::testing::ProcessResult result = runGraded(run, model, threads);
      ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
      std::vector<std::vector<double>>& values = results[threads == 1 ? 0 : 1];
      for (const char* quantity : {"z_bed", "beta_cv_grain0", "beta_cv_grain1"}) values.push_back(run.nodes(model.name, quantity, 1));
      values.push_back(run.cells(model.name, "suspended_volume0", 1));
    }
    EXPECT_EQ(results[0], results[1]) << scheme;
    EXPECT_NE(results[0][1], std::vector<double>(results[0][1].size(), 0.3)) << "the active layers changed";
  }
}

// The graded bed under suspension (sand 30 % + gravel 70 %, 0.25 and 8 mm, clear water in, no
// bed-load boundaries) continued from its results file at 300 s: at 600 s every cell and node
// quantity equals the uninterrupted run's to the bit. Each suspension step comes before the
// step's bed load and reads the critical Shields values and capacities of the last bed-load
// step (theta_critical_from_bedload, limit_pickup_to_bedload), which a continue takes up from the
// file (without them the first steps picked up other volumes, and the beds parted by tenths of a
// millimetre).
TEST(PlaneSuspensionExchangeProgram, AGradedBedContinuedFollowsTheUninterruptedRun) {
  Suspension sediment;
  sediment.parameter = "number_susp_fractions = 1\nscheme = upwind\ndiffusion = off\nsediment_exchange = on\n"
                       "use_transport_type_factor = no\nexchange_type = concentrations\nconcentration_type = vanrijn\n"
                       "sink_velocity_type = vanrijn\nlocal_slope_correction = no_local_slope\n"
                       "theta_critical_from_bedload = yes\nlimit_pickup_to_bedload = on\n";
  sediment.boundaries = {"type = suspension_discharge\nstring_name = west\nfile = clear.txt\nmixture = fine\n",
                         "type = out_down\nstring_name = east\n"};
  planetest::Flume model = planetest::uniformChannelFlume();
  model.diameters = "0.25 8";
  model.bedMaterial = "MIXTURE {\n   name = bed\n   volume_fraction = ( 30 70 )\n}\n"
                      "MIXTURE {\n   name = fine\n   volume_fraction = ( 100 0 )\n}\n"
                      "SOIL_DEF {\n   name = alluvium\n   LAYER {\n      mixture = bed\n      bottom_elevation = -1.0\n"
                      "   }\n}\nSOIL_ASSIGNMENT {\n   index = ( 1 )\n   soil = ( alluvium )\n}\n";
  model.formula = "bedload_formula = mpm_multi\ntheta_critical = ( 0.047 )\ntheta_critical_index = ( 1 )\n"
                  "local_slope_correction = no_local_slope\n";
  model.morphologyExtra = sediment.block();
  model.output.clear();
  model.runTime = 600.0;
  model.restartStep = 300.0;
  const ProgramRun whole("whole"), continued("continued");
  for (const ProgramRun* run : {&whole, &continued}) {
    planetest::writeChannelSeries(*run);
    run->write("clear.txt", "0 0\n1e6 0\n");
  }
  const korv::testing::ProcessResult first = planetest::runFlume(whole, model);
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  std::filesystem::copy_file(whole.folder() + "/channel_restart.h5", continued.folder() + "/earlier.h5");
  const std::string fromTheFile = "type = continue\nfile = earlier.h5\nrestart_solution_time = 300\n";
  sediment.initial = fromTheFile;
  model.morphologyExtra = sediment.block();
  model.morphologyInitial = fromTheFile;
  planetest::PlaneRegion plane = model.region();
  plane.initial = fromTheFile;
  continued.write("channel.2dm", model.mesh());
  const korv::testing::ProcessResult again = continued.run(planetest::commandFile({plane}, 15));
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  ASSERT_EQ(continued.timeOf("channel", "Depth", 1), 600.0);
  EXPECT_NE(whole.nodes("channel", "z_bed", 2), whole.nodes("channel", "z_bed", 1)) << "the bed moved";
  for (const char* quantity : {"Depth", "VelocityX", "VelocityY", "suspended_volume0"})
    EXPECT_EQ(continued.cells("channel", quantity, 1), whole.cells("channel", quantity, 2)) << quantity;
  for (const char* quantity : {"z_bed", "beta_cv_grain0", "beta_cv_grain1", "zdown_cv"})
    EXPECT_EQ(continued.nodes("channel", quantity, 1), whole.nodes("channel", quantity, 2)) << quantity;
}

}  // namespace
