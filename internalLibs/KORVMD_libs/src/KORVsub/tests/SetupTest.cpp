// Set-up errors that end the run with exit code 1 and a message naming the block or file, the
// cs_factor each formulation takes and what a diverged run asks for, and one step on 1 and on
// 15 threads.
#include "FailureReport.h"
#include "KORVcore/ParallelLoop.h"
#include "SubsurfaceSupport.h"

#include "KORVcore/KorvTools.h"
#include "KORVroot/RetentionCurve.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <functional>
#include <regex>

namespace KORVsub {
namespace {

using test::literally;
using test::ParsedRegion;
using test::Region;

// The tests here build a small region from input text, turn it into a LatticeModel and look at how
// it starts, steps or fails. Files they write, such as restart files and time series, lie in the
// fixture's folder, and the region's blocks name them without a path. Failing runs are judged by
// the text they report, while runs that succeed are judged by the model's cs_factor or its full
// state.
class Setup : public test::InTestFolder {};

TEST_F(Setup, InputTheModelCannotUseEndsTheRun) {
  const std::string block =
      "ZONE {\nname = hole\ntype = block\ninactive = yes\nymin = 0\n"
      "ymax = 1\nx_values = ( 0 1 1 0 )\nz_values = ( 0 0 1 1 )\n}\n";
  const std::string west =
      "type = seepage\nface = west\nfrom_to1 = ( 0 0.5 )\nfrom_to2 = ( 0 0.5 )\n";
  // The default region has 4 x 4 x 4 cells. Its restart file is written before the cases run and
  // is used only by the hot start at the end, whose lattice differs.
  test::RegionModel other{Region()};
  writeRestartFile(folder + "/small.sim", {0.0, 0.0, 3.0}, other.model().getLattice(),
                   other.model().getDistributions());
  // A case can spoil the input at two points: text edits the region before it is parsed, change
  // edits the block after parsing. The second way reaches states that validation would refuse.
  // Either may be left empty, so each is tested before it is called.
  struct Case {
    const char* what;
    std::function<void(Region&)> text;
    std::function<void(KORVparse::IRkorvSub&)> change;
    std::string message;
  };
  const Case cases[] = {
      {"simulation type",
       {},
       [](KORVparse::IRkorvSub& b) { b.param_ptr->type = "Theta"; },
       "The simulation type 'Theta' is unkown. The program cannot continue."},
      {"geometry",
       {},
       [](KORVparse::IRkorvSub& b) { b.geom_ptr = nullptr; },
       "No GEOMETRY block found of the KORVSUB model. Please correct the input file."},
      {"initial type",
       {},
       [](KORVparse::IRkorvSub& b) { b.initial_ptr->type = "saturation"; },
       "unkown initial condition type = saturation"},
      {"head",
       [](Region& r) { r.initial = "type = pressure\nvalue = -1e300\n"; },
       {},
       "thetaa > 0.0: the pressure head -1e+300 of the INITIAL block gives no positive "
       "saturation."},
      {"polygon", [&](Region& r) { r.zones = block; },
       [](KORVparse::IRkorvSub& b) { b.geom_ptr->zones_ptrV[1]->z_values.pop_back(); },
       "ZONE 'hole' has 4 x_values and 3 z_values."},
      {"range order", [&](Region& r) { r.boundaries = test::boundary(west); },
       [](KORVparse::IRkorvSub& b) {
         // The parsed range was 0 to 0.5. Swapping its ends leaves both values inside the lattice,
         // so only their order is wrong.
         b.bndr_ptrV[0]->from_to1 = {0.5, 0.0};
       },
       "BOUNDARY 'undefined' (type 'seepage', face 'west'): the range 'from_to1' along z from "
       "0.5 to 0 runs backwards."},
      {"range size", [&](Region& r) { r.boundaries = test::boundary(west); },
       [](KORVparse::IRkorvSub& b) { b.bndr_ptrV[0]->from_to2 = {0.0, 1.5}; },
       "the range 'from_to2' along y from 0 to 1.5 gives the node indices 0 to 6, outside the "
       "lattice's 0 to 4."},
      {"mesh file",
       [](Region& r) {
         // No top.2dm is written, so a zone that is otherwise accepted gets as far as opening the
         // file and fails there.
         r.zones = "ZONE {\nname = top\ntype = meshes\nmesh = top.2dm\nmesh_direction = above\n}\n";
       },
       {},
       "Cannot open the grid file '" + folder + "/top.2dm'."},
      {"mesh below",
       [](Region& r) {
         // The mesh file is absent here too, yet the expected message is about the direction: the
         // combination has to be refused before the missing file is reported. The zone leaves out
         // inactive, and the message shows it taken as yes.
         r.zones = "ZONE {\nname = top\ntype = meshes\nmesh = top.2dm\nmesh_direction = below\n}\n";
       },
       {},
       "ZONE 'top' of type 'meshes' (inactive = yes, mesh_direction = below) cannot be applied"},
      {"theta cs_factor", [](Region& r) { r.parameter = "cs_factor = 2\n"; }, {},
       "The KORVSUB region 'dam': cs_factor = 2 in its PARAMETER block is too small for the "
       "theta formulation: the rest weight of its equilibrium turns negative below cs_factor = "
       "2.33333 (7/3), and the solution diverges. Please give a cs_factor of at least 2.33333, "
       "or leave it out to take 3."},
      // The soil at saturation 0.5 has dpsi/dS = 3.63015 m: 7/3 of 14.5206 per cell of 0.25 m.
      {"mixed cs_factor",
       [](Region& r) {
         // A cs_factor of 3 is enough for theta, whose limit is 7/3, but not for this soil in the
         // mixed formulation. The value offered in the message is 3 x 14.5206 = 43.5618, which is
         // 9/7 of the limit 33.8814.
         r.parameter = "type = mixed\ncs_factor = 3\n";
         r.retention = test::sandyLoam;
       },
       {},
       "cs_factor = 3 in its PARAMETER block is too small for the mixed formulation: at the "
       "lattice node (1, 1, 1), saturation 0.5, dpsi/dS = 3.63015 m, the rest weight of its "
       "equilibrium turns negative below cs_factor = 33.8814 (7/3 dpsi/dS / cell_size), and the "
       "solution diverges. Please give a cs_factor of at least 33.8814, or leave it out to take "
       "43.5618."},
      {"mesh active",
       [](Region& r) {
         r.zones = "ZONE {\nname = top\ntype = meshes\nmesh = top.2dm\ninactive = no\n"
                   "mesh_direction = above\n}\n";
       },
       {},
       "ZONE 'top' of type 'meshes' (inactive = no, mesh_direction = above) cannot be applied"},
  };
  for (const Case& c : cases) {
    Region variant;
    if (c.text) c.text(variant);
    // The changes are refused by validation; the model refuses them again.
    ParsedRegion parsed(variant);
    if (c.change) c.change(parsed.block());
    // Building the model and starting it both happen inside the callable, so a case passes
    // whichever of the two refuses the input, as long as the message matches.
    EXPECT_TRUE(korv::testing::failsWith([&] { LatticeModel(parsed.block()).start(-1.0); },
                                         literally(c.message)))
        << c.what;
  }

  Region larger;
  // Only the x direction differs from the saved lattice, 5 cells against 4, so a check of a single
  // other direction would miss it.
  larger.cells[0] = 5;
  larger.initial = "type = continue\nvalue = 0\nfile = small.sim\n";
  ParsedRegion hotstart(larger);
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { LatticeModel(hotstart.block()).start(-1.0); },
      literally("The restart file '" + folder +
                "/small.sim' holds a lattice of 4 x 4 x 4 cells, but the region's lattice has 5 x "
                "4 x 4 cells.")));
}

