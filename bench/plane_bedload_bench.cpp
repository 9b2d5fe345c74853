// One bed-load step of a plane region on a long channel of triangles, with one grain class
// (mpm) and with three (mpm_multi, two layers), at 1 and 15 threads (or as given): the nodal
// vectors and edge rates (computeBedLoadFluxes), the erosion limits and the bed update.
//
//   plane_bedload_bench [cells along (2000)] [steps (20)] [thread counts (1,15)] [folder]
//
// The channel is 10 m wide in 2 rows of 5 m cells, 10 m cells along, slope 2 per mille, at the
// normal depth of 20 m3/s (Strickler 30), the flow set by hand; walls all round. Prints
// milliseconds per step and control volumes per second for each case and thread count.
#include "BenchArguments.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/KORVparse.h"
#include "KORVplane/KORVplane.h"
#include "KORVroot/ResistanceCalc.h"

#include <omp.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Nodes are numbered from 1, row by row. With 2000 cells along there are 2001 columns, 6003 nodes
// and 8000 triangles. The bed drops 0.02 m per 10 m column.
std::string channelMesh(int along) {
  std::ostringstream mesh;
  mesh << "MESH2D\n";
  const int columns = along + 1;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i < columns; ++i)
      mesh << "ND " << j * columns + i + 1 << " " << 10.0 * i << " " << 5.0 * j << " " << -0.02 * i << "\n";
  int cell = 1;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < along; ++i) {
      // Corners of one rectangle, counter-clockwise from the lower left: 1, 2, 2003 and 2002 for
      // the first one at the default length. The diagonal from a to c splits it into two
      // triangles.
      const int a = j * columns + i + 1, b = a + 1, c = b + columns, d = a + columns;
      // The closing 1 is the material number, which the SOIL_ASSIGNMENT in region() refers to by
      // index = ( 1 ).
      mesh << "E3T " << cell++ << " " << a << " " << b << " " << c << " 1\n";
      mesh << "E3T " << cell++ << " " << a << " " << c << " " << d << " 1\n";
    }
  return mesh.str();
}

