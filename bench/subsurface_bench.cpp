// Lattice nodes updated per second by one step of the subsurface model, in the theta and the
// mixed formulation, at 1 and 15 threads (or as given).
//
//   subsurface_bench [cells i,j,k (100,100,50)] [steps (5)] [thread counts (1,15)]
//
// The region: cells of 0.1 m of a van Genuchten sandy loam at saturation 0.5, a pressure head of
// 0.5 m on the west face and seepage on the east face, so that every kind of step part does
// work. One line per formulation and thread count: the set-up time (lattice, soils, boundaries,
// initial state) and the lattice nodes ((n_i + 1)(n_j + 1)(n_k + 1)) updated per second by
// the steps after a first one.
#include "BenchArguments.h"
#include "SubsurfaceSupport.h"

#include <omp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

KORVsub::test::Region benchRegion(const std::vector<int>& cells, const std::string& form) {
  KORVsub::test::Region region;
  for (int axis = 0; axis < 3; ++axis) region.cells[axis] = static_cast<unsigned>(cells[axis]);
  region.cellSize = 0.1;
  region.kf = 1e-4;
  region.retention = KORVsub::test::sandyLoam;
  region.timeStep = KORVsub::test::stepForTau(1.0, region.kf, region.cellSize);
  // The mixed form carries the head in cells; its cs_factor keeps it stable.
  region.parameter = form == "theta" ? "type = theta\n" : "type = mixed\ncs_factor = 100\n";
  const std::string width = std::to_string(cells[2] * 0.1);
  const std::string depth = std::to_string(cells[1] * 0.1);
  const std::string face = "from_to1 = ( 0 " + width + " )\nfrom_to2 = ( 0 " + depth + " )\n";
  region.boundaries =
      KORVsub::test::boundary("type = pressure\nface = west\n" + face + "file = head.txt\n") +
      KORVsub::test::boundary("type = seepage\nface = east\n" + face);
  region.output = "output_time_step = 1e9\nconsole_time_step = 1e9\n";
  return region;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> cells = bench::threadCounts(argc > 1 ? argv[1] : "100,100,50");
  const int steps = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::vector<int> threads = bench::threadCounts(argc > 3 ? argv[3] : "1,15");
  if (cells.size() != 3 || steps < 1) {
    std::fprintf(stderr, "usage: subsurface_bench [i,j,k] [steps] [threads,...]\n");
    return 1;
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("korv_subsurface_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  Korvella::getSettings().workingDirectory = folder.string();
  std::ofstream(folder / "head.txt") << "0 0.5\n1e30 0.5\n";
  const double nodes = (cells[0] + 1.0) * (cells[1] + 1.0) * (cells[2] + 1.0);

  std::printf("%-8s %8s %8s %10s %16s\n", "form", "threads", "steps", "set-up s", "nodes/s");
  for (const std::string form : {"theta", "mixed"})
    for (int t : threads) {
      omp_set_num_threads(t);
      const auto setUp = std::chrono::steady_clock::now();
      KORVsub::test::RegionModel region(benchRegion(cells, form));
      KORVsub::LatticeModel& model = region.model();
      double time = model.start(0.0);
      const double setUpSeconds = seconds(setUp);
      model.step(time);  // first touch of every array
      time += model.getTimeStep();
      const auto run = std::chrono::steady_clock::now();
      for (int n = 0; n < steps; ++n, time += model.getTimeStep()) model.step(time);
      const double runSeconds = seconds(run);
      std::printf("%-8s %8d %8d %10.2f %16.3e\n", form.c_str(), t, steps, setUpSeconds,
                  nodes * steps / runSeconds);
    }
  std::filesystem::remove_all(folder);
  return 0;
}