// Without a cs_factor the theta formulation takes 3 and the mixed one 9/7 of the least stable
// value at its stiffest node: of a head 0.3 m above the bottom, 3 max dpsi/dS / h over the
// layers.
TEST_F(Setup, WithoutACsFactorEachFormulationTakesWhatKeepsItStable) {
  // These parameters have to describe the same soil as test::sandyLoam, since the expected factor
  // is computed from this curve and the model's from the region's retention text.
  const Korvella::RetentionCurveVanGenuchten curve(-0.01, 3.6, 1.56);
  double stiffest = 0.0;
  // With cells of 0.25 m the layers lie at 0.25, 0.5 and 0.75 m, which gives pressure heads of
  // 0.05, -0.2 and -0.45 m.
  for (int k = 1; k <= 3; ++k)
    stiffest = std::max(stiffest,
                        curve.getPressureHeadDerivative(curve.getSaturation(0.3 - k * 0.25)));
  for (const char* type : {"theta", "mixed"}) {
    Region region;
    region.parameter = std::string("type = ") + type + "\n";
    region.retention = test::sandyLoam;
    region.initial = "type = hydrostatic\nvalue = 0.3\n";
    test::RegionModel built(region);
    LatticeModel& model = built.model();
    model.start(-1.0);
    // The 0.25 is the default cell size, which this region leaves unchanged. The factor 3 is 9/7
    // times 7/3.
    EXPECT_DOUBLE_EQ(model.getCsFactor(),
                     std::string(type) == "theta" ? 3.0 : 3.0 * stiffest / 0.25)
        << type;
  }
}