// Builds the runfile text for one case. Each volume_fraction list needs one entry per diameter and
// adds up to 100, and the mixture and soil names must match where they are referred to.
std::string region(bool threeClasses) {
  const std::string bedMaterial =
      threeClasses ? "            GRAIN_CLASS {\n               diameters = ( 1 5 20 )\n            }\n"
                     "            MIXTURE {\n               name = upper\n               volume_fraction = ( 30 40 30 )\n"
                     "            }\n            MIXTURE {\n               name = lower\n"
                     "               volume_fraction = ( 10 30 60 )\n            }\n            SOIL_DEF {\n"
                     "               name = bed\n               LAYER {\n                  mixture = upper\n"
                     "                  bottom_elevation = -0.3\n               }\n               LAYER {\n"
                     "                  mixture = lower\n                  bottom_elevation = -1.5\n               }\n"
                     "            }\n"
                   : "            GRAIN_CLASS {\n               diameters = ( 5 )\n            }\n"
                     "            MIXTURE {\n               name = upper\n               volume_fraction = ( 100 )\n"
                     "            }\n            SOIL_DEF {\n               name = bed\n               LAYER {\n"
                     "                  mixture = upper\n                  bottom_elevation = -1.5\n"
                     "               }\n            }\n";
  // The formula changes together with the grain classes: mpm for one, mpm_multi for three. The
  // rest of the text is common to both cases.
  return "PROJECT {\n}\nDOMAIN {\n   KORVPLANE_2D {\n      region_name = bench\n      GEOMETRY {\n"
         "         type = 2dm\n         file = channel.2dm\n      }\n      HYDRAULICS {\n         PARAMETER {\n"
         "         }\n      }\n      TIMESTEP {\n         total_run_time = 3600\n      }\n      MORPHOLOGY {\n"
         "         PARAMETER {\n            porosity = 35\n         }\n         BEDMATERIAL {\n" +
         bedMaterial +
         "            SOIL_ASSIGNMENT {\n               index = ( 1 )\n               soil = ( bed )\n            }\n"
         "         }\n         INITIAL {\n            type = initial_mesh\n         }\n         BEDLOAD {\n"
         "            FORMULA {\n               bedload_formula = " +
         (threeClasses ? "mpm_multi" : "mpm") +
         "\n               local_slope_correction = local_slope_vanrijn\n            }\n"
         "            PARAMETER {\n            }\n         }\n      }\n   }\n}\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int along = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int steps = argc > 2 ? std::atoi(argv[2]) : 20;
  const std::vector<int> threads = bench::threadCounts(argc > 3 ? argv[3] : "1,15");
  const std::string folder = argc > 4 ? argv[4] : "plane_bedload_bench";
  std::filesystem::create_directories(folder);
  Korvella::getSettings().verbosity = 0;
  Korvella::getSettings().workingDirectory = folder;
  // The temporary stream is closed at the end of this statement, so the mesh is written out before
  // the grid reads it.
  std::ofstream(folder + "/channel.2dm") << channelMesh(along);

  // Discharge per metre of width: 20 m3/s over 10 m.
  const double q = 2.0;
  // Normal depth with the depth taken as hydraulic radius: 2 / (30 x 0.0447) = 1.49, and 1.49 to
  // the power 0.6 is about 1.27 m. The velocity set below is then about 1.57 m/s.
  const double depth = std::pow(q / (30.0 * std::sqrt(0.002)), 0.6);
  const double dt = 1.0;
  std::printf("%8s %8s %14s %24s\n", "classes", "threads", "ms per step", "control volumes per s");
  // Grid, input and calculation are built anew for each case, so the second does not start from
  // the bed that the first has changed.
  for (bool threeClasses : {false, true}) {
    KorvPlane::Grid grid;
    grid.setGeometryLimits(45.0, 0.06, 0.05);
    KorvPlane::InputSMS().read(folder + "/channel.2dm", grid);
    // The cells are given its address, so it is declared outside the loop and lives as long as the
    // runs below.
    const Korvella::Strickler law(0, 21.1);
    for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
      KorvPlane::Element& cell = grid.getElement(c);
      cell.setFrictionLaw(&law);
      cell.setRoughness(30.0);
      KorvPlane::setStateAt(cell.consVar_, cell.startState(), depth, q / depth, 0.0, cell.getCenter().z);
    }
    KORVparse::KorvellaInputRoot root;
    KORVparse::InputParser parser(&root);
    std::istringstream text(region(threeClasses));
    parser.parse(text, true, "bench.krc");
    root.addDefaultTags();
    // A reference into root, which must therefore outlive everything built from it.
    const KORVparse::IRkorvplane& input = *root.dom_ptr->cr2d_ptrV.at(0);
    KorvPlane::GridV gridV(grid);
    const KorvPlane::SedParameters parameters(input);
    const KorvPlane::SedInput sediment(parameters, input, gridV, grid);
    KorvPlane::SedCalc calc(0.01, grid, gridV, input, parameters, false);
    // The thread counts share one calc and one grid: each run continues from the bed left by the
    // run before it.
    for (int t : threads) {
      const auto run = [&](int count) {
#pragma omp parallel num_threads(t)
        // Each thread goes through this whole loop, as there is no omp for here. The methods below
        // are thus entered by the full team, and all threads must make the same calls in the same
        // order.
        for (int s = 0; s < count; ++s) {
          // The rates come first, then their limit, then the bed change that uses them. The time
          // starts again at 0 in each run.
          calc.computeBedLoadFluxes(dt, s * dt);
          calc.limitErosionToFixedBed(dt);
          calc.updateBedElevations(dt, true);
          // The barrier after this call lets no thread go on to the edge levels while another is
          // still changing element beds.
          grid.updateElementBedGeometry(true);
#pragma omp barrier
          // The second barrier completes the edge levels before any thread starts the fluxes of
          // the next step.
          grid.updateEdgeBedLevels();
#pragma omp barrier
        }
        // Called after the parallel region because OpenMP does not let an exception leave such a
        // region.
        calc.rethrowFailure();
      };
      run(1);  // warm-up
      const auto start = std::chrono::steady_clock::now();
      run(steps);
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      // Needs at least one step. For example, 20 steps in 0.5 s are 25 ms per step, and 6000
      // control volumes would then give 240,000 per second.
      const double perStep = elapsed.count() / steps;
      std::printf("%8d %8d %14.3f %24.4e\n", threeClasses ? 3 : 1, t, 1000.0 * perStep,
                  static_cast<double>(gridV.getNumElements()) / perStep);
    }
  }
  return 0;
}