// A mixed run whose soil dries under a suction of 3 m at its top, its cs_factor just enough for
// its wet start, diverges and asks for a larger cs_factor, not a smaller time step.
TEST_F(Setup, ADivergedRunAsksForALargerCsFactor) {
  // Both rows hold the same head, and the second time is far beyond the end of the run, so the
  // suction stays at 3 m throughout.
  write("top.txt", "0 -3\n1e30 -3\n");
  const Korvella::RetentionCurveVanGenuchten curve(-0.01, 3.6, 1.56);
  Region region;
  region.cells[0] = region.cells[1] = 3;
  region.cells[2] = 10;
  region.cellSize = 0.1;
  region.timeStep = 5.0;
  region.retention = test::sandyLoam;
  region.initial = "type = theta\nvalue = 0.9\n";
  // This is 5 % above the limit of 7/3 dpsi/dS / cell_size at the initial saturation of 0.9, so
  // the start is accepted. Drying then moves the soil to a steeper part of the curve, where the
  // same factor is too small.
  const double enough = 1.05 * 7.0 / 3.0 * curve.getPressureHeadDerivative(0.9) / 0.1;
  region.parameter = "type = mixed\ncs_factor = " + KORVtools::toString(enough) + "\n";
  region.boundaries = test::boundary(
      "type = pressure\nface = north\nfrom_to1 = ( 0 0.3 )\nfrom_to2 = ( 0 0.3 )\n"
      "file = top.txt\n");
  test::RegionModel built(region);
  LatticeModel& model = built.model();
  const std::string report = korv::testing::failureReport([&] {
    double time = model.start(-1.0);
    // The bound makes a run that stays stable come to an end, after 20000 steps of 5. The report
    // then lacks the expected texts and the test fails instead of hanging.
    for (int n = 0; n < 20000; ++n, time += model.getTimeStep()) model.step(time);
  });
  const auto holds = [&report](const std::string& text) {
    return std::regex_search(report, std::regex(literally(text)));
  };
  EXPECT_TRUE(holds("The subsurface solution has diverged")) << report;
  EXPECT_TRUE(holds("raise cs_factor")) << report;
  // The same toString conversion wrote the factor into the input, so the digits in the report can
  // be compared as text.
  EXPECT_TRUE(holds("(it is " + KORVtools::toString(enough) + ")")) << report;
  EXPECT_FALSE(holds("time_step")) << report;
}

// Every parallel loop of a step writes only its own node: the state after some steps on 15
// threads, one lattice plane per chunk, is the state on one, bit for bit.
TEST_F(Setup, AStepIsTheSameOnOneAndOnFifteenThreads) {
  // The object is never used again but has to stay a named local: it lives to the end of the test
  // and so covers both runs.
  const Korvella::SmallerChunks chunks(1 << 20);
  write("head.txt", "0 0.4\n50 0.9\n");
  Region region;
  // Three different cell counts keep the directions distinct, so an index mixed up between axes is
  // less likely to go unnoticed.
  region.cells[0] = 7;
  region.cells[1] = 5;
  region.cells[2] = 6;
  region.initial = "type = hydrostatic\nvalue = 0.7\n";
  // The range of 1.25 m is 5 cells of 0.25 m. It spans the full width in y, but stops short of the
  // 1.5 m height and of the 1.75 m length in x, so the faces are only partly covered.
  const std::string face = "from_to1 = ( 0 1.25 )\nfrom_to2 = ( 0 1.25 )\n";
  region.boundaries =
      test::boundary("type = hydrostatic\nface = west\n" + face + "file = head.txt\n") +
      test::boundary("type = seepage\nface = east\n" + face) +
      test::boundary("type = zero_gradient\nface = south\n" + face);
  region.source =
      "SOURCE {\nEXTERNAL_SOURCE {\nvalue = 0.001\nx_values = ( 0 )\n"
      "y_values = ( 0 )\n}\n}\n";
  // Each call builds a new model from the same region, so nothing carries over between runs. The
  // thread count is set before the model is built, so that set-up and start run under it as well.
  const auto state = [&](int threads) {
    omp_set_num_threads(threads);
    test::RegionModel built(region);
    LatticeModel& model = built.model();
    double time = model.start(-1.0);
    for (int n = 0; n < 10; ++n, time += model.getTimeStep()) model.step(time);
    // Back to one thread, so that the count does not leak into whatever runs next in this process.
    omp_set_num_threads(1);
    // The values are copied because the model goes out of scope when the lambda returns. The theta
    // field is appended to them, so one comparison covers both.
    std::vector<double> all = model.getDistributions().distributions_.data;
    const std::vector<double>& theta = model.getFlowVariables().theta_.data;
    all.insert(all.end(), theta.begin(), theta.end());
    return all;
  };
  const std::vector<double> one = state(1);
  // Vector equality compares the doubles exactly, without a tolerance. A NaN in the state would
  // also fail here, since it is unequal to itself.
  EXPECT_EQ(state(15), one);
}

}  // namespace
}  // namespace KORVsub
